/*
 * Lets the user replace a report layout file with one picked from disk. It asks before replacing
 * an existing file, asks for the source file, and refuses the layout itself, an oversized or
 * unopenable file, or anything the layout parser rejects. Only then does it write the chosen
 * file's bytes to the target. Each failure shows one error box with a message and a numeric code
 * and leaves the target as it was. The parsed layout serves only as a check: the raw bytes read
 * from disk, not a re-serialised layout, are what get written.
 */
#include "reports/ImportLayout.h"

#include "platform/reportengine/LayoutFile.h"
#include "platform/reportengine/ReportEngine.h"
#include "platform/runtime/CommonDialogs.h"
#include "platform/runtime/MessageBox.h"
#include "platform/runtime/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>

namespace jornix {
namespace {

// Shows the text and code in one exclamation box. For example, text x and code 5 give: The
// following error occurred "x" (5).
void ShowImportError(const QString& text, int code)
{
    ShowMessageBox(MessageButton::Ok, MessageIcon::Exclamation, QStringLiteral("Error"),
                   QStringLiteral("The following error occurred \"") + text + QStringLiteral("\" (") +
                       QString::number(code) + QStringLiteral(")"));
}

bool IsVersion1Layout(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("lst") || suffix == QLatin1String("crd") || suffix == QLatin1String("lbl");
}

} // namespace

// Runs as one dialog sequence that returns at the first refusal or failure, and nothing is written
// before the parse succeeds.
void ImportLayout(const QString& target)
{
    // An empty target is a layout whose file name is not a bare name in the data folder.
    if (target.isEmpty()) {
        ShowImportError(
            QStringLiteral("The report layout's file name is not the name of a file in the data folder"),
            ReportResult::BadParameter);
        return;
    }
    // Confirmation is asked only when a file is already at the target. Any answer but Yes stops
    // the import before a file is chosen, including closing the box, since No is the default.
    if (QFileInfo::exists(target) &&
        ShowMessageBox(
            MessageButton::Yes | MessageButton::No, MessageIcon::Exclamation,
            QStringLiteral("Replace Report Layout?"),
            QStringLiteral("Importing a report layout will replace the existing report layout. Are you "
                           "sure you want to replace the existing report layout?"),
            MessageButton::No) != MessageButton::Yes)
        return;
    // Each filter entry is a label and a pattern separated by bars. The dialog opens in the
    // target's folder.
    const QString chosen = AskOpenFileName(
        QStringLiteral("Select Jornix Report Layout"),
        QStringLiteral("Jornix 2.x Layout (jx_*.rpt)|jx_*.rpt|Jornix 1.x (List) (lt*.lst)|lt*.lst|Jornix 1.x "
                       "(Card) (lt*.crd)|lt*.crd|Jornix 1.x (Label) (lt*.lbl)|lt*.lbl|All Files (*.*)|*.*"),
        QFileInfo(target).absolutePath());
    // An empty result means the user cancelled the dialog.
    if (chosen.isEmpty())
        return;

    const QFileInfo source(chosen);
    // Comparing canonical paths catches the same file reached through another spelling or a link.
    // canonicalFilePath is empty for a missing file, hence the exists check on the target first.
    if (QFileInfo::exists(target) && source.canonicalFilePath() == QFileInfo(target).canonicalFilePath()) {
        ShowImportError(QStringLiteral("The chosen file is the report layout itself"),
                        ReportResult::BadParameter);
        return;
    }
    QFile file(chosen);
    // The size is checked before opening, so an oversized file is never read into memory.
    if (source.size() > MaxLayoutFileSize) {
        ShowImportError(QStringLiteral("The file is too large for a report layout"),
                        ReportResult::LayoutUnreadable);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        ShowImportError(file.errorString(), int(file.error()));
        return;
    }
    // The whole file is read at once, bounded by the size check above.
    const QByteArray data = file.readAll();
    ReportLayout layout;
    QString error;
    // On a parse failure the message depends only on the chosen file's extension. An old-format
    // extension gets the advice to remake the layout; any other extension gets the parser's own
    // error appended.
    if (!ParseLayout(data, layout, error)) {
        ShowImportError(
            IsVersion1Layout(chosen)
                ? QStringLiteral("Report layouts of Jornix 1.x cannot be read. Please make the layout "
                                 "again with the Edit Layout button")
                : QStringLiteral("The file is not a Jornix report layout: ") + error,
            ReportResult::LayoutUnreadable);
        return;
    }
    // The new layout replaces the old one in a single rename, so a failed write leaves the old one whole.
    QString reason;
    if (!SafeFileWriter::WriteWhole(target, data, reason)) {
        ShowImportError(QStringLiteral("The file %1 cannot be written: %2").arg(target, reason),
                        int(QFileDevice::WriteError));
        return;
    }
    // Reached only after the write succeeded.
    ShowMessageBox(
        MessageButton::Ok, MessageIcon::Exclamation, QStringLiteral("Important Information"),
        QStringLiteral(
            "Important information! Please read the following.\n\nThe report layout has been imported. Be "
            "sure to select the appropriate report type of List, Card or Label and click the Edit Layout "
            "button. This will ensure the report layout is upgraded to the latest format. You may also "
            "have to manually update some fields if you had imported a Jornix 1.x report layout. Please "
            "refer to the Jornix help for complete instructions on how to migrate a Jornix 1.x report "
            "layout."));
}

} // namespace jornix
