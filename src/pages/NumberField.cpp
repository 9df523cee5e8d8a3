/*
 * Lets a spin box hold free text and steps it as a number only when a spin range has been set.
 */
#include "pages/NumberField.h"

#include "model/FieldTable.h"

#include <QLineEdit>
#include <algorithm>

namespace quentaro {

CNumberField::CNumberField(QWidget* parent) : QAbstractSpinBox(parent) {
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignRight);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    connect(lineEdit(), &QLineEdit::textChanged, this, &CNumberField::textChanged);
}

void CNumberField::SetSpinRange(int lowest, int highest) {
    // The lowest value must not exceed the highest, as stepBy clamps between them.
    mHasSpin = true;
    mLowest = lowest;
    mHighest = highest;
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
}

void CNumberField::SetText(const QString& text) {
    lineEdit()->setText(text);
}

QValidator::State CNumberField::validate(QString&, int&) const {
    return QValidator::Acceptable; // any text; the page's checks judge it
}

QAbstractSpinBox::StepEnabled CNumberField::stepEnabled() const {
    if (!mHasSpin || isReadOnly() || !isEnabled())
        return StepNone;
    std::int32_t value = 0;
    // Text that is no number can still step either way, since stepBy then starts from an end of
    // the range.
    if (!ParseSignedField(lineEdit()->text().toStdString(), value))
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (value < mHighest)
        enabled |= StepUpEnabled;
    if (value > mLowest)
        enabled |= StepDownEnabled;
    return enabled;
}

void CNumberField::stepBy(int steps) {
    if (!mHasSpin)
        return;
    std::int32_t value = 0;
    // The sum is 64-bit so that a value near the int limit cannot overflow. In a range of 0 to 10,
    // 8 plus 5 gives 13 and is clamped to 10; unreadable text becomes 0 on a step up and 10 on a
    // step down.
    std::int64_t next = ParseSignedField(lineEdit()->text().toStdString(), value)
                            ? std::int64_t{value} + steps
                            : (steps > 0 ? mLowest : mHighest);
    next = std::clamp<std::int64_t>(next, mLowest, mHighest);
    lineEdit()->setText(QString::number(next));
    lineEdit()->selectAll();
}

} // namespace quentaro
