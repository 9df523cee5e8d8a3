// Printing the report: the printing module (quentaro-print.so), loaded by the Show Settings
// dialog on its first Print, puts the report on the default printer and says what came of
// it; the dialog tells the user. The editor starts without the print libraries.
#pragma once

#include <QString>

class QTextDocument;

namespace quentaro {

struct PrintOutcome {
    enum class Kind {
        NoPrinter,     // no default printer
        CouldNotStart, // the print job could not be started
        NewPageFailed, // a page after the first could not be started
        Failed,        // the job did not end well
        Printed,
    };
    Kind kind = Kind::Failed;
    QString printerName; // the default printer's, once one was found
};

// Lays a copy of the report out for the device it is painted on (the printer).
using ReportFormatter = void (*)(QTextDocument& document);

// The printing module and its one export: prints a copy of `report` under the job name
// `documentName`, laid out for the printer by `format` (called once the copy is on the
// printer), filling the printable area page by page.
inline constexpr const char* kPrintModuleFile = "quentaro-print.so";
inline constexpr const char* kPrintReportFunction = "QuentaroPrintReport";
using PrintReportFunction = void (*)(const QTextDocument& report, const QString& documentName,
                                     ReportFormatter format, PrintOutcome& outcome);

} // namespace quentaro
