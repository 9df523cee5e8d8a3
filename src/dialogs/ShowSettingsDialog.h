// Show Settings: the settings report of the open file, shown read-only with 11-point text
// and tab stops at a quarter inch and two inches, copied whole to the clipboard, or printed
// on the default printer without a print dialog, looking the same on paper.
#pragma once

#include "model/SettingsImage.h"

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QPagedPaintDevice;
class QPushButton;
class QTextDocument;
class QTextEdit;

namespace quentaro {

namespace show_id {
inline constexpr int kReport = 1353;
inline constexpr int kPrint = 1354;
inline constexpr int kCopy = 1355;
inline constexpr int kCancel = 2;
} // namespace show_id

inline constexpr const char* kShowSettingsCaption = "Show Settings";
inline constexpr const char* kNoPrinterText =
    "No printer is selected.\nPlease select a default printer.";
// The foot of the window and the status bar say the same, with the way to set one.
inline constexpr const char* kNoPrinterStatus =
    "No printer is selected: set a default printer with lpoptions -d NAME or the desktop's "
    "printer settings";
inline constexpr const char* kCantPrintText = "Couldn't print document.";
inline constexpr const char* kNewPageErrorText = "Error starting new page!";
inline constexpr const char* kPrintErrorStatus = "Error printing on %1";
inline constexpr const char* kPrintedStatus = "Printed on %1";
inline constexpr const char* kPrintGeneralErrorText =
    "There was a general printing error (%1), please check printer is working properly, "
    "connected, on line etc.";
inline constexpr const char* kCopiedStatus = "Copied to clipboard";

inline constexpr double kReportPointSize = 11.0;
inline constexpr double kFirstTabInches = 0.25;
inline constexpr double kSecondTabInches = 2.0;

// 11-point text and the two tab stops on every paragraph, whatever device the document is
// laid out for.
void FormatReportDocument(QTextDocument& document);
// The unit of tab positions: pixels of the screen's logical resolution, per inch.
double TabUnitsPerInch();

class CShowSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // The report of `image` (a file of `configVersion`, headed by `documentName`).
    CShowSettingsDialog(SettingsImage& image, std::uint8_t configVersion, std::string documentName,
                        QWidget* parent = nullptr);

    // Writes the report, loads it and removes its file. False when it could not be made or
    // read (the user has been told); the dialog is then not to be run.
    bool LoadReport();
    // Shows `text` instead of the report, under its own caption (the differences of
    // Compare With Ovrin); Copy and Print take it as they take the report.
    void ShowText(const QString& caption, const QString& text);
    // True when the report found the random weekly times switched on but missing (the
    // user was told): the RWT page's mode must go Off.
    bool RandomTimesOff() const { return mRandomTimesOff; }

    QTextEdit* ReportView() const { return mReport; }
    // What the last Copy or Print came to, as the main window's status bar says it.
    QString ResultText() const;
    void OnCopy();
    void OnPrint();

private:
    // Puts the text into the main window's status bar and into the dialog's own result line.
    void ShowResult(const QString& text);

    SettingsImage& mImage;
    std::uint8_t mConfigVersion;
    std::string mDocumentName;
    bool mRandomTimesOff = false;
    QTextEdit* mReport = nullptr;
    QLabel* mResultLine = nullptr;
    QPushButton* mPrintButton = nullptr;
    QPushButton* mCopyButton = nullptr;
    QPushButton* mCancelButton = nullptr;
};

} // namespace quentaro
