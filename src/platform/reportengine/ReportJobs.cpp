/*
 * Implements the engine's calls over a table of jobs keyed by integer handles. Each call finds its
 * job through WithJob or PrintingJob and does its work. It then passes its result through Traced,
 * which logs the call when debugging is on and clears the reason that Refused kept for the log. A
 * job is set up, started by LlPrintWithBoxStartA, fed records by LlPrint or LlPrintFields and
 * ended by LlPrintEnd, which writes the output. A previewed run stays in the job for
 * LlPreviewDisplayA until LlPreviewDeleteFilesA or closing drops it. Calls that wait on a dialog
 * look the job up again afterwards, since it may have been closed meanwhile.
 */
#include "platform/reportengine/ReportJobs.h"

#include "platform/reportengine/LayoutDesigner.h"
#include "platform/reportengine/LayoutFile.h"
#include "platform/reportengine/PreviewWindow.h"
#include "platform/reportengine/PrinterOutput.h"
#include "platform/reportengine/PrintOptionsDialog.h"
#include "platform/reportengine/PrintRun.h"
#include "platform/runtime/MessageBox.h"
#include "platform/runtime/ProgramWindow.h"

#include <QDebug>
#include <QFileInfo>

namespace jornix {

using namespace ReportResult;

namespace {

// Any value from Label to Card is accepted, which relies on those enumerators forming a contiguous
// range.
std::optional<ProjectType> ProjectTypeOf(int type)
{
    if (type >= int(ProjectType::Label) && type <= int(ProjectType::Card))
        return ProjectType(type);
    return std::nullopt;
}

// Used only in the wrong-project message; a value outside the switch gives an empty name.
const char* ProjectName(ProjectType type)
{
    switch (type) {
    case ProjectType::Label:
        return "label";
    case ProjectType::List:
        return "list";
    case ProjectType::Card:
        return "card";
    }
    return "";
}

// Copies is at least 1. The page range comes from the run when there is one, and is otherwise 0 to
// 0, meaning all pages.
PrintChoices ChoicesOf(const ReportJob& job)
{
    PrintChoices choices;
    choices.printer = job.printer.Value(PrinterKey::Printer);
    choices.copies = std::max(job.printer.Value(PrinterKey::Copies).toInt(), 1);
    if (job.run) {
        choices.fromPage = job.run->fromPage;
        choices.toPage = job.run->toPage;
    }
    choices.target = job.printOptionStrings.value(ReportOptionString::PrintTarget).trimmed().toUpper();
    return choices;
}

// The target is written only when the dialog offered it, so printing from the preview leaves the
// run's output choice as it was.
void TakeChoices(ReportJob& job, const PrintChoices& choices, bool withOutput)
{
    job.printer.SetValue(PrinterKey::Printer, choices.printer);
    job.printer.SetValue(PrinterKey::Copies, QString::number(choices.copies));
    if (job.run) {
        job.run->fromPage = choices.fromPage;
        job.run->toPage = choices.toPage;
    }
    if (withOutput)
        job.printOptionStrings[ReportOptionString::PrintTarget] = choices.target;
}

// Print in the preview: the print-options dialog without the output choice, then the printer.
void PrintFromPreview(ReportJob& job, PrintRun& run)
{
    // False hides the output choice; the pages then go to the printer whatever the run's target
    // was. No caller receives a result here, so a failure is shown in a message box.
    PrintOptionsDialog dialog(RunTitle(job), false);
    dialog.SetChoices(ChoicesOf(job));
    if (RunThreadModal(dialog) != QDialog::Accepted)
        return;
    TakeChoices(job, dialog.Choices(), false);
    QString file, error;
    if (!PrintRunPages(job, run.spool, run.Pages(), {}, file, error))
        ShowMessageBox(MessageButton::Ok, MessageIcon::Exclamation, QStringLiteral("Print"),
                       QStringLiteral("The report cannot be printed: %1.").arg(error));
}

// An extension is appended after a dot to a file name, so an empty one, or one holding '/' or '.',
// would name another folder or a different file. "lst" passes and "x.y" is refused.
bool UsableExtension(const QString& extension)
{
    return !extension.isEmpty() && !extension.contains(QLatin1Char('/')) &&
           !extension.contains(QLatin1Char('.'));
}

} // namespace

// The reason is added only to negative results. It is cleared on every call, logged or not, so a
// later call never shows an old reason.
template <class... Arguments>
int ReportJobs::Traced(int result, const char* call, const Arguments&... arguments)
{
    if (debug_) {
        QString line = QStringLiteral("report engine: ") + CallText(call, arguments...) +
                       QStringLiteral(" = ") + QString::number(result);
        if (result < 0 && !lastReason_.isEmpty())
            line += QStringLiteral(" (") + lastReason_ + QLatin1Char(')');
        qInfo().noquote() << line;
    }
    lastReason_.clear();
    return result;
}

// The reason goes on the job for LlGetOptionStringA's LastError, and into lastReason_ for the
// trace line. A missing job has no place to keep it.
int ReportJobs::Refused(ReportJob* job, int result, const QString& reason)
{
    if (job)
        job->lastError = reason;
    lastReason_ = reason;
    return result;
}

template <class Work> int ReportJobs::WithJob(int job, Work&& work)
{
    ReportJob* found = Job(job);
    return found ? work(*found) : Refused(nullptr, BadJob, QStringLiteral("no open job has this handle"));
}

// `found` is set whenever the job exists, even on a NotPrinting or Cancelled answer.
// LlPrintSetBoxTextA and LlPrintEnd rely on this to act on a cancelled job.
int ReportJobs::PrintingJob(int job, ReportJob*& found, bool listOnly)
{
    found = Job(job);
    if (!found)
        return Refused(nullptr, BadJob, QStringLiteral("no open job has this handle"));
    if (found->stage != JobStage::Printing)
        return Refused(found, NotPrinting, QStringLiteral("the job is not printing"));
    if (listOnly && found->projectType != ProjectType::List)
        return Refused(found, NotPrinting, QStringLiteral("the call serves list projects only"));
    // Cancellation is checked last, so a cancelled job that is not printing still answers
    // NotPrinting.
    if (found->cancelled)
        return Cancelled;
    return Ok;
}

ReportJob* ReportJobs::Job(int job)
{
    const auto found = jobs_.find(job);
    return found == jobs_.end() ? nullptr : found->second.get();
}

const ReportJob* ReportJobs::Job(int job) const
{
    const auto found = jobs_.find(job);
    return found == jobs_.end() ? nullptr : found->second.get();
}

// An unknown handle is ignored.
void ReportJobs::Cancel(int job)
{
    if (ReportJob* found = Job(job))
        found->cancelled = true;
}

// --- set-up

int ReportJobs::LlJobOpen(int language)
{
    int result = NoMoreJobs;
    if (OpenJobs() >= MaxJobs) {
        Refused(nullptr, result, QStringLiteral("%1 jobs are open").arg(MaxJobs));
    } else {
        auto job = std::make_unique<ReportJob>();
        // `result` becomes the new handle. Each open takes the next counter value, so a closed
        // job's handle is not handed out again.
        job->handle = result = ++lastHandle_;
        job->language = language;
        job->thread = CurrentThread();
        jobs_.emplace(result, std::move(job));
    }
    return Traced(result, "LlJobOpen", language);
}

int ReportJobs::LlJobClose(int job)
{
    const int result = WithJob(job, [&](ReportJob&) -> int {
        // Erasing destroys the job and its run. That is safe here because the lambda's reference
        // is not used again.
        jobs_.erase(job);
        return Ok;
    });
    return Traced(result, "LlJobClose", job);
}

int ReportJobs::LlSetDebug(int flag)
{
    debug_ = flag != 0;
    return Traced(Ok, "LlSetDebug", flag);
}

int ReportJobs::LlSetOption(int job, int option, qint64 value)
{
    const int result = WithJob(job, [&](ReportJob& found) -> int {
        // Any option number is accepted and stored as given.
        found.options[option] = value;
        return Ok;
    });
    return Traced(result, "LlSetOption", job, option, value);
}

int ReportJobs::LlSetOptionStringA(int job, int option, const QString& value)
{
    const int result = WithJob(job, [&](ReportJob& found) -> int {
        // The list of files written is filled by EndRun, so it can only be read.
        if (option == ReportOptionString::FilesWritten)
            return Refused(&found, BadParameter, QStringLiteral("the list of files written is the engine's"));
        found.optionStrings[option] = value;
        return Ok;
    });
    return Traced(result, "LlSetOptionStringA", job, option, value);
}

int ReportJobs::LlGetOptionStringA(int job, int option, QString& buffer, int bufferSize)
{
    const int result = WithJob(job, [&](ReportJob& found) -> int {
        // The answer is handed back whole; the buffer size only has to be positive.
        if (bufferSize <= 0)
            return Refused(&found, BadParameter, QStringLiteral("the buffer has no room"));
        // Files written are joined with ';'. LastError is the latest reason Refused stored on this
        // job, and any other option is the string last set, or empty.
        buffer = option == ReportOptionString::FilesWritten ? found.filesWritten.join(QLatin1Char(';'))
                 : option == ReportOptionString::LastError  ? found.lastError
                                                            : found.optionStrings.value(option);
        return Ok;
    });
    return Traced(result, "LlGetOptionStringA", job, option, buffer, bufferSize);
}

int ReportJobs::LlSetFileExtensionsA(int job, int projectType, const QString& layoutExtension,
                                     const QString& printerExtension, const QString& sketchExtension)
{
    const int result = WithJob(job, [&](ReportJob& found) -> int {
        if (!ProjectTypeOf(projectType))
            return Refused(&found, BadParameter, QStringLiteral("no such project type"));
        if (!UsableExtension(layoutExtension) || !UsableExtension(printerExtension) ||
            !UsableExtension(sketchExtension))
            return Refused(&found, BadParameter,
                           QStringLiteral("an extension is empty or holds \".\" or \"/\""));
        // The three extensions of a project type are replaced together.
        found.extensions[projectType] = {layoutExtension, printerExtension, sketchExtension};
        return Ok;
    });
    return Traced(result, "LlSetFileExtensionsA", job, projectType, layoutExtension, printerExtension,
                  sketchExtension);
}

int ReportJobs::LlSetDlgboxMode(int mode)
{
    dialogMode_ = mode;
    return Traced(Ok, "LlSetDlgboxMode", mode);
}

// --- items

int ReportJobs::LlDefineVariableStart(int job)
{
    // Starting a definition clears every variable and its place in the order, so each record
    // declares its variables afresh.
    const int result = WithJob(job, [](ReportJob& found) -> int {
        found.variables.Clear();
        return Ok;
    });
    return Traced(result, "LlDefineVariableStart", job);
}

int ReportJobs::LlDefineFieldStart(int job)
{
    const int result = WithJob(job, [](ReportJob& found) -> int {
        found.fields.Clear();
        return Ok;
    });
    return Traced(result, "LlDefineFieldStart", job);
}

int ReportJobs::LlDefineVariableExtA(int job, const QString& name, const QString& value, quint32 type,
                                     int parameter)
{
    const int result = WithJob(job, [&](ReportJob& found) -> int {
        QString error;
        // A refused declaration leaves the items as they were and keeps the message as the job's
        // last error.
        return found.variables.Declare(name, value, type, &error) ? Ok : Refused(&found, BadParameter, error);
    });
    return Traced(result, "LlDefineVariableExtA", job, name, value, type, parameter);
}

int ReportJobs::LlDefineFieldExtA(int job, const QString& name, const QString& value, quint32 type,
                                  int parameter)
{
    const int result = WithJob(job, [&](ReportJob& found) -> int {
        QString error;
        return found.fields.Declare(name, value, type, &error) ? Ok : Refused(&found, BadParameter, error);
    });
    return Traced(result, "LlDefineFieldExtA", job, name, value, type, parameter);
}

// --- design

int ReportJobs::LlDesignerProhibitAction(int job, int action)
{
    const int result = WithJob(job, [&](ReportJob& found) -> int {
        found.prohibitedActions.insert(action);
        return Ok;
    });
    return Traced(result, "LlDesignerProhibitAction", job, action);
}

int ReportJobs::LlDefineLayoutA(int job, QWidget* window, const QString& title, int projectType,
                                const QString& layoutFile)
{
    const int result = WithJob(job, [&](ReportJob& found) -> int {
        if (!ProjectTypeOf(projectType))
            return Refused(&found, BadParameter, QStringLiteral("no such project type"));
        if (found.stage == JobStage::Printing)
            return Refused(&found, AlreadyPrinting, QStringLiteral("the job is printing"));
        // Refused when CurrentThread gives no program thread.
        if (!CurrentThread())
            return Refused(&found, BadParameter, QStringLiteral("the designer runs on a program thread"));
        // The designer keeps a copy of the job: another thread may close the job itself meanwhile.
        const ProjectType type = ProjectType(projectType);
        return RunLayoutDesigner(*this, found, title, type, found.LayoutPath(type, layoutFile));
    });
    return Traced(result, "LlDefineLayoutA", job, window, title, projectType, layoutFile);
}

// --- print

int ReportJobs::LlSetPrinterToDefaultA(int job, int projectType, const QString& layoutFile)
{
    const int result = WithJob(job, [&](ReportJob& found) -> int {
        const auto type = ProjectTypeOf(projectType);
        if (!type)
            return Refused(&found, BadParameter, QStringLiteral("no such project type"));
        // Unreadable settings are no reason to refuse the run: the default printer serves instead.
        QString error;
        // A failed read leaves its message as the last error but still answers Ok.
        if (!found.printer.Read(found.PrinterSettingsPath(*type, layoutFile), error))
            found.lastError = error;
        return Ok;
    });
    return Traced(result, "LlSetPrinterToDefaultA", job, projectType, layoutFile);
}

int ReportJobs::LlPrintWithBoxStartA(int job, int projectType, const QString& layoutFile, int mode,
                                     int boxType, QWidget* window, const QString& boxTitle)
{
    const int result = WithJob(job, [&](ReportJob& found) -> int {
        const auto type = ProjectTypeOf(projectType);
        if (!type)
            return Refused(&found, BadParameter, QStringLiteral("no such project type"));
        // The mode must name at least one output.
        if (!(mode & (PrintMode::PrintToPrinter | PrintMode::PrintToPreview | PrintMode::PrintToChoice)))
            return Refused(&found, BadParameter, QStringLiteral("the mode names no output"));
        if (found.stage == JobStage::Printing)
            return Refused(&found, AlreadyPrinting, QStringLiteral("the job is printing"));
        const QString path = found.LayoutPath(*type, layoutFile);
        // Every check comes before any state changes, so a refused start leaves the job as it was.
        if (!QFileInfo::exists(path))
            return Refused(&found, LayoutMissing,
                           QStringLiteral("the report layout \"%1\" does not exist").arg(path));
        ReportLayout layout;
        QString error;
        if (!ReadLayoutFile(path, layout, error))
            return Refused(&found, LayoutUnreadable, error);
        if (layout.projectType != *type)
            return Refused(&found, WrongProjectType,
                           QStringLiteral("the report layout \"%1\" is a %2 layout, not a %3 layout")
                               .arg(path, QLatin1String(ProjectName(layout.projectType)),
                                    QLatin1String(ProjectName(*type))));
        // Resets the job's printing state for the new run. Resetting run releases a run kept for
        // an earlier preview before the new one is built.
        found.stage = JobStage::Printing;
        found.projectType = *type;
        found.mode = mode;
        found.boxType = boxType;
        found.boxTitle = boxTitle;
        found.boxText.clear();
        found.boxPercent = 0;
        found.layoutPath = path;
        found.layout = std::move(layout);
        found.cancelled = false;
        found.pagesBegun = 0;
        found.recordsPrinted = 0;
        found.filesWritten.clear();
        found.run.reset();
        // On failure the job returns to set-up so that it can be started again.
        if (!StartRun(found, error)) {
            found.stage = JobStage::SetUp;
            return Refused(&found, OutputFailed, error);
        }
        return Ok;
    });
    return Traced(result, "LlPrintWithBoxStartA", job, projectType, layoutFile, mode, boxType, window,
                  boxTitle);
}

int ReportJobs::LlPrintSetOptionStringA(int job, int option, const QString& value)
{
    const int result = WithJob(job, [&](ReportJob& found) -> int {
        found.printOptionStrings[option] = value;
        return Ok;
    });
    return Traced(result, "LlPrintSetOptionStringA", job, option, value);
}

int ReportJobs::LlPrintOptionsDialogA(int job, QWidget* window, const QString& text)
{
    ReportJob* found = nullptr;
    int result = PrintingJob(job, found, false);
    // Refused when CurrentThread gives no program thread, since the dialog needs one to wait on.
    if (result == Ok && CurrentThread() == 0)
        result = Refused(found, BadParameter, QStringLiteral("the dialog needs a program thread to wait on"));
    if (result == Ok) {
        // The output is offered after a start that leaves it to the user and names a target.
        const bool withOutput = (found->mode & PrintMode::PrintToChoice) &&
                                !found->printOptionStrings.value(ReportOptionString::PrintTarget).isEmpty();
        PrintOptionsDialog dialog(text, withOutput);
        dialog.SetChoices(ChoicesOf(*found));
        // The progress box is hidden while the dialog is open and shown again only when it is
        // accepted.
        ProgressBox* box = found->run ? found->run->box.get() : nullptr;
        if (box)
            box->hide();
        const int answer = RunThreadModal(dialog);
        found = Job(job); // the job may not outlive the wait
        if (!found) {
            result = BadJob;
        } else if (answer != QDialog::Accepted) {
            found->cancelled = true; // nothing prints
            result = Cancelled;
        } else {
            TakeChoices(*found, dialog.Choices(), withOutput);
            if (found->run && found->run->box)
                found->run->box->show();
        }
    }
    return Traced(result, "LlPrintOptionsDialogA", job, window, text);
}

int ReportJobs::LlPrint(int job)
{
    ReportJob* found = nullptr;
    int result = PrintingJob(job, found, false);
    if (result == Ok) {
        // For list projects each call begins a page and counts it whatever the answer. For other
        // projects each successful call is one record, which is counted and kept as table rows.
        result = found->run->pager->Print();
        if (found->projectType == ProjectType::List) {
            ++found->pagesBegun;
        } else if (result == Ok) {
            ++found->recordsPrinted;
            KeepRecordRows(*found);
        }
    }
    return Traced(result, "LlPrint", job);
}

int ReportJobs::LlPrintFields(int job)
{
    ReportJob* found = nullptr;
    // A list project only; the record counts only when the pager answers Ok.
    int result = PrintingJob(job, found, true);
    if (result == Ok)
        result = found->run->pager->PrintFields();
    if (result == Ok) {
        ++found->recordsPrinted;
        KeepRecordRows(*found);
    }
    return Traced(result, "LlPrintFields", job);
}

int ReportJobs::LlPrintSetBoxTextA(int job, const QString& text, int percent)
{
    ReportJob* found = nullptr;
    int result = PrintingJob(job, found, false);
    // A cancelled job still takes the text and percent, but it does not yield.
    if (result == Ok || result == Cancelled) {
        found->boxText = text;
        found->boxPercent = qBound(0, percent, 100);
        if (found->run && found->run->box)
            found->run->box->SetProgress(text, found->boxPercent);
    }
    if (result == Ok) {
        // The yield may close or cancel the job, so it is looked up again and a cancel made during
        // the yield answers Cancelled.
        YieldDuringRun(*found);
        found = Job(job);
        result = !found ? BadJob : found->cancelled ? Cancelled : Ok;
    }
    return Traced(result, "LlPrintSetBoxTextA", job, text, percent);
}

int ReportJobs::LlPrintFieldsEnd(int job)
{
    ReportJob* found = nullptr;
    // Only a printing list job reaches the pager's PrintFieldsEnd.
    int result = PrintingJob(job, found, true);
    if (result == Ok)
        result = found->run->pager->PrintFieldsEnd();
    return Traced(result, "LlPrintFieldsEnd", job);
}

int ReportJobs::LlPrintEnd(int job, int flags)
{
    ReportJob* found = nullptr;
    int result = PrintingJob(job, found, false);
    if (result == Ok || result == Cancelled) {
        // The stage is Ended before EndRun, so a cancelled or failed end still leaves the job not
        // printing. A cancelled run gets Ok from EndRun in place of Cancelled.
        found->stage = JobStage::Ended;
        QString error;
        result = EndRun(*found, error);
        // Only a failed end stores its reason on the job.
        if (result != Ok)
            Refused(found, result, error);
    }
    return Traced(result, "LlPrintEnd", job, flags);
}

int ReportJobs::LlPreviewDisplayA(int job, const QString& layoutFile, const QString& previewFolder,
                                  QWidget* window)
{
    const int result = WithJob(job, [&](ReportJob& found) -> int {
        // The local pointer keeps the spool alive while the preview window waits, even if job.run
        // is reset meanwhile.
        const std::shared_ptr<PrintRun> run = found.run;
        if (!run || !run->previewReady)
            return Refused(&found, NotPrinting, QStringLiteral("the job has no pages to preview"));
        if (CurrentThread() == 0)
            return Refused(&found, BadParameter,
                           QStringLiteral("the preview needs a program thread to wait on"));
        // The window runs thread-modal: this thread waits, the other threads' windows stay usable.
        PreviewWindow preview(run->spool, found.boxTitle.isEmpty()
                                              ? QStringLiteral("Preview")
                                              : found.boxTitle + QStringLiteral(" - Preview"));
        // Each print request opens the options dialog and prints, then shows the preview again;
        // any other answer ends the preview.
        while (RunThreadModal(preview) == PreviewWindow::PrintRequested)
            PrintFromPreview(found, *run);
        return Ok;
    });
    return Traced(result, "LlPreviewDisplayA", job, layoutFile, previewFolder, window);
}

int ReportJobs::LlPreviewDeleteFilesA(int job, const QString& layoutFile, const QString& previewFolder)
{
    const int result = WithJob(job, [](ReportJob& found) -> int {
        // Works on any open job, with or without a run, and always answers Ok.
        found.run.reset(); // the page file and its folder go with the run
        return Ok;
    });
    return Traced(result, "LlPreviewDeleteFilesA", job, layoutFile, previewFolder);
}

int ReportJobs::LlXSetParameterA(int job, int extensionType, const QString& format, const QString& key,
                                 const QString& value)
{
    const int result = WithJob(job, [&](ReportJob& found) -> int {
        // All formats share one map, keyed by the format and the key joined with '/'.
        found.exportParameters[format + QLatin1Char('/') + key] = value;
        return Ok;
    });
    return Traced(result, "LlXSetParameterA", job, extensionType, format, key, value);
}

} // namespace jornix
