// The pages' group boxes paint in bands, with the frame's centre filled: what they show must
// be what QGroupBox shows, pixel for pixel, for boxes shorter and taller than a band, with
// and without a title, checkable and disabled.
#include "pages/PageGroupBox.h"

#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

using namespace quentaro;

class PageGroupBoxTest : public QObject {
    Q_OBJECT
private slots:
    void PaintsAsQGroupBox_data();
    void PaintsAsQGroupBox();
};

void PageGroupBoxTest::PaintsAsQGroupBox_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("short") << QStringLiteral("Settings") << 60 << false << true;
    QTest::newRow("one band") << QStringLiteral("Settings") << CPageGroupBox::kBandLines << false
                              << true;
    QTest::newRow("tall") << QStringLiteral("Relay Assignments") << 287 << false << true;
    QTest::newRow("tall, no title") << QString() << 300 << false << true;
    QTest::newRow("tall, checkable") << QStringLiteral("Station 1") << 225 << true << true;
    QTest::newRow("tall, disabled") << QStringLiteral("Fixed Time") << 200 << false << false;
}

void PageGroupBoxTest::PaintsAsQGroupBox() {
    QFETCH(QString, title);
    QFETCH(int, height);
    QFETCH(bool, checkable);
    QFETCH(bool, enabled);
    const auto paint = [&](QGroupBox& box) {
        box.setCheckable(checkable);
        box.setEnabled(enabled);
        auto* lines = new QVBoxLayout(&box);
        lines->addWidget(new QLabel(QStringLiteral("Call Sign:"), &box));
        box.resize(389, height);
        return box.grab().toImage();
    };
    QGroupBox plain(title);
    CPageGroupBox banded(title);
    const QImage expected = paint(plain);
    const QImage shown = paint(banded);
    QCOMPARE(shown.size(), expected.size());
    QVERIFY(shown == expected);
}

QTEST_MAIN(PageGroupBoxTest)
#include "PageGroupBoxTest.moc"
