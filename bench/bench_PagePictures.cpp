// Page pictures of formatted notes.
// 1. The page pictures of a 20-page document (paragraphs of formatted text and a table) on a letter page: all
//    pages laid out once and each drawn into its picture file, as the print engine asks for them; best of
//    five.
// 2. 70 log events with three pages of formatted notes each (and one picture that every event's notes show),
//    printed to PDF by the print run through the two factory layouts that print the notes as page pictures:
//    210 pages each. Beside it, the baseline: the same notes drawn straight into one PDF by the rich-text
//    page painter, without the report engine. A folder given as the argument keeps the data and the PDFs.
#include "core/DataLayer.h"
#include "core/ProgramGlobals.h"
#include "documents/TXEdit.h"
#include "platform/framework/FileManager.h"
#include "platform/richtext/PagePainter.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/runtime/ProgramThreads.h"
#include "platform/store/Table.h"
#include "reports/PrintProcess.h"
#include "reports/ReportAreas.h"

#include "BenchData.h"
#include "reports/FormattedNotes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextTable>

#include <cstdio>

using namespace jornix;

namespace {

// Seventy events of three pages each give the 210 pages that every PDF below is expected to hold.
constexpr int Events = 70;
constexpr int PagesPerEvent = 3;

// Builds one document of twenty pages, each of eight paragraphs (a bold lead-in, then plain text)
// followed by a 3 by 3 table. It then renders the page pictures five times and returns the fastest
// round in milliseconds.
double DocumentPictures()
{
    RichTextControl control;
    TXEdit edit;
    edit.Init(&control);
    QTextCursor cursor(control.document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextBlockFormat newPage;
    // Every block made with this format starts a new page, so each of pages 2 to 20 begins on a
    // page of its own.
    newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    for (int page = 0; page < 20; ++page) {
        // No break before the first page, or the document would open with an empty page.
        if (page > 0)
            cursor.insertBlock(newPage);
        for (int paragraph = 0; paragraph < 8; ++paragraph) {
            cursor.insertText(QStringLiteral("Page %1, paragraph %2: ").arg(page + 1).arg(paragraph + 1),
                              bold);
            cursor.insertText(
                QStringLiteral("the day's notes go on in plain words for a few lines, so that each "
                               "paragraph wraps and the page fills up with text as a journal's "
                               "pages do. "),
                QTextCharFormat());
            cursor.insertBlock(QTextBlockFormat());
        }
        QTextTable* table = cursor.insertTable(3, 3);
        // The cell index is split into row and column: cell 5 gives row 5 / 3 = 1 and column 5 % 3
        // = 2.
        for (int cell = 0; cell < 9; ++cell)
            table->cellAt(cell / 3, cell % 3)
                .firstCursorPosition()
                .insertText(QStringLiteral("cell %1").arg(cell));
        // Moves the cursor out of the table, so the next page's break and text follow the table
        // instead of landing in a cell.
        cursor.movePosition(QTextCursor::End);
    }
    qint64 best = -1;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        // A letter page, 8.5 by 11 inches; only this call is inside the timed span.
        edit.RenderPageMetafiles(8.5, 11);
        const qint64 elapsed = timer.nsecsElapsed();
        // Deleted after the time is taken, so removing the files never counts toward a round.
        edit.DeleteMetafiles();
        // A best of -1 means no round has been kept yet, so the first round always sets it.
        if (best < 0 || elapsed < best)
            best = elapsed;
    }
    return double(best) / 1e6;
}

// Extracts the PDF's text with pdftotext, where "-" sends it to standard output, and waits up to
// two minutes. If the tool cannot run, the result is an empty string, and the words then never
// match.
QString PdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the page count from pdfinfo's "Pages:" line, skipping those six characters; it returns 0
// if the line is absent or the tool fails.
int PdfPages(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished(60000);
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return 0;
}

// Copies factory layout jx_N.rpt from the program's DefaultData into the data folder. It then adds
// a row for it to the layouts table, tied to the log events area and carrying the picture width
// and height in inches. It returns false if the copy or the insert fails.
bool AddLayout(int number, double width, double height)
{
    const QString file = QStringLiteral("jx_%1.rpt").arg(number);
    // QFile::copy does not overwrite, so any copy left from an earlier run in a kept folder is
    // removed first.
    QFile::remove(DataPathText + file);
    if (!QFile::copy(QStringLiteral(JORNIX_PROGRAM_DIR "/DefaultData/") + file, DataPathText + file))
        return false;
    Table& layouts = AccessLLL_->GetTable();
    layouts.ClearBuffer();
    Record& row = layouts.Buffer();
    row.SetValue("LLL_:Ref", number);
    row.SetValue("LLL_:AreaRef", ReportArea::LogEvents);
    row.SetValue("LLL_:Description", QStringLiteral("Notes %1").arg(number));
    row.SetValue("LLL_:FileName", QStringLiteral("jx_%1").arg(number));
    row.SetValue("LLL_:Type", 2);
    row.SetValue("LLL_:Style", 3);
    row.SetValue("LLL_:WMFSpecialLoop", 1);
    row.SetValue("LLL_:WMFWidth", width);
    row.SetValue("LLL_:WMFHeight", height);
    return bool(layouts.Insert());
}

struct Output
{
    double ms = 0;
    qint64 bytes = 0;
    int pages = 0;
    // True only when the numbered words read back from the PDF equal the expected list exactly, in
    // the same order.
    bool wordsInOrder = false;
};

// The notes straight into one PDF, one PDF page per page of notes, on the factory layouts' picture size.
Output StraightPdf(const std::vector<QByteArray>& documents, const QStringList& words, const QString& path)
{
    Output output;
    QElapsedTimer timer;
    timer.start();
    {
        QPdfWriter writer(path);
        // 7.5 by 8.5 inches at 72 points an inch gives 540 by 612 points; ExactMatch keeps Qt from
        // replacing it with a nearby standard size.
        writer.setPageSize(
            QPageSize(QSizeF(7.5 * 72, 8.5 * 72), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        const QRectF target(0, 0, writer.width(), writer.height());
        // A new page is started only between pages, because the writer already has its first page
        // open.
        bool first = true;
        for (const QByteArray& stored : documents) {
            RichTextControl control;
            TXEdit edit;
            edit.Init(&control);
            edit.LoadFromBlob(stored);
            const PagePainter pages(*control.document(), {10800, 12240, 0, 0, 0, 0});
            for (int page = 0; page < pages.PageCount(); ++page) {
                if (!first)
                    writer.newPage();
                first = false;
                pages.PaintPage(painter, page, target);
            }
            edit.Kill();
        }
    }
    // Taken after the writer's scope has closed, so the time includes finishing the PDF file.
    output.ms = timer.nsecsElapsed() / 1e6;
    output.bytes = QFileInfo(path).size();
    output.pages = PdfPages(path);
    output.wordsInOrder = test::NumberedWords(PdfText(path)) == words;
    return output;
}

// Runs the print on a program thread and captures output by reference. The time is measured inside
// that thread; the size, pages and words are checked only after the thread has ended.
Output PrintRun(int layout, const QStringList& words, const QString& path)
{
    Output output;
    StartProcedureThread([&] {
        QElapsedTimer timer;
        timer.start();
        PrintProcess(ReportArea::LogEvents, layout, 1, OutputFormat::Pdf, 0, 0, path, "", "");
        output.ms = timer.nsecsElapsed() / 1e6;
    });
    // Waits up to ten minutes, so the PDF is complete before its size and text are read.
    WaitForProgramThreads(600000);
    output.bytes = QFileInfo(path).size();
    output.pages = PdfPages(path);
    output.wordsInOrder = test::NumberedWords(PdfText(path)) == words;
    return output;
}

void Print(const char* what, const Output& output)
{
    // Bytes are shown in MiB: 1,048,576 bytes print as 1.00.
    std::printf("%-52s %8.1f ms %8.2f MiB %4d pages  words in order: %s\n", what, output.ms,
                output.bytes / (1024.0 * 1024.0), output.pages, output.wordsInOrder ? "yes" : "NO");
}

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless one is already set, so the run needs no display.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    const bench::BenchDataFolder data(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    const QString folder = data.Path();
    DataPathText = folder;
    // Page pictures go to the temporary folder: one of the benchmark's own.
    QTemporaryDir temporary;
    // Points TMPDIR into this temporary folder, which is removed when main returns, so the page
    // pictures do not remain in the system's folder.
    qputenv("TMPDIR", temporary.path().toLocal8Bit());

    std::printf("%-52s %8.3f ms (target 500 ms)\n", "page pictures of a document (20 pages)",
                DocumentPictures());

    AccessLOG->Open();
    AccessLLL_->Open();
    // Layout 4 uses pictures 6.5 inches high and layout 15 uses 8.5; both are 7.5 inches wide.
    if (!AddLayout(4, 7.5, 6.5) || !AddLayout(15, 7.5, 8.5)) {
        std::fprintf(stderr, "the factory layouts cannot be set up\n");
        return 1;
    }
    const QImage picture = test::NotesPicture();
    std::vector<QByteArray> documents;
    QStringList words;
    for (int event = 0; event < Events; ++event) {
        // Each event's numbering starts at event × 1000 + 1: event 0 at 1, event 2 at 2001. Adding
        // its words in event order gives the order that all three PDFs must match.
        test::FormattedNotes notes = test::MakeFormattedNotes(PagesPerEvent, event * 1000 + 1, picture);
        documents.push_back(notes.stored);
        words += notes.words;
    }
    const bool filled = bench::Fill(*AccessLOG, Events, [&](Record& row, int event) {
        row.SetValue("LOG:LogNum", event + 1);
        row.SetValue("LOG:LogDate", 80000 + event);
        row.SetValue("LOG:LogDescription", QStringLiteral("Event %1").arg(event + 1));
        row.SetValue("LOG:LogDoc", documents[std::size_t(event)]);
    });
    if (!filled) {
        std::fprintf(stderr, "the events cannot be written\n");
        return 1;
    }

    // The straight PDF is made first and the two print runs after it, each written to a file of
    // its own in the data folder.
    const Output straight = StraightPdf(documents, words, folder + QStringLiteral("straight.pdf"));
    const Output detail = PrintRun(4, words, folder + QStringLiteral("detail.pdf"));
    const Output larger = PrintRun(15, words, folder + QStringLiteral("larger.pdf"));
    // Ends the program threads only after both print runs, before the tables are closed.
    EndProgramThreads();
    AccessLLL_->Close();
    AccessLOG->Close();

    std::printf("%d events of %d pages of notes, one picture shared (targets: < 10 MiB, < 20 s)\n", Events,
                PagesPerEvent);
    Print("baseline: the notes straight into a PDF", straight);
    Print("print run, \"Formatted Log Notes (Detail)\"", detail);
    Print("print run, \"Larger Formatted Log Notes\"", larger);
    return 0;
}
