// The "CGEN" page's fields: crawl and character-generator (CODI) settings and the language.
// No toolkit here: the page (pages/CgenTab) builds its controls from this table.
#pragma once

#include "model/FieldTable.h"
#include "model/PageMembers.h"

#include <span>

namespace quentaro {

namespace cgen_id {
inline constexpr int kCrawlReps = 1226;
inline constexpr int kCrawlRwt = 1232;
inline constexpr int kVdsRelay = 1236;
inline constexpr int kCodiPlain = 1043;
inline constexpr int kCodiFancy = 1045;
inline constexpr int kCodiSpeed = 1031;
inline constexpr int kSpanish = 1049;
inline constexpr int kEnglish = 1051;
inline constexpr int kBoth = 1053;
} // namespace cgen_id

// The rows in the order the page reads them back.
std::span<const PageField<CgenPageMembers>> CgenFieldTable();

} // namespace quentaro
