/*
 * Lays out the MSRP page's controls and keeps its call signs in two forms, trimmed while shown and
 * padded when stored. The fields and the page work on one members object, owned by the caller,
 * which has to outlive the page. PrepareMsrpMembers changes that object before the base class
 * activates or refreshes the page, so the trimmed text is in place by then. WriteReadBackForm goes
 * the other way and pads a copy.
 */
#include "pages/MSRPTab.h"

#include "model/MsrpFields.h"
#include "model/RelayPageModel.h"
#include "ui/ControlIds.h"
#include "pages/DigitsOnly.h"
#include "pages/PageGroupBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quentaro {

namespace {

// The labels carry ids of their own, which help on a label maps to the field it labels.
constexpr std::array<int, kMsrpStationCount> kCallSignLabelIds = {1438, 1440, 1442, 1444};
constexpr std::array<int, kMsrpRelayCount> kRelayLabelIds = {1446, 1447, 1448, 1449,
                                                             1450, 1451, 1452, 1453};

// The control has to exist before its label, since the label takes it as buddy; callers therefore
// create the field first and add it to the layout second.
QLabel* LabelFor(QWidget* control, const std::string& text, int id, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    SetControlId(label, id);
    label->setBuddy(control);
    label->setAccessibleName(QString::fromStdString(AccessibleNameOf(text)));
    return label;
}

} // namespace

CMSRPTab::CMSRPTab(MsrpPageMembers& members, QWidget* parent)
    : CFieldPage(QStringLiteral("MSRP"), 5006, BindMsrpFields(members), parent, Layout::ByPage),
      mMembers(members) {
    auto* columns = new QHBoxLayout(this);
    auto* stations = new QGridLayout;
    for (std::size_t n = 0; n < kMsrpStationCount; ++n) {
        const MsrpStationIds& ids = kMsrpStationIds[n];
        auto* box = new CPageGroupBox(QString::fromStdString(MsrpStationTitle(n)), this);
        auto* lines = new QVBoxLayout(box);
        lines->addWidget(CreateControl(ids.enable, box));
        lines->addWidget(CreateControl(ids.mode[0], box));
        auto* callSignLine = new QHBoxLayout;
        QWidget* callSign = CreateControl(ids.callSign, box);
        callSignLine->addWidget(LabelFor(callSign, "Call Sign:", kCallSignLabelIds[n], box));
        callSignLine->addWidget(callSign, 1);
        lines->addLayout(callSignLine);
        lines->addStretch(1);
        // Two stations to a row: station 2, the third, lands in row 1, column 0.
        stations->addWidget(box, static_cast<int>(n / 2), static_cast<int>(n % 2));
    }
    columns->addLayout(stations, 2);

    auto* relays = new CPageGroupBox(QStringLiteral("Relay Assignments"), this);
    auto* grid = new QGridLayout(relays);
    grid->addWidget(new QLabel(QStringLiteral("MSRP Relay"), relays), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Station"), relays), 0, 1);
    for (std::size_t r = 0; r < kMsrpRelayCount; ++r) {
        QWidget* field = CreateControl(kMsrpRelayIds[r].field, relays);
        AcceptDigitsOnly(EditOf(kMsrpRelayIds[r].field));
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 40);
        // Row 0 holds the headings, so relay 0 goes into row 1.
        const int line = static_cast<int>(r) + 1;
        grid->addWidget(LabelFor(field, MsrpRelayLabel(r), kRelayLabelIds[r], relays), line, 0);
        grid->addWidget(field, line, 1);
    }
    grid->setRowStretch(static_cast<int>(kMsrpRelayCount) + 1, 1);
    columns->addWidget(relays, 1, Qt::AlignTop);
}

// The call signs show without their trailing spaces: the members lose them each time they
// are about to be shown (they are padded again when the page is read back).
void CMSRPTab::OnSetActive() {
    PrepareMsrpMembers(mMembers);
    CFieldPage::OnSetActive();
}

void CMSRPTab::RefreshFromMembers() {
    // Until the page is initialised the members keep the form they came in; WriteReadBackForm
    // makes the same test, and the two must agree.
    if (IsInitialised())
        PrepareMsrpMembers(mMembers);
    CFieldPage::RefreshFromMembers();
}

// Shown, the call signs are trimmed in the members themselves; reading the page back pads
// them again.
void CMSRPTab::WriteReadBackForm(SettingsImage& image) const {
    if (!IsInitialised())
        return;
    // A copy is padded because the members must stay trimmed while shown. The method being const
    // would not prevent a change here, as mMembers is a reference.
    MsrpPageMembers stored = mMembers;
    PadMsrpCallSigns(stored);
    PageToImage(stored, image);
}

void CMSRPTab::CheckFields(CDataExchange& dx) {
    // The check asks through the callback whether a given control was edited; an empty result lets
    // the page pass.
    const auto refusal = CheckMsrpCallSigns(mMembers, [this](int id) { return Edited(id); });
    if (refusal)
        dx.Fail(Control(refusal->controlId), QString::fromStdString(refusal->message));
}

} // namespace quentaro
