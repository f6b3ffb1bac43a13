#include "platform/reportengine/TextLines.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace jornix {

namespace {

std::atomic<qint64> shapedMeasures = 0;

// Metrics are taken at a fine resolution so that rounding to device pixels does not show.
constexpr double ReferenceDpi = 720;
constexpr double MillimetresPerPixel = 25.4 / ReferenceDpi;

QFont MakeFont(const TextStyle& style)
{
    QFont font(style.fontFamily);
    font.setPointSizeF(style.pointSize > 0 ? style.pointSize : 10);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A table of measures not taken yet (NaN).
template <std::size_t Size> std::array<qreal, Size> Unmeasured()
{
    std::array<qreal, Size> measures;
    measures.fill(std::numeric_limits<qreal>::quiet_NaN());
    return measures;
}

struct MeasuredFont
{
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    // Widths of whole texts measured before: a report measures the same few texts (a date, a name, a
    // code) row after row, and each measure shapes the text anew. Emptied when it grows large.
    QHash<QString, qreal> widths;
    static constexpr qsizetype MostWidths = 4096;
    // Advances of single characters, which line breaking adds up character by character: those of the
    // first 256 code points kept in a table, the others asked of the metrics.
    std::array<qreal, 256> latinAdvances = Unmeasured<256>();

    qreal Advance(const QString& text)
    {
        ++shapedMeasures;
        if (const auto found = widths.constFind(text); found != widths.constEnd())
            return *found;
        if (widths.size() >= MostWidths)
            widths.clear();
        return widths[text] = metrics->horizontalAdvance(text);
    }

    qreal Advance(QChar character)
    {
        if (character.unicode() >= latinAdvances.size())
            return metrics->horizontalAdvance(character);
        qreal& advance = latinAdvances[character.unicode()];
        if (std::isnan(advance))
            advance = metrics->horizontalAdvance(character);
        return advance;
    }

    // Whether the shaped `line` is at most `room` wide. Fields of a fixed length come padded with spaces,
    // and shaping the padding costs more than the text: such a line is measured as its text, the spaces
    // after it (shaped once for each count) and the kerning between its last character and a space (once
    // for each character). The shaper's advances are whole 64ths, so the parts add up to the whole
    // exactly. Only for texts of the first Latin blocks, which are shaped left to right in one run without
    // contextual forms; the others are shaped whole.
    bool ShapedFits(const QString& line, qreal room)
    {
        qsizetype core = line.size();
        while (core > 0 && line.at(core - 1) == QLatin1Char(' '))
            --core;
        const qsizetype spaces = line.size() - core;
        if (spaces == 0 || core == 0 || !PlainLatin(QStringView(line).left(core)))
            return Advance(line) <= room;
        const QChar last = line.at(core - 1);
        qreal& kerning = spaceKerning[last.unicode()];
        if (std::isnan(kerning))
            kerning = metrics->horizontalAdvance(QString(last) + QLatin1Char(' ')) -
                      metrics->horizontalAdvance(QString(last)) - SpaceRun(1);
        const qreal padding = kerning + SpaceRun(spaces);
        if (padding > room) // the text before the padding takes room of its own
            return false;
        return Advance(line.left(core)) + padding <= room;
    }

private:
    static constexpr char16_t LastPlainLatin = 0x024F;
    // Kerning between each character of the first Latin blocks and a space.
    std::array<qreal, LastPlainLatin + 1> spaceKerning = Unmeasured<LastPlainLatin + 1>();
    QHash<qsizetype, qreal> spaceRuns;

    static bool PlainLatin(QStringView text)
    {
        for (const QChar character : text) {
            const char16_t code = character.unicode();
            if (code < 0x20 || (code >= 0x7F && code <= 0xA0) || code == 0xAD || code > LastPlainLatin)
                return false;
        }
        return true;
    }

    qreal SpaceRun(qsizetype count)
    {
        if (const auto found = spaceRuns.constFind(count); found != spaceRuns.constEnd())
            return *found;
        return spaceRuns[count] = metrics->horizontalAdvance(QString(count, QLatin1Char(' ')));
    }
};

MeasuredFont& Measured(const TextStyle& style)
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(ReferenceDpi / 0.0254));
        image.setDotsPerMeterY(qRound(ReferenceDpi / 0.0254));
        return image;
    }();
    // Runs of text in one style follow each other: the last style answers most look-ups.
    static TextStyle lastStyle;
    static MeasuredFont* last = nullptr;
    if (last && style == lastStyle)
        return *last;
    static std::map<QString, MeasuredFont> fonts;
    const QString key = QStringLiteral("%1/%2/%3%4%5")
                            .arg(style.fontFamily)
                            .arg(style.pointSize)
                            .arg(int(style.bold))
                            .arg(int(style.italic))
                            .arg(int(style.underline));
    auto found = fonts.find(key);
    if (found == fonts.end()) {
        MeasuredFont measured;
        measured.font = MakeFont(style);
        measured.metrics = std::make_unique<QFontMetricsF>(measured.font, &device);
        found = fonts.emplace(key, std::move(measured)).first;
    }
    lastStyle = style;
    last = &found->second;
    return found->second;
}

} // namespace

