// A fixed-settings page built from its field table (model/FieldTable.h): the controls, their
// ids, labels, accessible names, groups, columns and tab order come from the table rows, and
// the exchange runs over the rows in table order. A page adds what the table cannot say:
// cross-field checks (CheckFields, between the table's fields and those marked
// kFieldLateExchange) and behaviour of its own (OnInitPage, OnMembersShown).
//
// To add a page: a table of PageField<Members> rows beside the page class, a constructor
// that passes BindFields(table, members) here, and a line in EditorPages().
#pragma once

#include "model/FieldTable.h"
#include "ui/SettingsPage.h"

#include <QString>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace quentaro {

class CFieldPage : public CSettingsPage {
    Q_OBJECT
public:
    enum class Layout {
        Columns, // the page lays its controls out in the table's columns and groups
        ByPage,  // the page makes each control with CreateControl and lays them out itself
    };

    CFieldPage(const QString& caption, int helpContext, std::vector<BoundField> fields,
               QWidget* parent = nullptr, Layout layout = Layout::Columns);

    // The control of the field with this id (a radio group's first button for its group).
    QWidget* Control(int id) const;
    // The edit field of a number or text field with this id, nullptr for other kinds.
    QLineEdit* EditOf(int id) const;
    // True when the user changed this field since the members were last loaded into it.
    bool Edited(int id) const;
    // The note beside a radio group that shows a stored value none of its buttons carries.
    QLabel* NoteOf(int id) const;
    bool HasUnreadEdits() const override;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    // Cross-field checks, run after the table's fields (but before those marked
    // kFieldLateExchange) when the page is read back; call dx.Fail and return on a refusal.
    virtual void CheckFields(CDataExchange&) {}
    // Layout::ByPage: makes the control of the field with this id (no label of its own).
    QWidget* CreateControl(int id, QWidget* parent);

private:
    struct Slot {
        BoundField field;
        QWidget* control = nullptr;    // number, text, check, list; radio: the group's box
        QButtonGroup* radio = nullptr; // radio
        QLabel* note = nullptr;        // radio: the stored-value note
        QLabel* label = nullptr;       // number, text, list
        ControlState loaded;
        bool edited = false; // the member holds a value the user set since the last load
    };

    void BuildControls();
    QWidget* BuildControl(Slot& slot, QWidget* parent);
    ControlState ReadState(const Slot& slot) const;
    void WriteState(Slot& slot, const ControlState& state);
    void ExchangeSlot(CDataExchange& dx, Slot& slot);
    // Marks the field when its check would refuse what it shows now (FieldMark.h).
    void MarkIfRefused(int id);
    const Slot* SlotOf(int id) const;
    Slot* SlotOf(int id);

    std::vector<BoundField> mFieldList;
    std::vector<Slot> mSlots;
};

} // namespace quentaro
