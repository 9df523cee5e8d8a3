// How the list pages ask for a new item's code and for a location: the Name dialog and the
// Select Location dialog, behind one door that tests replace (ScopedListPageDialogs).
//
// CPageListHost is the host the list-page editors of these pages talk to: it runs the
// dialogs of the door over the page and passes ReloadListPages on to the main window.
#pragma once

#include "lists/ListPageEditor.h"
#include "model/SettingsImage.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace quentaro {

class PageHost;

struct ListPageDialogs {
    // The Name dialog in `mode`; nothing when cancelled.
    std::function<std::optional<NamePick>(NameMode mode, QWidget* parent)> pickName;
    // The Select Location dialog preset with a six-digit code (-1 for none); nothing when
    // cancelled.
    std::function<std::optional<LocationPick>(std::int32_t presetCode, LocationWildcards,
                                              QWidget* parent)>
        pickLocation;
};

// The dialogs the pages run.
ListPageDialogs& CurrentListPageDialogs();

// Puts other dialogs in place for its lifetime (tests script the picks with it).
class ScopedListPageDialogs {
public:
    explicit ScopedListPageDialogs(ListPageDialogs dialogs);
    ~ScopedListPageDialogs();
    ScopedListPageDialogs(const ScopedListPageDialogs&) = delete;
    ScopedListPageDialogs& operator=(const ScopedListPageDialogs&) = delete;

private:
    ListPageDialogs mPrevious;
};

// The text of `field` (showing `text`) as stored bytes for the form of `editor`. A character
// the unit cannot store is handed to the editor, which refuses it at its next validation
// (the first such field of a collection counts; ListPageEditor::SetUnstorableText(0, {})
// starts a collection).
std::string FormText(ListPageEditor& editor, const QWidget* field, const QString& text);

// What the user typed into a page's text fields, kept across an action that the editor
// refused for a character the unit cannot store: showing the editor's form again would
// otherwise replace the typed text with what was stored.
class TypedTexts {
public:
    explicit TypedTexts(QWidget* page);
    // Puts the typed texts back when `editor` refused an unstorable character.
    void RestoreIfRefused(const ListPageEditor& editor) const;

private:
    std::vector<std::pair<QPointer<QLineEdit>, QString>> mTexts;
};

class CPageListHost : public ListPageHost {
public:
    // `page` owns the dialogs; `host` (may be nullptr) is asked to reload the list pages.
    CPageListHost(QWidget* page, PageHost* host) : mPage(page), mHost(host) {}
    void SetHost(PageHost* host) { mHost = host; }

    std::optional<LocationPick> PickLocation(std::int32_t presetCode,
                                             LocationWildcards wildcards) override;
    std::optional<NamePick> PickName(NameMode mode) override;
    void ReloadListPages() override;
    // The New Events, New Locations and Local Area pages pick no originators or events and
    // build no headers: these are never asked for by their editors.
    std::optional<ValuePick> PickOriginator(int) override { return std::nullopt; }
    std::optional<ValuePick> PickEvent(int) override { return std::nullopt; }
    int ConfigOriginator() override { return -1; }

private:
    QWidget* mPage;
    PageHost* mHost;
};

// The editor of a page that edits the open document's image, made on first use: `make`
// builds it over the image (with `listHost`, which is told the page's host), and it is
// initialised. False while no document is open.
template <class Editor, class Make>
bool EnsureListEditor(std::unique_ptr<Editor>& editor, CPageListHost& listHost, PageHost* host,
                      Make make) {
    if (editor)
        return true;
    SettingsDocument* document = ActiveDocument();
    if (document == nullptr)
        return false;
    listHost.SetHost(host);
    editor = make(document->CurrentImage());
    editor->Initialise();
    return true;
}

} // namespace quentaro
