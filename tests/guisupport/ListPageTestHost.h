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

inline LocationPick PickOf(std::uint16_t word) {
    return {word, LocationWordToCode(word), LocationName(word)};
}

inline QString AccessibleNameOf(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

} // namespace quentaro::test
