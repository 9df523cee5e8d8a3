// Reading a settings document: the readers of TOML values, the [file] header, [raw], the
// page tables with the checks the pages make, and the run that puts them together. The list
// records are read in ImportLists.cpp.
#include "textform/SettingsImport.h"

#include "model/ConfigFields.h"
#include "model/DeviceFields.h"
#include "model/FieldChecks.h"
#include "model/LevelFields.h"
#include "model/MsrpFields.h"

#include <algorithm>

namespace quentaro {

namespace textform {

// Turns a TOML settings document into a settings image, or into one error with a place in the
// text. ImportSettingsText parses the text and Run then applies it in layers: BASE where the
// document is partial, [raw] bytes, page keys over them, checks, lists, and the checksum last. The
// steps share the image, a map of the bytes the document gave, and a map from field key to TOML
// node; the page step fills that last map for the checks. Bad input leaves any step by a thrown
// ImportFailure, which ImportSettingsText turns into the result's error.
[[noreturn]] void Fail(const toml::source_region& where, std::string message) {
    TextImportError error;
    error.line = where.begin.line;
    error.column = where.begin.column;
    error.message = std::move(message);
    throw ImportFailure{error};
}

[[noreturn]] void Fail(const toml::node* node, std::string message) {
    if (node != nullptr)
        Fail(node->source(), std::move(message));
    throw ImportFailure{{0, 0, std::move(message)}};
}

// An absent table is no error and comes back as null, so callers must test for it. A plain value
// under the table's name is refused.
const toml::table* TableNode(const toml::table& root, std::string_view name) {
    const toml::node* node = root.get(name);
    if (node == nullptr)
        return nullptr;
    if (!node->is_table())
        Fail(node, Fill(kNotATableText, std::string(name)));
    return node->as_table();
}

// The node's type must match exactly: 1.0 or "1" is refused, not converted. The node is
// dereferenced at once, so callers pass one they know exists.
std::int64_t Integer(const toml::node* node, const std::string& what) {
    if (const auto* v = node->as_integer())
        return v->get();
    Fail(node, Format(kWrongTypeText, what.c_str(), "an integer"));
}

// Both bounds are allowed values. Callers narrow the result to a byte, so the range has to be
// checked at full width: 300 would otherwise turn into 44.
std::int64_t IntegerIn(const toml::node* node, const std::string& what, std::int64_t lowest,
                       std::int64_t highest) {
    const toml::value<std::int64_t>* v = node->as_integer();
    if (v == nullptr)
        Fail(node, Format(kWrongTypeText, what.c_str(), "an integer"));
    if (v->get() < lowest || v->get() > highest)
        Fail(node, EnterIntegerBetweenText(lowest, highest));
    return v->get();
}

std::string String(const toml::node* node, const std::string& what) {
    const auto* v = node->as_string();
    if (v == nullptr)
        Fail(node, Format(kWrongTypeText, what.c_str(), "a string"));
    return v->get();
}

// The result is in the image's own encoding, so callers that measure its size count stored bytes,
// not the UTF-8 bytes of the document. A character that cannot be stored fails the import and is
// not replaced.
std::string ImageString(const toml::node* node, const std::string& what) {
    RecordTextBytes text = RecordTextFromUtf8(String(node, what));
    if (!text.unstorable.empty())
        Fail(node, UnstorableCharacterText(text.unstorable));
    return std::move(text.bytes);
}

bool Boolean(const toml::node* node, const std::string& what) {
    const auto* v = node->as_boolean();
    if (v == nullptr)
        Fail(node, Format(kWrongTypeText, what.c_str(), "true or false"));
    return v->get();
}

const toml::array& Array(const toml::node* node, const std::string& what) {
    const auto* v = node->as_array();
    if (v == nullptr)
        Fail(node, Format(kWrongTypeText, what.c_str(), "an array"));
    return *v;
}

// The error points at the key, not its value. With several unknown keys, the first in the table's
// sorted order is reported, which need not be the first in the text.
void OnlyKeys(const toml::table& table, std::initializer_list<std::string_view> keys) {
    for (const auto& [key, node] : table)
        if (std::find(keys.begin(), keys.end(), key.str()) == keys.end())
            Fail(key.source(), Fill(kUnknownKeyText, std::string(key.str())));
}

// A missing key has no place of its own, so the error points at the table that should hold it.
const toml::node& Required(const toml::table& table, std::string_view key) {
    const toml::node* node = table.get(key);
    if (node == nullptr)
        Fail(&table, Fill(kMissingKeyText, std::string(key)));
    return *node;
}

// A string is only looked up as a name, so a quoted "5" is not read as the number 5. An integer
// skips the lookup and gets no range check here; callers must make their own.
std::int64_t NamedInteger(const toml::node* node, const std::string& what,
                          const std::function<std::optional<std::int64_t>(const std::string&)>& byName) {
    if (node->is_string()) {
        const std::string name = node->as_string()->get();
        if (const auto value = byName(name))
            return *value;
        Fail(node, Fill(kUnknownNameText, name));
    }
    return Integer(node, what);
}

// In a partial document the table and its keys are optional, and the version Run took from BASE
// stands. A whole document must give both the format and the config version.
void Importer::ReadHeader() {
    const toml::table* file = TableNode(mRoot, kFileTable);
    if (file == nullptr) {
        if (mWhole)
            Fail(&mRoot, Fill(kMissingKeyText, std::string("[") + kFileTable + "]"));
        return;
    }
    OnlyKeys(*file, {"format", "config_version", "settings_version"});
    if (const toml::node* f = file->get("format"); f != nullptr) {
        if (Integer(f, "format") != kSettingsTextFormat)
            Fail(f, Format(kFormatText, static_cast<int>(Integer(f, "format"))));
    } else if (mWhole) {
        Required(*file, "format");
    }
    if (const toml::node* v = file->get("config_version"); v != nullptr) {
        const std::int64_t version = Integer(v, "config_version");
        // The comparison is made on the full integer, before the cast to a byte, so a large number
        // cannot wrap round to an accepted version.
        if (version != kConfigVersionOld && version != kConfigVersionNew)
            Fail(v, kVersionText);
        mConfigVersion = static_cast<std::uint8_t>(version);
    } else if (mWhole) {
        Required(*file, "config_version");
    }
    if (const toml::node* s = file->get("settings_version"))
        Integer(s, "settings_version"); // informative: the record itself is in [raw]
}

// Each key is a decimal image offset and each value a run of hex digits, two to a byte. For
// example, 16 = "0aff" sets byte 16 to 0x0a and byte 17 to 0xff, and marks both as given.
void Importer::ApplyRaw() {
    const toml::table* raw = TableNode(mRoot, kRawTable);
    if (raw == nullptr)
        return;
    for (const auto& [key, node] : *raw) {
        std::size_t offset = 0;
        const std::string k(key.str());
        // The empty key needs its own test because all_of accepts an empty range, and std::stoul
        // would then throw an exception that ImportSettingsText does not catch. Five digits at
        // most keep the offset to 99999, well within range.
        if (k.empty() || k.size() > 5 || !std::all_of(k.begin(), k.end(), ::isdigit))
            Fail(&node, Format(kRawOffsetText, k.c_str()));
        offset = std::stoul(k);
        const std::string hex = String(&node, k);
        // An even length gives each byte both its digits. An empty string passes and sets nothing.
        if (hex.size() % 2 != 0 || !std::all_of(hex.begin(), hex.end(), ::isxdigit))
            Fail(&node, kRawText);
        // Tested before the first write, so a run never goes past the image; one that ends exactly
        // at its last byte is allowed.
        if (offset + hex.size() / 2 > kImageSize)
            Fail(&node, Format(kRawOffsetText, k.c_str()));
        for (std::size_t i = 0; i < hex.size() / 2; ++i) {
            mImage[offset + i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
            mGiven[offset + i] = true;
        }
    }
}

// Runs after ApplyRaw, so a setting given by its key wins over the same bytes in [raw]. Each
// page's table is read in two passes, with text and digit fields held back for the second. Only
// storage limits are checked for plain numbers here; the pages' narrower ranges wait for
// CheckPages.
void Importer::ApplyPageTables() {
    for (const ConfigPage page : kPages) {
        const toml::table* table = TableNode(mRoot, TableOf(page));
        if (table == nullptr)
            continue;
        // Built anew for each page, so a key is accepted only in the table of a page that has it.
        std::map<std::string, const ConfigField*> fields;
        for (const ConfigField& field : ConfigFields())
            if (field.page == page)
                fields[TomlKeyOf(field)] = &field;
        // Numbers first, so a password's length is in place before its digits.
        std::vector<std::pair<const ConfigField*, const toml::node*>> texts;
        for (const auto& [key, nodeRef] : *table) {
            const toml::node* node = &nodeRef;
            const std::string k(key.str());
            const auto it = fields.find(k);
            if (it == fields.end())
                Fail(key.source(), Fill(kUnknownKeyText, k));
            const ConfigField& field = *it->second;
            // CheckPages uses this node to tell which settings were typed and where to place an
            // error, and CheckWhole takes the entry as proof that the setting is present.
            mKeys[field.key] = node;
            if (field.kind == FieldKind::Text || field.kind == FieldKind::Digits) {
                texts.emplace_back(&field, node);
                continue;
            }
            if (field.kind == FieldKind::Bytes) {
                // The elements assigned below are not written back afterwards, so this code relies
                // on ConfigBytes giving a view of the image.
                auto bytes = ConfigBytes(mImage, field);
                // A three-byte relay field is written as a table, not an array: function = 4, mode
                // = 1, value = 30 is stored as the bytes 4, 1, 30. The function may also be a
                // name, which must equal a pageName exactly.
                if (field.page == ConfigPage::Relay && bytes.size() == 3) {
                    if (!node->is_table())
                        Fail(node, Format(kWrongTypeText, k.c_str(), "a table"));
                    const toml::table& relay = *node->as_table();
                    OnlyKeys(relay, {"function", "mode", "value"});
                    bytes[0] = static_cast<std::uint8_t>(NamedInteger(
                        &Required(relay, "function"), "function",
                        [](const std::string& name) -> std::optional<std::int64_t> {
                            for (const RelayFunction& f : kRelayFunctions)
                                if (name == f.pageName)
                                    return f.code;
                            return std::nullopt;
                        }));
                    // The number was already cut to a byte above, so 300 stands in the image as 44
                    // at this point. Checking the node refuses it, and the image is dropped with
                    // the exception. Names need no check, as their codes come from the table.
                    if (relay.get("function")->is_integer())
                        IntegerIn(relay.get("function"), "function", 0, 255);
                    bytes[1] = static_cast<std::uint8_t>(
                        IntegerIn(&Required(relay, "mode"), "mode", 0, 255));
                    bytes[2] = static_cast<std::uint8_t>(
                        IntegerIn(&Required(relay, "value"), "value", 0, 60));
                } else {
                    const toml::array& values = Array(node, k);
                    // The exact count also guarantees that values.get(i) below finds an element
                    // for every byte.
                    if (values.size() != bytes.size())
                        Fail(node, Format("%s must hold %zu numbers", k.c_str(), bytes.size()));
                    for (std::size_t i = 0; i < bytes.size(); ++i)
                        bytes[i] = static_cast<std::uint8_t>(IntegerIn(values.get(i), k, 0, 255));
                }
                for (std::size_t i = 0; i < field.width; ++i)
                    mGiven[field.offset + i] = true;
                continue;
            }
            // A number, a name or a check box.
            const FieldRow* row = RowOf(field);
            std::int64_t value = 0;
            if (node->is_boolean() &&
                ((row && row->spec->kind == ControlKind::Check) || field.kind == FieldKind::Flag)) {
                value = node->as_boolean()->get() ? 1 : 0;
            } else if (node->is_string() && row != nullptr &&
                       (row->spec->kind == ControlKind::Radio ||
                        row->spec->kind == ControlKind::List)) {
                const std::string name = node->as_string()->get();
                const auto named = ValueOfName(*row->spec, name);
                if (!named)
                    Fail(node, Fill(kUnknownNameText, name));
                value = *named;
            } else {
                value = Integer(node, k);
                // These limits come from how the field is stored: -32768 to 32767 if signed, 0 to
                // 255 in one unsigned byte, 0 to 65535 otherwise, with 1 as the top for a flag.
                // They keep the value from being cut when it is written.
                const std::int64_t lowest = field.IsSigned() ? -32768 : 0;
                const std::int64_t highest =
                    field.kind == FieldKind::Flag ? 1
                    : field.IsSigned()            ? 32767
                    : field.width == 1            ? 255
                                                  : 65535;
                if (value < lowest || value > highest)
                    Fail(node, EnterIntegerBetweenText(lowest, highest));
            }
            WriteConfigField(mImage, field, static_cast<std::int32_t>(value));
            // A flag's byte is left unmarked. Marking it would let CheckWhole count another flag
            // at the same offset as covered although the document never gave it.
            if (field.kind != FieldKind::Flag)
                for (std::size_t i = 0; i < field.width; ++i)
                    mGiven[field.offset + i] = true;
        }
        for (const auto& [fieldPointer, node] : texts) {
            const ConfigField& field = *fieldPointer;
            const std::string text = ImageString(node, TomlKeyOf(field));
            if (field.kind == FieldKind::Digits) {
                // The test for empty text matters: all_of is true for an empty range, so an empty
                // password would otherwise count as masked and bring back the one in BASE.
                const bool masked =
                    !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
                        return c == kPasswordMaskCharacter;
                    });
                // A masked password stands for the one in BASE, so its digits and length are both
                // copied from there. The number of mask characters is not compared with the stored
                // length. Without a BASE there is nothing to copy, and the import fails.
                if (masked) {
                    if (mOptions.base == nullptr)
                        Fail(node, Fill(kMaskedPasswordText, TomlKeyOf(field)));
                    const auto keep = ConfigBytes(*mOptions.base, field);
                    std::copy(keep.begin(), keep.end(), ConfigBytes(mImage, field).begin());
                    mImage[field.lengthOffset] = (*mOptions.base)[field.lengthOffset];
                    continue;
                }
                // Text that is both too long and not all digits gets the length message.
                if (!std::all_of(text.begin(), text.end(), ::isdigit) || text.size() > kPasswordMax)
                    Fail(node, text.size() > kPasswordMax ? EnterNoMoreThanText(kPasswordMax)
                                                          : std::string(kPasswordCharactersMessage));
                WriteConfigText(mImage, field, text);
                for (std::size_t i = 0; i < text.size(); ++i)
                    mGiven[field.offset + i] = true;
            } else {
                if (text.size() > kCallSignMax || text.find('\0') != std::string::npos)
                    Fail(node, EnterNoMoreThanText(kCallSignMax));
                WriteConfigText(mImage, field, text);
                // One byte more than the text is marked, the place after its last character: a
                // text of two characters marks three bytes.
                for (std::size_t i = 0; i <= text.size(); ++i)
                    mGiven[field.offset + i] = true;
            }
        }
    }
}

// The checks the pages make when their fields are read back: a value counts as typed by
// the user when it differs from BASE's (every value of a whole document does).
void Importer::CheckPages() {
    BoundPages now;
    BoundPages base;
    ImageToPages(mImage, mConfigVersion, now.members);
    if (mOptions.base != nullptr)
        ImageToPages(*mOptions.base, mOptions.baseConfigVersion, base.members);
    // Narrower than mWhole: a document that has [raw] and also a BASE is whole for CheckWhole, yet
    // its values are still compared with BASE here.
    const bool whole = mOptions.base == nullptr;
    const auto edited = [&](const ConfigField& field) {
        return whole ? mKeys.count(field.key) != 0
                     : mKeys.count(field.key) != 0 &&
                           ReadConfigText(mImage, field) != ReadConfigText(*mOptions.base, field);
    };
    // Compares stored bytes, and for digits the length byte too, since a password can change in
    // length while its digit bytes stay equal. A setting the document does not name never counts
    // as changed.
    const auto changedValue = [&](const ConfigField& field) {
        if (mKeys.count(field.key) == 0)
            return false;
        if (whole)
            return true;
        const auto a = ConfigBytes(mImage, field);
        const auto b = ConfigBytes(*mOptions.base, field);
        return !std::equal(a.begin(), a.end(), b.begin(), b.end()) ||
               (field.kind == FieldKind::Digits &&
                mImage[field.lengthOffset] != (*mOptions.base)[field.lengthOffset]);
    };
    for (const ConfigField& field : ConfigFields()) {
        const FieldRow* row = RowOf(field);
        // Skipping unchanged values lets a stored value outside the page's range stay, as long as
        // the document leaves it as it is in BASE.
        if (row == nullptr || !changedValue(field))
            continue;
        const toml::node* node = mKeys.at(field.key);
        const BoundField& shownRow = now.rows.at(row->page)[row->row];
        const FieldSpec& spec = *row->spec;
        if (field.page == ConfigPage::Levels) {
            // The level number is the spec's position in LevelSpecs, found by pointer subtraction:
            // the third spec gives 2 and is checked against kLevels[2]. This holds only while the
            // rows point into that very array and both lists keep the same order.
            const auto level = static_cast<std::size_t>(&spec - LevelSpecs().data());
            const std::int32_t value = *shownRow.number;
            if (value < 0 || value > kLevels[level].highest)
                Fail(node, FillPlaceholders(kLevelRangeText,
                                            {"0", std::to_string(kLevels[level].highest)}));
            continue;
        }
        if (spec.IsNumber() || spec.kind == ControlKind::Text) {
            // The page's own read-back: its range and length checks.
            std::int32_t scratchNumber = 0;
            std::string scratchText;
            // The save writes into these scratch variables, so the check yields a verdict and a
            // message without changing the pages or the image.
            BoundField scratch{&spec, &scratchNumber, &scratchText};
            ControlState shown = LoadFieldState(shownRow);
            if (field.kind == FieldKind::Text)
                shown.text = ReadConfigText(mImage, field);
            const FieldOutcome outcome = SaveFieldState(scratch, shown, ControlState{.index = -7});
            if (!outcome.ok)
                Fail(node, outcome.message);
            continue;
        }
        const std::int32_t value = ReadConfigField(mImage, field);
        // Bytes can differ from BASE while the field's own value does not, for instance when
        // another field in the same byte changed. Such a value was not typed, so it need not be
        // among those offered. Without a BASE this check is not made at all.
        const bool keptFromBase = !whole && ReadConfigField(*mOptions.base, field) == value;
        if (!whole && !keptFromBase && !ValueOffered(spec, value))
            Fail(node, Fill(kNotOfferedText, std::to_string(value)));
    }
    // The pages' cross-field character rules and the device type conflicts.
    const auto editedControl = [&](int id) {
        const ConfigField* field = FieldOfControl(id);
        return field != nullptr && edited(*field);
    };
    const auto failAtControl = [&](int id, const std::string& message) {
        const ConfigField* field = FieldOfControl(id);
        // A refusal can name a control whose key is not in the document, such as a port type that
        // came from BASE; the error then points at the root.
        const auto it = field ? mKeys.find(field->key) : mKeys.end();
        Fail(it != mKeys.end() ? it->second : &mRoot, message);
    };
    if (const auto refusal = CheckConfigCharacters(now.members.mConfig, editedControl))
        failAtControl(refusal->controlId, refusal->message);
    if (const auto refusal = CheckMsrpCallSigns(now.members.mMsrp, editedControl))
        failAtControl(refusal->controlId, refusal->message);
    // As on the Device page: a conflict between any two ports refuses, stored or typed.
    if (const auto refusal = CheckDeviceTypes(now.members.mDevice.mType))
        failAtControl(refusal->controlId, refusal->message);
}

// A whole document sets every byte: each setting by its key, the rest in [raw].
void Importer::CheckWhole() {
    if (!mWhole)
        return;
    for (const ConfigField& field : ConfigFields()) {
        // A named key is enough, even where its bytes were not marked, as with flags and masked
        // passwords.
        if (mKeys.count(field.key) != 0)
            continue;
        const auto bytes = ConfigBytes(mImage, field);
        // A setting without a key passes only if all its bytes were given: a two-byte field at
        // offset 40 needs both 40 and 41, and 40 alone leaves it missing.
        bool covered = true;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            covered = covered && mGiven[field.offset + i];
        if (field.kind == FieldKind::Flag)
            covered = mGiven[field.offset];
        // The error points at the page's table if the document has one, otherwise at the root.
        if (!covered)
            Fail(TableNode(mRoot, TableOf(field.page)) ? mRoot.get(TableOf(field.page)) : &mRoot,
                 Fill(kMissingKeyText, TomlKeyOf(field)));
    }
}

// The order of the steps matters. Table names are checked before anything is applied, the header
// and [raw] come before the page keys that may override raw bytes, and the checks follow once the
// keys and given bytes are known.
TextImportResult Importer::Run() {
    for (const auto& [key, node] : mRoot) {
        static const std::set<std::string> known = [] {
            std::set<std::string> k{kFileTable,    kRawTable,    "new_event", "new_location",
                                    "filter",      "header",     "local_area",
                                    "random_weekly_times"};
            for (const ConfigPage page : kPages)
                k.insert(TableOf(page));
            return k;
        }();
        if (known.count(std::string(key.str())) == 0)
            Fail(key.source(), Fill(kUnknownTableText, std::string(key.str())));
    }
    // A partial document always has a BASE, as mWhole is true without one. A whole document starts
    // from zeros even when BASE exists, so values do not slip in from BASE unnoticed.
    if (!mWhole) {
        mImage = *mOptions.base;
        mConfigVersion = mOptions.baseConfigVersion;
    }
    ReadHeader();
    // Reached only without a BASE, as mWhole then holds although there is no [raw]. There is no
    // node to point at, so the error carries no place.
    if (mWhole && mRoot.get(kRawTable) == nullptr)
        Fail(nullptr, Fill(kMissingKeyText, std::string("[") + kRawTable + "]"));
    ApplyRaw();
    ApplyPageTables();
    CheckWhole();
    CheckPages();
    ApplyLists();
    // Comes after every step that can change the image, since a later write would leave the
    // checksum stale.
    UpdateConfigChecksum(mImage);
    TextImportResult result;
    result.image = mImage;
    result.configVersion = mConfigVersion;
    return result;
}

} // namespace textform

TextImportResult ImportSettingsText(const std::string& text, const TextImportOptions& options) {
    TextImportResult result;
    try {
        // The importer keeps a reference to this table and pointers to its nodes, so the table
        // must live until Run returns.
        toml::table root = toml::parse(text);
        textform::Importer importer(root, options);
        // Run returns its own result, so after a failure the outer one holds just the error and no
        // half-applied image.
        return importer.Run();
    } catch (const toml::parse_error& error) {
        result.error = TextImportError{error.source().begin.line, error.source().begin.column,
                                       std::string(error.description())};
    } catch (const textform::ImportFailure& failure) {
        result.error = failure.error;
    }
    return result;
}

std::string FormatImportError(const std::string& file, const TextImportError& error) {
    if (error.line == 0)
        return file + ": " + error.message;
    return file + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " +
           error.message;
}

} // namespace quentaro
