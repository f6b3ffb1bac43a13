#include "platform/richtext/OwnFormat.h"

#include <QStringView>

namespace jornix {
namespace {

// The head that QTextDocument::toHtml writes: its style sheet keeps the paragraphs' white space as it is.
constexpr QStringView Start = u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
                              u"\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
                              u"<html><head><meta name=\"qrichtext\" content=\"1\" />";
constexpr QStringView KeptWhiteSpace = u"p, li { white-space: pre-wrap; }";
constexpr QStringView EmptyParagraph = u"-qt-paragraph-type:empty;";

// Reads the HTML of paragraphs of formatted text as Qt's HTML reader makes a document of it, and gives
// the document's plain text; it gives up (nothing) on anything else, which only the reader itself knows.
class Reader
{
public:
    explicit Reader(QStringView html) : html_(html) {}

    std::optional<QString> PlainText()
    {
        if (!html_.startsWith(Start))
            return std::nullopt;
        const qsizetype headEnd = html_.indexOf(u"</head>");
        if (headEnd < 0 || html_.first(headEnd).indexOf(KeptWhiteSpace) < 0)
            return std::nullopt;
        at_ = headEnd + 7;
        QStringView attributes;
        if (!Tag(u"body", attributes))
            return std::nullopt;
        text_.reserve(html_.size() / 2);
        bool first = true;
        for (;;) {
            SkipSpace();
            if (html_.sliced(at_) == u"</body></html>")
                break;
            if (!Tag(u"p", attributes))
                return std::nullopt;
            if (!first)
                text_ += QLatin1Char('\n');
            first = false;
            if (attributes.indexOf(EmptyParagraph) >= 0 ? !Next(u"<br /></p>") : !Paragraph())
                return std::nullopt;
        }
        text_ += QLatin1Char('\n');
        return std::move(text_);
    }

private:
    bool Next(QStringView text)
    {
        if (!html_.sliced(at_).startsWith(text))
            return false;
        at_ += text.size();
        return true;
    }

    void SkipSpace()
    {
        while (at_ < html_.size() && (html_[at_] == u' ' || html_[at_] == u'\n'))
            ++at_;
    }

    // An opening tag with quoted attributes; its attributes as written.
    bool Tag(QStringView name, QStringView& attributes)
    {
        const qsizetype start = at_;
        if (!Next(u"<") || !Next(name) || at_ >= html_.size() || (html_[at_] != u' ' && html_[at_] != u'>')) {
            at_ = start;
            return false;
        }
        const qsizetype from = at_;
        QChar quote;
        for (; at_ < html_.size(); ++at_) {
            const QChar c = html_[at_];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                else if (c == u'<')
                    break;
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                attributes = html_.sliced(from, at_ - from);
                ++at_;
                return true;
            } else if (c == u'<' || c == u'/') {
                break;
            }
        }
        at_ = start;
        return false;
    }

    // A paragraph's content up to its end tag: text in spans and anchors, and line breaks inside the
    // text. A paragraph with no text, or one that ends in a line break, is left to Qt's reader.
    bool Paragraph()
    {
        const qsizetype start = text_.size();
        int open = 0;
        bool lastWasBreak = false;
        QStringView attributes;
        while (at_ < html_.size()) {
            const QChar c = html_[at_];
            if (c == u'<') {
                if (Next(u"</p>"))
                    return open == 0 && !lastWasBreak && text_.size() > start;
                if (Next(u"<br />")) {
                    text_ += QLatin1Char('\n');
                    lastWasBreak = true;
                    continue;
                }
                if (Next(u"</span>") || Next(u"</a>")) {
                    if (--open < 0)
                        return false;
                    continue;
                }
                if (!Tag(u"span", attributes) && !Tag(u"a", attributes))
                    return false;
                ++open;
                continue;
            }
            lastWasBreak = false;
            if (c == u'&') {
                if (!Entity())
                    return false;
                continue;
            }
            const char16_t unit = c.unicode();
            // Characters the reader turns into other text or breaks, or that a document holds apart.
            if ((unit < 0x20 && unit != u'\t') || unit == u'\x7f' || unit == 0x2028 || unit == 0x2029 ||
                unit == 0xfdd0 || unit == 0xfdd1 || unit == 0xfffc || c == u'>')
                return false;
            text_ += unit == 0xa0 ? QChar(u' ') : c;
            ++at_;
        }
        return false;
    }

    // The escapes that QString::toHtmlEscaped writes, and the no-break space (plain text: a space).
    bool Entity()
    {
        static constexpr std::pair<QStringView, char16_t> known[] = {
            {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&quot;", u'"'}, {u"&nbsp;", u' '}};
        for (const auto& [entity, unit] : known)
            if (Next(entity)) {
                text_ += QChar(unit);
                return true;
            }
        return false;
    }

    QStringView html_;
    qsizetype at_ = 0;
    QString text_;
};

} // namespace

std::optional<QString> PlainTextOfOwnFormat(const QByteArray& bytes)
{
    const std::optional<OwnFormatContent> content = DecodeOwnFormat(bytes);
    // Pictures, headers and footers, frames and fields: only the built document tells their text.
    if (!content || !content->images.isEmpty() || !content->headersFooters.isEmpty() ||
        !content->frames.isEmpty() || !content->imageAttributes.isEmpty() || !content->fields.isEmpty())
        return std::nullopt;
    return Reader(content->html).PlainText();
}

} // namespace jornix
