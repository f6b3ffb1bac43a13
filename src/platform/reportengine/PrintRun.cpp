/*
 * Drives a job's print run from start to output. StartRun builds a PrintRun and stores it in
 * job.run only once it is complete. The run holds the page spool, the pager that fills it and an
 * optional progress box. When the mode leaves the output open, it also holds a recorder and a
 * spool of table rows. While records print, KeepRecordRows and YieldDuringRun work on that run.
 * EndRun finishes the pager, picks the target and then keeps the spool for the preview, prints the
 * chosen pages or hands them to an export format. The run is released afterwards unless a preview
 * still needs it.
 */
#include "platform/reportengine/PrintRun.h"

#include "platform/reportengine/ExportOutput.h"
#include "platform/reportengine/PrinterOutput.h"
#include "platform/reportengine/ReportEngine.h"
#include "platform/reportengine/ReportJob.h"
#include "platform/runtime/ProgramThreads.h"
#include "platform/runtime/ProgramWindow.h"
#include "platform/runtime/ShellOpen.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPrinter>

namespace jornix {

using namespace ReportResult;

namespace {

// Fewest milliseconds between two yields, so the box paints and other threads get a turn without a
// yield on every record or page.
constexpr int YieldIntervalMs = 20;

} // namespace

// Turns the dialog's 1-based range into 0-based spool indexes, clamped to the spool. With 12
// pages, fromPage 0 and toPage 5 give indexes 0 to 4, and toPage 0 or 20 runs to index 11. A
// reversed range or one past the end gives an empty list.
QList<int> PrintRun::Pages() const
{
    const int count = spool.PageCount();
    const int first = std::max(fromPage, 1);
    const int last = toPage > 0 ? std::min(toPage, count) : count;
    QList<int> pages;
    for (int page = first; page <= last; ++page)
        pages << page - 1;
    return pages;
}

// Under PrintToChoice, the option string names the target, trimmed and upper-cased, and an empty
// one falls back to the preview. Otherwise the preview flag wins, so a mode with both the printer
// and preview flags previews.
QString RunTarget(const ReportJob& job)
{
    if (job.mode & PrintMode::PrintToChoice) {
        const QString target =
            job.printOptionStrings.value(ReportOptionString::PrintTarget).trimmed().toUpper();
        return target.isEmpty() ? PrintTarget::Preview : target;
    }
    return (job.mode & PrintMode::PrintToPreview) ? PrintTarget::Preview : PrintTarget::Printer;
}

// A failure returns before job.run is set, so the half-built run is released with its local
// pointer.
bool StartRun(ReportJob& job, QString& error)
{
    auto run = std::make_shared<PrintRun>();
    if (!run->spool.IsOpen()) {
        error = run->spool.Error();
        return false;
    }
    // The cover page prints unless the PrintCoverPage option is set to 0; an unset option counts
    // as 1.
    run->pager = std::make_unique<Pager>(job, job.layout, QFileInfo(job.layoutPath).absolutePath(),
                                         run->spool, job.options.value(ReportOption::PrintCoverPage, 1) != 0);
    if (job.boxType != 0) {
        // Cancelling from the box only sets job.cancelled. PrintingJob then answers Cancelled, the
        // progress callback stops the output and EndRun writes nothing.
        run->box = std::make_unique<ProgressBox>(job.boxTitle, [&job] { job.cancelled = true; });
        run->box->SetProgress(QStringLiteral("Printing..."), 0);
        PlaceOverOwner(run->box.get());
        run->box->show();
    }
    // A start that leaves the output open may end in an export that writes the records as a table.
    if (job.mode & PrintMode::PrintToChoice) {
        // The row spool takes its columns from the recorder, so both must exist together;
        // KeepRecordRows drops them together too.
        run->recorder = std::make_unique<RowRecorder>(job.layout);
        run->rows = std::make_unique<RowSpool>(run->recorder->Columns());
        if (!run->rows->IsOpen()) {
            error = run->rows->Error();
            return false;
        }
    }
    // Starting the timer here makes the first yield wait a full interval after the start.
    run->sinceYield.start();
    job.run = std::move(run);
    return true;
}

// The record is filed under at least page 1, since the pager may not have made a page yet. Once a
// record fails, the recorder and rows are both gone, so later calls return at once and an export
// sees no row spool.
void KeepRecordRows(ReportJob& job)
{
    if (!job.run || !job.run->recorder)
        return;
    if (!job.run->recorder->Record(job, std::max(job.run->pager->PagesMade(), 1), *job.run->rows)) {
        job.run->recorder.reset();
        job.run->rows.reset();
    }
}

void YieldDuringRun(ReportJob& job)
{
    // A thread inside a write transaction may not give way; its run goes on without.
    if (!job.run || job.run->sinceYield.elapsed() < YieldIntervalMs || YieldsHeld())
        return;
    // YieldNow lets other work run, which may end the run (LlPreviewDeleteFilesA resets job.run),
    // so job.run is checked again before the timer restarts.
    YieldNow();
    if (job.run)
        job.run->sinceYield.restart();
}

QString RunTitle(const ReportJob& job)
{
    return job.layout.description.isEmpty() ? job.boxTitle : job.layout.description;
}

// Builds a fresh high-resolution printer from the job's settings on every call, with the layout's
// paper as the fallback size, so each print from the preview starts clean. `file` is set whenever
// the output is PDF, even when printing failed.
bool PrintRunPages(const ReportJob& job, PageSpool& spool, const QList<int>& pages,
                   const std::function<bool(int done)>& progress, QString& file, QString& error)
{
    QPrinter printer(QPrinter::HighResolution);
    ConfigurePrinter(printer, job.printer, QSizeF(job.layout.paper.width, job.layout.paper.height));
    printer.setDocName(RunTitle(job));
    printer.setCreator(QCoreApplication::applicationName());
    const bool printed = PrintPages(printer, spool, pages, progress, error);
    if (printer.outputFormat() == QPrinter::PdfFormat)
        file = printer.outputFileName();
    return printed;
}

int EndRun(ReportJob& job, QString& error)
{
    // A local shared pointer keeps the run alive through this function even if job.run is reset or
    // replaced while the progress callback yields.
    const std::shared_ptr<PrintRun> run = job.run;
    if (!run)
        return Ok;
    // Finish runs before the cancel check, so the last page is closed in every case.
    const bool kept = run->pager->Finish();
    // Every exit passes through here: the box closes, and job.run is dropped unless its pages stay
    // for the preview. It is dropped only while job.run is still this run, so a run started
    // meanwhile survives.
    const auto finished = [&job, &run](int result) {
        run->box.reset();
        if (!run->previewReady && job.run == run)
            job.run.reset(); // removes the page file and its folder
        return result;
    };
    if (job.cancelled)
        return finished(Ok);
    if (!kept) {
        error = run->pager->Error();
        return finished(OutputFailed);
    }
    const QList<int> pages = run->Pages();
    // A page range that selects nothing ends Ok with nothing written.
    if (pages.isEmpty())
        return finished(Ok);

    const QString target = RunTarget(job);
    if (target == PrintTarget::Preview) {
        // This keeps job.run in finished, so LlPreviewDisplayA can show the spool later.
        run->previewReady = true;
        return finished(Ok);
    }
    // Reports a percent of the selected pages (3 of 12 done gives 25) and yields. It answers false
    // once the job is cancelled, which stops the output.
    const auto progress = [&job, &run, &pages](int done) {
        if (run->box)
            run->box->SetProgress(job.boxText.isEmpty() ? QStringLiteral("Printing...") : job.boxText,
                                  done * 100 / int(pages.size()));
        YieldDuringRun(job);
        return !job.cancelled;
    };
    bool written = false;
    QString file;
    const ExportFormat* format = nullptr;
    // The count before the output shows whether an export added files; the first new one is the
    // file to show.
    const qsizetype before = job.filesWritten.size();
    if (target == PrintTarget::Printer) {
        written = PrintRunPages(job, run->spool, pages, progress, file, error);
        if (written && !file.isEmpty())
            job.filesWritten << file;
    } else if ((format = FindExportFormat(target))) {
        const ExportSource source{job, run->spool, pages, run->rows.get(), RunTitle(job), progress};
        written = RunExport(*format, job, source, error);
    } else {
        error = QStringLiteral("the export format \"%1\" is not available").arg(target);
        return finished(BadParameter);
    }
    // A run cancelled during output ends Ok, even though part of it may have been written.
    if (job.cancelled)
        return finished(Ok);
    if (!written)
        return finished(OutputFailed);
    // Only an export that added at least one file, and whose settings ask for it, opens the
    // result.
    const bool show = format && job.filesWritten.size() > before && ShowExportResult(job, *format);
    // The box is closed and the run released before the file is opened.
    finished(Ok);
    if (show)
        ShellOpen(nullptr, job.filesWritten.at(before));
    return Ok;
}

} // namespace jornix
