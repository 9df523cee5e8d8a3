// Edit Time's Day field: the whole date shows, year included, on every day of the week; its
// arrows step whole days from any part of the date, across the end of a month and a year,
// and stop at the week's own first and last day.
#include "dialogs/EditTimeDialog.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QtTest>

using namespace quentaro;

namespace {

// The week of Sunday 2026-12-27 on the unit's clock, read as UTC: it ends in 2027.
const QDateTime kWeekStart(QDate(2026, 12, 27), QTime(0, 0), Qt::UTC);

// Drops any milliseconds and gives whole seconds since the epoch, the unit in which Setup takes
// its times and Picked is compared.
std::int64_t Seconds(const QDateTime& moment) {
    return moment.toSecsSinceEpoch();
}

} // namespace

// Qt Test runs the private slots. A slot with the _data suffix isn't a test itself but supplies
// the rows for the test of the same name, which then runs once a row.
class EditTimeDialogTest : public QObject {
    Q_OBJECT
private slots:
    void DayFieldShowsTheWholeDate();
    void ArrowsStepWholeDays_data();
    void ArrowsStepWholeDays();
};

void EditTimeDialogTest::DayFieldShowsTheWholeDate() {
    CEditTimeDialog dialog;
    // The highest time is 7 * 86400 - 60 = 604740 seconds after Sunday midnight, which is Saturday
    // 2027-01-02 23:59. That is why the last date expected below is January 2 and not January 3.
    dialog.Setup(QStringLiteral("Week starting 12/27/26 "), Seconds(kWeekStart),
                 Seconds(kWeekStart.addSecs(7 * 86400 - 60)), Seconds(kWeekStart.addDays(3)));
    dialog.show();
    // The field has its final width only once the window is laid out and exposed, so measuring
    // before this would compare against a provisional size.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QDateEdit* day = dialog.DatePicker();
    QCOMPARE(day->minimumDate(), QDate(2026, 12, 27));
    QCOMPARE(day->maximumDate(), QDate(2027, 1, 2));
    // The line edit inside the date edit is the part that draws the text. The width of the whole
    // control would also count its frame and arrows.
    auto* field = day->findChild<QLineEdit*>();
    QVERIFY(field != nullptr);
    // Seven passes, December 27 to January 2, so both 2026 and 2027 are shown and the width is
    // checked for each date's own text.
    for (QDate date = day->minimumDate(); date <= day->maximumDate(); date = date.addDays(1)) {
        day->setDate(date);
        // Looks for all four digits, so a field showing just "27" would fail.
        QVERIFY2(day->text().contains(QString::number(date.year())), qPrintable(day->text()));
        const int needed = field->fontMetrics().horizontalAdvance(day->text());
        QVERIFY2(field->contentsRect().width() >= needed,
                 qPrintable(QStringLiteral("%1 needs %2, has %3")
                                .arg(day->text())
                                .arg(needed)
                                .arg(field->contentsRect().width())));
    }
}

void EditTimeDialogTest::ArrowsStepWholeDays_data() {
    QTest::addColumn<int>("section");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QDate>("to");
    // The stepping must not depend on where the cursor is, so the same four cases run for each of
    // the three sections, twelve rows in all.
    const std::pair<const char*, QDateTimeEdit::Section> sections[] = {
        {"day", QDateTimeEdit::DaySection},
        {"month", QDateTimeEdit::MonthSection},
        {"year", QDateTimeEdit::YearSection}};
    for (const auto& [name, section] : sections) {
        const int s = static_cast<int>(section);
        // A plain QDateEdit steps the current section, so Up in the year section would ask for
        // 2027-12-31. Here it must give the next day, 2027-01-01.
        QTest::addRow("%s: into the new year", name)
            << s << QDate(2026, 12, 31) << int(Qt::Key_Up) << QDate(2027, 1, 1);
        QTest::addRow("%s: back into the old year", name)
            << s << QDate(2027, 1, 1) << int(Qt::Key_Down) << QDate(2026, 12, 31);
        // At either end of the range the step must leave the date as it is, neither wrapping round
        // nor leaving the week.
        QTest::addRow("%s: not past the week's last day", name)
            << s << QDate(2027, 1, 2) << int(Qt::Key_Up) << QDate(2027, 1, 2);
        QTest::addRow("%s: not before its first day", name)
            << s << QDate(2026, 12, 27) << int(Qt::Key_Down) << QDate(2026, 12, 27);
    }
}

void EditTimeDialogTest::ArrowsStepWholeDays() {
    QFETCH(int, section);
    QFETCH(QDate, from);
    QFETCH(int, key);
    QFETCH(QDate, to);
    const std::int64_t highest = Seconds(kWeekStart.addSecs(7 * 86400 - 60));
    CEditTimeDialog dialog;
    // The preset is half past twelve on the row's starting day, which lies inside the week for
    // each row and gives a time of day to compare after the step.
    dialog.Setup(QStringLiteral("Week starting 12/27/26 "), Seconds(kWeekStart), highest,
                 Seconds(QDateTime(from, QTime(12, 30), Qt::UTC)));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QDateEdit* day = dialog.DatePicker();
    day->setFocus();
    // The section travels through the table as an int and is turned back into the enum here,
    // before the key is sent.
    day->setCurrentSection(static_cast<QDateTimeEdit::Section>(section));
    QTest::keyClick(day, static_cast<Qt::Key>(key));
    QCOMPARE(day->date(), to);
    // Stepping the date must keep both the upper limit and the time. From January 1 at 12:30, Up
    // gives January 2 at 12:30, still below the limit of 23:59.
    QVERIFY(dialog.Picked() <= highest);
    QCOMPARE(dialog.TimePicker()->time(), QTime(12, 30));
}

QTEST_MAIN(EditTimeDialogTest)
#include "EditTimeDialogTest.moc"
