/*
 * Sets up a QPrinter from a job's printer settings and prints spooled pages on it.
 * ConfigurePrinter picks PDF output when the settings name a file, and otherwise the named printer
 * if it is installed, else the system default. Paper comes from the settings by Qt page-size key
 * or name, else from the layout's size in millimetres. PrintPages then opens a painter on the
 * configured printer, leaves the painting to PaintPages and aborts the job when that fails.
 */
#include "platform/reportengine/PrinterOutput.h"

#include "platform/reportengine/PagePainter.h"
#include "platform/reportengine/PageSpool.h"
#include "platform/reportengine/PrinterSettings.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace jornix {

namespace {

// Walks every Qt page-size id and matches the name against its key or its display name, ignoring
// case. An unknown or empty name gives an invalid size, which ConfigurePrinter replaces with the
// layout's paper.
QPageSize NamedPaper(const QString& name)
{
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const QPageSize size{QPageSize::PageSizeId(id)};
        if (size.key().compare(name, Qt::CaseInsensitive) == 0 ||
            size.name().compare(name, Qt::CaseInsensitive) == 0)
            return size;
    }
    return {};
}

} // namespace

void ConfigurePrinter(QPrinter& printer, const PrinterSettings& settings, const QSizeF& layoutPaper)
{
    const QString file = settings.Value(PrinterKey::File);
    if (!file.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    } else {
        const QString name = settings.Value(PrinterKey::Printer);
        const bool installed = !name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name);
        // A saved printer that is no longer installed falls back to the default, which is empty
        // when no printer exists; PrintPages refuses that case.
        printer.setPrinterName(installed ? name : QPrinterInfo::defaultPrinterName());
    }
    QPageSize paper = NamedPaper(settings.Value(PrinterKey::Paper));
    if (!paper.isValid())
        paper = QPageSize(layoutPaper, QPageSize::Millimeter);
    // Full-page mode with zero margins puts the page origin at the paper's corner, so spooled
    // pages are painted against the paper's edge rather than the printable area.
    printer.setFullPage(true);
    printer.setPageSize(paper);
    printer.setPageOrientation(
        settings.Value(PrinterKey::Orientation).compare(QLatin1String("Landscape"), Qt::CaseInsensitive) == 0
            ? QPageLayout::Landscape
            : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // A missing or non-numeric copy count reads as 0 and becomes 1; more than 999 becomes 999.
    printer.setCopyCount(std::clamp(settings.Value(PrinterKey::Copies).toInt(), 1, 999));
}

bool PrintPages(QPrinter& printer, PageSpool& spool, const QList<int>& pages,
                const std::function<bool(int done)>& progress, QString& error)
{
    // Without a print system Qt falls back to writing PDF, which needs a file: no file and no printer name
    // means there is no printer to print on.
    if (printer.outputFileName().isEmpty() && printer.printerName().isEmpty()) {
        error = QStringLiteral("no printer is installed");
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = QStringLiteral("the printer \"%1\" cannot be used").arg(printer.printerName());
        return false;
    }
    const bool printed = PaintPages(printer, painter, spool, pages, progress, error);
    // Aborting before the painter ends discards the partly painted job instead of sending it.
    if (!printed)
        printer.abort();
    painter.end();
    return printed;
}

} // namespace jornix
