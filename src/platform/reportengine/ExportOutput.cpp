/*
 * Maps print target names to export formats, reads each format's export parameters from the job,
 * and runs one export. RunExport builds an ExportFiles, hands it to the format's writer, and then
 * keeps or deletes what the writer recorded. ExportFiles chooses file names that no earlier export
 * of the job and no earlier file of this run has used. It also remembers every file the writer
 * reports, so that a failed or cancelled export can take them all back. WriteSavedFile wraps the
 * open, write and commit steps of a SafeFileWriter and turns each failure into one message naming
 * the path.
 */
#include "platform/reportengine/ExportOutput.h"
#include "platform/runtime/SafeFileWriter.h"

#include "platform/runtime/FileFolders.h"

#include "platform/reportengine/EmfExport.h"
#include "platform/reportengine/HtmlExport.h"
#include "platform/reportengine/ImageExport.h"
#include "platform/reportengine/MhtmlExport.h"
#include "platform/reportengine/PdfOutput.h"
#include "platform/reportengine/ReportJob.h"
#include "platform/reportengine/RtfExport.h"
#include "platform/reportengine/TxtExport.h"
#include "platform/reportengine/XlsExport.h"
#include "platform/reportengine/XmlExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace jornix {

namespace {

// Pairs the names a target may be asked by with its format; Parameter and FindExportFormat both
// search these names.
struct NamedFormat
{
    QStringList names; // the export format first, then the print target's short name
    ExportFormat format;
};

const std::vector<NamedFormat>& Formats()
{
    // The path is recorded as written only after WritePdf succeeds.
    const auto pdf = [](const ExportSource& source, ExportFiles& files, QString& error) {
        if (!WritePdf(source.spool, source.pages, files.Path(), source.title, source.progress, error))
            return false;
        files.Written(files.Path());
        return true;
    };
    // Builds one writer per image format, capturing the format's name for WriteImages.
    const auto picture = [](const char* format) {
        return [format](const ExportSource& source, ExportFiles& files, QString& error) {
            return WriteImages(source, files, QLatin1String(format), error);
        };
    };
    // Built once, on the first call. FindExportFormat hands out pointers into this table, so they
    // stay valid for the rest of the run. XML and XLS alone set the fourth member.
    static const std::vector<NamedFormat> formats{
        {{"PDF"}, {"PDF", "pdf", pdf}},
        {{"RTF"}, {"RTF", "rtf", WriteRtf}},
        {{"HTML"}, {"HTML", "html", WriteHtml}},
        {{"MHTML"}, {"MHTML", "mht", WriteMhtml}},
        {{"PICTURE_JPEG", "JPG", "JPEG"}, {"PICTURE_JPEG", "jpg", picture("JPG")}},
        {{"PICTURE_BMP", "BMP"}, {"PICTURE_BMP", "bmp", picture("BMP")}},
        {{"PICTURE_EMF", "EMF"}, {"PICTURE_EMF", "emf", WriteEmf}},
        {{"XML"}, {"XML", "xml", WriteXml, true}},
        {{"XLS"}, {"XLS", "xls", WriteXls, true}},
        {{"TXT"}, {"TXT", "txt", WriteTxt}},
    };
    return formats;
}

// Tries the keys "NAME/key" for every name of the format's entry, in table order, and the first
// one present wins. For JPEG and "Export.File" that is "PICTURE_JPEG/Export.File", then
// "JPG/Export.File", then "JPEG/Export.File". The value comes back trimmed, or empty when no key
// is present.
QString Parameter(const ReportJob& job, const ExportFormat& format, const QString& key)
{
    for (const NamedFormat& named : Formats())
        if (named.format.target == format.target)
            for (const QString& name : named.names) {
                const auto found = job.exportParameters.constFind(name + QLatin1Char('/') + key);
                if (found != job.exportParameters.constEnd())
                    return found->trimmed();
            }
    return {};
}

} // namespace

// Matching ignores case and surrounding blanks, so " jpg " finds the PICTURE_JPEG entry. An
// unknown name gives nullptr.
const ExportFormat* FindExportFormat(const QString& target)
{
    const QString name = target.trimmed().toUpper();
    for (const NamedFormat& named : Formats())
        if (named.names.contains(name))
            return &named.format;
    return nullptr;
}

