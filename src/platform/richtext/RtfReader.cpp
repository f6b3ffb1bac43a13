/*
 * Reads RTF bytes into a QTextDocument in one pass. Read splits the bytes into group braces,
 * control symbols, hex-escaped bytes, control words with their parameters and plain text bytes. A
 * stack of GroupState copies a group's destination and formats when it opens and drops them when
 * it closes. Control words go to the handler table of the current destination. Text bytes gather
 * into a run of one character format and are decoded by the font's code page only when the run is
 * flushed. ReadRtf and InsertRtf check the opening bytes first, and InsertRtf reads into a
 * separate document whose fragment is then inserted along with its images.
 */
#include "platform/richtext/RtfReader.h"

#include "platform/richtext/CodePages.h"
#include "platform/richtext/DocumentImages.h"
#include "platform/richtext/Rtf.h"

#include <QTextDocument>
#include <QTextDocumentFragment>

#include <utility>

namespace jornix {
namespace rtf {
namespace {

// ASCII letters only, independent of locale: control word names are made of these alone.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Destinations that are skipped whether or not "\*" marks them.
bool isSkippedDestination(QByteArrayView word)
{
    // Built once on first call; the lookup is a linear search of the list.
    static const QList<QByteArrayView> words = {
        "stylesheet",   "info",       "header",       "headerl",    "headerr",  "headerf",
        "footer",       "footerl",    "footerr",      "footerf",    "pntext",   "listtext",
        "fldinst",      "nonshppict", "xe",           "tc",         "txe",      "bkmkstart",
        "bkmkend",      "leveltext",  "levelnumbers", "annotation", "atnid",    "atnauthor",
        "comment",      "private",    "revtbl",       "filetbl",    "objdata",  "themedata",
        "datastore",    "pgdsctbl",   "rsidtbl",      "generator",  "xmlnstbl", "colorschememapping",
        "latentstyles", "listpicture"};
    return words.contains(word);
}

} // namespace

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The character a control word stands for; 0 for other words.
char16_t SpecialCharacter(QByteArrayView word)
{
    // \nestcell becomes a tab, so a nested table's cells arrive as tab-separated text in the outer
    // cell.
    static const QList<std::pair<QByteArrayView, char16_t>> characters = {{"line", QChar::LineSeparator},
                                                                          {"tab", u'\t'},
                                                                          {"nestcell", u'\t'},
                                                                          {"bullet", 0x2022},
                                                                          {"emdash", 0x2014},
                                                                          {"endash", 0x2013},
                                                                          {"lquote", 0x2018},
                                                                          {"rquote", 0x2019},
                                                                          {"ldblquote", 0x201C},
                                                                          {"rdblquote", 0x201D},
                                                                          {"emspace", 0x2003},
                                                                          {"enspace", 0x2002},
                                                                          {"qmspace", 0x2005}};
    for (const auto& [name, character] : characters)
        if (name == word)
            return character;
    return 0;
}

void RtfReader::Read()
{
    // groups_[0] is a base state; the document's opening "{" pushes groups_[1], so a size of 2
    // means the document's own group, which popGroup and the end of Read rely on.
    groups_.append(GroupState());
    // One edit: the cursor does not lay out each line it writes, and the document tells of one change.
    cursor_.beginEditBlock();
    const qsizetype size = bytes_.size();
    const char* data = bytes_.constData();
    while (at_ < size && !finished_) {
        const char c = data[at_++];
        switch (c) {
        case '{':
            pushGroup();
            break;
        case '}':
            popGroup();
            break;
        case '\\': {
            // A backslash as the very last byte is dropped.
            if (at_ >= size)
                break;
            const char next = data[at_];
            if (!isLetter(next)) {
                ++at_;
                // Two hex digits make one code-page byte, e.g. \'e9 gives 14 * 16 + 9 = 233; with
                // a digit missing the \' is dropped and what follows reads as text.
                if (next == '\'') {
                    const int high = at_ < size ? HexValue(data[at_]) : -1;
                    const int low = at_ + 1 < size ? HexValue(data[at_ + 1]) : -1;
                    if (high >= 0 && low >= 0) {
                        at_ += 2;
                        textByte(char(high * 16 + low));
                    }
                } else {
                    controlSymbol(next);
                }
                break;
            }
            const qsizetype start = at_;
            // Names are capped at 32 letters; further letters are read as text after the word.
            while (at_ < size && isLetter(data[at_]) && at_ - start < 32)
                ++at_;
            const QByteArrayView word(data + start, at_ - start);
            bool hasParameter = false;
            qint64 parameter = 0;
            bool negative = false;
            // A minus counts only before a digit, so in "\li-x" the "-" stays text.
            if (at_ < size && data[at_] == '-' && at_ + 1 < size && isDigit(data[at_ + 1])) {
                negative = true;
                ++at_;
            }
            const qsizetype digits = at_;
            // At most 10 digits, which still fit a qint64; any further digits are text.
            while (at_ < size && isDigit(data[at_]) && at_ - digits < 10) {
                parameter = parameter * 10 + (data[at_] - '0');
                hasParameter = true;
                ++at_;
            }
            // One space delimits the word and belongs to it, not to the text.
            if (at_ < size && data[at_] == ' ')
                ++at_;
            // Clamped so the conversion to int cannot overflow: "\fs9999999999" gives 2147483647.
            parameter = qBound(qint64(-2147483647), negative ? -parameter : parameter, qint64(2147483647));
            if (word == "bin" && hasParameter) {
                // Raw bytes: they belong to a picture or are skipped, never read as RTF.
                const qsizetype length = qBound<qsizetype>(0, parameter, size - at_);
                if (state().destination == Destination::Picture)
                    picture_.data.append(data + at_, length);
                at_ += length;
                break;
            }
            // The name is a view into bytes_, valid only while bytes_ lives.
            controlWord({word, hasParameter, int(parameter)});
            break;
        }
        // Raw line breaks are layout in RTF, not text; only a backslash before one ends a
        // paragraph.
        case '\r':
        case '\n':
            break;
        default:
            textByte(c);
            break;
        }
    }
    // Cut RTF: the groups still open end here.
    while (groups_.size() > 2)
        popGroup();
    // After the open groups are closed, the last run is written before the table is finished.
    flushRun();
    if (table_)
        finishTable();
    // The last paragraph has no \par; in a table it ended with its cell.
    if (groups_.size() == 2 && !blockPending_ && !(table_ && (rowEnded_ || cellEnded_)))
        applyParagraph();
    // Footnote text goes after all body text.
    addFootnotes();
    cursor_.endEditBlock();
}

void RtfReader::pushGroup()
{
    // Braces past the limit are only counted, so text inside them keeps the state of the group
    // around them, and the matching "}" only uncounts.
    if (groups_.size() >= MaxGroupDepth) {
        ++ignoredDepth_;
        return;
    }
    GroupState inner = state();
    // The inner group copies its outer state, but a "\*" pending outside does not carry inward.
    inner.starred = false;
    groups_.append(inner);
    pendingFallback_ = 0;
}

void RtfReader::popGroup()
{
    if (ignoredDepth_ > 0) {
        --ignoredDepth_;
        return;
    }
    // A "}" at size 1 comes before the document's group and is ignored; at size 2 it closes the
    // document and stops Read.
    if (groups_.size() <= 2) {
        finished_ = groups_.size() == 2; // the end of the document's own group; what follows is no RTF
        return;
    }
    const Destination ended = state().destination;
    // Pending footnote bytes are decoded while the group's font, and so its code page, still
    // holds.
    if (ended == Destination::Footnote)
        flushFootnoteBytes();
    groups_.removeLast();
    pendingFallback_ = 0;
    // Only the close of the outermost picture group inserts it, not groups nested inside \pict.
    if (ended == Destination::Picture && state().destination != Destination::Picture)
        insertPicture();
    // Drops a last font name that had no ";" so it cannot prefix anything later.
    if (ended == Destination::FontTable && state().destination != Destination::FontTable)
        fontNameBytes_.clear();
}

bool RtfReader::skippingFallback()
{
    if (pendingFallback_ <= 0)
        return false;
    --pendingFallback_;
    return true;
}

int RtfReader::codePage(const CharacterState& character) const
{
    // Without a \f in effect the default font decides; without a code page from either, the
    // document's (1252 unless set).
    const auto font = fonts_.constFind(character.font >= 0 ? character.font : defaultFont_);
    if (font != fonts_.constEnd() && font->codePage > 0)
        return font->codePage;
    return documentCodePage_;
}

void RtfReader::textByte(char byte)
{
    if (skippingFallback())
        return;
    GroupState& group = state();
    switch (group.destination) {
    case Destination::Text:
        // Hidden text is dropped entirely, not stored.
        if (group.character.hidden)
            return;
        enterParagraph();
        // The code page follows from the font, which is part of the character state.
        if (!(group.character == runCharacter_)) {
            flushRun();
            runCharacter_ = group.character;
        }
        runBytes_.append(byte);
        paragraphHasContent_ = true;
        break;
    case Destination::FontTable:
        // A name runs up to ";" and is decoded with the font's own code page, else the document's;
        // with no font number yet it is discarded.
        if (byte == ';') {
            if (fontEntry_ >= 0) {
                FontEntry& entry = fonts_[fontEntry_];
                entry.name =
                    DecodeCodePage(entry.codePage > 0 ? entry.codePage : documentCodePage_, fontNameBytes_)
                        .trimmed();
            }
            fontNameBytes_.clear();
        } else {
            fontNameBytes_.append(byte);
        }
        break;
    case Destination::ColourTable:
        if (byte == ';') {
            // Each ";" adds one entry, so indices stay aligned:
            // "{\colortbl;\red255\green0\blue0;}" gives no colour at 0 and red at 1.
            colours_.append(colourGiven_ ? std::optional<QColor>(QColor(red_, green_, blue_)) : std::nullopt);
            red_ = green_ = blue_ = 0;
            colourGiven_ = false;
        }
        break;
    case Destination::Picture: {
        // Characters that are not hex digits, such as line breaks, are skipped; digit pairs join
        // across them.
        const int nibble = HexValue(byte);
        if (nibble < 0)
            break;
        if (picture_.pendingNibble < 0) {
            picture_.pendingNibble = nibble;
        } else {
            picture_.data.append(char(picture_.pendingNibble * 16 + nibble));
            picture_.pendingNibble = -1;
        }
        break;
    }
    case Destination::Footnote:
        // Bytes count only once a footnote has been started.
        if (!footnotes_.isEmpty())
            footnoteBytes_.append(byte);
        break;
    default:
        break;
    }
}

void RtfReader::unicodeCharacter(QChar character)
{
    GroupState& group = state();
    // Pending footnote bytes are decoded first, so the text keeps its order.
    if (group.destination == Destination::Footnote && !footnotes_.isEmpty()) {
        flushFootnoteBytes();
        footnotes_.back() += character;
        return;
    }
    if (group.destination != Destination::Text || group.character.hidden)
        return;
    enterParagraph();
    if (!(group.character == runCharacter_)) {
        flushRun();
        runCharacter_ = group.character;
    }
    // Bytes before this character are decoded first so they stay ahead of it.
    flushBytes();
    runText_.append(character);
    paragraphHasContent_ = true;
}

void RtfReader::flushBytes()
{
    if (runBytes_.isEmpty())
        return;
    runText_ += DecodeCodePage(codePage(runCharacter_), runBytes_);
    runBytes_.clear();
}

void RtfReader::flushRun()
{
    flushBytes();
    if (runText_.isEmpty())
        return;
    cursor_.insertText(runText_, characterFormat(runCharacter_));
    runText_.clear();
}

void RtfReader::controlSymbol(char symbol)
{
    switch (symbol) {
    case '*':
        // Marks the group; controlWord takes and clears the mark with the next word.
        state().starred = true;
        return;
    case '\\':
    case '{':
    case '}':
        textByte(symbol);
        return;
    case '~':
        // The no-break space, non-breaking hyphen and soft hyphen.
        unicodeCharacter(QChar(0x00A0));
        return;
    case '_':
        unicodeCharacter(QChar(0x2011));
        return;
    case '-':
        unicodeCharacter(QChar(0x00AD));
        return;
    case '\n':
    case '\r':
        // Backslash followed by a line break ends a paragraph, as \par does, but only in text.
        if (state().destination == Destination::Text)
            endParagraph();
        return;
    case '\t':
        unicodeCharacter(QLatin1Char('\t'));
        return;
    default:
        return;
    }
}

void RtfReader::controlWord(const ControlWord& word)
{
    GroupState& group = state();
    // The mark applies only to the word right after "\*", whatever that word is.
    const bool starred = std::exchange(group.starred, false);
    // Everything in a skipped group is ignored, and groups inside it inherit Skip through
    // pushGroup's copy.
    if (group.destination == Destination::Skip)
        return;
    // Destinations first: they decide where the group's text goes.
    if (const WordHandler handler = anyDestinationWords().words.value(word.name)) {
        handler(*this, group, word);
        return;
    }
    // A "\*" word no table reads, or a listed destination, skips the group: "{\*\generator x;}"
    // leaves nothing.
    if (starred || isSkippedDestination(word.name)) {
        group.destination = Destination::Skip;
        return;
    }
    const WordTable& table = wordsOf(group.destination);
    if (table.endsFallback)
        pendingFallback_ = 0;
    if (const WordHandler handler = table.words.value(word.name))
        handler(*this, group, word);
    else if (table.others)
        table.others(*this, group, word);
}

const WordTable& RtfReader::wordsOf(Destination destination)
{
    switch (destination) {
    case Destination::FontTable:
        return fontTableWords();
    case Destination::ColourTable:
        return colourTableWords();
    case Destination::ListTable:
        return listTableWords();
    case Destination::ListOverrideTable:
        return listOverrideWords();
    case Destination::OldList:
        return oldListWords();
    case Destination::Picture:
        return pictureWords();
    case Destination::Footnote:
        return footnoteWords();
    default:
        return textWords();
    }
}

// \u: a character by its number, followed by as many characters for readers that do not know it (\uc).
void RtfReader::unicodeWord(GroupState& group, const ControlWord& word)
{
    if (!word.hasParameter)
        return;
    unicodeCharacter(QChar(char16_t(word.parameter < 0 ? word.parameter + 65536 : word.parameter)));
    pendingFallback_ = group.unicodeSkip;
}

} // namespace rtf

bool IsRtf(const QByteArray& bytes)
{
    // Only the first two bytes after the blanks are checked; everything else is up to the reader.
    qsizetype at = 0;
    while (at < bytes.size() &&
           (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n'))
        ++at;
    // RTF starts with its group and a control word; "\rtf1" itself is left out by some writers.
    return at + 1 < bytes.size() && bytes[at] == '{' && bytes[at + 1] == '\\';
}

bool ReadRtf(const QByteArray& bytes, QTextDocument& document, PageSettings* page, QStringList* problems)
{
    if (!IsRtf(bytes))
        return false;
    // Cleared only after the check, so bytes that are no RTF leave the document as it was.
    document.clear();
    rtf::RtfReader reader(bytes, document, page);
    reader.SetProblems(problems);
    reader.Read();
    return true;
}

bool InsertRtf(const QByteArray& bytes, QTextCursor& cursor, QStringList* problems)
{
    // A separate document takes the reader's clearing, and with no page the page values are
    // dropped.
    QTextDocument inserted;
    if (!ReadRtf(bytes, inserted, nullptr, problems))
        return false;
    InsertWithImages(cursor, inserted, QTextDocumentFragment(&inserted));
    return true;
}

} // namespace jornix
