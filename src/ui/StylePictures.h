// The Fusion style's pictures without the image plugins.
//
// Qt reads a picture file whose format it is not told for certain by asking every image
// plugin installed whether it can read it, and so loads them all (GIF, ICO, JPEG with
// libjpeg, SVG), even for the PNG pictures built into Qt itself. The menu bar and the toolbar
// do so when they are made, for their extension arrows: about 2 ms of the first window, for
// plugins the editor never needs to show it. The editor reads the Fusion pictures it draws
// as what they are, PNG, and its style hands out the extension arrows read that way.
#pragma once

#include <QImage>
#include <QProxyStyle>
#include <QString>
#include <span>

namespace quentaro {

// One of the PNG pictures Qt's styles share (`name` as "fusion_groupbox.png"), read without
// asking any image plugin; a null image when this Qt has no such picture.
QImage ReadStylePicture(const QString& name);

// The pictures "STEM-WIDTH.png" of those, one for each width, in one icon; a null icon when
// this Qt lacks any of them or one is not as wide as its name says.
QIcon StylePictureIcon(const QString& stem, std::span<const int> widths);

// True when `style` is Fusion, on its own or under the editor's style.
bool IsFusionStyle(const QStyle& style);

// Fusion as it is, but for the toolbar extension arrows, which it gives read as PNG (the same
// pictures, from the same files). A right-to-left arrow, or one whose files this Qt does not
// have, is left to Fusion.
class CEditorStyle : public QProxyStyle {
    Q_OBJECT
public:
    // `fusion` becomes the base style, owned by this one.
    explicit CEditorStyle(QStyle* fusion);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Puts CEditorStyle over the application's style when that is Fusion; any other style (a
// desktop's, or one chosen with -style) is left as it is. Before the first widget is made.
void InstallEditorStyle();

} // namespace quentaro
