/*
 * Builds the rows that tie the crawl, CODI and language controls to members of CgenPageMembers.
 * CgenFieldTable fills a static vector on its first call and returns a span over it, so the span
 * stays valid while the program runs.
 */
#include "model/CgenFields.h"

#include <array>
#include <vector>

namespace quentaro {

namespace {

using M = CgenPageMembers;
using Row = PageField<M>;

constexpr std::array kCodiModeButtons = {
    RadioButtonSpec{cgen_id::kCodiPlain, "Plain"},
    RadioButtonSpec{cgen_id::kCodiFancy, "Fancy"},
};
// The order agrees with the codes in kLanguageNames: Spanish 0, English 1, Both 2.
constexpr std::array kLanguageButtons = {
    RadioButtonSpec{cgen_id::kSpanish, "Spanish"},
    RadioButtonSpec{cgen_id::kEnglish, "English"},
    RadioButtonSpec{cgen_id::kBoth, "Both"},
};

// The counts on this page run 1 to 9, the spin buttons' too.
Row Count(int id, const char* label, std::int32_t M::*member, int spinId, const char* group,
          int column, int place) {
    return NumberRow(id, label, ControlKind::SignedNumber, member, {1, 9}, spinId, {1, 9}, column,
                     place, group);
}

std::vector<Row> BuildTable() {
    using namespace cgen_id;
    std::vector<Row> t;
    // Left: the crawl and the VDS relay; middle: the CODI; right: the language.
    t.push_back(Count(kCrawlReps, "Crawl Reps", &M::mCrawlReps, 1229, "Crawl", 0, 0));
    t.push_back(CheckRow(kCrawlRwt, "Crawl RWT", &M::mCrawlRwt, 0, 1, "Crawl"));
    t.push_back(CheckRow(kVdsRelay, "VDS Relay", &M::mVdsRelay, 0, 2));
    t.push_back(RadioRow("Codi Mode", kCodiModeButtons, &M::mCodiMode, 1, 10));
    t.push_back(Count(kCodiSpeed, "Codi Speed", &M::mCodiSpeed, 1034, nullptr, 1, 11));
    t.push_back(RadioRow("Language", kLanguageButtons, &M::mLanguage, 2, 20));
    return t;
}

} // namespace

std::span<const PageField<CgenPageMembers>> CgenFieldTable() {
    static const std::vector<Row> table = BuildTable();
    return table;
}

} // namespace quentaro
