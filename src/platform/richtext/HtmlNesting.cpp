#include "platform/richtext/HtmlNesting.h"

#include <QList>

#include <climits>

namespace jornix {
namespace {

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char(':') || c == QLatin1Char('_');
}

// Elements that have no content and no end tag.
bool isVoid(QStringView name)
{
    static const QStringView names[] = {u"area",  u"base", u"br",   u"col",   u"embed",  u"hr",    u"img",
                                        u"input", u"link", u"meta", u"param", u"source", u"track", u"wbr"};
    for (const QStringView n : names)
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Elements that the next one of their kind closes.
bool closesItsKind(QStringView name)
{
    static const QStringView names[] = {u"p", u"li", u"td", u"th", u"tr", u"dt", u"dd", u"option"};
    for (const QStringView n : names)
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

struct OpenElement
{
    QString name; // lower case
    bool kept = true;
};

// Goes through the HTML as Qt's reader would nest it. With out given, writes the HTML with the elements
// that would open deeper than maxDepth left out, and tells whether there were any; with depths given, counts
// the elements that open at each depth (the deeper ones in its last place).
bool walk(const QString& html, int maxDepth, QString* out, QList<qint64>* depths)
{
    // How far down the open elements an end tag or an element that closes its kind looks for its element:
    // an end tag of none of them is a stray one, as Qt also takes it.
    constexpr qsizetype Reach = 16;
    QList<OpenElement> open;
    int keptDepth = 0;
    bool flattened = false;
    const auto write = [out](QStringView text) {
        if (out)
            out->append(text);
    };
    if (out)
        out->reserve(html.size());
    const qsizetype size = html.size();
    qsizetype at = 0;
    while (at < size) {
        const qsizetype tag = html.indexOf(QLatin1Char('<'), at);
        if (tag < 0) {
            write(QStringView(html).sliced(at));
            break;
        }
        write(QStringView(html).sliced(at, tag - at));
        at = tag;
        const QStringView rest = QStringView(html).sliced(at);
        // Comments, declarations and processing instructions pass as they are.
        if (rest.startsWith(u"<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), at + 4);
            const qsizetype stop = end < 0 ? size : end + 3;
            write(QStringView(html).sliced(at, stop - at));
            at = stop;
            continue;
        }
        const bool closing = rest.size() > 1 && rest[1] == QLatin1Char('/');
        qsizetype nameStart = at + (closing ? 2 : 1);
        qsizetype nameEnd = nameStart;
        while (nameEnd < size && isNameCharacter(html[nameEnd]))
            ++nameEnd;
        if (nameEnd == nameStart) { // "<!DOCTYPE", "<?xml", or a "<" of the text
            const qsizetype end =
                rest.size() > 1 && (rest[1] == QLatin1Char('!') || rest[1] == QLatin1Char('?'))
                    ? html.indexOf(QLatin1Char('>'), at)
                    : at;
            const qsizetype stop = end < 0 ? size : end + 1;
            write(QStringView(html).sliced(at, stop - at));
            at = stop;
            continue;
        }
        // The end of the tag: the first ">" outside quoted attribute values.
        qsizetype end = nameEnd;
        QChar quote;
        while (end < size) {
            const QChar c = html[end];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                break;
            }
            ++end;
        }
        const qsizetype stop = end < size ? end + 1 : size;
        const QString name = html.sliced(nameStart, nameEnd - nameStart).toLower();
        const QStringView whole = QStringView(html).sliced(at, stop - at);
        at = stop;
        if (closing) {
            qsizetype match = open.size() - 1;
            while (match >= 0 && open.size() - match <= Reach && open[match].name != name)
                --match;
            if (match < 0 || open.size() - match > Reach)
                continue; // a stray end tag
            const bool kept = open[match].kept;
            while (open.size() > match) {
                if (open.back().kept)
                    --keptDepth;
                open.removeLast();
            }
            if (kept)
                write(whole);
            continue;
        }
        const bool selfClosing = whole.endsWith(u"/>");
        if (isVoid(name) || selfClosing) {
            write(whole);
            continue;
        }
        if (closesItsKind(name))
            for (qsizetype index = open.size() - 1; index >= 0 && open.size() - index <= 4; --index)
                if (open[index].name == name) {
                    while (open.size() > index) {
                        if (open.back().kept)
                            --keptDepth;
                        open.removeLast();
                    }
                    break;
                }
        const bool kept = keptDepth < maxDepth;
        if (depths)
            ++(*depths)[qMin(keptDepth, int(depths->size()) - 1)];
        open.append({name, kept});
        if (kept) {
            ++keptDepth;
            write(whole);
        } else {
            flattened = true;
        }
        // The content of a script or a style sheet is no HTML: it passes as it is, up to its end tag.
        if (name == QLatin1String("script") || name == QLatin1String("style")) {
            const qsizetype close = html.indexOf(QLatin1String("</") + name, at, Qt::CaseInsensitive);
            const qsizetype contentEnd = close < 0 ? size : close;
            if (kept)
                write(QStringView(html).sliced(at, contentEnd - at));
            at = contentEnd;
        }
    }
    return flattened;
}

} // namespace

QString FlattenDeepHtml(const QString& html, int maxDepth)
{
    // What Qt's reader costs grows with each element's depth: the depth kept is the largest that keeps the
    // sum of the kept elements' depths within a budget, which a megabyte of the densest nesting meets at a
    // few levels and no real page comes near (a megabyte of paragraphs with words in bold sums to a tenth).
    constexpr qint64 Budget = 600000;
    QList<qint64> depths(qMax(1, maxDepth) + 1, 0);
    walk(html, INT_MAX, nullptr, &depths);
    int bound = 0;
    qint64 cost = 0;
    while (bound < maxDepth && cost + depths[bound] * (bound + 1) <= Budget) {
        cost += depths[bound] * (bound + 1);
        ++bound;
    }
    if (bound >= maxDepth && depths.back() == 0)
        return html;
    QString out;
    return walk(html, qMax(1, bound), &out, nullptr) ? out : html;
}

} // namespace jornix
