// What the New Events, New Locations and Local Area page tests share: an open document
// with the program's location data loaded for it, a host that records what the pages ask
// of the main window, and scripted Name and Select Location dialogs.
#pragma once

#include "GuiTestSupport.h"
#include "lists/ListPageEditor.h"
#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "pages/ListPageDialogs.h"
#include "ui/PageHost.h"
#include "refdata/LocationCatalog.h"

#include <QAccessible>
#include <QStringList>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>

namespace quentaro::test {

class RecordingPageHost : public PageHost {
public:
    bool ApplyPages() override { return true; }
    void ReloadListPages() override {
        ++reloads;
        if (onReload)
            onReload();
    }
    bool ReloadCatalogs() override { return true; }
    bool ShowContextHelp(QWidget*, const QPoint&) override { return false; }
    void SetStatusText(const QString& text) override { statusTexts << text; }
    void SetStatusReady() override { statusTexts << QStringLiteral("Ready"); }

    int reloads = 0;
    std::function<void()> onReload;
    QStringList statusTexts;
};

// The document the pages work on, made active, with the location catalog loaded for it.
struct OpenDocument {
    explicit OpenDocument(const SettingsImage& image) {
        document.CurrentImage() = image;
        document.ReferenceImage() = image;
        SetActiveDocument(&document);
        loaded = Catalog().LoadCatalogs(document);
    }
    ~OpenDocument() {
        FreeCatalogs();
        SetActiveDocument(nullptr);
    }
    SettingsImage& Image() { return document.CurrentImage(); }

    SettingsDocument document;
    bool loaded = false;
};

// The Name and Select Location dialogs answer from these queues; an unscripted dialog
// counts in `unscripted` and cancels.
struct ScriptedPicks {
    ScriptedPicks()
        : scope(ListPageDialogs{[this](NameMode mode, QWidget*) -> std::optional<NamePick> {
                                    nameModes.push_back(mode);
                                    return Next(names);
                                },
                                [this](std::int32_t preset, LocationWildcards wildcards,
                                       QWidget*) -> std::optional<LocationPick> {
                                    locationRequests.push_back({preset, wildcards});
                                    return Next(locations);
                                }}) {}

    template <typename T> std::optional<T> Next(std::deque<std::optional<T>>& queue) {
        if (queue.empty()) {
            ++unscripted;
            return std::nullopt;
        }
        auto next = queue.front();
        queue.pop_front();
        return next;
    }

    std::deque<std::optional<NamePick>> names;
    std::deque<std::optional<LocationPick>> locations;
    std::vector<NameMode> nameModes;
    std::vector<std::pair<std::int32_t, LocationWildcards>> locationRequests;
    int unscripted = 0;
    ScopedListPageDialogs scope;
};

// A test of one of these pages: each test function gets a fresh scripted prompt, scripted
// picks and host; Start() opens `image` as the document and shows `Page` on it, made active.
// Afterwards every pick must have been scripted and every question answered.
template <class Page> class ListTabTest : public FixtureTest {
protected:
    void Begin() override {
        mPrompt = std::make_unique<QtScriptedPrompt>();
        mPicks = std::make_unique<ScriptedPicks>();
        mHost = {};
    }
    void End() override {
        mPage.reset();
        mDocument.reset();
        QCOMPARE(mPicks ? mPicks->unscripted : 0, 0);
        mPicks.reset();
        QVERIFY2(mPrompt->unanswered.empty(),
                 mPrompt->unanswered.empty() ? "" : mPrompt->unanswered.front().c_str());
        mPrompt.reset();
    }

    void Start(const SettingsImage& image) {
        mDocument = std::make_unique<OpenDocument>(image);
        QVERIFY(mDocument->loaded);
        mPage = std::make_unique<Page>();
        mPage->SetHost(&mHost);
        mPage->show();
        mPage->OnSetActive();
    }

    std::unique_ptr<QtScriptedPrompt> mPrompt;
    std::unique_ptr<OpenDocument> mDocument;
    std::unique_ptr<ScriptedPicks> mPicks;
    RecordingPageHost mHost;
    std::unique_ptr<Page> mPage;
};

inline LocationPick PickOf(std::uint16_t word) {
    return {word, LocationWordToCode(word), LocationName(word)};
}

inline QString AccessibleNameOf(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

} // namespace quentaro::test
