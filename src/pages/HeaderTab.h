// CHeaderTab, the "Outgoing Header" page: the HEADER records of the current image, one at a
// time: originator, event, locations, audio source, attention duration, high relay, the NV
// lead in and crawl only flags and the hand-held key. The logic is HeaderEditor's
// (lists/HeaderEditor.h); the page shows it and forwards the user's actions.
#pragma once

#include "lists/HeaderEditor.h"
#include "pages/ListTab.h"

class QCheckBox;

namespace quentaro {

struct ConfigPageMembers;

inline constexpr const char* kHeaderCaption = "Outgoing Header";

class CHeaderTab : public CListTab {
    Q_OBJECT
public:
    // config: the Config page's members, whose originator a new header starts with
    // (nullptr: originator 0).
    explicit CHeaderTab(ConfigPageMembers* config, QWidget* parent = nullptr,
                        SettingsImage* image = nullptr, LocationCatalog* catalog = nullptr,
                        int helpContext = 5011);

    HeaderEditor* Headers() const { return static_cast<HeaderEditor*>(Editor()); }
    int ConfigOriginator() override;

protected:
    std::unique_ptr<ListPageEditor> CreateEditor(SettingsImage& image,
                                                 LocationCatalog& catalog) override;
    void FormFromControls() override;
    void ShowEditor() override;

private:
    void Build();

    ConfigPageMembers* mConfig;
    QComboBox* mHeaderList = nullptr;
    QLineEdit* mName = nullptr;
    QComboBox* mEvent = nullptr;
    QComboBox* mOriginator = nullptr;
    QListWidget* mLocations = nullptr;
    CNumberField* mAttention = nullptr;
    QComboBox* mAudioSource = nullptr;
    CNumberField* mHighRelay = nullptr;
    QLineEdit* mKey = nullptr;
    QCheckBox* mNvLeadIn = nullptr;
    QCheckBox* mCrawlOnly = nullptr;
};

} // namespace quentaro
