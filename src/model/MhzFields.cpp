/*
 * Builds the table that ties the controls of the MHZ page to members of MhzPageMembers, with their
 * labels, allowed values and placement. BuildTable fills it from the button lists and the row
 * helpers, and MhzFieldTable hands out a view of the one shared copy. The rows hold pointers to
 * members rather than addresses, so the table is not tied to one members object.
 */
#include "model/MhzFields.h"

#include <array>
#include <vector>

namespace quentaro {

namespace {

using M = MhzPageMembers;
using Row = PageField<M>;

// The member keeps a radio index, not a control id. The ids skip 1138, so an index cannot be had
// by subtracting the first id.
constexpr std::array kModeButtons = {
    RadioButtonSpec{mhz_id::kModeNone, "None"},
    RadioButtonSpec{mhz_id::kMode1, "Mode 1"},
    RadioButtonSpec{mhz_id::kMode2, "Mode 2"},
    RadioButtonSpec{mhz_id::kMode3, "Mode 3"},
};
constexpr std::array kRwtButtons = {
    RadioButtonSpec{mhz_id::kRwtAllChannel, "All Channel"},
    RadioButtonSpec{mhz_id::kRwtDetailsOnly, "Details Only"},
};
constexpr std::array kChipButtons = {
    RadioButtonSpec{mhz_id::kChipNone, "None"},
    RadioButtonSpec{mhz_id::kChip10Seconds, "10 Seconds"},
    RadioButtonSpec{mhz_id::kChip40Seconds, "40 Seconds"},
};
constexpr std::array kLeadInButtons = {
    RadioButtonSpec{mhz_id::kLeadInNone, "None"},
    RadioButtonSpec{mhz_id::kLeadInPre, "Pre"},
    RadioButtonSpec{mhz_id::kLeadInPost, "Post"},
};

// Takes two ranges: range is what the check accepts, spin is what the arrows can reach.
Row Number(int id, const char* label, std::int32_t M::*member, IntRange range, int spinId,
           IntRange spin, int place) {
    return NumberRow(id, label, ControlKind::SignedNumber, member, range, spinId, spin, 1, place);
}

std::vector<Row> BuildTable() {
    using namespace mhz_id;
    std::vector<Row> t;
    t.push_back(RadioRow("MHZ Mode Enable", kModeButtons, &M::mMhzMode, 0, 0));
    t.push_back(RadioRow("RWT Mode", kRwtButtons, &M::mRwtMode, 0, 1));
    t.push_back(RadioRow("Chip installed", kChipButtons, &M::mNvAudioLen, 2, 20));
    t.push_back(RadioRow("Lead In", kLeadInButtons, &M::mNvLeadIn, 2, 21));
    t.push_back(CheckRow(kUserPage, "User Page", &M::mUserPage, 0, 2));
    t.push_back(Number(kAttnDuration, "Attention Duration:", &M::mAttnDuration, {0, 60}, 1282,
                       {0, 60}, 10));
    t.push_back(Number(kRepeats, "Repeats:", &M::mRepeats, {0, 255}, 1153, {0, 255}, 11));
    // The arrows reach 0, which the check then refuses.
    t.push_back(Number(kTuneToChannel, "Tune To Channel:", &M::mTuneToChannel, {1, 255}, 1284,
                       {0, 255}, 12));
    t.push_back(
        Number(kTuneToRepeats, "Tune To Repeats:", &M::mTuneToRepeats, {0, 10}, 1174, {0, 10}, 13));
    return t;
}

} // namespace

std::span<const PageField<MhzPageMembers>> MhzFieldTable() {
    // Built on the first call and kept until the program ends, so the returned span stays valid.
    static const std::vector<Row> table = BuildTable();
    return table;
}

} // namespace quentaro
