/*
 * Ties the CGEN field table to the page's members; CFieldPage gets the result.
 */
#include "pages/CgenTab.h"

#include "model/CgenFields.h"

namespace quentaro {

CCGENTab::CCGENTab(CgenPageMembers& members, QWidget* parent)
    : CFieldPage(QStringLiteral("CGEN"), 5001, BindFields(CgenFieldTable(), members), parent) {}

} // namespace quentaro
