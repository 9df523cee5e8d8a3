/*
 * Converts between stored bytes and QString by way of UTF-8.
 */
#include "ui/RecordText.h"

namespace quentaro {

QString RecordQString(std::string_view bytes) {
    return QString::fromStdString(RecordTextToUtf8(bytes));
}

RecordTextBytes RecordBytes(const QString& text) {
    return RecordTextFromUtf8(text.toStdString());
}

QString MessageQString(const std::string& text) {
    const QString utf8 = QString::fromStdString(text);
    // fromStdString puts U+FFFD in place of invalid UTF-8, so finding one selects the record
    // codec.
    return utf8.contains(QChar::ReplacementCharacter) ? RecordQString(text) : utf8;
}

} // namespace quentaro
