/*
 * Maps the output format codes that write a file to their save-dialog filter, default file name
 * and extension, and asks the user for such a file. Preview (2) and Printer (3) have no entry in
 * the table. For them WritesFile is false and AskReportOutputFile returns a default-constructed
 * choice without asking.
 */
#include "reports/ReportOutputFile.h"

#include "platform/runtime/CommonDialogs.h"

namespace jornix {
namespace {

// Each entry holds a format code, a filter as "text|pattern" pairs, a default file name, and a
// lowercase extension with its dot.
const OutputFileKind Kinds[] = {
    {9, QStringLiteral("Adobe PDF (*.pdf)|*.PDF"), QStringLiteral("report.pdf"), QStringLiteral(".pdf")},
    {4, QStringLiteral("Rich Text Format (*.rtf)|*.RTF"), QStringLiteral("report.rtf"),
     QStringLiteral(".rtf")},
    {5, QStringLiteral("Web Page (*.html)|*.HTML"), QStringLiteral("report.html"), QStringLiteral(".html")},
    {10, QStringLiteral("Multi-mime Web Page (*.mhtml)|*.MHTML"), QStringLiteral("report.mhtml"),
     QStringLiteral(".mhtml")},
    {8, QStringLiteral("Bitmap Image (*.bmp)|*.BMP"), QStringLiteral("report.bmp"), QStringLiteral(".bmp")},
    {6, QStringLiteral("JPG Image (*.jpg)|*.JPG"), QStringLiteral("report.jpg"), QStringLiteral(".jpg")},
    {7, QStringLiteral("Metafile (*.emf)|*.EMF"), QStringLiteral("report.emf"), QStringLiteral(".emf")},
    {11, QStringLiteral("XML (*.xml)|*.XML"), QStringLiteral("report.xml"), QStringLiteral(".xml")},
    {12, QStringLiteral("Excel (*.xls)|*.XLS"), QStringLiteral("report.xls"), QStringLiteral(".xls")},
    {13, QStringLiteral("Text (*.txt)|*.TXT"), QStringLiteral("report.txt"), QStringLiteral(".txt")},
};

} // namespace

const OutputFileKind* FindOutputFileKind(int format)
{
    for (const OutputFileKind& kind : Kinds)
        if (kind.format == format)
            return &kind;
    return nullptr;
}

bool WritesFile(int format)
{
    return FindOutputFileKind(format) != nullptr;
}

// Only the name's suffix is lowercased, so extension must be given in lowercase. " sales.PDF "
// with ".pdf" stays "sales.PDF", while "sales.txt" becomes "sales.txt.pdf".
QString GiveExtension(const QString& name, const QString& extension)
{
    const QString trimmed = name.trimmed();
    const qsizetype dot = trimmed.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && trimmed.mid(dot).trimmed().toLower() == extension)
        return trimmed;
    return trimmed + extension;
}

OutputFileChoice AskReportOutputFile(int format)
{
    const OutputFileKind* kind = FindOutputFileKind(format);
    if (!kind)
        return {};
    // The format's own filter comes first, followed by an "All Files" choice.
    const QString file = AskSaveFileName(QStringLiteral("Select Report OutPut File"),
                                         kind->mask + QStringLiteral("|All Files (*.*)|*.*"),
                                         kind->defaultName, FileKind::Documents);
    // An empty or all-blank answer, such as a cancelled dialog, gives {false, {}}; otherwise the
    // name gets the format's extension.
    if (file.trimmed().isEmpty())
        return {false, {}};
    return {true, GiveExtension(file, kind->extension)};
}

} // namespace jornix
