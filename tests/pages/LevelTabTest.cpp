// The Levels page: its fields and sliders following each other, its data exchange (no range
// check, low 16 bits written), its layout, and the range hint.
#include "pages/LevelTab.h"

#include "GuiTestSupport.h"
#include "model/PageMembers.h"
#include "ui/ControlIds.h"
#include "pages/NumberField.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QSlider>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

// Drives a live page of numeric fields and sliders and checks that the text, the slider position,
// the members and the prompt's messages agree. Before each test function, init() gives every level
// a known value and makes the page active. Typed text moves the slider, and a slider action
// rewrites the text. OnKillActive() takes the fields into mMembers, from where PageToImage() fills
// an image; RefreshFromMembers() goes the other way. The page works on the same mMembers object
// the tests read and change, so a member set by hand shows only after a refresh.
class LevelTabTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void LayoutMatchesLevelTable_data();
    void LayoutMatchesLevelTable();
    void TypingMovesSliderOnlyWithinRange_data();
    void TypingMovesSliderOnlyWithinRange();
    void LeavingRefusesLevelsOutsideTheirRange_data();
    void LeavingRefusesLevelsOutsideTheirRange();
    void EmptyFieldIsRefusedWhenLeaving();
    void StoredOutOfRangeValueShowsAndSurvives();
    void DraggingSliderWritesField();
    void RangeHintWhileOutOfRange();
    void RefreshSyncsAllSliders();

private:
    // The order of these three matters: members are destroyed in reverse, so the page goes first,
    // while the members it was built on and the prompt still exist.
    std::unique_ptr<QtScriptedPrompt> mPrompt;
    LevelsPageMembers mMembers;
    std::unique_ptr<CLevelTab> mPage;
};

// Runs before every test function and before every data row, so no case sees what an earlier one
// typed or stored.
void LevelTabTest::init() {
    mPrompt = std::make_unique<QtScriptedPrompt>();
    // One test object serves all the functions, so the levels must be set again here. Level i
    // holds i + 1: each value is different, which exposes a mixed-up row, and each is within its
    // range, LCD Contrast (level 3) holding 4 of at most 6.
    for (std::size_t i = 0; i < kLevelCount; ++i)
        mMembers.mLevel[i] = static_cast<std::int32_t>(i) + 1;
    mPage = std::make_unique<CLevelTab>(mMembers);
    mPage->OnSetActive(); // first shown
}

// Takes down in the reverse order of init(): the page goes while the prompt is still there.
void LevelTabTest::cleanup() {
    mPage.reset();
    mPrompt.reset();
}

// Each row ties a level index to its group title, control ids, slider maximum and place in the
// grid. Index order is not screen order: Playback is level 12 but sits in column 0, row 3, between
// Mic and LCD Contrast.
void LevelTabTest::LayoutMatchesLevelTable_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("fieldId");
    QTest::addColumn<int>("sliderId");
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::newRow("0") << 0 << "Speaker" << 1019 << 1061 << 63 << 0 << 0;
    QTest::newRow("1") << 1 << "Line Out" << 1022 << 1063 << 63 << 0 << 1;
    QTest::newRow("2") << 2 << "Mic" << 1032 << 1065 << 63 << 0 << 2;
    QTest::newRow("3") << 3 << "LCD Contrast" << 1037 << 1069 << 6 << 0 << 4;
    QTest::newRow("4") << 4 << "Attention Tone (Combined)" << 1042 << 1071 << 127 << 1 << 0;
    QTest::newRow("5") << 5 << "Attention Tone Low" << 1044 << 1073 << 127 << 1 << 1;
    QTest::newRow("6") << 6 << "Attention Tone High" << 1046 << 1076 << 127 << 1 << 2;
    QTest::newRow("7") << 7 << "Data Tone (Combined)" << 1052 << 1092 << 127 << 2 << 0;
    QTest::newRow("8") << 8 << "Data Tone Low" << 1054 << 1097 << 127 << 2 << 1;
    QTest::newRow("9") << 9 << "Data Tone High" << 1056 << 1100 << 127 << 2 << 2;
    QTest::newRow("10") << 10 << "Record 1" << 1048 << 1079 << 127 << 1 << 3;
    QTest::newRow("11") << 11 << "Record 2" << 1050 << 1088 << 127 << 1 << 4;
    QTest::newRow("12") << 12 << "Playback" << 1035 << 1067 << 127 << 0 << 3;
    QTest::newRow("13") << 13 << "Attn Threshold" << 1058 << 1105 << 127 << 2 << 3;
    QTest::newRow("14") << 14 << "1050 Hz Threshold" << 1060 << 1109 << 127 << 2 << 4;
}

