// The "RWT" page: how the unit sends its Required Weekly Test by itself (Off, at a Fixed
// day and time, or at a Random moment of every week), and for Random the times of the
// coming 52 weeks: listed, drawn anew, moved one by one (Edit Time), and copied to and from
// .rwt files. The random times are the image's record, which model/RwtPageModel edits; the
// times follow the unit's UTC offset and daylight-saving switch as the Config page holds
// them. The page reaches the open settings through ActiveDocument().
#pragma once

#include "model/PageMembers.h"
#include "model/RwtPageModel.h"
#include "pages/FieldPage.h"

#include <cstdint>
#include <functional>
#include <optional>

class QPushButton;
class QTreeWidget;

namespace quentaro {

class CRWTTab : public CFieldPage {
    Q_OBJECT
public:
    // rwt: this page's members; config: the Config page's (UTC offset, daylight saving).
    CRWTTab(RwtPageMembers& rwt, const ConfigPageMembers& config, QWidget* parent = nullptr);

    // "Now", as seconds since 1970; the computer's clock unless a test sets another.
    using NowSource = std::function<std::int64_t()>;
    void SetNowSource(NowSource now) { mNow = std::move(now); }
    RandomTimesEditor& Editor() { return mEditor; }

    QTreeWidget* TimesList() const { return mTimes; }
    QPushButton* Button(int id) const;

    // The commands of the page's buttons (also reached by clicking them).
    void OnRandomize();
    void OnEditTime();
    void OnImport();
    void OnExport();

    // Leaving the page or applying the sheet: the fields with their checks, then, when the
    // times were edited, "Save Changes to Random times?". False keeps the page.
    bool OnKillActive() override;

protected:
    void OnInitPage() override;
    void OnMembersShown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tells the status bar that an import or export with this file ended.
    void SayDone(const char* status, const QString& path);
    // The save-direction exchange: the fields, then the question about unsaved times.
    bool SaveAndValidate();
    void RefreshList();
    void OnModeClicked(int mode);
    SettingsImage* Image() const;
    UnitClock Clock() const;
    std::int64_t Now() const;
    std::optional<unsigned> SelectedRow() const;

    RwtPageMembers& mMembers;
    const ConfigPageMembers& mConfig;
    RandomTimesEditor mEditor;
    NowSource mNow;
    QTreeWidget* mTimes = nullptr;
    bool mRefreshing = false;
};

} // namespace quentaro
