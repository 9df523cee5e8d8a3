// A drop-down list of the pages whose entries are set once, when the page is built. It sizes
// itself exactly as QComboBox does, but keeps what it measured of its entries' texts in a cache
// shared by all such lists. QComboBox measures every entry when its size is first asked for
// and again when the list is first shown (the Config page's Default Duration holds 200
// entries); the second measure, and that of any list with the same entries in the same font,
// is then taken from the cache.
#pragma once

#include <QComboBox>
#include <QStringList>

namespace quentaro {

class CFixedList : public QComboBox {
public:
    explicit CFixedList(QWidget* parent = nullptr);

    // One of the list's own entries; entries added otherwise (a stored value the list does not
    // offer) are measured by QComboBox itself.
    void AddEntry(const QString& text, int value);

    QSize sizeHint() const override;
    // Both hints of a list that fits its entries are the same measure.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QStringList mEntries;
    mutable QSize mHint;
    bool mShown = false;
};

} // namespace quentaro
