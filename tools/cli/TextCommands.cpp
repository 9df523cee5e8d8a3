// export and import: a settings file as a TOML document and back.
#include "Cli.h"
#include "OpenSettings.h"

#include "model/FileIo.h"
#include "model/UserPrompt.h"
#include "refdata/LocationCatalog.h"
#include "textform/SettingsText.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace quentaro::cli {

namespace {

constexpr const char* kExportUsage =
    "usage: quentaro-cli export FILE.qsf [-o FILE.toml] [--passwords]\n";
constexpr const char* kImportUsage =
    "usage: quentaro-cli import FILE.toml -o OUT.qsf [--into BASE.qsf] [--merge]\n";

// Reads in binary mode so that line endings reach the parser as they are in the file. The caller's
// text is assigned only on success.
bool ReadTextFile(const std::string& path, std::string& text, std::FILE* err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(err, "quentaro-cli: can't read %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::ostringstream content;
    // An empty file inserts nothing, which sets the fail bit on content and not on in, so it is
    // returned as empty text with true.
    content << in.rdbuf();
    if (in.bad()) {
        std::fprintf(err, "quentaro-cli: can't read %s\n", path.c_str());
        return false;
    }
    text = content.str();
    return true;
}

} // namespace

int ExportCommand(CliContext& context) {
    std::string input;
    std::string output;
    TextExportOptions options;
    const auto& args = context.args;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--passwords") {
            options.passwords = true;
        } else if (args[i] == "-o" && i + 1 < args.size()) {
            // The argument after -o is taken whatever it looks like, and a later -o replaces an
            // earlier one. An -o at the very end has no value and falls through to the usage
            // error.
            output = args[++i];
        } else if (!args[i].empty() && args[i][0] != '-' && input.empty()) {
            // Only the first operand matches; a second one finds input already set and ends in the
            // usage error, as an empty argument does.
            input = args[i];
        } else {
            std::fputs(kExportUsage, context.err);
            return kExitUsage;
        }
    }
    if (input.empty()) {
        std::fputs(kExportUsage, context.err);
        return kExitUsage;
    }
    SettingsDocument document;
    if (!OpenSettingsForCli(document, input))
        return kExitFailed;
    LocationCatalog catalog;
    // A failed load does not stop the export, unlike in lint: the exporter gets a null pointer in
    // place of the catalog.
    LocationCatalog* names = catalog.LoadCatalogs(document) ? &catalog : nullptr;
    const std::string text =
        ExportSettingsText(document.CurrentImage(), document.mConfigVersion, options, names);
    if (output.empty()) {
        // The text is written with its size rather than as a C string. A short count is the only
        // failure seen here, since buffered bytes may not have reached their destination yet.
        if (std::fwrite(text.data(), 1, text.size(), context.out) != text.size())
            return kExitFailed; // FinishOutput names the failure
        return kExitOk;
    }
    const auto bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (ReplaceFileContents(output, bytes, text.size()) != ReplaceResult::Ok) {
        std::fprintf(context.err, "quentaro-cli: can't write %s: %s\n", output.c_str(),
                     std::strerror(errno));
        return kExitFailed;
    }
    return kExitOk;
}

int ImportCommand(CliContext& context) {
    std::string input;
    std::string output;
    std::string basePath;
    bool merge = false;
    const auto& args = context.args;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--merge") {
            merge = true;
        } else if (args[i] == "-o" && i + 1 < args.size()) {
            output = args[++i];
        } else if (args[i] == "--into" && i + 1 < args.size()) {
            // --into is valid without --merge: the base is then still passed to the import, with
            // mergeFilters false.
            basePath = args[++i];
        } else if (!args[i].empty() && args[i][0] != '-' && input.empty()) {
            input = args[i];
        } else {
            std::fputs(kImportUsage, context.err);
            return kExitUsage;
        }
    }
    // Unlike export, import has no default output, so -o is required. This is checked before any
    // file is read.
    if (input.empty() || output.empty() || (merge && basePath.empty())) {
        std::fputs(kImportUsage, context.err);
        if (merge && basePath.empty())
            std::fputs("quentaro-cli: --merge needs --into BASE.qsf\n", context.err);
        return kExitUsage;
    }
    std::string text;
    if (!ReadTextFile(input, text, context.err))
        return kExitFailed;
    TextImportOptions options;
    // Declared outside the block below because options.base points into its image, which must live
    // until ImportSettingsText returns.
    SettingsDocument base;
    if (!basePath.empty()) {
        // The base passes the same checks as any settings file before anything is imported on top
        // of it.
        if (!OpenSettingsForCli(base, basePath))
            return kExitFailed;
        options.base = &base.CurrentImage();
        // The generation travels with the image, since the image alone is passed without it.
        options.baseConfigVersion = base.mConfigVersion;
        options.mergeFilters = merge;
    }
    const TextImportResult result = ImportSettingsText(text, options);
    // The error is tested before the image is used, so a text that does not import never reaches
    // the write and the output path is left alone.
    if (result.error) {
        std::fprintf(context.err, "%s\n", FormatImportError(input, *result.error).c_str());
        return kExitFailed;
    }
    // The result goes into a new document, not into base, and both the image and its generation
    // are set before the file is written.
    SettingsDocument document;
    document.CurrentImage() = result.image;
    document.mConfigVersion = result.configVersion;
    // The file writer tells of a failure itself; the old file stays as it was.
    return document.WriteSettingsFile(output, document.CurrentImage()) == 0 ? kExitOk
                                                                              : kExitFailed;
}

} // namespace quentaro::cli
