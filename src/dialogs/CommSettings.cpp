/*
 * Lets the user choose the serial port and speed for the direct connection, and checks the choice
 * on OK. CMySheet::exec has the page fill its lists from mPort and mSpeed, which must hold the
 * stored values by then; accept has the page read the fields back into them and keeps the dialog
 * open if that fails. Each port entry carries its kind, number, target and name as item data, so
 * the code does not parse labels. Ports end up as numbers: an adapter, device path or network
 * address without one is assigned one during OK.
 */
#include "dialogs/CommSettings.h"

#include "dialogs/DialogLook.h"
#include "link/LinkArguments.h"
#include "link/NetworkAddress.h"
#include "link/PortMap.h"
#include "link/SerialDevices.h"
#include "model/UserPrompt.h"
#include "ui/ControlIds.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace quentaro {

namespace {

// ReadSpeed accepts just these, and its refusal text spells them out, so both change together.
const char* const kSpeeds[] = {"1200", "2400", "4800", "9600"};

// What a port list entry stands for.
enum EntryKind { kNumbered = 0, kMissing = 1, kAdapter = 2 };
constexpr int kKindRole = Qt::UserRole;
constexpr int kNumberRole = Qt::UserRole + 1;
constexpr int kTargetRole = Qt::UserRole + 2; // an adapter's link target; a port's device
constexpr int kNameRole = Qt::UserRole + 3;   // what the label shows

// A list entry counts as selected only while the field shows its text unchanged.
int SelectedEntry(const QComboBox* list) {
    // Typing into an editable combo box can leave the current index where it was. With COM3 chosen
    // and COM5 typed over it, the index still points at COM3 while the texts differ, so the result
    // is -1 and the typed text is read instead.
    const int index = list->currentIndex();
    if (index < 0 || list->itemText(index) != list->currentText())
        return -1;
    return index;
}

// The device behind a port, with symbolic links followed: what a Linux user knows it as.
QString DeviceOf(const std::string& path) {
    const QString device = QString::fromStdString(path);
    const QFileInfo info(device);
    // canonicalFilePath is empty for a link whose target is gone; the path as given is then
    // returned.
    const QString target = info.isSymLink() ? info.canonicalFilePath() : QString();
    return target.isEmpty() ? device : target;
}

// Compares device numbers, not paths, and stat follows links, so /dev/ttyUSB0 and a link to it are
// the same device. A path that cannot be examined matches nothing.
bool SameDevice(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           S_ISCHR(first.st_mode) && first.st_rdev == second.st_rdev;
}

// Only reports the problem and puts the focus on the field to mend; the caller must still return
// false to keep the dialog open.
void Refuse(QWidget* field, const std::string& text) {
    ShowMessage(kDirectSettingsTitle, text, MsgIcon::Warning, MsgButtons::Ok);
    field->setFocus();
}

} // namespace

