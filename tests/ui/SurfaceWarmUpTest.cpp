// Preparing a shown window's backing store ahead of its first paint: the window must paint
// exactly as one left to the toolkit.
#include "ui/SurfaceWarmUp.h"

#include <QBackingStore>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace quentaro;

namespace {

std::unique_ptr<QWidget> MakeWindow() {
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(new QLabel(QStringLiteral("Call Sign")));
    // Without focus, so that the window shown last (and active) looks like the other.
    auto* edit = new QLineEdit(QStringLiteral("NOCALL"));
    edit->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit);
    layout->addWidget(new QGroupBox(QStringLiteral("Passwords")), 1);
    window->resize(700, 450);
    return window;
}

QImage Grab(QWidget* window) {
    return window->screen()->grabWindow(window->winId()).toImage();
}

} // namespace

class SurfaceWarmUpTest : public QObject {
    Q_OBJECT
private slots:
    void WarmedWindowPaintsAsAnyOther();
    void WindowSizedByWindowManagerIsLeftAlone();
};

void SurfaceWarmUpTest::WarmedWindowPaintsAsAnyOther() {
    const auto plain = MakeWindow();
    const auto warmed = MakeWindow();
    plain->show();
    warmed->show();
    {
        std::jthread warmUp = WarmUpBackingStore(warmed.get());
        QVERIFY(warmUp.joinable());
        QCOMPARE(warmed->backingStore()->size(), QSize(700, 450));
        QVERIFY(QTest::qWaitForWindowExposed(plain.get()));
        QVERIFY(QTest::qWaitForWindowExposed(warmed.get()));
        QCoreApplication::processEvents();
    }
    const QImage expected = Grab(plain.get());
    QCOMPARE(expected.size(), QSize(700, 450));
    // Not a blank surface: the label's text is drawn.
    const QImage label = expected.copy(0, 0, 120, 30);
    QImage blank(label.size(), label.format());
    blank.fill(label.pixel(0, 0));
    QVERIFY(label != blank);
    QCOMPARE(Grab(warmed.get()), expected);
}

void SurfaceWarmUpTest::WindowSizedByWindowManagerIsLeftAlone() {
    const auto hidden = MakeWindow();
    QVERIFY(!WarmUpBackingStore(hidden.get()).joinable());
    const auto maximized = MakeWindow();
    maximized->setWindowState(Qt::WindowMaximized);
    maximized->show();
    QVERIFY(!WarmUpBackingStore(maximized.get()).joinable());
    QVERIFY(QTest::qWaitForWindowExposed(maximized.get()));
    QCOMPARE(maximized->backingStore()->size(), maximized->size());
}

QTEST_MAIN(SurfaceWarmUpTest)
#include "SurfaceWarmUpTest.moc"
