// The "CGEN" page: crawl and character-generator (CODI) settings and the language. Its
// fields are the table in model/CgenFields.
#pragma once

#include "model/PageMembers.h"
#include "pages/FieldPage.h"

namespace quentaro {

class CCGENTab : public CFieldPage {
    Q_OBJECT
public:
    explicit CCGENTab(CgenPageMembers& members, QWidget* parent = nullptr);
};

} // namespace quentaro