CCommSettings::CCommSettings(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("commSettings"));
    auto* group = new QGroupBox(QStringLiteral("Direct Connect to OVRIN"), this);
    mPortList = new QComboBox(group);
    mPortList->setEditable(true);
    // By default Enter would add the typed text as a new entry. That entry would have no item
    // data, which reads as 0, so ReadPort would take it for a numbered port with number 0.
    mPortList->setInsertPolicy(QComboBox::NoInsert);
    SetControlId(mPortList, comm_id::kPortList);
    mSpeedList = new QComboBox(group);
    mSpeedList->setEditable(true);
    mSpeedList->setInsertPolicy(QComboBox::NoInsert);
    SetControlId(mSpeedList, comm_id::kSpeedList);
    mDeviceLabel = new QLabel(group);
    mDeviceLabel->setObjectName(QStringLiteral("portDevice"));
    mDeviceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mDeviceLabel->setWordWrap(true);
    // Room for two lines is kept from the start, so a wrapped message does not push the speed row
    // down.
    mDeviceLabel->setMinimumHeight(2 * mDeviceLabel->fontMetrics().lineSpacing());
    mSpeedNote = new QLabel(group);
    mSpeedNote->setObjectName(QStringLiteral("speedNote"));
    mSpeedNote->setWordWrap(true);
    mSpeedNote->hide();
    mRemoveButton = new QPushButton(QStringLiteral("&Remove"), group);
    mRemoveButton->setToolTip(QStringLiteral("Remove the number of a device that is gone"));
    // ShowDevice alone enables it, for a missing port that has a link to remove.
    mRemoveButton->setEnabled(false);

    auto* portLabel = new QLabel(QStringLiteral("Connect &Using:"), group);
    portLabel->setBuddy(mPortList);
    auto* speedLabel = new QLabel(QStringLiteral("Port &Speed"), group);
    speedLabel->setBuddy(mSpeedList);

    // Never squeezed: the whole label, and Remove beside the list's arrow, not over it.
    for (QLabel* label : {portLabel, speedLabel})
        label->setMinimumWidth(label->sizeHint().width());
    mRemoveButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    mRemoveButton->setMinimumWidth(mRemoveButton->sizeHint().width());
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(mPortList, 1);
    portRow->addWidget(mRemoveButton);
    auto* form = new QFormLayout(group);
    form->addRow(portLabel, portRow);
    form->addRow(QString(), mDeviceLabel);
    form->addRow(speedLabel, mSpeedList);
    form->addRow(QString(), mSpeedNote);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);

    // This signal comes for choosing and for typing alike, so the device line empties as soon as
    // the text stops matching the chosen entry.
    connect(mPortList, &QComboBox::currentTextChanged, this, &CCommSettings::ShowDevice);
    connect(mRemoveButton, &QPushButton::clicked, this, &CCommSettings::OnRemove);
}

// Must run after mPort and mSpeed are set and before the dialog is shown. A stored speed outside
// the list, say 19200, leaves the field empty and shows the note instead of silently choosing
// another.
void CCommSettings::OnInitDialog() {
    mSpeedList->clear();
    for (const char* speed : kSpeeds)
        mSpeedList->addItem(QString::fromLatin1(speed));
    mSpeedList->setCurrentIndex(mSpeedList->findText(QString::number(mSpeed)));
    if (mSpeedList->currentIndex() < 0) {
        mSpeedList->setEditText(QString());
        mSpeedNote->setText(
            QStringLiteral("The stored speed, %1 baud, is not one of the list: choose a speed.")
                .arg(mSpeed));
        mSpeedNote->show();
    } else {
        mSpeedNote->hide();
    }
    FillPortList(mPort);
}

