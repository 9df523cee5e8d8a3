// The settings check: reads a configuration and lists what would keep the station from
// meeting its EAS duties, or what the unit itself cannot make sense of. One table of rules
// (CheckRules), each with an id, a severity, a one-line message, an explanation with its
// source, and the page and control where the setting is mended; each rule is a small
// function over the image and the catalogs. No toolkit here: the command-line tool prints
// the findings, the editor lists them in a window and jumps to the control.
#pragma once

#include "model/SettingsImage.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quentaro {

class LocationCatalog;

enum class CheckSeverity : std::uint8_t { Error, Warning, Note };
// "error", "warning", "note".
const char* CheckSeverityName(CheckSeverity severity);

struct Finding;
struct CheckInput;
struct CheckData; // the image's records and fields, decoded once per run

struct CheckRule {
    const char* id; // "RWT-OFF"
    CheckSeverity severity;
    const char* where;       // the setting, as a short key: "rwt.mode"
    const char* summary;     // one line
    const char* explanation; // why it matters and how to mend it
    const char* source;      // the section of 47 CFR Part 11, or the unit's own rules
    const char* page;        // caption of the page that mends it
    int control;             // control id on that page
    void (*check)(const CheckInput& input, const CheckRule& rule, std::vector<Finding>& out);
};

struct Finding {
    const CheckRule* rule = nullptr;
    std::string message;        // the rule's summary with the particulars of this case
    std::string record;         // the filter or header the finding is about; empty for none
    const char* page = nullptr; // the rule's page, unless the case names another
    int control = 0;            // likewise the control
};

// What the rules read. The image is a copy: no rule changes the caller's. The catalog
// (may be nullptr) tells which location words name an entry of the location data; without
// it only user-defined locations are checked.
struct CheckInput {
    SettingsImage& image;
    std::uint8_t configVersion;
    const LocationCatalog* catalog;
    const CheckData& data;
};

// Every rule, in the order findings are listed.
std::span<const CheckRule> CheckRules();
const CheckRule* FindCheckRule(const std::string& id);

// Runs every rule over a copy of the image.
std::vector<Finding> CheckSettings(const SettingsImage& image, std::uint8_t configVersion,
                                   const LocationCatalog* catalog);

// True when a finding is an error or a warning (notes alone leave the file clean).
bool NeedsAttention(const std::vector<Finding>& findings);

// One line per finding: "error RWT-OFF rwt.mode: Required Weekly Test is Off ...".
std::string FindingLine(const Finding& finding);
// The findings as a JSON array of objects (severity, id, where, message, record, page,
// control, source), text bytes above 127 read as Latin-1.
std::string FindingsJson(const std::vector<Finding>& findings);

} // namespace quentaro
