/*
 * Prints one report area's records through a chosen layout. PrintProcessRun opens the tables,
 * builds a filtered and sorted view of the area, and fetches the layout row. It then opens and
 * sets up an engine job, passes each record of the view to the engine, and ends the job. Log
 * events also go through a hidden rich-text document that turns each record's stored document into
 * plain text and, when the layout asks, into page pictures; every picture past the first prints as
 * a further copy of the record. A failure is shown once and marks the run cancelled and failed, so
 * End writes nothing, and the run's result is stored in GlobalResponseCode.
 */
#include "reports/PrintProcess.h"

#include "core/DataLayer.h"
#include "core/PreservedSettings.h"
#include "core/ProgramGlobals.h"
#include "core/SharedState.h"
#include "documents/TXEdit.h"
#include "platform/framework/FileManager.h"
#include "platform/framework/WindowController.h"
#include "platform/reportengine/ReportEngine.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/runtime/FolderFilePath.h"
#include "platform/runtime/MessageBox.h"
#include "platform/runtime/TrailingBlanks.h"
#include "platform/store/Table.h"
#include "platform/store/View.h"
#include "reports/ExportOutput.h"
#include "reports/ReportAreas.h"
#include "reports/ReportData.h"

#include <memory>

namespace jornix {

namespace {

using namespace ReportResult;

const QString SetupCaption = QStringLiteral("Error During Report Engine Setup");
const QString SetupText =
    QStringLiteral("There was in internal error that prevented report engine setup. Make sure "
                   "the Report Layout has been defined and try to print again.");
const QString PrintingCaption = QStringLiteral("Error During Printing");
const QString PrintingText =
    QStringLiteral("There was in internal error that prevented printing the report.");

// Project types that take the list and card paths in PrintRecord; any other type gets one LlPrint
// per record.
constexpr int ProjectList = 2;
constexpr int ProjectCard = 3;
// Pages one record may take before the run gives up on it: a record the engine can never place must not
// keep the run going for ever.
constexpr int MaxOverflowPages = 1000;
// Rows read from the view at a time; log events carry their documents.
constexpr int RowsPerRead = 500;
constexpr int DocumentRowsPerRead = 50;

// Print option values of the job's set-up, by option number.
const std::vector<std::pair<int, qint64>> PrintOptions{{10, 1}, {46, 0}, {20, 1},  {9, 0},  {21, 1},
                                                       {8, 1},  {32, 1}, {33, 1},  {40, 1}, {47, 0},
                                                       {3, 0},  {31, 0}, {83, 16}, {100, 1}};

// The tables a run opens, closed again in reverse order when it ends.
class OpenTables
{
public:
    // Stops at the first table that is missing or fails to open. Tables already opened were
    // recorded, so the destructor still closes them.
    bool Open()
    {
        for (FileManager* access : {AccessCON, AccessLOG, AccessLLA_, AccessLLL_, AccessMSC, AccessREM,
                                    AccessSCR, AccessSTK, AccessTSK}) {
            if (!access || access->Open() != 0)
                return false;
            opened_.push_back(access);
        }
        return true;
    }
    ~OpenTables()
    {
        for (auto access = opened_.rbegin(); access != opened_.rend(); ++access)
            (*access)->Close();
    }

private:
    std::vector<FileManager*> opened_;
};

class PrintProcessRun
{
public:
    // The integer flags count as set only when they equal exactly 1.
    PrintProcessRun(int area, qint32 layoutNumber, int sortOrder, int outputFormat, int openOutputFile,
                    int showPrintOptions, const QString& outputFile, const QString& filterDescription,
                    const QString& filter)
        : area_(area), layoutNumber_(layoutNumber), sortOrder_(sortOrder), outputFormat_(outputFormat),
          openOutputFile_(openOutputFile == 1), showPrintOptions_(showPrintOptions == 1),
          outputFile_(outputFile), filterDescription_(filterDescription), filter_(filter)
    {
    }
    ~PrintProcessRun()
    {
        // The page pictures go with the run, whichever way it ended.
        if (document_) {
            document_->DeleteMetafiles();
            document_->Kill();
        }
    }

