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
constexpr std::array kLanguageButtons = {
    RadioButtonSpec{cgen_id::kSpanish, "Spanish"},
    RadioButtonSpec{cgen_id::kEnglish, "English"},
    RadioButtonSpec{cgen_id::kBoth, "Both"},
};

Row Number(int id, const char* label, std::int32_t M::*member, int spinId, const char* group,
           int column, int place) {
    return {.spec = {.id = id,
                     .label = label,
                     .kind = ControlKind::SignedNumber,
                     .range = IntRange{1, 9},
                     .spinId = spinId,
                     .spin = IntRange{1, 9},
                     .group = group,
                     .column = column,
                     .place = place},
            .number = member};
}

Row Check(int id, const char* label, std::int32_t M::*member, const char* group, int place) {
    return {.spec = {.id = id,
                     .label = label,
                     .kind = ControlKind::Check,
                     .group = group,
                     .column = 0,
                     .place = place},
            .number = member};
}

Row Radio(const char* label, std::span<const RadioButtonSpec> buttons, std::int32_t M::*member,
          int column, int place) {
    return {.spec = {.id = buttons.front().id,
                     .label = label,
                     .kind = ControlKind::Radio,
                     .buttons = buttons,
                     .column = column,
                     .place = place},
            .number = member};
}

std::vector<Row> BuildTable() {
    using namespace cgen_id;
    std::vector<Row> t;
    // Left: the crawl and the VDS relay; middle: the CODI; right: the language.
    t.push_back(Number(kCrawlReps, "Crawl Reps", &M::mCrawlReps, 1229, "Crawl", 0, 0));
    t.push_back(Check(kCrawlRwt, "Crawl RWT", &M::mCrawlRwt, "Crawl", 1));
    t.push_back(Check(kVdsRelay, "VDS Relay", &M::mVdsRelay, nullptr, 2));
    t.push_back(Radio("Codi Mode", kCodiModeButtons, &M::mCodiMode, 1, 10));
    t.push_back(Number(kCodiSpeed, "Codi Speed", &M::mCodiSpeed, 1034, nullptr, 1, 11));
    t.push_back(Radio("Language", kLanguageButtons, &M::mLanguage, 2, 20));
    return t;
}

} // namespace

std::span<const PageField<CgenPageMembers>> CgenFieldTable() {
    static const std::vector<Row> table = BuildTable();
    return table;
}

} // namespace quentaro
