// The shipped report templates against the configuration block's field table: every
// setting the report prints has its line, and no line names a setting that does not exist.
#include "model/ConfigBlock.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace quentaro {
namespace {

const std::string kData = QUENTARO_SOURCE_DIR "/data/";

const std::set<std::string> kNewGenerationOnly = {"config.old scan method", "config.pro read only",
                                                  "config.pro extra status"};

std::string Folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The keys of a template as the report reads them: lines starting with "~", the line
// break removed. Lines are read in pieces of at most 119 characters.
std::vector<std::string> TemplateKeys(const std::string& path) {
    std::vector<std::string> keys;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "can't open " << path;
    std::string line;
    while (std::getline(in, line)) {
        EXPECT_LE(line.size() + 1, 119u) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << "carriage return in: " << line;
        if (!line.empty() && line[0] == '~') {
            keys.push_back(line.substr(1));
        }
    }
    return keys;
}

struct TemplateCase {
    const char* path;
    bool newGeneration;
};

void PrintTo(const TemplateCase& param, std::ostream* out) {
    *out << param.path;
}

class ShippedTemplate : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(ShippedTemplate, PrintsEveryReportedSettingOnce) {
    const TemplateCase param = GetParam();
    std::vector<std::string> keys = TemplateKeys(kData + param.path);

    std::map<std::string, int> listed;
    for (const std::string& key : keys) {
        ++listed[Folded(key)];
    }
    for (const auto& [key, count] : listed) {
        EXPECT_EQ(count, 1) << key << " listed " << count << " times";
    }

    std::set<std::string> known;
    for (const ConfigField& field : ConfigFields()) {
        if (!field.reported) {
            continue;
        }
        known.insert(Folded(field.key));
        bool expected = param.newGeneration || !kNewGenerationOnly.contains(field.key);
        EXPECT_EQ(listed.contains(Folded(field.key)), expected) << field.key;
    }
    for (const std::string& key : keys) {
        EXPECT_TRUE(known.contains(Folded(key))) << "no setting is reported as \"" << key << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Generations, ShippedTemplate,
                         ::testing::Values(TemplateCase{"show.dat", false},
                                           TemplateCase{"6/show.dat", true}),
                         [](const auto& info) {
                             return std::string(info.param.newGeneration ? "Gen6_1" : "Gen5_12x");
                         });

} // namespace
} // namespace quentaro