void LevelTabTest::LayoutMatchesLevelTable() {
    QFETCH(int, level);
    QFETCH(int, column);
    QFETCH(int, row);
    // Geometry is settled only once the page has a size and is shown; the position checks below
    // depend on both calls.
    mPage->resize(1000, 500);
    mPage->show();
    QFETCH(int, fieldId);
    QFETCH(int, sliderId);
    QWidget* field = FindControl(mPage.get(), fieldId);
    // The control found by its id must be the very object the page hands out for this level. The
    // cast is there because QCOMPARE needs the same type on both sides.
    QCOMPARE(field, static_cast<QWidget*>(mPage->NumberField(level)));
    QCOMPARE(FindControl(mPage.get(), sliderId), static_cast<QWidget*>(mPage->Slider(level)));
    auto* box = qobject_cast<QGroupBox*>(field->parentWidget());
    QVERIFY(box != nullptr);
    // QTEST compares with the named column of the current data row, so these columns need no
    // QFETCH.
    QTEST(box->title(), "label");
    QTEST(mPage->Slider(level)->maximum(), "highest");
    QCOMPARE(mPage->Slider(level)->minimum(), 0);
    // The field sits left of its slider in the same group.
    QCOMPARE(mPage->Slider(level)->parentWidget(), static_cast<QWidget*>(box));
    // geometry() is relative to the parent, so the two edges can be compared only because the
    // check before this one found a common parent.
    QVERIFY(field->geometry().right() < mPage->Slider(level)->geometry().left());
    // Columns left to right, rows top to bottom: compare with the Speaker group (0, 0).
    const QRect first = mPage->Field(0)->parentWidget()->geometry();
    const QRect here = box->geometry();
    // Half a group's width is the threshold: a group in column 0 may be a few pixels off and still
    // count as the first column, while one in a later column lies well beyond it. The next line
    // does the same with the height for rows.
    QCOMPARE(here.left() > first.left() + first.width() / 2, column > 0);
    QCOMPARE(here.top() > first.top() + first.height() / 2, row > 0);
    // The comparison with Speaker cannot tell column 1 from column 2, so groups in column 2 must
    // also lie to the right of level 4, which is in column 1.
    if (column == 2) {
        const QRect middle = mPage->Field(4)->parentWidget()->geometry();
        QVERIFY(here.left() > middle.right());
    }
}

// The last column is where the slider ends after all the keys. Where no key gives a level in range
// it is the value from init(): 1 for level 0, 4 for level 3.
void LevelTabTest::TypingMovesSliderOnlyWithinRange_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("slider");
    QTest::newRow("40 moves speaker") << 0 << "40" << 40;
    QTest::newRow("63 is the end") << 0 << "63" << 63;
    // Typed key by key: "7" moves the slider, "70" then leaves it there.
    QTest::newRow("70 leaves it") << 0 << "70" << 7;
    // Neither "-" nor "-5" is a level in range, so the slider never leaves 1.
    QTest::newRow("negative leaves it") << 0 << "-5" << 1;
    QTest::newRow("empty leaves it") << 0 << "" << 1;
    // The "4" moves the slider to 4; "4x" is no number and leaves it there.
    QTest::newRow("text leaves it") << 0 << "4x" << 4;
    QTest::newRow("lcd 6") << 3 << "6" << 6;
    QTest::newRow("lcd 7 leaves it") << 3 << "7" << 4;
    QTest::newRow("tone 127") << 4 << "127" << 127;
}

