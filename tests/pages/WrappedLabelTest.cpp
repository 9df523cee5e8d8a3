// The wrapped label of the pages remembers the heights it needs for the last widths: it must
// give what a word-wrapped QLabel gives, also after its text or font changed.
#include "pages/WrappedLabel.h"

#include <QtTest>

using namespace quentaro;

class WrappedLabelTest : public QObject {
    Q_OBJECT
private slots:
    void HeightsFollowTextAndFont();
};

void WrappedLabelTest::HeightsFollowTextAndFont() {
    const QString shortText = QStringLiteral("Changes here take effect after a reboot.");
    const QString longText = shortText.repeated(6);
    CWrappedLabel label(shortText);
    QLabel plain(shortText);
    plain.setWordWrap(true);
    const auto same = [&](const char* when) {
        for (const int width : {120, 240, 480, 120, 240})
            QVERIFY2(label.heightForWidth(width) == plain.heightForWidth(width), when);
    };
    same("first");
    QVERIFY(label.heightForWidth(120) > label.heightForWidth(480));

    label.setText(longText);
    plain.setText(longText);
    same("after a longer text");

    QFont bigger = label.font();
    bigger.setPointSize(bigger.pointSize() * 2);
    label.setFont(bigger);
    plain.setFont(bigger);
    same("after a bigger font");

    label.setContentsMargins(0, 20, 0, 20);
    plain.setContentsMargins(0, 20, 0, 20);
    same("after wider margins");
}

QTEST_MAIN(WrappedLabelTest)
#include "WrappedLabelTest.moc"
