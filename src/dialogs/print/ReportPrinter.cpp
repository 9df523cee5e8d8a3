// The printing module: the report on the default printer, without a print dialog, looking
// as it does on the screen. Qt only; the editor shows what came of it.
#include "dialogs/ReportPrinting.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <memory>

using quentaro::PrintOutcome;

extern "C" __attribute__((visibility("default"))) void
QuentaroPrintReport(const QTextDocument& report, const QString& documentName,
                    quentaro::ReportFormatter format, PrintOutcome& outcome) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        outcome.kind = PrintOutcome::Kind::NoPrinter;
        return;
    }
    outcome.printerName = info.printerName();
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(documentName);
    printer.setFullPage(false);

    // The text laid out again for the printer: same size and tab stops, pages filled to the
    // printable area, no header or footer.
    std::unique_ptr<QTextDocument> document(report.clone());
    document->documentLayout()->setPaintDevice(&printer);
    document->setDocumentMargin(0);
    format(*document);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    document->setPageSize(page.size());

    QPainter painter;
    if (!painter.begin(&printer)) {
        outcome.kind = PrintOutcome::Kind::CouldNotStart;
        return;
    }
    bool pageError = false;
    const int pages = document->pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !printer.newPage()) {
            pageError = true;
            break;
        }
        painter.save();
        const QRectF band(0, i * page.height(), page.width(), page.height());
        painter.translate(0, -band.top());
        painter.setClipRect(band);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = band;
        document->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    const bool error = !painter.end() || printer.printerState() == QPrinter::Error;
    if (pageError)
        outcome.kind = PrintOutcome::Kind::NewPageFailed;
    else if (error)
        outcome.kind = PrintOutcome::Kind::Failed;
    else
        outcome.kind = PrintOutcome::Kind::Printed;
}
