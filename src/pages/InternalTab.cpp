/*
 * Binds the internal field table to the page's members through CFieldPage, limits the number
 * fields to digits and puts a warning text beside the fields.
 */
#include "pages/InternalTab.h"

#include "model/InternalFields.h"
#include "pages/DigitsOnly.h"
#include "pages/WrappedLabel.h"

#include <QBoxLayout>
#include <QLabel>

namespace quentaro {

CInternalTab::CInternalTab(InternalPageMembers& members, QWidget* parent)
    : CFieldPage(QStringLiteral("Internal"), 5009, BindFields(InternalFieldTable(), members),
                 parent) {
    for (const auto& row : InternalFieldTable())
        if (row.spec.IsNumber())
            AcceptDigitsOnly(EditOf(row.spec.id));
    // The warning beside the fields.
    mWarning = new CWrappedLabel(QString::fromLatin1(kInternalWarning), this);
    mWarning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mWarning->setMinimumWidth(mWarning->fontMetrics().averageCharWidth() * 36);
    // If the base page's layout is not a box layout, the cast gives null and the label is left
    // outside the layout.
    if (auto* columns = qobject_cast<QBoxLayout*>(layout()))
        columns->addWidget(mWarning, 1);
}

} // namespace quentaro
