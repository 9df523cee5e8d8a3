// The "Internal" page: internal timing values of the unit behind a warning text, and the
// never-editable "Allow build EAN" box. Its fields are the table in model/InternalFields.
#pragma once

#include "model/PageMembers.h"
#include "pages/FieldPage.h"

class QLabel;

namespace quentaro {

class CInternalTab : public CFieldPage {
    Q_OBJECT
public:
    explicit CInternalTab(InternalPageMembers& members, QWidget* parent = nullptr);

    QLabel* Warning() const { return mWarning; }

private:
    QLabel* mWarning = nullptr;
};

} // namespace quentaro