void LevelTabTest::TypingMovesSliderOnlyWithinRange() {
    QFETCH(int, level);
    QFETCH(QString, typed);
    QLineEdit* field = mPage->Field(level);
    // Emptying the field first makes the typed keys its whole text. The empty text in between does
    // not move the slider.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // Each key is a text change of its own, so the slider also follows the intermediate texts, not
    // just the last one.
    QTest::keyClicks(field, typed);
    // The field takes letters and a minus sign as typed; refusing them is left to OnKillActive().
    QCOMPARE(field->text(), typed);
    QTEST(mPage->Slider(level)->value(), "slider");
}

void LevelTabTest::LeavingRefusesLevelsOutsideTheirRange_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // empty: accepted
    const QString speaker = "Level must be a number between 0 and 63";
    const QString tone = "Level must be a number between 0 and 127";
    QTest::newRow("70 above Speaker") << 0 << "70" << speaker;
    QTest::newRow("negative") << 0 << "-5" << speaker;
    // Cut to 16 bits, 70000 would become 4464, so the check has to see the full number.
    QTest::newRow("beyond 16 bits") << 4 << "70000" << tone;
    QTest::newRow("LCD Contrast 7") << 3 << "7" << "Level must be a number between 0 and 6";
    QTest::newRow("highest") << 4 << "127" << QString();
    QTest::newRow("lowest") << 14 << "0" << QString();
    QTest::newRow("blanks around") << 0 << " 12 " << QString();
}

// A level outside its row's range is refused when the page is left, with the focus in its
// field and the member as it was: nothing is ever stored wrapped to 16 bits.
void LevelTabTest::LeavingRefusesLevelsOutsideTheirRange() {
    QFETCH(int, level);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    const std::int32_t before = mMembers.mLevel[level];
    mPage->Field(level)->setText(typed);
    // The result is true exactly for the rows without a refusal text.
    QCOMPARE(mPage->OnKillActive(), refusal.isEmpty());
    SettingsImage image{};
    PageToImage(mMembers, image);
    if (!refusal.isEmpty()) {
        QCOMPARE(mPrompt->Texts(), QStringList{refusal});
        QCOMPARE(mMembers.mLevel[level], before);
        return;
    }
    QVERIFY(mPrompt->messages.empty());
    QCOMPARE(mMembers.mLevel[level], typed.trimmed().toInt());
    // The levels lie in the image as consecutive words from offset 6, so level 4 is at 6 + 2 * 4 =
    // 14.
    QCOMPARE(int(ReadWord(image, 6 + 2 * level)), typed.trimmed().toInt());
}

void LevelTabTest::EmptyFieldIsRefusedWhenLeaving() {
    mPage->Field(5)->setText("");
    mPage->Field(9)->setText("x");
    // An empty text leaves the slider at the 6 that init() stored for level 5.
    QCOMPARE(mPage->Slider(5)->value(), 6);
    QVERIFY(!mPage->OnKillActive());
    // The first failing field in the page's order is named, and only it.
    QCOMPARE(mPrompt->Texts(), QStringList{"Please enter an integer."});
    QCOMPARE(mPrompt->messages.front().caption, std::string("quentaro"));
    QVERIFY(mPrompt->messages.front().icon == MsgIcon::Warning);
    QCOMPARE(mPage->Field(5)->selectedText(), QString());
    // Fields before it were stored, it and the ones after it were not.
    QCOMPARE(mMembers.mLevel[5], 6);
    // With field 5 mended, the second attempt gets as far as field 9 and stops there.
    mPage->Field(5)->setText("8");
    mPage->Field(4)->setText("9");
    QVERIFY(!mPage->OnKillActive()); // field 9 still holds "x"
    // Storing is field by field, not all or nothing: levels 4 and 5 have their new values although
    // the page refused to be left.
    QCOMPARE(mMembers.mLevel[4], 9);
    QCOMPARE(mMembers.mLevel[5], 8);
}

