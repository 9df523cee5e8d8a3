// The "New Locations" page: the user-defined locations with their five-digit code and their
// name. The logic is NewLocationEditor's; the page shows it.
#pragma once

#include "pages/ItemListTab.h"

class QLabel;
class QLineEdit;

namespace quentaro {

class NewLocationEditor;

class CNewLocationTab : public CItemListTab {
    Q_OBJECT
public:
    explicit CNewLocationTab(QWidget* parent = nullptr);

    QLineEdit* CodeField() const { return mCode; }
    QLineEdit* NameField() const { return mName; }
    // Says beside the name that lists add ", ST" to it.
    QLabel* NameNote() const { return mNameNote; }

protected:
    std::unique_ptr<ListPageEditor> MakeEditor(SettingsImage& image, ListPageHost& host) override;
    void CollectForm() override;
    void ShowForm() override;
    std::span<const int> SettingsControls() const override;

private:
    NewLocationEditor& Locations() const;

    QLineEdit* mCode = nullptr;
    QLineEdit* mName = nullptr;
    QLabel* mNameNote = nullptr;
};

} // namespace quentaro
