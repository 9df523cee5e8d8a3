// Direct Settings: the serial port and speed of the Direct commands, on a one-page sheet.
//
// The port list offers COM1 to COM31 where a device is behind the number (see
// link/PortMap.h for the numbering), sorted by text, then every serial adapter found that
// has no number yet, by its name ("USB serial: FTDI FT232R, serial A12345 (/dev/ttyUSB0)").
// Choosing an adapter gives it the lowest free number when the sheet ends with OK (a link
// COMn to its stable by-id name), and that number is the port. A number whose device is
// gone is listed as missing and can be removed; the stored port is always listed, missing
// or not. Typed text is taken as COMn, a number or a device path (which gets a number as
// an adapter does) or a serial device server's address, tcp://HOST:PORT or
// rfc2217://HOST:PORT (which gets a number the same way, its override link naming the
// address); text that names no port is refused with a message, never ignored.
// The speed list offers 1200 to 9600 baud; a stored speed it does not offer is reported.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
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
    // Reads the choices back into the members. A list left without a choice (nothing
    // matched at the start and nothing typed) leaves its member as it was. False, after a
    // message and with the focus on the field, when typed text names no port or speed of
    // the lists or the chosen adapter cannot be given a number.
    bool ReadBack();

    QComboBox* PortList() const { return mPortList; }
    QComboBox* SpeedList() const { return mSpeedList; }
    QLabel* DeviceLabel() const { return mDeviceLabel; }
    QLabel* SpeedNote() const { return mSpeedNote; }
    QPushButton* RemoveButton() const { return mRemoveButton; }

    std::int32_t mSpeed = 0;
    std::int32_t mPort = 0;

private:
    void FillPortList(int selectPort);
    void ShowDevice();
    void OnRemove();
    bool ReadPort();
    bool ReadNetworkPort(const std::string& typed);
    bool ReadSpeed();

    QComboBox* mPortList = nullptr;
    QComboBox* mSpeedList = nullptr;
    QLabel* mDeviceLabel = nullptr;
    QLabel* mSpeedNote = nullptr;
    QPushButton* mRemoveButton = nullptr;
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

} // namespace quentaro
