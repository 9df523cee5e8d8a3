// The "MHZ Sub Alert" page: the MHZ sub-alert mode, its RWT mode, user page and timing, and
// the NV audio chip with its lead-in, the last two inside the "NV Audio" group. Its fields
// are the table in model/MhzFields; the page lays them out itself for that nested group.
#pragma once

#include "model/PageMembers.h"
#include "pages/FieldPage.h"

namespace quentaro {

class CMHZTab : public CFieldPage {
    Q_OBJECT
public:
    explicit CMHZTab(MhzPageMembers& members, QWidget* parent = nullptr);
};

} // namespace quentaro
