#include "pages/MhzTab.h"

#include "model/MhzFields.h"
#include "pages/DigitsOnly.h"
#include "pages/PageGroupBox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quentaro {

CMHZTab::CMHZTab(MhzPageMembers& members, QWidget* parent)
    : CFieldPage(QStringLiteral("MHZ Sub Alert"), 5004, BindFields(MhzFieldTable(), members),
                 parent, Layout::ByPage) {
    using namespace mhz_id;
    // Left: the mode groups and the user page box; middle: the timing fields; right: the NV
    // audio chip. Controls are made in this order, which is also the tab order.
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* middle = new QFormLayout;
    auto* nvAudio = new CPageGroupBox(QString::fromLatin1(kNvAudioGroup), this);
    auto* nvLayout = new QVBoxLayout(nvAudio);
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right);
    right->addWidget(nvAudio);
    right->addStretch(1);

    for (const int id : {kModeNone, kRwtAllChannel, kUserPage})
        left->addWidget(CreateControl(id, this));
    left->addStretch(1);
    for (const auto& row : MhzFieldTable()) {
        if (!row.spec.IsNumber())
            continue;
        auto* label = new QLabel(QString::fromLatin1(row.spec.label), this);
        QWidget* field = CreateControl(row.spec.id, this);
        label->setBuddy(field);
        middle->addRow(label, field);
        AcceptDigitsOnly(EditOf(row.spec.id));
    }
    for (const int id : {kChipNone, kLeadInNone})
        nvLayout->addWidget(CreateControl(id, nvAudio));
}

} // namespace quentaro
