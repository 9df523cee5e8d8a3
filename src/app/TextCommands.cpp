// File > Export as Text... and Import from Text...: the open document as a TOML document.
#include "app/MainSheet.h"
#include "model/FileIo.h"
#include "model/ProgramPaths.h"
#include "model/UserPrompt.h"
#include "ui/SettingsPage.h"
#include "refdata/LocationCatalog.h"
#include "textform/SettingsText.h"
#include "ui/FileDialogs.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace quentaro {

namespace {

QStringList TextFilters() {
    return {QStringLiteral("Settings as Text (*.toml)"), QStringLiteral("All Files (*)")};
}

} // namespace

// Export and import both start here. The pages are written into the document's image before the
// dialog opens, so an export holds unsaved edits and an import builds on them. An empty result
// means that the pages could not be applied or that no file was chosen; both callers then stop
// quietly.
QString CMainSheet::AskTextFile(bool save) {
    if (!ApplyPages())
        return {};
    PagesToImage();
    // An untitled document has no folder of its own, so the dialog gets an empty one.
    const QString folder =
        mUntitled ? QString() : QFileInfo(QString::fromStdString(mFileName)).absolutePath();
    return FileDialogs().GetFileName(
        this, {save ? FileDialogRequest::Kind::Save : FileDialogRequest::Kind::Open,
               save ? QStringLiteral("OVRIN Settings - Export as Text")
                    : QStringLiteral("OVRIN Settings - Import from Text"),
               TextFilters(), QStringLiteral("toml"), folder});
}

void CMainSheet::OnExportText() {
    const QString chosen = AskTextFile(true);
    if (chosen.isEmpty())
        return;
    const std::string path = chosen.toStdString();
    const std::string text = ExportSettingsText(mDocument.CurrentImage(), mDocument.mConfigVersion,
                                                {}, &Catalog());
    // The text goes out as raw bytes with its exact length, so no line end is converted on the
    // way.
    if (ReplaceFileContents(path, reinterpret_cast<const std::uint8_t*>(text.data()),
                            text.size()) != ReplaceResult::Ok) {
        ShowSystemError("Can't write " + path);
        return;
    }
    SetStatusText(QStringLiteral("Settings written to %1").arg(chosen));
}

void CMainSheet::OnImportText() {
    const QString chosen = AskTextFile(false);
    if (chosen.isEmpty())
        return;
    const std::string path = chosen.toStdString();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    // The input stream is tested, not content: copying an empty file sets the fail bit of content
    // alone, so an empty file goes on to the importer, while one that can't be opened is reported
    // here.
    if (!in || in.bad()) {
        ShowSystemError("Can't read " + path);
        return;
    }
    // The open document is the base: a document of a few tables changes only those, and a
    // masked password keeps the open document's.
    TextImportOptions options;
    options.base = &mDocument.CurrentImage();
    options.baseConfigVersion = mDocument.mConfigVersion;
    const TextImportResult result = ImportSettingsText(content.str(), options);
    // The document is assigned only below this check, so a text with an error leaves its image and
    // version as they were.
    if (result.error) {
        ShowMessage("Error", FormatImportError(path, *result.error), MsgIcon::Warning,
                    MsgButtons::Ok);
        return;
    }
    mDocument.CurrentImage() = result.image;
    mDocument.mConfigVersion = result.configVersion;
    // Runs once the new image and version are in place and before the pages are filled from them.
    if (!ReloadCatalogs())
        return;
    ImageToPages();
    // The page in view is redrawn from the members that ImageToPages has just filled.
    Page(ActivePageIndex())->RefreshFromMembers();
    ReloadListPages();
    UpdateTitle();
    SetStatusText(QStringLiteral("Settings read from %1; not saved yet").arg(chosen));
}

} // namespace quentaro
