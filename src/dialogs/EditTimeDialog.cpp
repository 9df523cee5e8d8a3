/*
 * Builds the date and time pickers and keeps both on one moment, counted in UTC seconds. Setup
 * stores the range and the current moment, then hands that moment to ShowMoment, which clamps it
 * and sets both pickers. A change in either picker comes back through OnPickerChanged, which joins
 * date and time again and shows the clamped outcome. mShowing marks changes made by the code
 * itself, so they don't start that round again. OK turns the pickers' moment into an offset from
 * the current one.
 */
#include "dialogs/EditTimeDialog.h"

#include "dialogs/DialogLook.h"
#include "ui/ControlIds.h"

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace quentaro {

namespace {

QDateTime Utc(std::int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// The day picker's arrows (and Up, Down, Page Up, Page Down) step whole days whichever part
// of the date the cursor is in, so a week that spans the end of a month or a year is
// stepped through from end to end.
class DayEdit : public QDateEdit {
public:
    using QDateEdit::QDateEdit;
    // Going through addDays carries over month ends: one step up from 31 January gives 1 February,
    // where stepping the day section alone would stop.
    void stepBy(int steps) override { setDate(date().addDays(steps)); }

protected:
    // The arrows follow the whole date, not the section under the cursor; at either end of the
    // range the outward arrow goes dead.
    StepEnabled stepEnabled() const override {
        StepEnabled enabled = StepNone;
        if (date() > minimumDate())
            enabled |= StepDownEnabled;
        if (date() < maximumDate())
            enabled |= StepUpEnabled;
        return enabled;
    }
};

} // namespace

CEditTimeDialog::CEditTimeDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(kEditTimeCaption));
    SetHelpTopic(this, "edit_time.htm");
    auto* layout = new QVBoxLayout(this);
    mLabelText = new QLabel(this);
    SetControlId(mLabelText, edit_time_id::kLabel);
    layout->addWidget(mLabelText);

    auto* pickers = new QHBoxLayout;
    auto* dayBox = new QGroupBox(QStringLiteral("Day"), this);
    auto* dayLine = new QVBoxLayout(dayBox);
    mDate = new DayEdit(dayBox);
    mDate->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    mDate->setCalendarPopup(true);
    mDate->setAccessibleName(QStringLiteral("Day"));
    SetControlId(mDate, edit_time_id::kDate);
    dayLine->addWidget(mDate);
    auto* timeBox = new QGroupBox(QStringLiteral("Time"), this);
    auto* timeLine = new QVBoxLayout(timeBox);
    mTime = new QTimeEdit(timeBox);
    mTime->setDisplayFormat(QStringLiteral("HH:mm"));
    mTime->setAccessibleName(QStringLiteral("Time"));
    SetControlId(mTime, edit_time_id::kTime);
    timeLine->addWidget(mTime);
    pickers->addWidget(dayBox, 2);
    pickers->addWidget(timeBox, 1);
    layout->addLayout(pickers);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    GiveMnemonics(buttons);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CEditTimeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CEditTimeDialog::reject);
    layout->addWidget(buttons);

    // Connected before Setup has run, so Setup and ShowMoment must raise mShowing around their own
    // changes to the pickers.
    connect(mDate, &QDateEdit::dateChanged, this, [this] { OnPickerChanged(); });
    connect(mTime, &QTimeEdit::timeChanged, this, [this] { OnPickerChanged(); });
}

void CEditTimeDialog::Setup(const QString& label, std::int64_t lowest, std::int64_t highest,
                            std::int64_t current) {
    mLabel = label;
    mLowest = lowest;
    mHighest = highest;
    mCurrent = current;
    mLabelText->setText(label);
    // Setting the range can push the date inside it and emit dateChanged. Without the flag
    // OnPickerChanged would answer with a half-prepared moment, made of the new date and the old
    // time.
    mShowing = true;
    mDate->setDateRange(Utc(lowest).date(), Utc(highest).date());
    mShowing = false;
    ShowMoment(Utc(current));
    // Wide enough for the longest date of the week, year and all.
    const QFontMetrics metrics(mDate->font());
    // Measures the text of each day in the range, both ends included, so the work grows with the
    // length of the range.
    int widest = 0;
    for (QDate day = mDate->minimumDate(); day <= mDate->maximumDate(); day = day.addDays(1))
        widest = std::max(widest, metrics.horizontalAdvance(mDate->locale().toString(
                                      day, mDate->displayFormat())));
    // Around the text: the frame, the arrows and the calendar button, as the style draws them.
    QStyleOptionSpinBox option;
    option.initFrom(mDate);
    // The 400 is just a trial width, since the difference is what counts: if the style leaves 340
    // for the text, 60 go to the frame and arrows, and that is added to the widest date.
    option.rect = QRect(0, 0, 400, mDate->sizeHint().height());
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField |
                         QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    const QRect text = mDate->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                      QStyle::SC_SpinBoxEditField, mDate);
    const int around = option.rect.width() - text.width();
    mDate->setMinimumWidth(widest + around + 4 * metrics.averageCharWidth());
}

void CEditTimeDialog::ShowMoment(QDateTime moment) {
    // Needs mLowest not above mHighest, as std::clamp has no defined result otherwise.
    moment = std::clamp(moment, Utc(mLowest), Utc(mHighest));
    // With a range from Monday 06:30 to the next Monday 06:29, the first Monday offers 06:30 to
    // 23:59, the last one 00:00 to 06:29 and the days between the full day.
    const QDate date = moment.date();
    // The first and the last day of the range offer only their part of it.
    const QTime earliest = date == Utc(mLowest).date() ? Utc(mLowest).time() : QTime(0, 0);
    const QTime latest = date == Utc(mHighest).date() ? Utc(mHighest).time() : QTime(23, 59);
    mShowing = true;
    mDate->setDate(date);
    // The range goes in before the time; the other way round, the limits of the day shown before
    // could cut the new time.
    mTime->setTimeRange(earliest, latest);
    mTime->setTime(moment.time());
    mShowing = false;
}

void CEditTimeDialog::OnPickerChanged() {
    if (mShowing)
        return;
    // Moving to the first day can leave a time that is too early there: 03:00 with a lowest moment
    // of 06:30 is shown as 06:30.
    ShowMoment(QDateTime(mDate->date(), mTime->time(), Qt::UTC));
}

std::int64_t CEditTimeDialog::Picked() const {
    const std::int64_t shown = QDateTime(mDate->date(), mTime->time(), Qt::UTC).toSecsSinceEpoch();
    return std::clamp(shown, mLowest, mHighest);
}

void CEditTimeDialog::accept() {
    // Negative when the moment was moved earlier: one hour back gives -3600, an unchanged moment
    // 0.
    mResult = Picked() - mCurrent;
    QDialog::accept();
}

} // namespace quentaro
