/*
 * Shows each level as a number field and a slider that follow each other, with the field's text as
 * the leading value. A change of the text goes through OnFieldChanged to SyncSlider, which moves
 * the slider if the number fits its range. A slider moved by the user writes its position into the
 * field, and that comes back through SyncSlider, which finds nothing left to do. mMovingSlider
 * stops the loop in the other direction. The tables, fields and sliders are all indexed by the
 * same level number.
 */
#include "pages/LevelTab.h"

#include "model/LevelFields.h"
#include "model/UserPrompt.h"
#include "ui/ControlIds.h"
#include "pages/NumberField.h"
#include "pages/PageGroupBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

namespace quentaro {

// A row's position is its level number, which also indexes kLevels and the members' mLevel. Rows
// therefore cannot be reordered here alone.
const std::array<LevelControlIds, kLevelCount> kLevelControls = {{
    {1019, 1061}, // Speaker
    {1022, 1063}, // Line Out
    {1032, 1065}, // Mic
    {1037, 1069}, // LCD Contrast
    {1042, 1071}, // Attention Tone (Combined)
    {1044, 1073}, // Attention Tone Low
    {1046, 1076}, // Attention Tone High
    {1052, 1092}, // Data Tone (Combined)
    {1054, 1097}, // Data Tone Low
    {1056, 1100}, // Data Tone High
    {1048, 1079}, // Record 1
    {1050, 1088}, // Record 2
    {1035, 1067}, // Playback
    {1058, 1105}, // Attn Threshold
    {1060, 1109}, // 1050 Hz Threshold
}};

// The outer index is the grid column and the inner one the row, so [0][3] places level 12,
// Playback, fourth in the first column. Each level from 0 to 14 must appear once: a missing one
// would leave null pointers in mFields and mSliders, which SyncSlider then uses.
const std::array<std::array<int, 5>, 3> kLevelColumns = {{
    {0, 1, 2, 12, 3},
    {4, 5, 6, 10, 11},
    {7, 8, 9, 13, 14},
}};

const std::array<FieldSpec, kLevelCount>& LevelFieldSpecs() {
    // The specs are static because BindLevels hands out pointers to them, which must stay valid as
    // long as a page uses them.
    static const std::array<FieldSpec, kLevelCount> specs = [] {
        std::array<FieldSpec, kLevelCount> rows{};
        for (std::size_t i = 0; i < kLevelCount; ++i)
            rows[i] = FieldSpec{.id = kLevelControls[i].field,
                                .label = kLevels[i].pageLabel,
                                .kind = ControlKind::SignedNumber,
                                .range = IntRange{0, kLevels[i].highest},
                                .rangeMessage = kLevelRangeText};
        return rows;
    }();
    return specs;
}

namespace {

std::vector<BoundField> BindLevels(LevelsPageMembers& members) {
    std::vector<BoundField> bound;
    // Each bound field holds the address of its member, so the members object must outlive the
    // page.
    for (std::size_t i = 0; i < kLevelCount; ++i)
        bound.push_back({&LevelFieldSpecs()[i], &members.mLevel[i], nullptr});
    return bound;
}

} // namespace

std::optional<int> SliderPositionFor(std::string_view text, int highest) {
    std::uint32_t value = 0;
    // The comparison is made unsigned, before the cast, so that a huge number cannot turn into a
    // negative position. With a highest of 10, "7" gives 7, while "11" and text that does not
    // parse give no position.
    if (!ParseUnsignedField(text, value) || value > static_cast<std::uint32_t>(highest))
        return std::nullopt;
    return static_cast<int>(value);
}

QString LevelRangeText(int level) {
    // The two arg calls fill in the lowest and highest number in turn. An invalid level makes at()
    // throw instead of reading past the table.
    return QString::fromLatin1(kLevelRangeText)
        .arg(0)
        .arg(kLevels.at(static_cast<std::size_t>(level)).highest);
}

CLevelTab::CLevelTab(LevelsPageMembers& members, QWidget* parent)
    : CFieldPage(QStringLiteral("Levels"), 5003, BindLevels(members), parent, Layout::ByPage) {
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 5; ++row) {
            const int level =
                kLevelColumns[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
            const auto index = static_cast<std::size_t>(level);
            auto* box = new CPageGroupBox(QString::fromLatin1(kLevels[index].pageLabel), this);
            auto* line = new QHBoxLayout(box);
            auto* field =
                static_cast<CNumberField*>(CreateControl(kLevelControls[index].field, box));
            field->setObjectName(QStringLiteral("levelField%1").arg(level));
            field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                                 12);
            auto* slider = new QSlider(Qt::Horizontal, box);
            slider->setObjectName(QStringLiteral("levelSlider%1").arg(level));
            slider->setRange(0, kLevels[index].highest);
            // A page step is 8 on a range above 10 and 1 on a shorter one, where 8 would cross
            // almost the whole slider.
            slider->setPageStep(kLevels[index].highest > 10 ? 8 : 1);
            slider->setMinimumWidth(140);
            SetControlId(slider, kLevelControls[index].slider);
            line->addWidget(field);
            line->addWidget(slider, 1);
            grid->addWidget(box, row, column);
            mFields[index] = field;
            mSliders[index] = slider;

            // textChanged also fires when the program sets the text, so the slider follows loaded
            // values too. textEdited below fires only for the user's typing, so loading values
            // does not touch the status bar.
            connect(field, &CNumberField::textChanged, this,
                    [this, level] { OnFieldChanged(level); });
            connect(field->Edit(), &QLineEdit::textEdited, this,
                    [this, level] { OnFieldEdited(level); });
            connect(slider, &QSlider::valueChanged, this,
                    [this, level](int position) { OnSliderChanged(level, position); });
        }
    }
    // The groups fill rows 0 to 4. The empty row 5 takes the spare height, so the groups stay
    // together at the top.
    grid->setRowStretch(5, 1);
    // Tab order: down each column, as the groups are laid out.
    QWidget* previous = nullptr;
    for (const auto& column : kLevelColumns)
        for (const int level : column) {
            const auto index = static_cast<std::size_t>(level);
            if (previous != nullptr)
                setTabOrder(previous, mFields[index]);
            // Each field leads to its own slider and each slider to the next field, across column
            // ends too: after the slider of level 3 comes the field of level 4.
            setTabOrder(mFields[index], mSliders[index]);
            previous = mSliders[index];
        }
}

