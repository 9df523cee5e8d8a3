// Random and shifted block sequences fed to a fetch (tests/fuzz/FetchScript.h): never OK
// with a wrong file, never a touched target after a failure. The libFuzzer target
// fuzz_fetch runs the same scripts in the sanitizer build.
#include "fuzz/FetchScript.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

namespace quentaro {
namespace {

using fetch_script::RunFetchScript;

TEST(FetchScript, RandomScriptsNeverEndWithOkAndAWrongFile) {
    test::TempDir dir;
    std::mt19937 random(20261217);
    for (int run = 0; run < 1000; ++run) {
        std::vector<std::uint8_t> script(random() % 700);
        for (auto& byte : script)
            byte = static_cast<std::uint8_t>(random());
        ASSERT_TRUE(RunFetchScript(script.data(), script.size(), dir.Path().string()))
            << "run " << run;
    }
}

TEST(FetchScript, ShiftedAndRepeatedSequences) {
    test::TempDir dir;
    for (const bool echo : {true, false}) {
        for (unsigned shift = 0; shift < kBlockCount; shift += 7) {
            // Every answer followed by a reply of the block `shift` further on, then
            // every answer sent twice, then lost requests and time-outs in between.
            std::vector<std::uint8_t> script{static_cast<std::uint8_t>(echo ? 0 : 1)};
            for (int i = 0; i < 80; ++i) {
                script.push_back(0);
                script.push_back(static_cast<std::uint8_t>(4 | (shift << 3)));
            }
            for (int i = 0; i < 80; ++i)
                script.push_back(3);
            for (int i = 0; i < 80; ++i) {
                script.push_back(2);
                script.push_back(7);
                script.push_back(0);
            }
            EXPECT_TRUE(RunFetchScript(script.data(), script.size(), dir.Path().string()))
                << "echo " << echo << " shift " << shift;
        }
    }
}

// Scripts the fuzzer once found ending with OK and a wrong file; fuzz_fetch starts from
// the same directory.
TEST(FetchScript, FoundScriptsReplay) {
    test::TempDir dir;
    const std::filesystem::path corpus =
        std::filesystem::path(QUENTARO_SOURCE_DIR) / "tests/fuzz/fetch-corpus";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> script(std::istreambuf_iterator<char>(in), {});
        EXPECT_TRUE(RunFetchScript(script.data(), script.size(), dir.Path().string()))
            << entry.path().filename();
        ++replayed;
    }
    EXPECT_GE(replayed, 3);
}

} // namespace
} // namespace quentaro
