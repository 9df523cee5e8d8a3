// The "New Events" page: the user-defined events with their code, English and Spanish
// texts and severity. The logic is NewEventEditor's; the page shows it.
#pragma once

#include "pages/ItemListTab.h"

#include <array>

class QButtonGroup;
class QLineEdit;
class QRadioButton;

namespace quentaro {

class NewEventEditor;

class CNewEventTab : public CItemListTab {
    Q_OBJECT
public:
    explicit CNewEventTab(QWidget* parent = nullptr);

    QLineEdit* CodeField() const { return mCode; }
    QLineEdit* EnglishField() const { return mEnglish; }
    QLineEdit* SpanishField() const { return mSpanish; }
    QRadioButton* SeverityButton(int severity) const {
        return mSeverity[static_cast<std::size_t>(severity)];
    }

protected:
    std::unique_ptr<ListPageEditor> MakeEditor(SettingsImage& image, ListPageHost& host) override;
    void CollectForm() override;
    void ShowForm() override;
    std::span<const int> SettingsControls() const override;

private:
    NewEventEditor& Events() const;

    QLineEdit* mCode = nullptr;
    QLineEdit* mEnglish = nullptr;
    QLineEdit* mSpanish = nullptr;
    QButtonGroup* mSeverityGroup = nullptr;
    std::array<QRadioButton*, 3> mSeverity{};
};

} // namespace quentaro