QLineEdit* CLevelTab::Field(int level) const {
    return NumberField(level)->Edit();
}

void CLevelTab::OnInitPage() {
    SyncAllSliders();
}

void CLevelTab::OnMembersShown() {
    SyncAllSliders();
}

void CLevelTab::SyncSlider(int level) {
    const auto index = static_cast<std::size_t>(level);
    const auto position =
        SliderPositionFor(Field(level)->text().toStdString(), kLevels[index].highest);
    ShowRangeHint(level, position.has_value());
    // For a number out of range the slider stays where it was, and only the tooltip tells the
    // user.
    if (!position || mSliders[index]->value() == *position)
        return;
    // setValue calls OnSliderChanged before it returns. Without the flag that would write the
    // position back into the field and could reformat the text while the user is typing.
    mMovingSlider = true;
    mSliders[index]->setValue(*position);
    mMovingSlider = false;
}

void CLevelTab::SyncAllSliders() {
    for (int level = 0; level < static_cast<int>(kLevelCount); ++level)
        SyncSlider(level);
}

void CLevelTab::OnFieldChanged(int level) {
    SyncSlider(level);
}

// A number that the slider cannot show is kept, but the field says which numbers it can:
// in its tooltip for as long as it holds one, and in the status bar as it is typed. The
// status follows the field: once the typed text is a level again, "Ready" replaces it.
void CLevelTab::OnFieldEdited(int level) {
    const auto index = static_cast<std::size_t>(level);
    const bool inRange =
        SliderPositionFor(Field(level)->text().toStdString(), kLevels[index].highest).has_value();
    if (!inRange) {
        if (Host() != nullptr)
            Host()->SetStatusText(LevelRangeText(level));
        else
            SetStatusText(LevelRangeText(level).toStdString());
        // One flag serves all fields. It records that the range text was put in the status bar
        // from here, so a valid number does not replace some other message with "Ready".
        mRangeInStatus = true;
    } else if (mRangeInStatus) {
        mRangeInStatus = false;
        if (Host() != nullptr)
            Host()->SetStatusReady();
        else
            SetStatusText(kReadyStatusText);
    }
}

void CLevelTab::ShowRangeHint(int level, bool inRange) {
    Field(level)->setToolTip(inRange ? QString()
                                                                 : LevelRangeText(level));
}

void CLevelTab::OnSliderChanged(int level, int position) {
    // When SyncSlider moves the slider, the number came from the field, so there is nothing to
    // write back.
    if (mMovingSlider)
        return;
    // The slider's buddy field shows the new position; its change handler then finds the
    // slider already there.
    Field(level)->setText(QString::number(position));
}

} // namespace quentaro
