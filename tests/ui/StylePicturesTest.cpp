// The editor's style over Fusion: the extension arrows it reads itself must be Fusion's own,
// at every size, state and direction, and any other style is left as it is.
#include "ui/StylePictures.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtTest>
#include <memory>

using namespace quentaro;

namespace {

// Both icons draw the same pixels at each of the sizes either holds, at one size between
// them (which is scaled from the nearest), and in each mode.
void CompareIcons(const QIcon& actual, const QIcon& expected) {
    QVERIFY(!expected.isNull());
    QCOMPARE(actual.availableSizes(), expected.availableSizes());
    QList<QSize> sizes = expected.availableSizes();
    sizes.append(QSize(12, 12));
    for (const QSize& size : sizes) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
            const QImage image = actual.pixmap(size, mode).toImage();
            QVERIFY(!image.isNull());
            QCOMPARE(image, expected.pixmap(size, mode).toImage());
        }
    }
}

} // namespace

class StylePicturesTest : public QObject {
    Q_OBJECT
private slots:
    void ExtensionArrowsAreFusions();
    void OtherStyleIsLeftAlone();
};

void StylePicturesTest::ExtensionArrowsAreFusions() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    InstallEditorStyle();
    QStyle* installed = QApplication::style();
    QVERIFY(qobject_cast<CEditorStyle*>(installed) != nullptr);
    QVERIFY(IsFusionStyle(*installed));
    // Installed once: asking again changes nothing.
    InstallEditorStyle();
    QCOMPARE(QApplication::style(), installed);

    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    for (const QStyle::StandardPixmap arrow :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        CompareIcons(installed->standardIcon(arrow), fusion->standardIcon(arrow));
        CompareIcons(installed->standardIcon(arrow, &rightToLeft),
                     fusion->standardIcon(arrow, &rightToLeft));
    }
    // Any other picture is Fusion's.
    CompareIcons(installed->standardIcon(QStyle::SP_MessageBoxWarning),
                 fusion->standardIcon(QStyle::SP_MessageBoxWarning));
}

void StylePicturesTest::OtherStyleIsLeftAlone() {
    QStyle* windows = QStyleFactory::create(QStringLiteral("windows"));
    QVERIFY(windows != nullptr);
    QApplication::setStyle(windows);
    InstallEditorStyle();
    QCOMPARE(QApplication::style(), windows);
    QVERIFY(!IsFusionStyle(*windows));
}

QTEST_MAIN(StylePicturesTest)
#include "StylePicturesTest.moc"
