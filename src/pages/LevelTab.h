// The "Levels" page: the fifteen audio and display levels, each a number field with a
// slider beside it that follows it.
#pragma once

#include "model/ConfigBlock.h"
#include "model/PageMembers.h"
#include "pages/SettingsPage.h"

#include <QString>
#include <array>
#include <optional>
#include <string_view>

class QLineEdit;
class QSlider;

namespace quentaro {

// Control ids of level i (the level index of the ConfigBlock): number field and slider.
struct LevelControlIds {
    int field;
    int slider;
};
extern const std::array<LevelControlIds, kLevelCount> kLevelControls;

// The page's three columns, top to bottom, as level indexes.
extern const std::array<std::array<int, 5>, 3> kLevelColumns;

// The slider position a field's text asks for: the text read as an unsigned number (blanks
// around it allowed) when it lies within 0 .. highest; nothing otherwise.
std::optional<int> SliderPositionFor(std::string_view text, int highest);
// "Level must be a number between %u and %u" for level i's range.
QString LevelRangeText(int level);

class CLevelTab : public CSettingsPage {
    Q_OBJECT
public:
    explicit CLevelTab(LevelsPageMembers& members, QWidget* parent = nullptr);

    QLineEdit* Field(int level) const { return mFields.at(static_cast<std::size_t>(level)); }
    QSlider* Slider(int level) const { return mSliders.at(static_cast<std::size_t>(level)); }

    // Moves slider i to the number in field i when it is one within the level's range.
    void SyncSlider(int level);
    void SyncAllSliders();

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitPage() override;
    void OnMembersShown() override;

private:
    void OnFieldChanged(int level);
    void OnFieldEdited(int level);
    void OnSliderChanged(int level, int position);
    void ShowRangeHint(int level, bool inRange);

    LevelsPageMembers& mMembers;
    std::array<QLineEdit*, kLevelCount> mFields{};
    std::array<QSlider*, kLevelCount> mSliders{};
    bool mMovingSlider = false;
};

} // namespace quentaro
