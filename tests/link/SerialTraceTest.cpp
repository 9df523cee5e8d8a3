/*
 * Checks how serial trouble is turned into trace lines and where those lines go. The throttle
 * tests feed long runs of occurrence numbers and compare the few that are let through; the text
 * tests compare whole strings, so wording and spacing are part of the contract. The log tests
 * point XDG_STATE_HOME at a temporary directory first, because the log path is taken from the
 * environment.
 */
#include "link/SerialTrace.h"

#include "link/LinkTestSupport.h"
#include "support/ScopedEnv.h"

#include <cerrno>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quentaro {
namespace {

using test::ScopedEnv;
using test::TempDir;

std::vector<unsigned long> TracedOccurrences(unsigned long upTo) {
    TraceThrottle throttle;
    std::vector<unsigned long> traced;
    for (unsigned long n = 1; n <= upTo; ++n) {
        if (throttle.Occur())
            traced.push_back(n);
    }
    return traced;
}

TEST(TraceThrottle, TracesOccurrencesOneHundredOneThousandOneAndSoOn) {
    EXPECT_EQ(TracedOccurrences(20000), (std::vector<unsigned long>{1, 101, 1001, 10001}));
}

TEST(TraceThrottle, CountChecksFromTheHundredFirstOnFollowTheSameRule) {
    // The read loop counts its attempts and checks from the 101st on.
    TraceThrottle throttle;
    // Here the caller supplies the number. A throttle first asked at 101 lets 101 and then 201
    // through, while one counting from 1 goes from 101 to 1001, so the answer depends on what was
    // traced before.
    std::vector<unsigned long> traced;
    for (unsigned long n = 101; n <= 20000; ++n) {
        if (throttle.Check(n))
            traced.push_back(n);
    }
    EXPECT_EQ(traced, (std::vector<unsigned long>{101, 201, 1001, 10001}));
}

TEST(SerialTraceText, SystemErrorLineGivesTextAndCode) {
    EXPECT_EQ(DescribeSystemError(ENOENT), "No such file or directory. Error code - 2");
}

TEST(SerialTraceText, LineErrorsInFixedOrderBehindTheFlagWord) {
    EXPECT_EQ(DescribeLineErrors(0), "");
    EXPECT_EQ(DescribeLineErrors(kLineRxParity | kLineFrame | kLineBreak),
              "Line errors 28: The hardware detected a break condition. The hardware detected "
              "a framing error. The hardware detected a parity error. ");
}

TEST(SerialTraceText, GrownKernelCountsBecomeFlags) {
    const LineErrorCounts before{3, 1, 0, 0, 7};
    // Growth since the last reading matters, not the totals: equal counts give no flag. 3 to 4 in
    // the first field gives the frame flag alone, and 0 to 5 in the fourth still gives a single
    // flag.
    EXPECT_EQ(LineErrorFlags(before, before), 0u);
    EXPECT_EQ(LineErrorFlags(before, {4, 1, 0, 0, 7}), unsigned{kLineFrame});
    EXPECT_EQ(LineErrorFlags(before, {3, 2, 1, 5, 8}),
              unsigned{kLineRxParity | kLineOverrun | kLineRxOver | kLineBreak});
}

TEST(SerialTraceLog, DefaultSinkAppendsTimestampedLinesUnderTheStateDirectory) {
    TempDir dir;
    ScopedEnv state("XDG_STATE_HOME", dir.Path().string() + "/state");
    ScopedEnv mode("QUENTARO_SERIAL_TRACE", std::nullopt);
    const std::string log = dir.Path().string() + "/state/quentaro/serial.log";
    // Stops the test before anything is written if the path is not inside the temporary directory.
    ASSERT_EQ(SerialTraceLogPath(), log);

    SerialTrace("first");
    // The caller's text starts with its own full stop, as the system error text ends with the bare
    // code.
    SerialTraceSystemError(EIO, ". Rx ReadFile failure.");

    EXPECT_THAT(test::ReadFileBytes(log),
                testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}\\.[0-9]{3} first\n"
                                      "[0-9-]+ [0-9:.]+ Input/output error\\. Error code - 5\\. "
                                      "Rx ReadFile failure\\.\n"));
}

TEST(SerialTraceLog, LargeLogIsMovedAsideAndStandardErrorGetsLinesOnRequest) {
    TempDir dir;
    ScopedEnv state("XDG_STATE_HOME", dir.Path().string());
    ScopedEnv mode("QUENTARO_SERIAL_TRACE", "stderr");
    const std::string log = dir.Path().string() + "/quentaro/serial.log";
    SerialTrace("old");
    {
        std::ofstream grow(log, std::ios::app);
        // Together with the "old" line this takes the log past 1 MiB, so the next trace must move
        // it to ".1" before it writes.
        grow << std::string(1024 * 1024, 'x') << '\n';
    }

    testing::internal::CaptureStderr();
    SerialTrace("new");
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_THAT(err, testing::MatchesRegex("quentaro serial: [0-9-]+ [0-9:.]+ new\n"));
    EXPECT_THAT(test::ReadFileBytes(log), testing::EndsWith(" new\n"));
    EXPECT_THAT(test::ReadFileBytes(log), testing::Not(testing::HasSubstr("old")));
    EXPECT_THAT(test::ReadFileBytes(log + ".1"), testing::HasSubstr(" old\n"));
}

} // namespace
} // namespace quentaro
