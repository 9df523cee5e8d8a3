// Edit fields that take letters as capitals: whatever is typed or pasted shows and is read
// upper-case, as the unit's names are.
#pragma once

class QLineEdit;

namespace quentaro {

void MakeUpperCase(QLineEdit* edit);

} // namespace quentaro
