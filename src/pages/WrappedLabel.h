// A label whose text wraps to its width, as QLabel with word wrap, that remembers the height
// it needs for the last widths it was asked about. Every layout of the main window asks each
// built page for its height at the window's width; QLabel lays its text out anew each time.
#pragma once

#include <QLabel>
#include <array>

namespace quentaro {

class CWrappedLabel : public QLabel {
    Q_OBJECT
public:
    explicit CWrappedLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Known {
        int width = -1;
        int height = 0;
    };
    // The text the heights were found for; another text (or font, style) forgets them.
    mutable QString mKnownText;
    mutable std::array<Known, 4> mKnown{};
    mutable std::size_t mNext = 0;
};

} // namespace quentaro
