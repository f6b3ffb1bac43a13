#include "platform/richtext/PagePainter.h"

#include "platform/richtext/DocumentImages.h"
#include "platform/richtext/HeadersFooters.h"
#include "platform/richtext/ParagraphFrames.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>

namespace jornix {
namespace {

// A page without a size (never set) is laid out on US Letter with one-inch margins.
PageSettings usablePage(PageSettings page)
{
    if (page.width <= 0 || page.height <= 0)
        page = {12240, 15840, 1440, 1440, 1440, 1440};
    return page;
}

} // namespace

QImage LayoutDevice()
{
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(1440.0 / TwipsPerLayoutUnit / 0.0254));
    device.setDotsPerMeterY(qRound(1440.0 / TwipsPerLayoutUnit / 0.0254));
    return device;
}

PagePainter::PagePainter(const QTextDocument& document, const PageSettings& page)
    : page_(usablePage(page)), layoutDevice_(LayoutDevice()), layout_(document.clone()),
      headersFooters_(std::make_unique<HeaderFooterLayout>(document, page_))
{
    // The copy holds the pictures the document shows, also those it read from files.
    CopyImages(document, *layout_);
    // Laid out at 96 dots per inch whatever the screen, so that a page breaks its lines alike everywhere.
    layout_->documentLayout()->setPaintDevice(&layoutDevice_);
    // The copy's text runs from the corner of the text area: no margins of its own (the editor's page view
    // gives the document's frame the page margins).
    QTextFrameFormat root = layout_->rootFrame()->frameFormat();
    root.setMargin(0);
    layout_->rootFrame()->setFrameFormat(root);
    layout_->setPageSize(textSize());
}

PagePainter::~PagePainter() = default;

QSizeF PagePainter::textSize() const
{
    const PageSettings& text = headersFooters_->TextPage();
    const double width = double(text.width - text.marginLeft - text.marginRight) / TwipsPerLayoutUnit;
    const double height = double(text.height - text.marginTop - text.marginBottom) / TwipsPerLayoutUnit;
    return {qMax(1.0, width), qMax(1.0, height)};
}

int PagePainter::PageCount() const
{
    return qMax(1, layout_->pageCount());
}

QSizeF PagePainter::PageSizePoints() const
{
    return {page_.width / 20.0, page_.height / 20.0};
}

void PagePainter::PaintPage(QPainter& painter, int index, const QRectF& target) const
{
    const QSizeF text = textSize();
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() * TwipsPerLayoutUnit / page_.width,
                  target.height() * TwipsPerLayoutUnit / page_.height);
    headersFooters_->Paint(painter, index);
    const PageSettings& textPage = headersFooters_->TextPage();
    painter.translate(double(textPage.marginLeft) / TwipsPerLayoutUnit,
                      double(textPage.marginTop) / TwipsPerLayoutUnit);
    painter.setClipRect(QRectF(QPointF(0, 0), text), Qt::IntersectClip);
    painter.translate(0, -index * text.height());
    // Lines that only touch the page's edges belong to the page next to it: the layout draws whatever meets
    // the clip, and text drawn outside the page would still be text of this page in a PDF.
    const QRectF page(0, index * text.height() + 0.5, text.width(), text.height() - 1);
    // The layout draws a paragraph from the last of its lines above the clip, so that a paragraph that began
    // on the page before, in the main text, a table's cell or a frame, would show that page's last line
    // again. The layout leaves such paragraphs out, and their lines of this page are drawn one by one: those
    // of the main text before the layout, in the order of the text, those of cells and frames after it, over
    // the backgrounds it gives them.
    QAbstractTextDocumentLayout* const layout = layout_->documentLayout();
    struct Continued
    {
        QTextBlock block;
        QPointF origin; // of its layout in the flow of pages
        QRectF bounds;  // of its lines, likewise
    };
    QList<Continued> continued;
    for (QTextBlock block = layout_->begin(); block.isValid(); block = block.next()) {
        if (!block.isVisible() || !block.layout() || block.layout()->lineCount() == 0)
            continue;
        // The block's rectangle has the corner of its layout, which is where its frames and cells put it.
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        const QRectF bounds = block.layout()->boundingRect().translated(origin);
        // A paragraph with lines above the page's top (those on its edge belong to the page).
        if (bounds.top() < page.top() - 1 && bounds.bottom() > page.top())
            continued.append({block, origin, bounds});
    }
    const auto paintLines = [&](const Continued& paragraph) {
        const QTextLayout& lines = *paragraph.block.layout();
        const QTextBlockFormat format = paragraph.block.blockFormat();
        if (format.background().style() != Qt::NoBrush)
            painter.fillRect(paragraph.bounds & page, format.background());
        painter.setPen(Qt::black);
        for (int at = 0; at < lines.lineCount(); ++at) {
            const QTextLine line = lines.lineAt(at);
            const double top = paragraph.origin.y() + line.y();
            // A line belongs to the page its top is on, as the layout draws it on the page before.
            if (top >= page.top() - 1 && top < page.bottom())
                line.draw(&painter, paragraph.origin);
        }
    };
    QTextFrame* const root = layout_->rootFrame();
    for (Continued& paragraph : continued) {
        if (layout_->frameAt(paragraph.block.position()) == root)
            paintLines(paragraph);
        paragraph.block.setVisible(false); // in the copy of the document, for this drawing only
    }
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = page;
    context.palette.setColor(QPalette::Text, Qt::black);
    layout->draw(&painter, context);
    for (Continued& paragraph : continued) {
        paragraph.block.setVisible(true);
        if (layout_->frameAt(paragraph.block.position()) != root)
            paintLines(paragraph);
    }
    PaintParagraphFrames(painter, *layout_, 1.0, page);
    painter.restore();
}

QByteArray WritePdf(const QTextDocument& document, const PageSettings& page)
{
    const PagePainter pages(document, page);
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QCoreApplication::applicationName());
        writer.setPageSize(
            QPageSize(pages.PageSizePoints(), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        const QRectF target(0, 0, writer.width(), writer.height());
        for (int index = 0; index < pages.PageCount(); ++index) {
            if (index > 0)
                writer.newPage();
            pages.PaintPage(painter, index, target);
        }
    }
    return pdf;
}

bool WritePagePicture(QIODevice& device, const PagePainter& pages, int index, const QRect& area)
{
    // The picture records the page painter's commands in twips: text stays text with its font, so that a
    // PDF that replays the picture holds the words and embeds the fonts once, and a picture is one command
    // with its pixels rather than a copy inside every drawing that shows it.
    QPicture picture;
    // Given before the painting, the rectangle is the one the file's header carries.
    picture.setBoundingRect(QRect(QPoint(0, 0), area.size()));
    QPainter painter;
    if (!painter.begin(&picture))
        return false;
    const PageSettings& page = pages.Page();
    pages.PaintPage(painter, index, QRectF(-area.x(), -area.y(), page.width, page.height));
    if (!painter.end())
        return false;
    return picture.save(&device);
}

} // namespace jornix