// With no parameters a PDF goes to "report.pdf" in the documents folder. QDir::filePath keeps an
// absolute Export.File as it is, and cleanPath then folds "." and ".." segments.
QString ExportPath(const ReportJob& job, const ExportFormat& format)
{
    QString file = Parameter(job, format, QStringLiteral("Export.File"));
    if (file.isEmpty())
        file = QStringLiteral("report.") + format.extension;
    const QString folder = Parameter(job, format, QStringLiteral("Export.Path"));
    // Without a folder the file goes where the user keeps documents, never among the program's files.
    return QDir::cleanPath(
        QDir(folder.isEmpty() ? FileFolders::StartFolder(FileKind::Documents) : folder).filePath(file));
}

bool ShowExportResult(const ReportJob& job, const ExportFormat& format)
{
    // Only the exact text "1" turns showing on; "yes" or "true" leave it off.
    return Parameter(job, format, QStringLiteral("Export.ShowResult")) == QLatin1String("1");
}

bool RunExport(const ExportFormat& format, ReportJob& job, const ExportSource& source, QString& error)
{
    // ExportFiles is built from the job's earlier files, so this export never takes a name another
    // export of the same job already used.
    ExportFiles files(ExportPath(job, format), job.filesWritten);
    if (format.usesRows && !source.rows) {
        error = QStringLiteral("the records of the run were not kept for the %1 export").arg(format.target);
        return false;
    }
    // Cancellation is checked even when the writer succeeded, so a cancelled export leaves no
    // files behind. It also reports no error.
    if (!format.write(source, files, error) || job.cancelled) {
        files.RemoveAll();
        if (job.cancelled)
            error.clear();
        else if (error.isEmpty())
            error = QStringLiteral("the export was stopped");
        return false;
    }
    // Adding these names to the job makes the next export of the job pick other names.
    job.filesWritten << files.Files();
    return true;
}

// --- files

ExportFiles::ExportFiles(const QString& path, const QStringList& written)
    : path_(path), before_(written.begin(), written.end())
{
    // The requested path itself is replaced by a free name when it is taken.
    path_ = Unused(path_);
}

// Only names recorded in before_ and files_ count as taken; files already on disk are not checked.
// If "out/report.pdf" is taken, the search tries "out/report_2.pdf", then "out/report_3.pdf", and
// so on, until a name is free.
QString ExportFiles::Unused(const QString& file) const
{
    if (!before_.contains(file) && !files_.contains(file))
        return file;
    const QFileInfo info(file);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.fileName().chopped(suffix.size());
    for (int k = 2;; ++k) {
        const QString other =
            info.dir().filePath(QStringLiteral("%1_%2%3").arg(stem, QString::number(k), suffix));
        if (!before_.contains(other) && !files_.contains(other))
            return other;
    }
}

// Page 1 uses the main path. Later pages put the page number in front of the name, so page 3 of
// "out/report.jpg" becomes "out/3_report.jpg", passed through Unused.
QString ExportFiles::PagePath(int n)
{
    if (n <= 1)
        return path_;
    const QFileInfo info(path_);
    return Unused(info.dir().filePath(QStringLiteral("%1_%2").arg(n).arg(info.fileName())));
}

// Deletes only the files recorded in this run; files from the job's earlier exports are left
// alone.
void ExportFiles::RemoveAll()
{
    for (const QString& file : std::as_const(files_))
        QFile::remove(file);
    files_.clear();
}

// Failing to open, write or commit always yields false with a message in error. Only a successful
// commit reports true.
bool WriteSavedFile(const QString& path, const std::function<bool(QIODevice& out)>& write, QString& error)
{
    SafeFileWriter file(path);
    if (!file.Open()) {
        error = QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.Error());
        return false;
    }
    if (!write(file.Device())) {
        // The writer's own reason comes first; a refused write is the reason when it gave none.
        file.Cancel();
        if (error.isEmpty())
            error = QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.Error());
        return false;
    }
    if (!file.Commit()) {
        error = QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.Error());
        return false;
    }
    return true;
}

} // namespace jornix
