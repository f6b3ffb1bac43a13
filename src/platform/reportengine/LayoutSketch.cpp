/*
 * Renders the first page of a layout, filled with the sample record, into a BMP file.
 * WriteLayoutSketch opens a page spool and lets a Pager print into it according to the project
 * type. It then finishes the pager and reads page 0 back from the spool. That page is painted on a
 * white image at SketchDpi and saved through SafeFileWriter. A failure at any step fills error and
 * returns false.
 */
#include "platform/reportengine/LayoutSketch.h"
#include "platform/runtime/SafeFileWriter.h"

#include "platform/reportengine/PagePainter.h"
#include "platform/reportengine/Pager.h"
#include "platform/reportengine/PageSpool.h"
#include "platform/reportengine/ReportEngine.h"
#include "platform/reportengine/ReportJob.h"

#include <QImage>
#include <QPainter>

namespace jornix {

namespace {

// Enough sample lines to fill a page; the pager stops earlier when the page is full.
constexpr int MaxSampleLines = 500;

} // namespace

bool WriteLayoutSketch(const ReportJob& job, const ReportLayout& layout, const QString& layoutFolder,
                       const QString& path, QString& error)
{
    // The spool collects the printed pages; the sketch uses only the first of them.
    PageSpool spool;
    if (!spool.IsOpen()) {
        error = spool.Error();
        return false;
    }
    {
        // The first page, filled with the sample record: the lines of a list, every cell of a label sheet.
        Pager pager(job, layout, layoutFolder, spool);
        switch (layout.projectType) {
        case ProjectType::List:
            // The loop has an empty body because its condition does the work: each pass prints one
            // line, and the loop stops at the first result other than Ok or after MaxSampleLines
            // lines.
            for (int line = 0; line < MaxSampleLines && pager.PrintFields() == ReportResult::Ok; ++line) {
            }
            break;
        case ProjectType::Card:
            pager.Print();
            break;
        case ProjectType::Label:
            // A count of zero rows or columns is taken as one. For example, 3 rows and 0 columns
            // print 3 cells.
            for (int cell = 0; cell < std::max(layout.labels.rows, 1) * std::max(layout.labels.columns, 1);
                 ++cell)
                pager.Print();
            break;
        }
        // Finish runs for every project type, and its error is passed on unchanged.
        if (!pager.Finish()) {
            error = pager.Error();
            return false;
        }
    }
    Page page;
    if (!spool.Read(0, page)) {
        error = QStringLiteral("the sketch's page cannot be read back");
        return false;
    }
    // The paper size is in millimetres, so the pixel size is mm × dpi / 25.4. If SketchDpi were
    // 96, a 210 mm width would become 794 pixels.
    QImage image(qRound(page.paper.width() * SketchDpi / 25.4),
                 qRound(page.paper.height() * SketchDpi / 25.4), QImage::Format_RGB32);
    // These calls store the resolution in the image as dots per metre, which is dpi / 0.0254, so
    // the BMP records the same dpi that was used for its size.
    image.setDotsPerMeterX(qRound(SketchDpi / 0.0254));
    image.setDotsPerMeterY(qRound(SketchDpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    // The image is filled white before painting because the page paints only its own contents.
    PaintPage(painter, page, 1);
    painter.end();

    SafeFileWriter file(path);
    // The checks run in order and stop at the first failure: the BMP is saved only into an opened
    // file, and Commit runs only after a successful save.
    if (!file.Open() || !image.save(&file.Device(), "BMP") || !file.Commit()) {
        error = QStringLiteral("the sketch \"%1\" cannot be written: %2").arg(path, file.Error());
        return false;
    }
    return true;
}

} // namespace jornix