// Rebuilds the list from a fresh survey of the ports. selectPort is the entry to show, while mPort
// remains the stored port and decides which entry is labelled "stored"; after a removal the two
// can differ.
void CCommSettings::FillPortList(int selectPort) {
    mPortList->clear();
    const PortSurvey survey = SurveyPorts();

    struct Entry {
        QString text;
        EntryKind kind;
        int number;
        QString target;
        QString name;
    };
    std::vector<Entry> numbered;
    bool storedListed = false;
    for (const NumberedPort& port : survey.numbered) {
        const QString device = QString::fromStdString(port.linkTarget.empty() ? port.devicePath
                                                                              : port.linkTarget);
        if (port.present) {
            // A network address is shown as it is, since there is no device file to follow.
            // Otherwise the port's own name comes first, and the resolved device path stands in
            // when it has none.
            const QString name = LooksLikeNetworkAddress(port.linkTarget) ? device
                                 : port.name.empty() ? DeviceOf(port.devicePath)
                                                     : QString::fromStdString(port.name);
            numbered.push_back(
                {QStringLiteral("COM%1").arg(port.number), kNumbered, port.number, device, name});
        } else {
            const bool stored = port.number == mPort;
            numbered.push_back({QStringLiteral("COM%1 (%2device missing)")
                                    .arg(port.number)
                                    .arg(stored ? QStringLiteral("stored, ") : QString()),
                                kMissing, port.number, device, device});
        }
        // Set for present and missing ports alike, so the stored port is added below only when the
        // survey lacks it altogether.
        storedListed = storedListed || port.number == mPort;
    }
    if (!storedListed) {
        // The stored port names nothing that is there: it is listed all the same, so the
        // user sees what is stored and why it cannot work.
        const QString device = QString::fromStdString(PortDevicePath(mPort));
        const QString text = device.isEmpty() ? QStringLiteral("COM%1 (stored, no such port)")
                                              : QStringLiteral("COM%1 (stored, device missing)");
        numbered.push_back({text.arg(mPort), kMissing, mPort, device, device});
    }
    // Sorted before the adapters are appended, so the adapters stay at the end in the order the
    // survey gave them.
    std::sort(numbered.begin(), numbered.end(),
              [](const Entry& a, const Entry& b) { return a.text < b.text; });
    // Adapters have no number yet, hence the 0. Their link target is kept apart from the name
    // shown, because the target is what ReadPort assigns a number to.
    for (const SerialDevice& device : survey.unnumbered)
        numbered.push_back({QString::fromStdString(device.Name()), kAdapter, 0,
                            QString::fromStdString(device.LinkTarget()),
                            QString::fromStdString(device.Name())});

    int select = -1;
    for (const Entry& entry : numbered) {
        const int index = mPortList->count();
        mPortList->addItem(entry.text);
        mPortList->setItemData(index, entry.kind, kKindRole);
        mPortList->setItemData(index, entry.number, kNumberRole);
        mPortList->setItemData(index, entry.target, kTargetRole);
        mPortList->setItemData(index, entry.name, kNameRole);
        mPortList->setItemData(index, entry.kind == kAdapter ? entry.target : entry.name,
                               Qt::ToolTipRole);
        // Adapters are left out because their 0 is no port number. The first match wins.
        if (entry.kind != kAdapter && entry.number == selectPort && select < 0)
            select = index;
    }
    // Wide enough to show the longest entry whole.
    int longest = 0;
    for (int i = 0; i < mPortList->count(); ++i)
        longest = std::max(longest, mPortList->fontMetrics().horizontalAdvance(mPortList->itemText(i)));
    // The text's share is capped at 640 pixels: a longest entry of 300 gives a minimum of 348, one
    // of 900 gives 688.
    mPortList->setMinimumWidth(std::min(longest, 640) + 48);
    // Adding the first item to an empty combo box makes it current, so the selection is set here
    // even when it is -1, meaning that nothing matched.
    mPortList->setCurrentIndex(select);
    if (select < 0)
        mPortList->setEditText(QString());
    // Needed in spite of the connected signal: the signal for the first item comes before its item
    // data is set, and choosing that same item again sends none.
    ShowDevice();
}

// Describes the chosen entry and decides whether Remove is available. It starts with Remove
// disabled, so each path but the missing-port one leaves it so. Typed text that matches no chosen
// entry shows nothing; it is judged on OK.
void CCommSettings::ShowDevice() {
    const int index = SelectedEntry(mPortList);
    mRemoveButton->setEnabled(false);
    if (index < 0) {
        mDeviceLabel->setText(QString());
        return;
    }
    const int kind = mPortList->itemData(index, kKindRole).toInt();
    const int number = mPortList->itemData(index, kNumberRole).toInt();
    const QString name = mPortList->itemData(index, kNameRole).toString();
    switch (kind) {
    case kNumbered:
        mDeviceLabel->setText(QStringLiteral("COM%1 \u2192 ").arg(number) + name);
        break;
    case kMissing: {
        const QString device = name.isEmpty() ? QStringLiteral("none") : name;
        mDeviceLabel->setText(number == mPort
                                  ? QStringLiteral("COM%1 is the stored port; its device, %2, "
                                                   "is missing.")
                                        .arg(number)
                                        .arg(device)
                                  : QStringLiteral("COM%1: its device, %2, is missing.")
                                        .arg(number)
                                        .arg(device));
        // A stored number can be listed without any link behind it, and then there is nothing to
        // remove.
        mRemoveButton->setEnabled(PortLinked(number));
        break;
    }
    default: {
        // Only a forecast: no number is taken until OK reaches ReadPort. A result of 0 or less
        // means that none is free.
        const int free = LowestFreePortNumber();
        mDeviceLabel->setText(
            free > 0 ? QStringLiteral("OK gives this adapter the number COM%1.").arg(free)
                     : QStringLiteral("All of COM1 to COM31 are taken: remove a missing one "
                                      "first."));
        break;
    }
    }
}

