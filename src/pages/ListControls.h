// Filling the drop-down lists of the list pages. A list shown again with the entries it
// already holds is kept as it is (only its selection is set): filling it anew makes the
// page lay itself out again.
#pragma once

#include <QString>
#include <string>
#include <vector>

class QComboBox;

namespace quentaro {

// The texts and ids of a list page's item list and its "Add New", "Delete This" and
// "Save This" buttons.
struct ItemListTexts {
    const char* group; // "Select New Event"
    const char* add;   // "Add New Event"
    const char* remove;
    const char* save;
    int listId;
    int addId;
    int deleteId;
    int saveId;
};

// True when `list` holds exactly these texts in this order, with these values as item data
// (values nullptr: items without data).
bool ListHolds(const QComboBox* list, const std::vector<QString>& texts,
               const std::vector<int>* values = nullptr);

// Shows stored names (the image's 8-bit text) as the list's items, without item data; the
// list is filled anew only when it holds other items.
void ShowEntryTexts(QComboBox* list, const std::vector<std::string>& entries);

} // namespace quentaro
