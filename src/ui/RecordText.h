// The controls' side of the one codec of texts stored in the image (model/Text.h): stored
// bytes to what a control shows, and what a control holds back to bytes.
#pragma once

#include "model/Text.h"

#include <QString>

#include <string>
#include <string_view>

namespace quentaro {

// Stored bytes as shown.
QString RecordQString(std::string_view bytes);
// A control's text as stored bytes; `unstorable` names the first character the unit cannot
// hold (then the bytes are not to be stored).
RecordTextBytes RecordBytes(const QString& text);
// A message or status text of the core: its own words are ASCII and the stored texts it
// names are their bytes as stored, except the refusal of an unstorable character, which
// names that character in UTF-8. Well-formed UTF-8 is read as such, anything else as stored
// bytes.
QString MessageQString(const std::string& text);

} // namespace quentaro
