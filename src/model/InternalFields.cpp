#include "model/InternalFields.h"

#include <vector>

namespace quentaro {

namespace {

using M = InternalPageMembers;
using Row = PageField<M>;

Row Number(int id, const char* label, std::int32_t M::*member, IntRange range, int spinId,
           int place) {
    return NumberRow(id, label, ControlKind::UnsignedNumber, member, range, spinId, range, 0,
                     place);
}

std::vector<Row> BuildTable() {
    using namespace internal_id;
    std::vector<Row> t;
    t.push_back(CheckRow(kAllowBuildEan, "Allow build EAN", &M::mAllowBuildEan, 0, 0, nullptr,
                         kFieldDisabled));
    t.push_back(Number(kNvStoredLength, "NVstored length:", &M::mNvStoredLength, {0, 65535}, 0, 1));
    // The unit keeps one byte for it: a larger value would lose its high bits, so the page
    // refuses it like the other ranges.
    t.push_back(Number(kDayOnlyDelay, "Day only delay:", &M::mDayOnlyDelay, {0, 255}, 1288, 2));
    t.push_back(Number(kPttDelay, "PTT delay:", &M::mPttDelay, {0, 1000}, 1290, 3));
    t.push_back(Number(kReadyMaxDelay, "Ready max delay:", &M::mReadyMaxDelay, {0, 255}, 1291, 4));
    t.push_back(
        Number(kSoftdogTimeout, "Softdog timeout:", &M::mSoftdogTimeout, {0, 32767}, 1292, 5));
    return t;
}

} // namespace

std::span<const PageField<InternalPageMembers>> InternalFieldTable() {
    static const std::vector<Row> table = BuildTable();
    return table;
}

} // namespace quentaro
