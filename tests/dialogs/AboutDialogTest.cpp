// The About box and the pictures drawn for the program.
#include "dialogs/AboutDialog.h"

#include "ui/AppIcon.h"

#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

using namespace quentaro;

class AboutDialogTest : public QObject {
    Q_OBJECT
private slots:
    void ShowsVersionPictureAndIcon();
};

void AboutDialogTest::ShowsVersionPictureAndIcon() {
    CAboutDialog about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About quentaro"));
    QCOMPARE(about.findChild<QLabel*>("aboutVersion")->text(),
             QStringLiteral("Quentaro Version 2.0.0"));
    const QImage picture = about.findChild<QLabel*>("aboutPicture")->pixmap().toImage();
    QVERIFY(picture.width() > 300);
    // Drawn, not blank: the corners differ from the middle of the sky.
    QVERIFY(picture.pixel(5, 5) != picture.pixel(picture.width() / 2, picture.height() - 3));
    QVERIFY(!AppIcon().isNull());
    // Every size a desktop asks a window for is built in.
    const QList<QSize> sizes = AppIcon().availableSizes();
    for (const int side : {16, 22, 24, 32, 48, 64, 128})
        QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    // Each size is the picture drawn from the icon's SVG, pixel for pixel.
    QSvgRenderer drawing(QStringLiteral(QUENTARO_SOURCE_DIR "/desktop/quentaro.svg"));
    QVERIFY(drawing.isValid());
    for (const int side : {16, 48, 128}) {
        QImage expected(side, side, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        drawing.render(&painter);
        painter.end();
        QCOMPARE(AppIcon().pixmap(side, side).toImage().convertToFormat(
                     QImage::Format_ARGB32_Premultiplied),
                 expected);
    }
    const QImage icon = AppIcon().pixmap(64, 64).toImage();
    QVERIFY(qAlpha(icon.pixel(32, 32)) > 0);
    QCOMPARE(about.palette().color(QPalette::Window), QColor(Qt::white));
}

QTEST_MAIN(AboutDialogTest)
#include "AboutDialogTest.moc"
