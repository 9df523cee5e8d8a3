/*
 * Builds two report templates in one pass over the key list: headings and plain keys go to both,
 * keys with the prefix only to the newer one. Each line is checked before it is added, and nothing
 * is written until the whole list has passed.
 */
#include "ReportTemplates.h"

#include "SourceText.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

namespace quentaro::databuild {
namespace {

// The report reads its template in pieces of at most 119 characters, line end included.
constexpr std::size_t kTemplateLineLimit = 119;
constexpr char kNewOnly[] = "6.1:";

// Used only to compare keys, so two that differ just in case count as the same key. The templates
// keep the spelling of the source.
std::string Folded(const std::string& text) {
    std::string folded = text;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

} // namespace

bool BuildReportTemplates(const std::string& keysPath, const std::string& dataDir) {
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(keysPath, lines)) {
        return false;
    }
    const std::string header = "' OVRIN settings report template: each line \"~key\" prints one "
                               "setting, other lines are ignored.\n"
                               "' Built by quentaro-databuild from data/sources/report-keys.txt.\n";
    std::string oldTemplate = header;
    std::string newTemplate = header;
    std::set<std::string> seen;
    for (const SourceLine& line : lines) {
        std::string text = line.text;
        bool newOnly = text.starts_with(kNewOnly);
        if (newOnly) {
            // sizeof counts the closing NUL, so 4 characters are removed. The length check below
            // then measures the line as it will be written.
            text.erase(0, sizeof kNewOnly - 1);
        }
        // The added 1 is the line end: 118 characters and the line end make the limit of 119.
        if (!IsPrintableAscii(text) || text.size() + 1 > kTemplateLineLimit) {
            return SourceError(line, "lines must be printable ASCII of at most 118 characters");
        }
        // A heading with the prefix is not taken here and fails the test for "~" below.
        if (text.starts_with("'") && !newOnly) {
            oldTemplate += text + "\n";
            newTemplate += text + "\n";
            continue;
        }
        if (!text.starts_with("~")) {
            return SourceError(line, "expected a heading (') or a key (~key or 6.1:~key)");
        }
        std::string key = text.substr(1);
        if (key.empty() || key.front() == ' ' || key.back() == ' ') {
            return SourceError(line, "a key must not be empty or start or end with a space");
        }
        // One set serves both kinds of key, so a key can't be listed once plain and once with the
        // prefix.
        if (!seen.insert(Folded(key)).second) {
            return SourceError(line, "key listed twice");
        }
        if (!newOnly) {
            oldTemplate += text + "\n";
        }
        newTemplate += text + "\n";
    }
    return WriteOutputFile(dataDir + "/show.dat", oldTemplate) &&
           WriteOutputFile(dataDir + "/6/show.dat", newTemplate);
}

} // namespace quentaro::databuild
