// The data exchange between a page's members and its controls.
//
// A page lists its fields once, in a fixed order, in DoDataExchange; the same list shows
// the members in the controls (load) and reads them back with checks (save). On save the
// first failing check shows its message (the toolkit's standard texts, model/FieldChecks.h),
// puts the focus on the field, selects its text and marks the exchange failed; every later
// field is left alone, so the members before the failing field are stored and the rest are
// not.
#pragma once

#include "model/FieldChecks.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QWidget;

namespace quentaro {

class CDataExchange {
public:
    explicit CDataExchange(bool saveAndValidate) : mSaveAndValidate(saveAndValidate) {}

    bool SaveAndValidate() const { return mSaveAndValidate; }
    bool Failed() const { return mFailed; }
    // The field whose check failed, nullptr while none has.
    QWidget* FailedField() const { return mFailedField; }

    // A number field exchanged as a signed 32-bit integer ("Please enter an integer.").
    void Int(QLineEdit* field, std::int32_t& value);
    // A number field exchanged as an unsigned integer ("Please enter a positive integer.");
    // the member keeps the value's 32 bits.
    void UInt(QLineEdit* field, std::int32_t& value);
    // The range check that follows a number field's exchange (save only).
    void MinMax(QLineEdit* field, std::int32_t value, std::int32_t lowest, std::int32_t highest);
    // A text field.
    void Text(QLineEdit* field, std::string& value);
    // The length check that follows a text field's exchange (save only).
    void MaxChars(QLineEdit* field, const std::string& value, int most);
    // A check box: 0 off, 1 on (2 for a partly checked box).
    void Check(QAbstractButton* box, std::int32_t& value);
    // A radio group: the index of the checked button, -1 when none is checked.
    void Radio(QButtonGroup* group, std::int32_t& value);
    // A list: the index of the selected entry, -1 for none.
    void ComboIndex(QComboBox* box, std::int32_t& value);

    // Shows the message (application caption, warning icon, OK), puts the focus on the field,
    // selects its text when it is an edit field, and fails the exchange.
    void Fail(QWidget* field, const QString& message);

private:
    bool Skip() const { return mFailed; }

    bool mSaveAndValidate;
    bool mFailed = false;
    QWidget* mFailedField = nullptr;
};

} // namespace quentaro
