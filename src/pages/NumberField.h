// A number field with optional spin buttons. The field holds any text the user types (the
// page's exchange checks it when the page is left); the arrows and the Up/Down keys step the
// number within the spin range, which may be narrower or wider than the range the page
// enforces.
#pragma once

#include <QAbstractSpinBox>

class QLineEdit;

namespace quentaro {

class CNumberField : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit CNumberField(QWidget* parent = nullptr);

    // Spin buttons stepping within lowest .. highest.
    void SetSpinRange(int lowest, int highest);
    bool HasSpin() const { return mHasSpin; }
    int SpinLowest() const { return mLowest; }
    int SpinHighest() const { return mHighest; }

    void SetText(const QString& text);
    QLineEdit* Edit() const { return lineEdit(); }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString&) const override {}

signals:
    void textChanged(const QString& text);

protected:
    StepEnabled stepEnabled() const override;

private:
    bool mHasSpin = false;
    int mLowest = 0;
    int mHighest = 0;
};

} // namespace quentaro
