// Direct Settings: the serial port and speed of the Direct commands, on a one-page sheet.
// The port list offers COM1 to COM31 where a device is behind the number (see
// link/PortMap.h for the numbering), sorted by text; the speed list 1200 to 9600 baud.
#pragma once

#include <QDialog>
#include <cstdint>

class QComboBox;
class QLabel;
class QTabWidget;

namespace quentaro {

namespace comm_id {
inline constexpr int kPortList = 1113;
inline constexpr int kSpeedList = 1026;
} // namespace comm_id

inline constexpr const char* kDirectSettingsTitle = "Direct Settings";

// The page. mSpeed and mPort go in before the dialog runs and come back with OK.
class CCommSettings : public QWidget {
    Q_OBJECT
public:
    explicit CCommSettings(QWidget* parent = nullptr);

    // Fills both lists and selects the members' entries.
    void OnInitDialog();
    // Reads the selections back into the members; a list without a selected entry (nothing
    // matched, or text typed into its field) leaves its member as it was.
    void ReadBack();

    QComboBox* PortList() const { return mPortList; }
    QComboBox* SpeedList() const { return mSpeedList; }
    QLabel* DeviceLabel() const { return mDeviceLabel; }

    std::int32_t mSpeed = 0;
    std::int32_t mPort = 0;

private:
    void ShowDevice();

    QComboBox* mPortList = nullptr;
    QComboBox* mSpeedList = nullptr;
    QLabel* mDeviceLabel = nullptr;
};

// The sheet: the page under its tab, OK and Cancel.
class CMySheet : public QDialog {
    Q_OBJECT
public:
    explicit CMySheet(QWidget* parent = nullptr);
    CCommSettings& Page() { return *mPage; }

    int exec() override;
    void accept() override;

private:
    QTabWidget* mTabs = nullptr;
    CCommSettings* mPage = nullptr;
};

// The port entries: "COMn" for every n from 1 to 31 whose device exists, sorted by text.
QStringList AvailablePortNames();

} // namespace quentaro
