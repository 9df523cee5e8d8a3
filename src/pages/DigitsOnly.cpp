/*
 * Limits a line edit to digits; an empty field passes too. The field owns the validator.
 */
#include "pages/DigitsOnly.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace quentaro {

void AcceptDigitsOnly(QLineEdit* field) {
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
}

} // namespace quentaro
