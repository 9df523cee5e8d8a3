/*
 * Moves values between members and controls in the direction chosen at construction, true being
 * from control to member. Each exchange method returns at once when an earlier check has failed,
 * so the order of a page's calls decides what is still stored. The range and length checks belong
 * right after the exchange of their field, since they work on what that call has just stored or
 * shown.
 */
#include "ui/DataExchange.h"

#include "model/UserPrompt.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

namespace quentaro {

namespace {

std::string FieldText(const QLineEdit* field) {
    return field->text().toStdString();
}

} // namespace

void CDataExchange::Fail(QWidget* field, const QString& message) {
    // The message comes first and the focus moves afterwards, so the user is back in the field
    // with its text selected once the box is closed. A null field skips the focus but still fails
    // the exchange.
    ShowMessage(kAppName, message.toStdString(), MsgIcon::Warning, MsgButtons::Ok);
    if (field != nullptr) {
        field->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
            spin->selectAll();
    }
    mFailed = true;
    mFailedField = field;
}

void CDataExchange::Int(QLineEdit* field, std::int32_t& value) {
    if (Skip())
        return;
    if (!mSaveAndValidate) {
        field->setText(QString::number(value));
        return;
    }
    // Parsed into a local, so text that is no integer leaves the member at its old value.
    std::int32_t parsed = 0;
    if (!ParseSignedField(FieldText(field), parsed)) {
        Fail(field, QString::fromLatin1(kEnterInteger));
        return;
    }
    value = parsed;
}

void CDataExchange::UInt(QLineEdit* field, std::int32_t& value) {
    if (Skip())
        return;
    if (!mSaveAndValidate) {
        // The cast shows the member's 32 bits as unsigned: -1 appears as 4294967295, and that
        // number, when parsed, is stored as -1 again.
        field->setText(QString::number(static_cast<std::uint32_t>(value)));
        return;
    }
    std::uint32_t parsed = 0;
    if (!ParseUnsignedField(FieldText(field), parsed)) {
        Fail(field, QString::fromLatin1(kEnterPositiveInteger));
        return;
    }
    value = static_cast<std::int32_t>(parsed);
}

void CDataExchange::MinMax(QLineEdit* field, std::int32_t value, std::int32_t lowest,
                           std::int32_t highest) {
    if (Skip() || !mSaveAndValidate)
        return;
    // Both limits are allowed values. The number is already in the member by now, so a failure
    // here does not bring the old one back.
    if (value < lowest || value > highest)
        Fail(field, QString::fromLatin1(kEnterIntegerBetween).arg(lowest).arg(highest));
}

void CDataExchange::Text(QLineEdit* field, std::string& value) {
    if (Skip())
        return;
    if (mSaveAndValidate)
        value = FieldText(field);
    else
        field->setText(QString::fromStdString(value));
}

void CDataExchange::MaxChars(QLineEdit* field, const std::string& value, int most) {
    if (Skip())
        return;
    if (!mSaveAndValidate) {
        // Limit typing to `most` characters without cutting a longer stored text short.
        field->setMaxLength(std::max(most, static_cast<int>(field->text().size())));
        return;
    }
    // Counts QString's UTF-16 units and not the bytes of the UTF-8 string, the same measure the
    // edit field's limit uses. With a most of 10, a stored text of 14 raises the typing limit to
    // 14 on load but fails here if it is saved unshortened.
    if (static_cast<long long>(QString::fromStdString(value).size()) > most)
        Fail(field, QString::fromLatin1(kEnterNoMoreThan).arg(most));
}

void CDataExchange::Check(QAbstractButton* box, std::int32_t& value) {
    if (Skip())
        return;
    auto* check = qobject_cast<QCheckBox*>(box);
    if (mSaveAndValidate) {
        // Tested before isChecked(), which is also true for a partly checked box and would turn
        // the 2 into a 1.
        if (check != nullptr && check->checkState() == Qt::PartiallyChecked)
            value = 2;
        else
            value = box->isChecked() ? 1 : 0;
        return;
    }
    // A 2 for a box that is not tristate falls through to setChecked and shows as plainly checked.
    if (check != nullptr && value == 2 && check->isTristate())
        check->setCheckState(Qt::PartiallyChecked);
    else
        box->setChecked(value != 0);
}

void CDataExchange::Radio(QButtonGroup* group, std::int32_t& value) {
    if (Skip())
        return;
    const auto buttons = group->buttons();
    if (mSaveAndValidate) {
        // Stays -1 when no button is checked. The index is the button's place in the group's list,
        // not its button id, so adding buttons in another order changes the meaning of stored
        // values.
        value = -1;
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked())
                value = i;
        return;
    }
    const bool exclusive = group->exclusive();
    group->setExclusive(false); // lets every button go off for an index that names none
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setChecked(i == value);
    group->setExclusive(exclusive);
}

void CDataExchange::ComboIndex(QComboBox* box, std::int32_t& value) {
    if (Skip())
        return;
    // An index outside the list, such as 5 for three entries, is shown as no selection, and saving
    // that stores -1.
    if (mSaveAndValidate)
        value = box->currentIndex();
    else
        box->setCurrentIndex(value >= 0 && value < box->count() ? value : -1);
}

} // namespace quentaro
