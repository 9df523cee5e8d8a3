// The titled group boxes of the pages.
//
// A group box looks and behaves as QGroupBox; only its painting differs in how it is done.
// The common styles draw a box's frame by stretching a small picture over the box's height,
// and the raster painter hands every such stretch of 96 lines or more to its thread
// pool and waits for it. On a busy or virtual machine waking those threads costs far more
// than the drawing itself (it made up most of a page's time to show again). The box is
// therefore painted in bands of fewer lines: the same picture, pixel for pixel (each band
// only clips), drawn by the painting thread alone. With the Fusion style, whose stretched
// centre is one colour, the centre is filled with that colour instead of stretched, and the
// frame around it is drawn as the style draws it, without asking the style for each band.
#pragma once

#include <QGroupBox>
#include <QStyleOptionGroupBox>

namespace quentaro {

class CPageGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit CPageGroupBox(const QString& title, QWidget* parent = nullptr);

    // The most lines one band of the painting covers: the thread pool takes over from 96. A box
    // no taller is painted at once, as QGroupBox paints it.
    static constexpr int kBandLines = 95;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The centre of the Fusion style's frame, filled in one colour; empty with another style
    // or picture, or on a scaled screen.
    QRect FusionFrameCentre(const QStyleOptionGroupBox& option) const;
};

} // namespace quentaro
