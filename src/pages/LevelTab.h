// The "Levels" page: the fifteen audio and display levels, each a number field with a
// slider beside it that follows it.
#pragma once

#include "model/ConfigBlock.h"
#include "model/LevelFields.h"
#include "model/PageMembers.h"
#include "pages/FieldPage.h"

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

// A level outside its row's range is refused with kLevelRangeText when the page is left (a
// stored value the user did not change is kept as it is).

// The page's field table: level i is a signed number field of 0 .. its highest value.
const std::array<FieldSpec, kLevelCount>& LevelFieldSpecs();

// The slider position a field's text asks for: the text read as the exchange reads an
// unsigned number (ParseUnsignedField) when it lies within 0 .. highest; nothing otherwise.
std::optional<int> SliderPositionFor(std::string_view text, int highest);
// kLevelRangeText for level i's range.
QString LevelRangeText(int level);

class CNumberField;

class CLevelTab : public CFieldPage {
    Q_OBJECT
public:
    explicit CLevelTab(LevelsPageMembers& members, QWidget* parent = nullptr);

    // The edit field of level i and the number field (with its control id) holding it.
    QLineEdit* Field(int level) const;
    CNumberField* NumberField(int level) const { return mFields.at(static_cast<std::size_t>(level)); }
    QSlider* Slider(int level) const { return mSliders.at(static_cast<std::size_t>(level)); }

    // Moves slider i to the number in field i when it is one within the level's range.
    void SyncSlider(int level);
    void SyncAllSliders();

protected:
    void OnInitPage() override;
    void OnMembersShown() override;

private:
    void OnFieldChanged(int level);
    void OnFieldEdited(int level);
    void OnSliderChanged(int level, int position);
    void ShowRangeHint(int level, bool inRange);

    std::array<CNumberField*, kLevelCount> mFields{};
    std::array<QSlider*, kLevelCount> mSliders{};
    bool mMovingSlider = false;
    bool mRangeInStatus = false; // the status bar shows a range message of this page
};

} // namespace quentaro
