// The "MSRP" page: the four MSRP stations (enabled, mode, call sign) and the station each of
// the eight MSRP relays belongs to. Its fields are the table in model/MsrpFields; call signs
// show without their trailing spaces and are stored padded to 8 characters.
#pragma once

#include "model/PageMembers.h"
#include "pages/FieldPage.h"

namespace quentaro {

class CMSRPTab : public CFieldPage {
    Q_OBJECT
public:
    explicit CMSRPTab(MsrpPageMembers& members, QWidget* parent = nullptr);

    void OnSetActive() override;
    void RefreshFromMembers() override;
    void WriteReadBackForm(SettingsImage& image) const override;

protected:
    void CheckFields(CDataExchange& dx) override;

private:
    MsrpPageMembers& mMembers;
};

} // namespace quentaro