void LevelTabTest::StoredOutOfRangeValueShowsAndSurvives() {
    // A page and members of its own, so that 200 is already stored when the page is first made
    // active.
    LevelsPageMembers stored;
    stored.mLevel[0] = 200;
    CLevelTab page(stored);
    page.OnSetActive();
    QCOMPARE(page.Field(0)->text(), QStringLiteral("200"));
    // The slider is not given the value at all: setting it to 200 would have put it at its
    // maximum, 63.
    QCOMPARE(page.Slider(0)->value(), 0);
    // A stored value left untouched passes, whereas a typed 70 in the same field is refused.
    QVERIFY(page.OnKillActive());
    SettingsImage image{};
    PageToImage(stored, image);
    QCOMPARE(int(ReadWord(image, 6)), 200);
}

void LevelTabTest::DraggingSliderWritesField() {
    QSlider* lcd = mPage->Slider(3);
    // triggerAction() moves the slider as a user's action would, signals included, here to 6, the
    // top of LCD Contrast.
    lcd->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(mPage->Field(3)->text(), QStringLiteral("6"));
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(mMembers.mLevel[3], 6);
    // Keys on the slider do the same.
    QTest::keyClick(lcd, Qt::Key_Left);
    QCOMPARE(mPage->Field(3)->text(), QStringLiteral("5"));
}

void LevelTabTest::RangeHintWhileOutOfRange() {
    QLineEdit* field = mPage->Field(0);
    QVERIFY(field->toolTip().isEmpty());
    field->selectAll();
    QTest::keyClicks(field, "70");
    QCOMPARE(field->toolTip(), QStringLiteral("Level must be a number between 0 and 63"));
    QCOMPARE(mPrompt->statusTexts.back(), std::string("Level must be a number between 0 and 63"));
    // Backspace turns "70" into "7", which is in range again, so the hint must go.
    QTest::keyClick(field, Qt::Key_Backspace);
    QVERIFY(field->toolTip().isEmpty());
    // The status follows the field: 70, then 50, and the range message gives way to Ready.
    field->selectAll();
    QTest::keyClicks(field, "70");
    QCOMPARE(mPrompt->statusTexts.back(), std::string("Level must be a number between 0 and 63"));
    field->selectAll();
    QTest::keyClicks(field, "50");
    QCOMPARE(mPrompt->statusTexts.back(), std::string("Ready"));
    QCOMPARE(LevelRangeText(3), QStringLiteral("Level must be a number between 0 and 6"));
    // Shown as a tooltip only, no status text, when a stored value is out of range.
    mPrompt->Clear();
    // Level 14 ends at 127. The value goes straight into the member, so the refresh, not typing,
    // brings it into the field.
    mMembers.mLevel[14] = 500;
    mPage->RefreshFromMembers();
    QCOMPARE(mPage->Field(14)->toolTip(),
             QStringLiteral("Level must be a number between 0 and 127"));
    // The record of status texts was cleared before the refresh, so an entry here could only come
    // from the refresh.
    QVERIFY(mPrompt->statusTexts.empty());
}

// The new values are i + 2, one more than those of init(), so a field or slider the refresh missed
// still shows its old number. All stay in range: level 3 gets 5 of at most 6.
void LevelTabTest::RefreshSyncsAllSliders() {
    for (std::size_t i = 0; i < kLevelCount; ++i)
        mMembers.mLevel[i] = static_cast<std::int32_t>(i) + 2;
    mPage->RefreshFromMembers();
    for (int i = 0; i < static_cast<int>(kLevelCount); ++i) {
        QCOMPARE(mPage->Field(i)->text(), QString::number(i + 2));
        QCOMPARE(mPage->Slider(i)->value(), i + 2);
    }
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(LevelTabTest)
#include "LevelTabTest.moc"
