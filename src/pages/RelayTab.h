// The "Relay" page: the function of each of the unit's eight relays, with a value and a
// Start/End choice for the functions that use them. The decisions (which controls a
// function enables, the mode codes, the checks) are those of model/RelayPageModel; this
// page shows what they return and hands them what its controls hold.
#pragma once

#include "model/PageMembers.h"
#include "model/RelayPageModel.h"
#include "ui/SettingsPage.h"

#include <array>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace quentaro {

class CNumberField;

// Control ids and group title of relay j: the relay page model's, which the settings check
// points at too.
using RelayRowIds = RelayControlIds;
inline constexpr const std::array<RelayRowIds, kRelayCount>& kRelayRowIds = kRelayControlIds;

class CRelayTab : public CSettingsPage {
    Q_OBJECT
public:
    explicit CRelayTab(RelayPageMembers& members, QWidget* parent = nullptr);

    QComboBox* FunctionList(std::size_t relay) const { return mRows.at(relay).function; }
    CNumberField* ValueField(std::size_t relay) const { return mRows.at(relay).value; }
    QLineEdit* ValueEdit(std::size_t relay) const;
    QRadioButton* StartButton(std::size_t relay) const { return mRows.at(relay).start; }
    QRadioButton* EndButton(std::size_t relay) const { return mRows.at(relay).end; }

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    struct Row {
        QComboBox* function = nullptr;
        CNumberField* value = nullptr;
        QRadioButton* start = nullptr;
        QRadioButton* end = nullptr;
        QButtonGroup* startEnd = nullptr;
        QString loadedValue; // the value text as the members last put it in the field
    };

    // RefreshRelayControls for every relay.
    void RefreshRelayControls();
    std::array<RelayControlState, kRelayCount> ControlStates() const;
    // True when some list shows a function other than its relay's stored one: a change
    // whose handler was refused (a bad value) and is still to be applied.
    bool SelectionPending(const std::array<RelayControlState, kRelayCount>& states) const;
    // The change handler of every function list and Start/End button.
    void OnRelayChange();
    void Refuse(CDataExchange& dx, const FieldError& error);

    RelayPageMembers& mMembers;
    std::array<Row, kRelayCount> mRows{};
    bool mRefreshing = false;
};

} // namespace quentaro
