// Marks an edit field whose text its check will refuse, while the user types: a warning
// colour, the check's message as its tooltip and accessible description. Leaving the page
// or saving still refuses the field with the message box; the mark only tells earlier.
#pragma once

#include <QString>

class QWidget;

namespace quentaro {

// message: what the check will say; empty takes the mark away.
void MarkFieldRefusal(QWidget* field, const QString& message);
// The message a field is marked with, empty when it is not marked.
QString FieldRefusal(const QWidget* field);

} // namespace quentaro
