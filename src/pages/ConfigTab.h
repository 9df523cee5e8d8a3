// The "Config" page: call sign, originator, durations, passwords, override input, auto mode,
// LED sign, printing and clock settings. Its fields are the table in model/ConfigFields.
#pragma once

#include "model/PageMembers.h"
#include "pages/FieldPage.h"

namespace quentaro {

class CConfigTab : public CFieldPage {
    Q_OBJECT
public:
    explicit CConfigTab(ConfigPageMembers& members, QWidget* parent = nullptr);

protected:
    void CheckFields(CDataExchange& dx) override;
    void OnMembersShown() override;

private:
    ConfigPageMembers& mMembers;
};

} // namespace quentaro
