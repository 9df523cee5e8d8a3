// A page's fixed list must take the size QComboBox takes for the same entries: before and
// after it is first shown, in another font, editable, and while it holds a stored value it
// does not offer; and two lists of the same entries must not share a size across fonts.
#include "pages/FixedList.h"

#include <QHBoxLayout>
#include <QWidget>
#include <QtTest>

using namespace quentaro;

class FixedListTest : public QObject {
    Q_OBJECT
private slots:
    void SizedAsQComboBox_data();
    void SizedAsQComboBox();
    void SameEntriesInAnotherFont();
};

namespace {

QStringList Durations() {
    QStringList texts;
    for (int minutes : {15, 30, 45})
        texts << QStringLiteral("00:%1").arg(minutes);
    for (int minutes = 60; minutes <= 5940; minutes += 30)
        texts << QStringLiteral("%1:%2")
                     .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                     .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return texts;
}

// Both lists side by side in one shown window, as on a page.
struct Pair {
    QWidget window;
    QComboBox* plain = new QComboBox(&window);
    CFixedList* fixed = new CFixedList(&window);
    explicit Pair(const QStringList& texts, bool editable) {
        auto* row = new QHBoxLayout(&window);
        row->addWidget(plain);
        row->addWidget(fixed);
        for (QComboBox* list : {static_cast<QComboBox*>(plain), static_cast<QComboBox*>(fixed)})
            list->setEditable(editable);
        for (int i = 0; i < texts.size(); ++i) {
            plain->addItem(texts[i], i);
            fixed->AddEntry(texts[i], i);
        }
    }
    void Compare(const char* moment) const {
        QVERIFY2(fixed->sizeHint() == plain->sizeHint(), moment);
        QVERIFY2(fixed->minimumSizeHint() == plain->sizeHint(), moment);
    }
};

} // namespace

void FixedListTest::SizedAsQComboBox_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("editable");
    QTest::newRow("no entries") << QStringList() << false;
    QTest::newRow("a few") << QStringList{QStringLiteral("MIC"), QStringLiteral("Encoder In"),
                                          QStringLiteral("Monitor 1")}
                           << false;
    QTest::newRow("200 durations") << Durations() << false;
    QTest::newRow("editable") << QStringList{QStringLiteral("None"),
                                             QStringLiteral("Hold Off Night")}
                              << true;
}

void FixedListTest::SizedAsQComboBox() {
    QFETCH(QStringList, texts);
    QFETCH(bool, editable);
    Pair pair(texts, editable);
    pair.Compare("before shown");
    // A stored value the list does not offer, put in before the window is first shown, counts
    // in the size the list keeps from then on.
    const QString stored = QStringLiteral("Stored value 255 (not offered)");
    pair.plain->insertItem(0, stored);
    pair.fixed->insertItem(0, stored);
    pair.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pair.window));
    pair.Compare("shown, stored value in");
    pair.plain->removeItem(0);
    pair.fixed->removeItem(0);
    pair.Compare("stored value out again");

    QFont bigger = pair.window.font();
    bigger.setPointSize(bigger.pointSize() + 6);
    pair.plain->setFont(bigger);
    pair.fixed->setFont(bigger);
    pair.Compare("another font");
}

void FixedListTest::SameEntriesInAnotherFont() {
    const QStringList texts = Durations();
    Pair first(texts, false);
    QFont bigger = first.window.font();
    bigger.setPointSize(bigger.pointSize() + 6);
    Pair second(texts, false);
    second.window.setFont(bigger);
    first.Compare("first font");
    second.Compare("second font");
    QVERIFY(second.fixed->sizeHint().width() > first.fixed->sizeHint().width());
}

QTEST_MAIN(FixedListTest)
#include "FixedListTest.moc"