// Removes the link at once, not on OK, so Cancel does not bring it back. The kind is checked again
// here, so a port whose device is present is not removed.
void CCommSettings::OnRemove() {
    const int index = SelectedEntry(mPortList);
    if (index < 0 || mPortList->itemData(index, kKindRole).toInt() != kMissing)
        return;
    const int number = mPortList->itemData(index, kNumberRole).toInt();
    if (!RemovePortLink(number)) {
        ShowMessage(kDirectSettingsTitle,
                    "Can't remove " + PortLinkPath(number) + ": " + std::strerror(errno),
                    MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    // If the removed port was the stored one, say COM5, it is listed again as stored and missing
    // and stays selected. Another number usually has no entry left, and the field is then empty.
    FillPortList(number);
    mPortList->setFocus();
}

bool CCommSettings::ReadBack() {
    // The speed first: a chosen adapter gets its number only when everything else is right.
    return ReadSpeed() && ReadPort();
}

// Turns the port field into mPort, by one of three ways: a listed port gives its number directly,
// a listed adapter gives a target to assign, and typed text is parsed first. An empty field
// succeeds and keeps mPort. On failure the user has been told why and mPort is unchanged.
bool CCommSettings::ReadPort() {
    std::string target;
    if (const int index = SelectedEntry(mPortList); index >= 0) {
        // Missing ports are accepted as well as present ones, so the stored port can be kept while
        // its device is unplugged.
        if (mPortList->itemData(index, kKindRole).toInt() != kAdapter) {
            mPort = mPortList->itemData(index, kNumberRole).toInt();
            return true;
        }
        target = mPortList->itemData(index, kTargetRole).toString().toStdString();
    } else {
        const std::string typed = mPortList->currentText().trimmed().toStdString();
        if (typed.empty())
            return true;
        // Addresses branch off here because the checks below look for a device file.
        if (LooksLikeNetworkAddress(typed))
            return ReadNetworkPort(typed);
        // Read as the command line reads a port (-c, --port).
        PortName name;
        if (!ReadPortText(typed, name)) {
            Refuse(mPortList, typed + " names no serial port. Choose one from the list, or "
                                      "type COM1 to COM31, a device path such as "
                                      "/dev/ttyUSB0 or a serial device server's "
                                      "address such as tcp://192.0.2.10:4001.");
            return false;
        }
        // No path means that the text named a port by number, so nothing has to be assigned.
        if (name.path.empty()) {
            mPort = name.number;
            return true;
        }
        if (!DeviceExists(name.path)) {
            Refuse(mPortList, name.path + " is not a serial device.");
            return false;
        }
        // A device that has a number already keeps it; one found among the adapters is
        // named by its stable name.
        const PortSurvey survey = SurveyPorts();
        for (const NumberedPort& port : survey.numbered) {
            // Matching by device number finds the port even when its link uses another name than
            // the one typed. Without this search the device would go on to be assigned a number
            // although it has one.
            if (port.present && SameDevice(port.devicePath, name.path)) {
                mPort = port.number;
                return true;
            }
        }
        // The typed path stands unless the device is among the adapters, whose link target then
        // replaces it.
        target = name.path;
        for (const SerialDevice& device : survey.unnumbered)
            if (SameDevice(device.node, name.path))
                target = device.LinkTarget();
    }
    const int number = AssignPortNumber(target);
    if (number == 0) {
        // Saved first, because building the message can change errno. ENOSPC here stands for no
        // free port number, and its usual text about a full device would mislead.
        const int error = errno;
        Refuse(mPortList, "Can't give " + target + " a port number: " +
                              (error == ENOSPC ? std::string("all of COM1 to COM31 are taken")
                                               : std::string(std::strerror(error))));
        return false;
    }
    mPort = number;
    return true;
}

// A serial device server's address gets a port number as a device does (its override
// link names the address); an address that has a number already keeps it.
bool CCommSettings::ReadNetworkPort(const std::string& typed) {
    // Receives the parser's reason, which completes the refusal message.
    std::string why;
    const auto address = ParseNetworkAddress(typed, &why);
    if (!address) {
        Refuse(mPortList, typed + " is no serial device server's address: " + why + ".");
        return false;
    }
    // Goes through the whole range of port numbers for one already linked to this address. Both
    // sides are compared in the form Text() gives, not as typed, and ports that are not linked to
    // an address are skipped.
    for (int n = kFirstPortNumber; n <= kLastPortNumber; ++n) {
        const auto linked = NetworkAddressOfPort({n, {}});
        if (linked && linked->Text() == address->Text()) {
            mPort = n;
            return true;
        }
    }
    // The same form is what gets assigned, so a later search compares like with like.
    const int number = AssignPortNumber(address->Text());
    if (number == 0) {
        const int error = errno;
        Refuse(mPortList, "Can't give " + address->Text() + " a port number: " +
                              (error == ENOSPC ? std::string("all of COM1 to COM31 are taken")
                                               : std::string(std::strerror(error))));
        return false;
    }
    mPort = number;
    return true;
}

// Sets mSpeed from the chosen or typed speed. An empty field succeeds and keeps the stored value,
// even one outside the list. Typed text is trimmed and must equal an entry: " 9600 " gives 9600,
// while 19200 is refused and mSpeed stays.
bool CCommSettings::ReadSpeed() {
    if (const int index = SelectedEntry(mSpeedList); index >= 0) {
        mSpeed = mSpeedList->itemText(index).toInt();
        return true;
    }
    const QString typed = mSpeedList->currentText().trimmed();
    if (typed.isEmpty())
        return true;
    if (const int index = mSpeedList->findText(typed); index >= 0) {
        mSpeed = typed.toInt();
        return true;
    }
    Refuse(mSpeedList, "Port Speed must be one of 1200, 2400, 4800 and 9600.");
    return false;
}

CMySheet::CMySheet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("directSettings"));
    setWindowTitle(QString::fromLatin1(kDirectSettingsTitle));
    SetHelpTopic(this, "direct_settings.htm");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    mTabs = new QTabWidget(this);
    mPage = new CCommSettings(mTabs);
    mTabs->addTab(mPage, QString::fromLatin1(kDirectSettingsTitle));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    GiveMnemonics(buttons);
    // Leads to this class's accept, which can refuse to close, not straight to QDialog's.
    connect(buttons, &QDialogButtonBox::accepted, this, &CMySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMySheet::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mTabs);
    layout->addWidget(buttons);
    // The layout keeps the dialog at least as large as its rows need (a minimum width set
    // by hand would stop it doing so, and the port row would be squeezed).
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

// Fills the page before measuring, because the port list's minimum width depends on its entries.
// Showing the dialog by another call, such as open or show, would skip both steps and leave the
// lists empty.
int CMySheet::exec() {
    mPage->OnInitDialog();
    // Wide enough for the adapters' names.
    mPage->layout()->activate();
    // The inner layout is brought up to date first and the dialog's own after it, since the outer
    // size hint is built from the inner one.
    mTabs->updateGeometry();
    layout()->activate();
    // Never narrower than the present width: a hint of 520 in a dialog 640 wide keeps 640. The
    // height is asked for that width, because the wrapping labels need more lines when they are
    // narrower.
    const int width = std::max(sizeHint().width(), this->width());
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : minimumSizeHint().height();
    resize(width, std::max(height, minimumSizeHint().height()));
    return QDialog::exec();
}

// When ReadBack refuses, its message has been shown and the focus is on the field at fault, so
// returning is enough to let the user correct it.
void CMySheet::accept() {
    if (!mPage->ReadBack())
        return;
    QDialog::accept();
}

} // namespace quentaro
