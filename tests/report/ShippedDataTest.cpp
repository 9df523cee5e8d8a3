// The catalog and the report over the data directory that ships with the program.
#include "model/ImageBuilder.h"
#include "model/SettingsImage.h"
#include "refdata/LocationCatalog.h"
#include "refdata/TextFile.h"
#include "report/SettingsReport.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace quentaro {
namespace {

using test::ReadFileBytes;
using test::ScriptedPrompt;

// Ends in a slash because the tests append file names directly, as in kData + "6/show.dat".
const std::string kData = std::string(QUENTARO_SOURCE_DIR) + "/data/";

TEST(ShippedData, CatalogsOfBothGenerations) {
    // Constructed before the load, so that a message shown while the catalogs load is recorded for
    // the last check.
    ScriptedPrompt prompt;
    SettingsImage image = MakeMinimalImage(2);
    LocationCatalog catalog(kData);

    ASSERT_TRUE(catalog.LoadCatalogs(kConfigVersionNew, image));
    EXPECT_EQ(catalog.MarineBase(), 3325);
    EXPECT_EQ(catalog.MarineCount(), 15);
    struct Case {
        std::int32_t code;
        const char* name;
    };
    const Case cases[] = {
        {48000, "All of Texas"},
        {48201, "Harris County, TX"},
        {348453, "Northeast Travis County, TX"},
        {72001, "Adjuntas Municipio, PR"},
        {91000, "All of Lake Superior"},
        {77000, "All of Gulf of Mexico and along the U.S. Gulf Coast from the Mexican border to "
                "..."},
    };
    // Each code must survive the trip to a location word and back. 348453 doesn't fit in 16 bits,
    // so the word can't simply be the code.
    for (const auto& c : cases) {
        const std::uint16_t word = catalog.CodeToLocationWord(c.code);
        EXPECT_EQ(catalog.LocationName(word), c.name) << c.code;
        EXPECT_EQ(catalog.LocationWordToCode(word), c.code) << c.code;
    }
    // Every state starts with its whole-state entry, as the Select Location dialog needs,
    // and Texas has its 254 counties.
    const auto& codes = catalog.Codes();
    for (const auto& state : catalog.States()) {
        if (!state.used)
            continue;
        // The search needs the codes in ascending order and gives the first one not below the
        // state's thousand. For Texas that is 48000; were that entry missing, a later code such as
        // 48201 would come back and fail the comparison.
        const auto first = std::lower_bound(codes.begin(), codes.end(),
                                            static_cast<std::int32_t>(state.number * 1000));
        // Ends the test before end() could be dereferenced.
        ASSERT_NE(first, codes.end()) << state.name;
        EXPECT_EQ(*first, static_cast<std::int32_t>(state.number * 1000)) << state.name;
    }
    // 48201 counts, since it divides to 48 with remainder 201. 48000 drops out on its zero
    // remainder and 348453 because it divides to 348, so parts of counties aren't counted.
    EXPECT_EQ(std::count_if(codes.begin(), codes.end(),
                            [](std::int32_t code) { return code / 1000 == 48 && code % 1000; }),
              254);

    // The same catalog object loads again, so the checks below also show that the marine areas and
    // state 77 of the first load are gone.
    ASSERT_TRUE(catalog.LoadCatalogs(kConfigVersionOld, image));
    EXPECT_EQ(catalog.MarineCount(), 0);
    EXPECT_FALSE(catalog.States()[77].used);
    EXPECT_EQ(catalog.LocationName(catalog.CodeToLocationWord(48201)), "Harris County, TX");
    EXPECT_TRUE(prompt.messages.empty());
}

// Every key of the shipped templates is one the report prints.
TEST(ShippedData, EveryTemplateKeyPrintsALine) {
    ScriptedPrompt prompt;
    SettingsImage image = MakeMinimalImage(2);
    LocationCatalog catalog(kData);
    ASSERT_TRUE(catalog.LoadCatalogs(kConfigVersionNew, image));
    for (const char* name : {"show.dat", "6/show.dat"}) {
        std::FILE* file = std::fopen((kData + name).c_str(), "r");
        ASSERT_NE(file, nullptr) << name;
        std::string piece;
        int keys = 0;
        while (ReadTextPiece(file, piece)) {
            if (piece[0] != '~')
                continue;
            ASSERT_EQ(piece.back(), '\n') << name << ": " << piece;
            // Drops the leading ~ and the line break. The check above has made sure that the last
            // character is that break.
            const std::string key = piece.substr(1, piece.size() - 2);
            char* buffer = nullptr;
            std::size_t size = 0;
            std::FILE* out = ::open_memstream(&buffer, &size);
            SettingsReport report(image, kConfigVersionNew, catalog);
            report.SetOutput(out);
            report.PrintReportKey(key);
            // Closing brings buffer and size up to date, so the text is copied only after this.
            // The buffer then belongs to the caller, who must free it.
            std::fclose(out);
            const std::string line(buffer, size);
            std::free(buffer);
            // A key that prints nothing counts 0 and one that prints two lines counts 2; both
            // fail.
            EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << name << ": " << key;
            ++keys;
        }
        std::fclose(file);
        // Keeps an empty or cut-short template from passing with few keys tried.
        EXPECT_GT(keys, 100) << name;
    }
}

// The sample of the older generation names real places in its local area and filters.
TEST(ShippedData, ReportOfTheOlderSample) {
    ScriptedPrompt prompt;
    SettingsDocument document;
    const std::string sample =
        std::string(QUENTARO_SOURCE_DIR) + "/tests/fixtures/5.12x-sample.qsf";
    ASSERT_EQ(document.LoadSettingsFile(sample), 0);
    ASSERT_EQ(document.mConfigVersion, kConfigVersionOld);
    LocationCatalog catalog(kData);
    ASSERT_TRUE(catalog.LoadCatalogs(document));
    test::TempDir temp;
    // Declared after temp, so TMPDIR gets its old value back before temp is destroyed.
    test::ScopedEnv tmpdir("TMPDIR", temp.Path().c_str());
    SettingsReport report(document.CurrentImage(), document.mConfigVersion, catalog);
    report.SetDataDirectory(kData);
    const auto file = report.Write("sample", 0);
    ASSERT_TRUE(file);
    const std::string text = file->text;
    // Codes print with six digits, so 48157 appears as 048157.
    EXPECT_NE(text.find("Local Area\t: \n"
                        "\t(048157)  location\t: Fort Bend County, TX\n"
                        "\t(048201)  location\t: Harris County, TX\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("(148201)  location\t: Northwest Harris County, TX\n"), std::string::npos);
    EXPECT_NE(text.find("config.call sign\t: KSMP/FM \n"), std::string::npos);
    EXPECT_EQ(text.find("config.old scan method"), std::string::npos); // a 6.1 key
    EXPECT_TRUE(prompt.messages.empty());
}

} // namespace
} // namespace quentaro
