#include "dialogs/CommSettings.h"

#include "link/PortMap.h"
#include "pages/ControlIds.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace quentaro {

namespace {

const char* const kSpeeds[] = {"1200", "2400", "4800", "9600"};

// A list entry counts as selected only while the field shows its text unchanged.
int SelectedEntry(const QComboBox* list) {
    const int index = list->currentIndex();
    if (index < 0 || list->itemText(index) != list->currentText())
        return -1;
    return index;
}

// The device behind a port, with symbolic links followed: what a Linux user knows it as.
QString DeviceOf(int port) {
    const QString path = QString::fromStdString(PortDevicePath(port));
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : QString();
    return target.isEmpty() ? path : target;
}

} // namespace

QStringList AvailablePortNames() {
    QStringList names;
    for (int n = kFirstPortNumber; n <= kLastPortNumber; ++n)
        if (PortDeviceExists(n))
            names << QStringLiteral("COM%1").arg(n);
    std::sort(names.begin(), names.end());
    return names;
}

CCommSettings::CCommSettings(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("commSettings"));
    auto* group = new QGroupBox(QStringLiteral("Direct Connect to OVRIN"), this);
    mPortList = new QComboBox(group);
    mPortList->setEditable(true);
    mPortList->setInsertPolicy(QComboBox::NoInsert);
    SetControlId(mPortList, comm_id::kPortList);
    mSpeedList = new QComboBox(group);
    mSpeedList->setEditable(true);
    mSpeedList->setInsertPolicy(QComboBox::NoInsert);
    SetControlId(mSpeedList, comm_id::kSpeedList);
    mDeviceLabel = new QLabel(group);
    mDeviceLabel->setObjectName(QStringLiteral("portDevice"));
    mDeviceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* portLabel = new QLabel(QStringLiteral("Connect &Using:"), group);
    portLabel->setBuddy(mPortList);
    auto* speedLabel = new QLabel(QStringLiteral("Port &Speed"), group);
    speedLabel->setBuddy(mSpeedList);

    auto* form = new QFormLayout(group);
    form->addRow(portLabel, mPortList);
    form->addRow(QString(), mDeviceLabel);
    form->addRow(speedLabel, mSpeedList);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);

    connect(mPortList, &QComboBox::currentTextChanged, this, &CCommSettings::ShowDevice);
}

void CCommSettings::OnInitDialog() {
    mSpeedList->clear();
    for (const char* speed : kSpeeds)
        mSpeedList->addItem(QString::fromLatin1(speed));
    mSpeedList->setCurrentIndex(mSpeedList->findText(QString::number(mSpeed)));
    if (mSpeedList->currentIndex() < 0)
        mSpeedList->setEditText(QString());

    mPortList->clear();
    for (const QString& name : AvailablePortNames()) {
        const int port = name.mid(3).toInt();
        mPortList->addItem(name);
        mPortList->setItemData(mPortList->count() - 1, DeviceOf(port), Qt::ToolTipRole);
    }
    mPortList->setCurrentIndex(mPortList->findText(QStringLiteral("COM%1").arg(mPort)));
    if (mPortList->currentIndex() < 0)
        mPortList->setEditText(QString());
    ShowDevice();
}

void CCommSettings::ShowDevice() {
    const int index = SelectedEntry(mPortList);
    if (index < 0) {
        mDeviceLabel->setText(QString());
        return;
    }
    const QString name = mPortList->itemText(index);
    mDeviceLabel->setText(name + QStringLiteral(" \u2192 ") +
                          mPortList->itemData(index, Qt::ToolTipRole).toString());
}

void CCommSettings::ReadBack() {
    if (const int index = SelectedEntry(mPortList); index >= 0)
        mPort = mPortList->itemText(index).mid(3).toInt();
    if (const int index = SelectedEntry(mSpeedList); index >= 0)
        mSpeed = mSpeedList->itemText(index).toInt();
}

CMySheet::CMySheet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("directSettings"));
    setWindowTitle(QString::fromLatin1(kDirectSettingsTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    mTabs = new QTabWidget(this);
    mPage = new CCommSettings(mTabs);
    mTabs->addTab(mPage, QString::fromLatin1(kDirectSettingsTitle));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMySheet::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mTabs);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

int CMySheet::exec() {
    mPage->OnInitDialog();
    return QDialog::exec();
}

void CMySheet::accept() {
    mPage->ReadBack();
    QDialog::accept();
}

} // namespace quentaro
