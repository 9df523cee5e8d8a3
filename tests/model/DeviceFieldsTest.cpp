// The Device page's type conflicts: which pairs are refused, with which message, on which
// port's list, and that a conflict the user did not make is left alone.
#include "model/DeviceFields.h"

#include <gtest/gtest.h>

#include <set>

namespace quentaro {
namespace {

using Types = std::array<std::int32_t, kPortCount>;

TEST(DeviceFields, TypeConflictsRefuseWithTheirMessageOnTheFirstPort) {
    struct Case {
        const char* name;
        Types types;
        const char* message; // nullptr: accepted
        int focus;
    };
    constexpr std::int32_t None = 0, Rds = 6, Pro = 7, Relay = 10, Dos = 11, Encoder = 18,
                           Pk90 = 23, Modem = 24, Iolink = 27;
    const Case cases[] = {
        {"encoder on computer and com3", {Encoder, None, Encoder, None, None, None},
         kDeviceSingleUseMessage, 1010},
        {"pro then modem", {Pro, None, None, Modem, None, None}, kDeviceModemConflictMessage,
         1010},
        {"modem then pro", {Modem, None, None, Pro, None, None}, kDeviceOvrinProConflictMessage,
         1010},
        {"two pro", {None, Pro, None, None, Pro, None}, kDeviceOvrinProConflictMessage, 1078},
        {"two modem", {None, None, None, None, Modem, Modem}, kDeviceSingleUseMessage, 1145},
        {"two rds", {None, None, Rds, Rds, None, None}, kDeviceSingleUseMessage, 1099},
        {"two dos", {Dos, None, None, None, None, Dos}, kDeviceSingleUseMessage, 1010},
        {"two pk90", {None, None, None, Pk90, Pk90, None}, kDeviceSingleUseMessage, 1121},
        // The first port in order with a conflict names it, whatever conflicts follow.
        {"modem before encoders", {None, Modem, Encoder, Encoder, Modem, None},
         kDeviceSingleUseMessage, 1078},
        {"relay everywhere", {Relay, Relay, Relay, Relay, Relay, Relay}, nullptr, 0},
        {"none everywhere", {None, None, None, None, None, None}, nullptr, 0},
        {"one of each", {Pro, Rds, Dos, Encoder, Pk90, Iolink}, nullptr, 0},
        {"unknown codes twice", {40, 40, 255, 255, None, None}, nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto refusal = CheckDeviceTypes(c.types);
        ASSERT_EQ(refusal.has_value(), c.message != nullptr) << c.name;
        if (refusal) {
            EXPECT_EQ(refusal->message, c.message) << c.name;
            EXPECT_EQ(refusal->controlId, c.focus) << c.name;
        }
    }
}


} // namespace
} // namespace quentaro