const QFont& FontOf(const TextStyle& style)
{
    return Measured(style).font;
}

double LineHeight(const TextStyle& style)
{
    return Measured(style).metrics->lineSpacing() * MillimetresPerPixel;
}

double Ascent(const TextStyle& style)
{
    return Measured(style).metrics->ascent() * MillimetresPerPixel;
}

double TextWidth(const TextStyle& style, const QString& text)
{
    return Measured(style).Advance(text) * MillimetresPerPixel;
}

qint64 ShapedTextMeasures()
{
    return shapedMeasures;
}

QStringList BreakLines(const QString& text, const TextStyle& style, double width, bool wrap)
{
    QStringList lines;
    MeasuredFont& measured = Measured(style);
    const double room = width / MillimetresPerPixel;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line = paragraph;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!wrap || room <= 0 || line.isEmpty()) {
            lines << line;
            continue;
        }
        // Greedy: as many words as fit, their characters' advances added up; a word that fits on no line
        // is broken between characters. Each step takes at least one character, so the loop always ends.
        // A line whose characters fit is kept whole without shaping it; one whose characters overrun is
        // still kept whole when the shaped text fits (kerning and ligatures make it narrower).
        bool first = true;
        while (!line.isEmpty()) {
            qsizetype fits = 0;
            qsizetype lastBreak = -1;
            double used = 0;
            for (qsizetype at = 0; at < line.size(); ++at) {
                used += measured.Advance(line.at(at));
                if (used > room)
                    break;
                fits = at + 1;
                if (line.at(at).isSpace())
                    lastBreak = at;
            }
            if (fits >= line.size() || (first && measured.ShapedFits(line, room))) {
                lines << line;
                break;
            }
            first = false;
            qsizetype cut = lastBreak > 0 ? lastBreak : std::max<qsizetype>(fits, 1);
            lines << line.left(cut).trimmed();
            while (cut < line.size() && line.at(cut).isSpace())
                ++cut;
            line = line.mid(cut);
        }
    }
    return lines;
}

double AddTextRuns(std::vector<PagePrimitive>& primitives, const QStringList& lines, qsizetype first,
                   qsizetype count, const TextStyle& style, double left, double top, double width)
{
    const double height = LineHeight(style);
    double y = top;
    for (qsizetype at = first; at < first + count && at < lines.size(); ++at, y += height) {
        const QString& text = lines.at(at);
        if (text.isEmpty())
            continue;
        double x = left;
        if (style.alignment == TextAlignment::Centre || style.alignment == TextAlignment::Right) {
            const double spare = width - TextWidth(style, text);
            if (spare > 0)
                x += style.alignment == TextAlignment::Centre ? spare / 2 : spare;
        }
        PagePrimitive run;
        run.kind = PrimitiveKind::TextRun;
        run.frame = QRectF(x, y, std::max(width - (x - left), 0.0), height);
        run.text = text;
        run.style = style;
        primitives.push_back(std::move(run));
    }
    return y - top;
}

} // namespace jornix