    int Run();

private:
    bool SetUpView();
    bool FetchLayout();
    bool StartJob();
    void Pass();
    // False when the run is to stop.
    bool RecordStep(const Record& record);
    bool PrintRecord();
    void End();
    void ReadDocument(const Record& record);
    bool Failed(const QString& caption, const QString& text);

    ReportEngine& engine_ = TheReportEngine();
    const int area_;
    const qint32 layoutNumber_;
    const int sortOrder_;
    const int outputFormat_;
    const bool openOutputFile_;
    const bool showPrintOptions_;
    const QString outputFile_;
    const QString filterDescription_;
    const QString filter_;

    std::unique_ptr<View> view_;
    std::unique_ptr<RichTextControl> textControl_;
    std::unique_ptr<TXEdit> document_;
    std::unique_ptr<ReportData> data_;
    Record layout_;
    std::optional<Record> definitions_;
    QString layoutFile_;
    QString boxTitle_;
    // End skips a job of zero or less, which covers a run that never reached StartJob and an open
    // that failed.
    int projectType_ = 0;
    int job_ = 0;
    // Set once LlPrintWithBoxStartA succeeds; only then does End finish printing.
    bool started_ = false;
    bool cancelled_ = false;
    bool failed_ = false; // a failure was told: the run ends with nothing printed
    // Counts PrintRecord calls, including overflow copies and a call that was cancelled.
    int recordsPrinted_ = 0;
    QStringList pages_; // the page pictures of the record in hand
};

// Returns false so callers can return its result directly. It leaves the job open for End to
// close.
bool PrintProcessRun::Failed(const QString& caption, const QString& text)
{
    ShowMessageBox(MessageButton::Ok, MessageIcon::Exclamation, caption, text);
    cancelled_ = true;
    failed_ = true;
    return false;
}

// Tables close on every return through OpenTables. End runs whenever SetUpView and FetchLayout
// succeed, even when StartJob fails.
int PrintProcessRun::Run()
{
    OpenTables tables;
    // FindArea is checked here so that SetUpView can dereference its result.
    if (!tables.Open() || !FindArea(area_))
        return Response::Cancelled;
    // Only log events get a document object, and RecordStep reads documents only when document_
    // exists.
    if (area_ == ReportArea::LogEvents) {
        textControl_ = std::make_unique<RichTextControl>();
        // The document object works on the control without the user ever seeing it.
        textControl_->setAttribute(Qt::WA_DontShowOnScreen);
        document_ = std::make_unique<TXEdit>();
        document_->Init(textControl_.get());
    }
    if (!SetUpView() || !FetchLayout())
        return Response::Cancelled;
    definitions_ = ReportData::FetchDefinitions(area_);
    if (StartJob()) {
        // With print options shown, Pass runs only if the dialog returns Ok; any other result
        // cancels the run.
        if (!showPrintOptions_ ||
            engine_.LlPrintOptionsDialogA(job_, nullptr, layout_.Value("LLL_:Description").toString()) == Ok)
            Pass();
        else
            cancelled_ = true;
    }
    End();
    return cancelled_ ? Response::Cancelled : Response::Completed;
}

bool PrintProcessRun::SetUpView()
{
    const AreaDescription& area = *FindArea(area_);
    Table& table = AreaAccess(area_)->GetTable();
    view_ = std::make_unique<View>(table);
    // sortOrder_ counts from 1, so 2 takes sortKeys[1]. A value of 0, or one past the end of the
    // list, gives an empty key and order -1.
    const QString key = area.sortKeys.value(sortOrder_ - 1);
    view_->SetOrder(key.isEmpty() ? -1 : table.KeyIndex(key));
    // Records private to another user never come into the view.
    view_->SetPrivateRule([] { return QVariant(CurrentUserUniqueID); });
    // Blobs are needed only for log events, whose LOG:LogDoc field ReadDocument reads.
    view_->SetReadBlobs(area_ == ReportArea::LogEvents);
    // A filter of only whitespace counts as no filter.
    if (!filter_.trimmed().isEmpty())
        if (const Status status = view_->SetFilter(filter_); !status)
            return Failed(SetupCaption,
                          QStringLiteral("The filter of the report cannot be used: ") + status.Message());
    return true;
}

bool PrintProcessRun::FetchLayout()
{
    Table& layouts = AccessLLL_->GetTable();
    layouts.ClearBuffer();
    layouts.Buffer().SetValue(QStringLiteral("LLL_:Ref"), layoutNumber_);
    // Any non-zero result of the lookup by RefKey counts as a setup failure.
    if (AccessLLL_->FetchQuiet(layouts.KeyIndex(QStringLiteral("RefKey"))) != 0)
        return Failed(SetupCaption, SetupText);
    layout_ = layouts.Buffer();
    // An empty path, as for a name that does not resolve inside the data folder, ends the run as a
    // setup failure.
    layoutFile_ =
        FolderFilePath(DataPathText, StripTrailingBlanks(layout_.Value("LLL_:FileName").toString()));
    if (layoutFile_.isEmpty())
        return Failed(SetupCaption, SetupText);
    boxTitle_ = QStringLiteral("Jornix - ") + layout_.Value("LLL_:Description").toString();
    projectType_ = ProjectTypeOfLayout(layout_.Value("LLL_:Type").toInt());
    return true;
}

bool PrintProcessRun::StartJob()
{
    if (GLO.LLDebug)
        engine_.LlSetDebug(1);
    job_ = engine_.LlJobOpen(1);
    if (job_ < 0)
        return Failed(SetupCaption, SetupText);
    for (const auto& [option, value] : PrintOptions)
        engine_.LlSetOption(job_, option, value);
    // The layout's "Print Cover Page" decides whether its cover page prints, whatever its cover objects say.
    engine_.LlSetOption(job_, ReportOption::PrintCoverPage,
                        layout_.Value("LLL_:PrintCoverPage").toInt() != 0 ? 1 : 0);
    for (int type : {1, 3, 2})
        engine_.LlSetFileExtensionsA(job_, type, QStringLiteral("rpt"), QStringLiteral("prn"),
                                     QStringLiteral("bmp"));
    engine_.LlSetDlgboxMode(0x80A);
    engine_.LlDefineVariableStart(job_);
    engine_.LlDefineFieldStart(job_);
    data_ = std::make_unique<ReportData>(area_, job_, projectType_);
    data_->layout = layout_;
    data_->definitions = definitions_;
    data_->filter = filter_;
    data_->filterDescription = filterDescription_;
    data_->sortOrder = sortOrder_;
    data_->DefineAreaItems(ItemMode::Print);
    data_->DefineReportVariables(ItemMode::Print);
    engine_.LlSetPrinterToDefaultA(job_, projectType_, layoutFile_);

    const QString exportFormat = ExportFormatOf(outputFormat_);
    // Preview and Printer get their own modes, and every other output format uses the choice mode
    // with the export format as target.
    int mode = outputFormat_ == OutputFormat::Preview   ? PrintMode::PrintToPreview
               : outputFormat_ == OutputFormat::Printer ? PrintMode::PrintToPrinter
                                                        : PrintMode::PrintToChoice;
    if (!exportFormat.isEmpty()) {
        // Also before the print-options dialog, so that the file chosen for the output is the one written.
        engine_.LlSetOptionStringA(job_, ReportOptionString::ExportModule, QStringLiteral("rpteng9ex.dll"));
        for (const auto& [key, value] : ExportParameters(outputFile_, openOutputFile_))
            engine_.LlXSetParameterA(job_, 1, exportFormat, key, value);
    }
    QString target = exportFormat;
    // With the options dialog shown, the mode is always the choice mode, and the target comes from
    // PrintTargetOf rather than from the export format.
    if (showPrintOptions_) {
        mode = PrintMode::PrintToChoice;
        target = PrintTargetOf(outputFormat_);
    }
    if (engine_.LlPrintWithBoxStartA(job_, projectType_, layoutFile_, mode, 3, nullptr, boxTitle_) != Ok)
        return Failed(SetupCaption, SetupText);
    started_ = true;
    // A target is set only in choice mode.
    if (mode == PrintMode::PrintToChoice)
        engine_.LlPrintSetOptionStringA(job_, ReportOptionString::PrintTarget, target);
    // List projects call LlPrint once before any record. PrintRecord then prints fields and calls
    // LlPrint again only when a record did not fit.
    if (projectType_ == ProjectList && engine_.LlPrint(job_) != Ok)
        return Failed(PrintingCaption, PrintingText);
    return true;
}

void PrintProcessRun::Pass()
{
    // If the count fails, total stays 0 and the progress then reads 100.
    qint64 total = 0;
    view_->Count(total);
    qint64 read = 0;
    const int rowsPerRead = area_ == ReportArea::LogEvents ? DocumentRowsPerRead : RowsPerRead;
    Position from;
    std::vector<ViewRow> rows;
    while (true) {
        rows.clear();
        if (const Status status = view_->Read(from, Direction::Forward, rowsPerRead, rows); !status) {
            Failed(PrintingCaption, status.Message());
            return;
        }
        for (const ViewRow& row : rows) {
            ++read;
            data_->record = row.record;
            if (!RecordStep(row.record))
                return;
            // For example, 50 read of 200 gives 25. The value is capped at 100 in case the view
            // yields more rows than it counted.
            const int percent = total > 0 ? int(std::min<qint64>(100, read * 100 / total)) : 100;
            if (engine_.LlPrintSetBoxTextA(job_, QStringLiteral("Printing..."), percent) == Cancelled) {
                cancelled_ = true;
                return;
            }
            // RecordStep already printed the first picture, so the loop starts at the second.
            if (area_ == ReportArea::LogEvents && pages_.size() > 1) {
                // The further pages of the document, each printed with the record again.
                data_->documentOverflow = 1;
                for (qsizetype page = 1; page < pages_.size(); ++page) {
                    data_->pagePicture = pages_[page];
                    if (!PrintRecord())
                        return;
                }
                data_->documentOverflow = 0;
            }
        }
        // A short page means the view has no more rows, which saves one empty read; an empty page
        // also ends the loop here.
        if (rows.size() < std::size_t(rowsPerRead))
            return;
        from = rows.back().position;
    }
}

// plainText and pages_ stay empty unless the blob is a document with text. pagePicture is set only
// when page pictures were rendered.
void PrintProcessRun::ReadDocument(const Record& record)
{
    // Pictures and text of the previous record never reach this one.
    document_->DeleteMetafiles();
    document_->NewDocument(1);
    pages_.clear();
    data_->plainText.clear();
    const QByteArray blob = record.Value("LOG:LogDoc").toByteArray();
    if (!TXEdit::IsTXDocument(blob))
        return;
    document_->LoadFromBlob(blob);
    // A document that cannot be read leaves the control empty: the record prints with empty notes.
    if (document_->TextControl()->TextLength() == 0)
        return;
    // The buffer is the reported save length plus one, filled with blanks. StripTrailingBlanks
    // cuts the blanks left after the saved text.
    QByteArray buffer(document_->GetSaveLength(1, 0) + 1, ' ');
    qint32 length = 0;
    document_->SaveToBuffer(buffer, length, 0, 1);
    data_->plainText = StripTrailingBlanks(QString::fromUtf8(buffer));
    const double width = layout_.Value("LLL_:WMFWidth").toDouble();
    const double height = layout_.Value("LLL_:WMFHeight").toDouble();
    // A layout without a picture size asks for no pictures.
    if (layout_.Value("LLL_:WMFSpecialLoop").toInt() != 0 && width > 0 && height > 0 &&
        document_->RenderPageMetafiles(width, height)) {
        // pages_ keeps every rendered page: the first prints with the record, and Pass prints the
        // rest.
        pages_ = document_->MetaList();
        data_->pagePicture = pages_.value(0);
    }
}

// pagePicture is cleared first, so a record without pictures never prints the previous record's
// picture.
bool PrintProcessRun::RecordStep(const Record& record)
{
    data_->pagePicture.clear();
    if (document_)
        ReadDocument(record);
    return PrintRecord();
}

// Redeclares the items for the record in hand and prints it, retrying up to MaxOverflowPages times
// while the engine reports that the record did not fit. It returns false only on cancel, so other
// engine errors let the run go on.
bool PrintProcessRun::PrintRecord()
{
    data_->DefineAreaItems(ItemMode::Print);
    data_->DefineReportVariables(ItemMode::Print);
    data_->pageType = 1;
    int result = Ok;
    if (projectType_ == ProjectList) {
        result = engine_.LlPrintFields(job_);
        // List: a record that did not fit starts a page with LlPrint and prints its fields again.
        // An LlPrint result other than Ok or RecordDidNotFit ends the retries with that result.
        for (int page = 0; result == RecordDidNotFit && page < MaxOverflowPages; ++page) {
            if (const int begun = engine_.LlPrint(job_); begun != Ok && begun != RecordDidNotFit) {
                result = begun;
                break;
            }
            result = engine_.LlPrintFields(job_);
        }
    } else if (projectType_ == ProjectCard) {
        // Card: pageOverflow counts continuation pages, so the third LlPrint of one record sees
        // pageOverflow 2.
        data_->pageOverflow = 0;
        data_->DefinePageFlags();
        result = engine_.LlPrint(job_);
        for (int page = 0; result == RecordDidNotFit && page < MaxOverflowPages; ++page) {
            ++data_->pageOverflow;
            data_->DefinePageFlags();
            result = engine_.LlPrint(job_);
        }
    } else {
        result = engine_.LlPrint(job_);
    }
    ++recordsPrinted_;
    if (result == Cancelled) {
        cancelled_ = true;
        return false;
    }
    return true;
}

// In a started run with no failure, finishes the fields and the printing, shows a preview when
// something printed, and deletes the preview files. Whenever the job is open, it reads the written
// file names, closes the job and passes the names on.
void PrintProcessRun::End()
{
    if (job_ <= 0)
        return;
    // A run that failed ends with its job: nothing of it is written.
    if (started_ && !failed_) {
        // Something counts as printed only if the run was not cancelled and at least one record
        // was printed.
        const bool printed = !cancelled_ && recordsPrinted_ > 0;
        if (printed && projectType_ == ProjectList)
            engine_.LlPrintFieldsEnd(job_);
        // An output that cannot be written is told, never passed over as printed.
        const int ended = engine_.LlPrintEnd(job_, 0);
        if (ended != Ok && ended != Cancelled) {
            // The engine's reason (no printer installed, a folder that is not there) says what to mend.
            QString reason;
            engine_.LlGetOptionStringA(job_, ReportOptionString::LastError, reason, 10240);
            Failed(PrintingCaption,
                   reason.isEmpty() ? PrintingText : PrintingText + QStringLiteral("\n\n") + reason);
        } else if (printed && outputFormat_ == OutputFormat::Preview)
            engine_.LlPreviewDisplayA(job_, layoutFile_, QString(), nullptr);
        if (outputFormat_ == OutputFormat::Preview)
            engine_.LlPreviewDeleteFilesA(job_, layoutFile_, QString());
    }
    QString files;
    // The names come back separated by semicolons, and empty parts are dropped before
    // NameFurtherFiles sees them.
    engine_.LlGetOptionStringA(job_, ReportOptionString::FilesWritten, files, 10240);
    engine_.LlJobClose(job_);
    NameFurtherFiles(files.split(QLatin1Char(';'), Qt::SkipEmptyParts), outputFile_);
}

} // namespace

void PrintProcess(int area, qint32 layoutNumber, int sortOrder, int outputFormat, int openOutputFile,
                  int showPrintOptions, const QString& outputFile, const QString& filterDescription,
                  const QString& filter)
{
    GlobalErrorReporter.SetProcedure(QStringLiteral("PrintProcess"));
    int response = Response::Cancelled;
    {
        // The block ends the run, deleting the log document's page pictures, before the response
        // is stored and SetProcedure is called again.
        PrintProcessRun run(area, layoutNumber, sortOrder, outputFormat, openOutputFile, showPrintOptions,
                            outputFile, filterDescription, filter);
        response = run.Run();
    }
    CurrentContext().GlobalResponseCode = quint8(response);
    GlobalErrorReporter.SetProcedure(QStringLiteral("PrintProcess"), 1);
}

} // namespace jornix
