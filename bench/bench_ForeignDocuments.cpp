// Documents of other programs that cost the most to read: HTML nested thousands of elements deep (Qt's HTML
// reader takes time in the square of the depth) and an RTF table row of 5,000 cells, each read as the
// notes' control reads a file, beside a flat page of a megabyte read the same way (the baseline). With
// "--unbounded" the deep pages are also given to QTextDocument::setHtml as they are, as they were read
// before they were bounded (seconds each).
#include "platform/richtext/HtmlNesting.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/richtext/Rtf.h"
#include "platform/richtext/TextFormat.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextDocument>

#include <cstdio>
#include <functional>

using namespace jornix;

namespace {

QByteArray nested(const QByteArray& open, const QByteArray& close, int depth, const QByteArray& head = {})
{
    return "<html><head>" + head + "</head><body>" + open.repeated(depth) + "deep" + close.repeated(depth) +
           "</body></html>";
}

// A megabyte of chains nested just less deep than the deepest kept, one after the other, with a style sheet.
QByteArray chainsBelowTheBound()
{
    QByteArray chain = "<div>" + QByteArray("<span>").repeated(MaxHtmlDepth - 4) + "text" +
                       QByteArray("</span>").repeated(MaxHtmlDepth - 4) + "</div>";
    return "<html><head><style>span { color: blue } div { margin: 1px }</style></head><body>" +
           chain.repeated(1024 * 1024 / chain.size()) + "</body></html>";
}

QByteArray flatPage()
{
    QByteArray paragraph =
        "<p>A paragraph of the page with <b>bold</b> and <i>italic</i> words that goes on for "
        "a while so that its lines wrap in the notes.</p>\n";
    return "<html><body>" + paragraph.repeated(1024 * 1024 / paragraph.size()) + "</body></html>";
}

QByteArray wideRow(int cells)
{
    QByteArray rtf = "{\\rtf1\\ansi\\trowd";
    for (int cell = 1; cell <= cells; ++cell)
        rtf += "\\cellx" + QByteArray::number(cell * 100);
    rtf += "\n\\pard\\intbl ";
    for (int cell = 0; cell < cells; ++cell)
        rtf += "c" + QByteArray::number(cell) + "\\cell ";
    return rtf + "\\row\\pard after\\par}";
}

long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void measure(const char* what, const std::function<void()>& work)
{
    const long before = peakKilobytes();
    QElapsedTimer timer;
    timer.start();
    work();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%-58s %9.1f ms  peak +%ld MB\n", what, ms, (peakKilobytes() - before) / 1024);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    const bool unbounded = application.arguments().contains(QStringLiteral("--unbounded"));
    const QByteArray flat = flatPage();
    const QByteArray styled =
        nested("<b>", "</b>", 4000, "<style>b { color: red } p { margin: 1px }</style>");
    const QByteArray divs = nested("<div>", "</div>", 20000);
    const QByteArray chains = chainsBelowTheBound();
    const QByteArray row = wideRow(5000);

    const auto load = [](const QByteArray& bytes, int format) {
        return [&bytes, format] {
            RichTextControl control;
            control.Load(bytes, format);
        };
    };
    measure("baseline: a flat page of 1 MB", load(flat, TextFormat::Html));
    measure("4,000 nested elements with a style sheet", load(styled, TextFormat::Html));
    measure("20,000 nested <div>", load(divs, TextFormat::Html));
    measure("1 MB of chains 60 deep, styled", load(chains, TextFormat::Html));
    measure("an RTF table row of 5,000 cells", load(row, TextFormat::Rtf));
    if (unbounded) {
        measure("4,000 nested elements with a style sheet, unbounded", [&] {
            QTextDocument document;
            document.setHtml(QString::fromUtf8(styled));
        });
        measure("1 MB of chains 60 deep, styled, unbounded", [&] {
            QTextDocument document;
            document.setHtml(QString::fromUtf8(chains));
        });
        measure("20,000 nested <div>, unbounded", [&] {
            QTextDocument document;
            document.setHtml(QString::fromUtf8(divs));
        });
    }
    return 0;
}
