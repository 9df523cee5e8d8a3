// CFilterTab, the "Incoming Filter" page: the FILTER records of the current image, one at a
// time, with their settings and their originator, event and location lists. The logic is
// FilterEditor's (lists/FilterEditor.h); the page shows it and forwards the user's actions.
#pragma once

#include "lists/FilterEditor.h"
#include "pages/ListTab.h"

class QCheckBox;

namespace quentaro {

inline constexpr const char* kFilterCaption = "Incoming Filter";

class CFilterTab : public CListTab {
    Q_OBJECT
public:
    explicit CFilterTab(QWidget* parent = nullptr, SettingsImage* image = nullptr,
                        LocationCatalog* catalog = nullptr, int helpContext = 5010);

    FilterEditor* Filters() const { return static_cast<FilterEditor*>(Editor()); }

protected:
    std::unique_ptr<ListPageEditor> CreateEditor(SettingsImage& image,
                                                 LocationCatalog& catalog) override;
    void FormFromControls() override;
    void ShowEditor() override;

private:
    void Build();

    QComboBox* mFilterList = nullptr;
    QLineEdit* mName = nullptr;
    QComboBox* mAction = nullptr;
    CNumberField* mPriority = nullptr;
    CNumberField* mAttention = nullptr;
    CNumberField* mHoldTime = nullptr;
    CNumberField* mHighRelay = nullptr;
    QCheckBox* mNvLeadIn = nullptr;
    QCheckBox* mCrawlOnly = nullptr;
    QListWidget* mOriginators = nullptr;
    QListWidget* mEvents = nullptr;
    QListWidget* mLocations = nullptr;
};

} // namespace quentaro
