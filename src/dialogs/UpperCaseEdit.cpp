/*
 * Turns a line edit's text to capitals through a validator that rewrites its input in place and
 * accepts whatever results.
 */
#include "dialogs/UpperCaseEdit.h"

#include <QLineEdit>
#include <QValidator>

namespace quentaro {

namespace {

class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

void MakeUpperCase(QLineEdit* edit) {
    // The edit is the validator's parent and so deletes it.
    edit->setValidator(new UpperCaseValidator(edit));
}

} // namespace quentaro
