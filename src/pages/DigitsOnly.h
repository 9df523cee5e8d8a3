// Number fields that take digits only, as the unit's internal and sub-alert settings do:
// any other key is ignored as it is typed, and pasted text with other characters is not
// taken. The page's checks still judge the number when the page is left.
#pragma once

class QLineEdit;

namespace quentaro {

void AcceptDigitsOnly(QLineEdit* field);

} // namespace quentaro
