/*
 * Builds the Config page from its field table and adds what the table does not cover: live
 * password lengths, a character check and boxes shown by version.
 */
#include "pages/ConfigTab.h"

#include "model/ConfigFields.h"

#include <QLineEdit>

namespace quentaro {

CConfigTab::CConfigTab(ConfigPageMembers& members, QWidget* parent)
    : CFieldPage(QStringLiteral("Config"), 5000, BindFields(ConfigFieldTable(), members), parent),
      mMembers(members) {
    // The password lengths follow what the user types into the two fields.
    const auto follow = [this](int id, std::int32_t& length) {
        // The capture refers to the member itself, so members must outlive the page. textEdited
        // fires for typing only, not when code sets the text.
        connect(EditOf(id), &QLineEdit::textEdited, this,
                [&length](const QString& text) { length = static_cast<std::int32_t>(text.size()); });
    };
    follow(config_id::kAdminPassword, mMembers.mAdminPasswordLength);
    follow(config_id::kUserPassword, mMembers.mUserPasswordLength);
}

void CConfigTab::CheckFields(CDataExchange& dx) {
    const auto refusal = CheckConfigCharacters(mMembers, [this](int id) { return Edited(id); });
    if (refusal)
        dx.Fail(Control(refusal->controlId), QString::fromStdString(refusal->message));
}

void CConfigTab::OnMembersShown() {
    // Runs again for each showing, since the version may differ.
    const bool shown = ShowsGeneration6Boxes(mMembers.mConfigVersion);
    for (int id : {config_id::kOldScanMethod, config_id::kProExtraStatus, config_id::kProReadOnly})
        Control(id)->setVisible(shown);
}

} // namespace quentaro
