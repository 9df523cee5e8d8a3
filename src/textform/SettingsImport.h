// Reading a settings document: the readers of TOML values and the Importer that applies a
// document to an image (SettingsImport.cpp: the header, [raw], the page tables and their
// checks; ImportLists.cpp: the list records). Only the textform files include this.
#pragma once

#include "textform/SettingsText.h"
#include "textform/TextFormParts.h"

#include "model/ListRecords.h"
#include "model/Text.h"

#include <toml++/toml.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quentaro {
class LocationCatalog;
}

namespace quentaro::textform {

struct ImportFailure {
    TextImportError error;
};

// Ends the import with an error at a place in the document (none: the error has no place).
[[noreturn]] void Fail(const toml::source_region& where, std::string message);
[[noreturn]] void Fail(const toml::node* node, std::string message);

// Readers of values: each fails with the module's message when the node is not what it
// must be (`what` names it).
const toml::table* TableNode(const toml::table& root, std::string_view name);
std::int64_t Integer(const toml::node* node, const std::string& what);
std::int64_t IntegerIn(const toml::node* node, const std::string& what, std::int64_t lowest,
                       std::int64_t highest);
std::string String(const toml::node* node, const std::string& what);
// A string in the image's 8-bit text.
std::string ImageString(const toml::node* node, const std::string& what);
bool Boolean(const toml::node* node, const std::string& what);
const toml::array& Array(const toml::node* node, const std::string& what);
void OnlyKeys(const toml::table& table, std::initializer_list<std::string_view> keys);
const toml::node& Required(const toml::table& table, std::string_view key);
// A value given as a name or a number.
std::int64_t NamedInteger(const toml::node* node, const std::string& what,
                          const std::function<std::optional<std::int64_t>(const std::string&)>& byName);

struct Entry {
    const toml::table* table;
    std::vector<std::uint8_t> bytes; // the encoded record, checksum byte last
};

class Importer {
public:
    Importer(const toml::table& root, const TextImportOptions& options)
        : mRoot(root), mOptions(options) {}

    TextImportResult Run();

private:
    void ReadHeader();
    void ApplyRaw();
    void ApplyPageTables();
    void CheckPages();
    void ApplyLists();
    void CheckWhole();
    // A filter or header: parsed with the pages' character rules unless BASE holds it
    // exactly so (the page keeps a stored entry the user leaves alone); its name unique.
    template <typename Parse>
    Entry TakeEntry(const toml::table& t, Parse parse, std::string (*nameOf)(RecordSpan),
                    std::set<std::string>& names) {
        Entry entry = parse(false);
        if (mBaseRecords.count(entry.bytes) == 0)
            entry = parse(true);
        if (!names.insert(TrimRight(nameOf(entry.bytes))).second)
            Fail(t.get("name"), Fill(kDuplicateNameText, nameOf(entry.bytes)));
        return entry;
    }

    std::uint16_t LocationWord(const toml::node* node, LocationCatalog& catalog);
    std::vector<std::uint16_t> Locations(const toml::node* node, const std::string& what,
                                         std::size_t most, const char* tooManyText,
                                         LocationCatalog& catalog);
    int EventNumber(const toml::node* node);
    int OriginatorNumber(const toml::node* node);

    const toml::table& mRoot;
    const TextImportOptions& mOptions;
    SettingsImage mImage{};
    std::uint8_t mConfigVersion = kConfigVersionNew;
    Named mGiven{};                                  // bytes the document set
    std::map<std::string, const toml::node*> mKeys; // field key -> its node
    std::vector<std::string> mNewEventCodes;        // by number, once known
    std::set<std::vector<std::uint8_t>> mBaseRecords; // BASE's filters and headers
    // A document with a [raw] table describes a whole image (BASE then only tells which
    // values changed and lends its passwords); one without replaces BASE's tables.
    bool mWhole = mOptions.base == nullptr || mRoot.get(kRawTable) != nullptr;
};

} // namespace quentaro::textform
