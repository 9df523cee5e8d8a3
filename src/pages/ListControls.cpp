/*
 * Compares a combo box with the wanted items row by row and refills it only on a difference, so
 * that an unchanged list keeps its rows and its selection.
 */
#include "pages/ListControls.h"

#include "ui/RecordText.h"

#include <QComboBox>

namespace quentaro {

bool ListHolds(const QComboBox* list, const std::vector<QString>& texts,
               const std::vector<int>* values) {
    if (list->count() != static_cast<int>(texts.size()))
        return false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int row = static_cast<int>(i);
        if (list->itemText(row) != texts[i])
            return false;
        const QVariant data = list->itemData(row);
        // With values given, a row without data counts as different even where the wanted value is
        // 0, which toInt would also return for it.
        if (values != nullptr ? !data.isValid() || data.toInt() != (*values)[i] : data.isValid())
            return false;
    }
    return true;
}

void ShowEntryTexts(QComboBox* list, const std::vector<std::string>& entries) {
    std::vector<QString> texts;
    texts.reserve(entries.size());
    for (const std::string& entry : entries)
        texts.push_back(RecordQString(entry));
    if (ListHolds(list, texts))
        return;
    list->clear();
    for (const QString& text : texts)
        list->addItem(text);
}

} // namespace quentaro
