// A whole configuration as a TOML document, and back.
//
// The document names every setting after its report key (lower case, blanks as
// underscores) in one table per page, lists the filters, headers, new events and new
// locations as arrays of tables, the local area as an array of location codes and the
// random weekly times as 52 minutes of the week. Every byte of the image that no setting
// names goes into one [raw] table (offset = hex), so an exported image comes back byte for
// byte.
//
// Reading a document applies the checks the pages make when the user changes a value:
// the field tables' ranges, lengths and character rules, the device type conflicts, the
// call-sign and password rules, and the list pages' limits, names and codes. The first
// failure is reported with its line and column and the page's own message.
//
// Writing is in SettingsExport.cpp; reading in SettingsImport.cpp (header, raw bytes, page
// tables) and ImportLists.cpp (list records); what both share in TextFormParts.
#pragma once

#include "model/SettingsImage.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quentaro {

class LocationCatalog;

inline constexpr int kSettingsTextFormat = 1;
// A password written without its digits.
inline constexpr char kPasswordMaskCharacter = '*';

struct TextExportOptions {
    bool passwords = false; // write the passwords' digits (otherwise '*' for each digit)
};

// The document of an image. `catalog` names locations in comments (it may be null).
std::string ExportSettingsText(const SettingsImage& image, std::uint8_t configVersion,
                               const TextExportOptions& options, LocationCatalog* catalog);

struct TextImportOptions {
    // The image the document changes: only the tables it holds replace BASE's. Without a
    // base the document must be whole.
    const SettingsImage* base = nullptr;
    std::uint8_t baseConfigVersion = kConfigVersionNew;
    bool mergeFilters = false; // with a base: filters are added or replaced by name
    // The data directory of the location files ("" : beside the program).
    std::string dataDirectory;
};

struct TextImportError {
    std::uint32_t line = 0;   // 1-based; 0 when the error has no place in the document
    std::uint32_t column = 0; // 1-based
    std::string message;
};

struct TextImportResult {
    SettingsImage image{};
    std::uint8_t configVersion = kConfigVersionNew;
    std::optional<TextImportError> error;
};

// Reads a document. On an error the result holds only the error.
TextImportResult ImportSettingsText(const std::string& text, const TextImportOptions& options);

// "FILE:LINE:COLUMN: message" (FILE: message when the error has no place).
std::string FormatImportError(const std::string& file, const TextImportError& error);

} // namespace quentaro
