#include "platform/richtext/CodePages.h"
#include "platform/richtext/DocumentImages.h"
#include "platform/richtext/KeptPicture.h"
#include "platform/richtext/Rtf.h"
#include "platform/richtext/WindowsMetafile.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <optional>
#include <utility>

namespace jornix {
namespace {

// Groups deeper than this are read as if they were not there (their text goes to the group around them), so
// that no input can exhaust the memory.
constexpr int MaxGroupDepth = 2000;

enum class Destination
{
    Text,
    FontTable,
    ColourTable,
    ListTable,
    ListOverrideTable,
    OldList, // \pn: the list of the paragraph, in the older form
    Picture,
    Shape,    // \shpinst: a shape's properties; its picture goes where the shape is anchored in the text
    Footnote, // its text is kept and goes to the end of the document
    Skip
};

struct CharacterState
{
    int font = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int foreground = 0;
    int background = 0;
    int vertical = 0; // 1 superscript, -1 subscript

    bool operator==(const CharacterState&) const = default;
};

struct ParagraphState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int direction = 0; // 1 \ltrpar, 2 \rtlpar, 0 not said
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    bool inTable = false;
    bool pageBreakBefore = false;
    int list = 0;         // \ls
    int level = 0;        // \ilvl
    int oldListStyle = 0; // a QTextListFormat::Style of \pn, 0 none
};

struct GroupState
{
    Destination destination = Destination::Text;
    CharacterState character;
    ParagraphState paragraph;
    int unicodeSkip = 1;  // \uc
    bool starred = false; // "\*": skip the group unless its first word is a destination read here
};

struct FontEntry
{
    QString name;
    int codePage = 0;
};

struct ListDefinition
{
    int id = 0;
    QList<int> levelFormats; // \levelnfc per level
};

struct ListOverride
{
    int number = 0; // \ls
    int id = 0;     // \listid
};

struct Picture
{
    QByteArray data;
    QByteArray format; // "png", "jpg", "wmf", or empty for kinds the control cannot show
    QByteArray kind;   // the control word of the format, as it came: "pngblip", "wmetafile8", "emfblip"
    int width = 0;     // \picw, \pich: pixels of a bitmap, hundredths of a millimetre of a metafile
    int height = 0;
    int widthGoal = 0;
    int heightGoal = 0;
    int scaleX = 100;
    int scaleY = 100;
    int pendingNibble = -1;
};

// No list marker at all: the outline headings of office suites are list paragraphs of this kind.
constexpr int NoListMarker = 255;

QTextListFormat::Style listStyleOf(int levelFormat)
{
    switch (levelFormat) {
    case 0:
        return QTextListFormat::ListDecimal;
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    default:
        return QTextListFormat::ListDisc;
    }
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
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
char16_t specialCharacter(QByteArrayView word)
{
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

// Destinations that are skipped whether or not "\*" marks them.
bool isSkippedDestination(QByteArrayView word)
{
    static const QList<QByteArrayView> words = {"stylesheet",
                                                "info",
                                                "header",
                                                "headerl",
                                                "headerr",
                                                "headerf",
                                                "footer",
                                                "footerl",
                                                "footerr",
                                                "footerf",
                                                "pntext",
                                                "listtext",
                                                "fldinst",
                                                "nonshppict",
                                                "xe",
                                                "tc",
                                                "txe",
                                                "bkmkstart",
                                                "bkmkend",
                                                "leveltext",
                                                "levelnumbers",
                                                "annotation",
                                                "atnid",
                                                "atnauthor",
                                                "comment",
                                                "private",
                                                "revtbl",
                                                "filetbl",
                                                "objdata",
                                                "themedata",
                                                "datastore",
                                                "pgdsctbl",
                                                "rsidtbl",
                                                "generator",
                                                "xmlnstbl",
                                                "colorschememapping",
                                                "latentstyles",
                                                "listpicture"};
    return words.contains(word);
}

class RtfReader
{
public:
    RtfReader(const QByteArray& bytes, QTextDocument& document, PageSettings* page)
        : bytes_(bytes), document_(document), cursor_(&document), page_(page)
    {
    }

    void Read();

private:
    GroupState& state() { return groups_.back(); }

    void pushGroup();
    void popGroup();
    void controlWord(QByteArrayView word, bool hasParameter, int parameter);
    void controlSymbol(char symbol);
    void textByte(char byte);
    void unicodeCharacter(QChar character);
    bool skippingFallback();

    void flushBytes();
    void flushRun();
    void enterParagraph();
    void startPendingBlock();
    void finishTable();
    void endParagraph();
    void endCell();
    void endRow();
    void pageBreak();
    void insertPicture();
    QImage pictureToShow(const Picture& picture, QSize size, bool* kept);
    void applyParagraph();
    void placeNextCell();
    void addFootnotes();

    // The control words read by a handler of their own, before the destinations' and formats' words below.
    using Handler = void (RtfReader::*)(GroupState& group, bool starred, bool hasParameter, int parameter);
    static const QHash<QByteArrayView, Handler>& handlers();
    void rightToLeft(GroupState& group, bool starred, bool hasParameter, int parameter);
    void leftToRight(GroupState& group, bool starred, bool hasParameter, int parameter);
    void footnoteWord(GroupState& group, QByteArrayView word, bool hasParameter, int parameter);
    void footnote(GroupState& group, bool starred, bool hasParameter, int parameter);
    void footnoteNumber(GroupState& group, bool starred, bool hasParameter, int parameter);
    void shape(GroupState& group, bool starred, bool hasParameter, int parameter);
    void shapeInstructions(GroupState& group, bool starred, bool hasParameter, int parameter);
    void shapeResult(GroupState& group, bool starred, bool hasParameter, int parameter);
    QTextCharFormat characterFormat(const CharacterState& character) const;
    void joinList(const ParagraphState& paragraph);
    int codePage(const CharacterState& character) const;

    const QByteArray& bytes_;
    QTextDocument& document_;
    QTextCursor cursor_;
    PageSettings* page_;
    qsizetype at_ = 0;

    QList<GroupState> groups_;
    int ignoredDepth_ = 0;
    int documentCodePage_ = 1252;
    int defaultFont_ = -1;
    int pendingFallback_ = 0;
    bool finished_ = false;

    QHash<int, FontEntry> fonts_;
    int fontEntry_ = -1;
    QByteArray fontNameBytes_;
    QList<std::optional<QColor>> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourGiven_ = false;
    QList<ListDefinition> lists_;
    QList<ListOverride> overrides_;
    QHash<QPair<int, int>, QTextList*> textLists_;
    Picture picture_;
    int pictureCount_ = 0;
    bool shapeHasPicture_ = false;
    QStringList* problems_ = nullptr;

    // The footnotes' text, each one as read, and the bytes of the one being read not yet decoded.
    QStringList footnotes_;
    QByteArray footnoteBytes_;
    void flushFootnoteBytes();

public:
    void SetProblems(QStringList* problems) { problems_ = problems; }

private:
    // The run of text waiting to be inserted with one format: code-page bytes not yet decoded and text.
    CharacterState runCharacter_;
    QByteArray runBytes_;
    QString runText_;
    bool paragraphHasContent_ = false;
    bool breakBeforeNext_ = false;
    bool blockPending_ = false;

    // The border and background of each cell of the row being defined, and of the next \\cellx.
    struct CellDefinition
    {
        bool bordered = false;
        int borderWidth = 0; // twips
        int borderColour = 0;
        int background = 0;
    };
    QList<CellDefinition> cellDefinitions_;
    CellDefinition nextCell_;
    bool inCellBorder_ = false;
    int rowGap_ = -1; // the padding of the row's cells in twips, -1 when not given
    std::optional<QColor> colourAt(int index) const;
    void applyCellBackgrounds();

    QTextTable* table_ = nullptr;
    QList<int> cellBoundaries_;
    QList<int> tableBoundaries_; // the right boundaries of the table's columns
    QList<int> rowColumns_;      // the column each cell of the row went into
    int lastColumnOfCell_ = -1;  // the last column the row's cells so far take
    int row_ = 0;
    int column_ = 0;
    bool cellEnded_ = false;
    bool rowEnded_ = false;
};

void RtfReader::Read()
{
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
            if (at_ >= size)
                break;
            const char next = data[at_];
            if (!isLetter(next)) {
                ++at_;
                if (next == '\'') {
                    const int high = at_ < size ? hexValue(data[at_]) : -1;
                    const int low = at_ + 1 < size ? hexValue(data[at_ + 1]) : -1;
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
            while (at_ < size && isLetter(data[at_]) && at_ - start < 32)
                ++at_;
            const QByteArrayView word(data + start, at_ - start);
            bool hasParameter = false;
            qint64 parameter = 0;
            bool negative = false;
            if (at_ < size && data[at_] == '-' && at_ + 1 < size && isDigit(data[at_ + 1])) {
                negative = true;
                ++at_;
            }
            const qsizetype digits = at_;
            while (at_ < size && isDigit(data[at_]) && at_ - digits < 10) {
                parameter = parameter * 10 + (data[at_] - '0');
                hasParameter = true;
                ++at_;
            }
            if (at_ < size && data[at_] == ' ')
                ++at_;
            parameter = qBound(qint64(-2147483647), negative ? -parameter : parameter, qint64(2147483647));
            if (word == "bin" && hasParameter) {
                // Raw bytes: they belong to a picture or are skipped, never read as RTF.
                const qsizetype length = qBound<qsizetype>(0, parameter, size - at_);
                if (state().destination == Destination::Picture)
                    picture_.data.append(data + at_, length);
                at_ += length;
                break;
            }
            controlWord(word, hasParameter, int(parameter));
            break;
        }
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
    flushRun();
    if (table_)
        finishTable();
    // The last paragraph has no \par; in a table it ended with its cell.
    if (groups_.size() == 2 && !blockPending_ && !(table_ && (rowEnded_ || cellEnded_)))
        applyParagraph();
    addFootnotes();
    cursor_.endEditBlock();
}

// The footnotes go after the text, one paragraph each, led by their number as the text shows it.
void RtfReader::addFootnotes()
{
    QTextCursor end(&document_);
    end.movePosition(QTextCursor::End);
    for (qsizetype number = 0; number < footnotes_.size(); ++number) {
        if (!end.block().text().isEmpty() || end.block().textList() || end.currentTable())
            end.insertBlock(QTextBlockFormat(), QTextCharFormat());
        end.insertText(QStringLiteral("%1 %2").arg(number + 1).arg(footnotes_[number].trimmed()),
                       QTextCharFormat());
    }
}

void RtfReader::flushFootnoteBytes()
{
    if (footnoteBytes_.isEmpty() || footnotes_.isEmpty())
        return;
    footnotes_.back() += DecodeCodePage(codePage(state().character), footnoteBytes_);
    footnoteBytes_.clear();
}

const QHash<QByteArrayView, RtfReader::Handler>& RtfReader::handlers()
{
    static const QHash<QByteArrayView, Handler> table = {
        {"rtlpar", &RtfReader::rightToLeft}, {"ltrpar", &RtfReader::leftToRight},
        {"footnote", &RtfReader::footnote},  {"chftn", &RtfReader::footnoteNumber},
        {"shp", &RtfReader::shape},          {"shpinst", &RtfReader::shapeInstructions},
        {"shprslt", &RtfReader::shapeResult}};
    return table;
}

void RtfReader::rightToLeft(GroupState& group, bool, bool, int)
{
    group.paragraph.direction = 2;
}

void RtfReader::leftToRight(GroupState& group, bool, bool, int)
{
    group.paragraph.direction = 1;
}

void RtfReader::footnote(GroupState& group, bool, bool, int)
{
    if (group.destination != Destination::Text) {
        group.destination = Destination::Skip;
        return;
    }
    flushRun();
    group.destination = Destination::Footnote;
    footnotes_.append(QString());
}

// The footnote's number where the text refers to it; inside the footnote the number leads it already.
void RtfReader::footnoteNumber(GroupState& group, bool, bool, int)
{
    if (group.destination == Destination::Text)
        for (const QChar digit : QString::number(footnotes_.size() + 1))
            unicodeCharacter(digit);
}

void RtfReader::shape(GroupState& group, bool, bool, int)
{
    if (group.destination == Destination::Text)
        shapeHasPicture_ = false;
}

void RtfReader::shapeInstructions(GroupState& group, bool, bool, int)
{
    group.destination = group.destination == Destination::Text ? Destination::Shape : Destination::Skip;
}

// What a writer puts for readers that do not know shapes: read only when the shape gave no picture.
void RtfReader::shapeResult(GroupState& group, bool, bool, int)
{
    if (group.destination != Destination::Text || shapeHasPicture_)
        group.destination = Destination::Skip;
}

void RtfReader::pushGroup()
{
    if (groups_.size() >= MaxGroupDepth) {
        ++ignoredDepth_;
        return;
    }
    GroupState inner = state();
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
    if (groups_.size() <= 2) {
        finished_ = groups_.size() == 2; // the end of the document's own group; what follows is no RTF
        return;
    }
    const Destination ended = state().destination;
    if (ended == Destination::Footnote)
        flushFootnoteBytes();
    groups_.removeLast();
    pendingFallback_ = 0;
    if (ended == Destination::Picture && state().destination != Destination::Picture)
        insertPicture();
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
            colours_.append(colourGiven_ ? std::optional<QColor>(QColor(red_, green_, blue_)) : std::nullopt);
            red_ = green_ = blue_ = 0;
            colourGiven_ = false;
        }
        break;
    case Destination::Picture: {
        const int nibble = hexValue(byte);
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

QTextCharFormat RtfReader::characterFormat(const CharacterState& character) const
{
    QTextCharFormat format;
    const auto font = fonts_.constFind(character.font >= 0 ? character.font : defaultFont_);
    if (font != fonts_.constEnd() && !font->name.isEmpty())
        format.setFontFamilies({font->name});
    format.setFontPointSize(qBound(1, character.halfPoints, 3276) / 2.0);
    if (character.bold)
        format.setFontWeight(QFont::Bold);
    if (character.italic)
        format.setFontItalic(true);
    if (character.underline)
        format.setFontUnderline(true);
    if (character.strike)
        format.setFontStrikeOut(true);
    if (character.foreground > 0 && character.foreground < colours_.size() && colours_[character.foreground])
        format.setForeground(*colours_[character.foreground]);
    if (character.background > 0 && character.background < colours_.size() && colours_[character.background])
        format.setBackground(*colours_[character.background]);
    if (character.vertical > 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (character.vertical < 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return format;
}

// Before anything goes into a paragraph: into the table's next cell or row, or out of the table.
void RtfReader::enterParagraph()
{
    const ParagraphState& paragraph = state().paragraph;
    if (paragraph.inTable) {
        const int columns = qMax(1, int(cellBoundaries_.size()));
        if (!table_) {
            flushRun();
            QTextTableFormat format;
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            // A table has the border of its first cell with one; without, none (its grid lines show).
            format.setBorder(0);
            for (const CellDefinition& cell : cellDefinitions_)
                if (cell.bordered) {
                    format.setBorder(qMax(1, cell.borderWidth) / double(TwipsPerLayoutUnit));
                    format.setBorderBrush(colourAt(cell.borderColour).value_or(QColor(Qt::black)));
                    break;
                }
            format.setBorderCollapse(true);
            format.setCellPadding(rowGap_ >= 0 ? rowGap_ / double(TwipsPerLayoutUnit) : 4);
            format.setCellSpacing(0);
            QList<QTextLength> widths;
            int left = 0;
            for (int boundary : cellBoundaries_) {
                widths << QTextLength(QTextLength::FixedLength,
                                      qMax(1, boundary - left) / double(TwipsPerLayoutUnit));
                left = boundary;
            }
            format.setColumnWidthConstraints(widths);
            // After a paragraph's \par the table follows that paragraph: no empty one comes between.
            blockPending_ = false;
            table_ = cursor_.insertTable(1, columns, format);
            tableBoundaries_ = cellBoundaries_;
            row_ = 0;
            rowColumns_.clear();
            lastColumnOfCell_ = -1;
            placeNextCell();
        } else if (rowEnded_) {
            flushRun();
            // Each added row makes the document go over all its frames: rows are added in doubling
            // numbers, and those left over go when the table ends.
            if (row_ + 1 >= table_->rows())
                table_->appendRows(table_->rows());
            ++row_;
            rowColumns_.clear();
            lastColumnOfCell_ = -1;
            placeNextCell();
        } else if (cellEnded_) {
            flushRun();
            placeNextCell();
        } else {
            startPendingBlock(); // the next paragraph of the same cell
        }
        rowEnded_ = cellEnded_ = false;
        blockPending_ = false;
        return;
    }
    if (table_) {
        // The paragraph after a table goes into the block that always follows it.
        flushRun();
        finishTable();
        cursor_.setPosition(table_->lastPosition() + 1);
        table_ = nullptr;
        rowEnded_ = cellEnded_ = blockPending_ = false;
        return;
    }
    startPendingBlock();
}

// The next cell of the row goes into the column its right boundary (\cellx) ends in, so that a cell that
// spans columns (merged, or a row with fewer cells than the table has columns) shows its text in its first
// column and the cells after it stay in theirs. Cells beyond their row's boundaries take a column each, up
// to the most a table has here; the rest go as paragraphs into the last one, so that no text is lost.
void RtfReader::placeNextCell()
{
    constexpr int MaxColumns = 64;
    constexpr int Tolerance = 20; // twips: writers round boundaries of the same column apart
    const int cell = int(rowColumns_.size());
    int first = lastColumnOfCell_ + 1;
    int last = first;
    if (cell < cellBoundaries_.size()) {
        const int boundary = cellBoundaries_[cell];
        last = 0;
        while (last < tableBoundaries_.size() && tableBoundaries_[last] < boundary - Tolerance)
            ++last;
        if (last >= tableBoundaries_.size() && tableBoundaries_.size() < MaxColumns) {
            tableBoundaries_.append(boundary);
            last = int(tableBoundaries_.size()) - 1;
        }
    }
    last = qMax(first, last);
    const int columns = qMax(1, qMin(MaxColumns, qMax(last + 1, int(tableBoundaries_.size()))));
    if (columns > table_->columns())
        table_->appendColumns(columns - table_->columns());
    first = qMin(first, table_->columns() - 1);
    lastColumnOfCell_ = qMin(last, table_->columns() - 1);
    rowColumns_.append(first);
    const QTextTableCell target = table_->cellAt(row_, first);
    if (cell > 0 && first == column_) {
        // The cell goes on in the last column: a paragraph of its own there.
        cursor_ = target.lastCursorPosition();
        cursor_.insertBlock(QTextBlockFormat(), characterFormat(state().character));
    } else {
        cursor_ = target.firstCursorPosition();
    }
    column_ = first;
}

void RtfReader::finishTable()
{
    if (table_->rows() > row_ + 1)
        table_->removeRows(row_ + 1, table_->rows() - row_ - 1);
}

// A paragraph ended by \par gets the block after it only when something follows, so that the last \par of
// the text (or of text put in at a selection) adds no empty paragraph and a table follows its paragraph.
void RtfReader::startPendingBlock()
{
    if (!blockPending_)
        return;
    blockPending_ = false;
    cursor_.insertBlock(QTextBlockFormat(), characterFormat(state().character));
}

// The paragraph joins its list: the one it names (\ls, or an older \pn of that style) at its level, made
// when the list starts.
void RtfReader::joinList(const ParagraphState& paragraph)
{
    const bool current = paragraph.list > 0;
    if (!current && paragraph.oldListStyle == 0)
        return;
    const int level = qBound(0, paragraph.level, 8);
    // List numbers are positive and the styles of the older lists negative, so their keys never meet.
    const QPair<int, int> key(current ? paragraph.list : paragraph.oldListStyle, level);
    if (QTextList* list = textLists_.value(key)) {
        list->add(cursor_.block());
        return;
    }
    QTextListFormat::Style style = QTextListFormat::Style(paragraph.oldListStyle);
    if (current) {
        style = QTextListFormat::ListDisc;
        for (const ListOverride& override : overrides_)
            if (override.number == paragraph.list)
                for (const ListDefinition& definition : lists_)
                    if (definition.id == override.id && level < definition.levelFormats.size()) {
                        // A level without a marker makes no list: the paragraph keeps its own indents.
                        if (definition.levelFormats[level] == NoListMarker)
                            return;
                        style = listStyleOf(definition.levelFormats[level]);
                    }
    }
    QTextListFormat format;
    format.setStyle(style);
    format.setIndent(level + 1);
    textLists_.insert(key, cursor_.createList(format));
}

void RtfReader::applyParagraph()
{
    const ParagraphState& paragraph = state().paragraph;
    QTextBlockFormat format;
    format.setAlignment(paragraph.alignment);
    if (paragraph.direction != 0)
        format.setLayoutDirection(paragraph.direction == 2 ? Qt::RightToLeft : Qt::LeftToRight);
    format.setLeftMargin(paragraph.leftIndent / double(TwipsPerLayoutUnit));
    format.setRightMargin(paragraph.rightIndent / double(TwipsPerLayoutUnit));
    format.setTextIndent(paragraph.firstIndent / double(TwipsPerLayoutUnit));
    format.setTopMargin(paragraph.spaceBefore / double(TwipsPerLayoutUnit));
    format.setBottomMargin(paragraph.spaceAfter / double(TwipsPerLayoutUnit));
    if (!paragraph.tabs.isEmpty())
        format.setTabPositions(paragraph.tabs);
    if (paragraph.pageBreakBefore || breakBeforeNext_)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    breakBeforeNext_ = false;
    cursor_.setBlockFormat(format);
    joinList(paragraph);
}

void RtfReader::endParagraph()
{
    enterParagraph();
    flushRun();
    applyParagraph();
    blockPending_ = true;
    paragraphHasContent_ = false;
}

void RtfReader::endCell()
{
    if (!table_ || rowEnded_ || cellEnded_) {
        // A cell with nothing in it still takes its place.
        ParagraphState& paragraph = state().paragraph;
        const bool inTable = paragraph.inTable;
        paragraph.inTable = true;
        enterParagraph();
        paragraph.inTable = inTable;
    } else {
        startPendingBlock(); // "\par\cell": the cell ends with an empty paragraph
    }
    flushRun();
    applyParagraph();
    cellEnded_ = true;
    paragraphHasContent_ = false;
}

std::optional<QColor> RtfReader::colourAt(int index) const
{
    return index > 0 && index < colours_.size() ? colours_[index] : std::nullopt;
}

// The cells of the row that ends take the backgrounds their definitions give.
void RtfReader::applyCellBackgrounds()
{
    for (int index = 0; index < cellDefinitions_.size() && index < rowColumns_.size(); ++index)
        if (const std::optional<QColor> colour = colourAt(cellDefinitions_[index].background)) {
            QTextTableCell cell = table_->cellAt(row_, rowColumns_[index]);
            QTextCharFormat format = cell.format();
            format.setBackground(*colour);
            cell.setFormat(format);
        }
}

void RtfReader::endRow()
{
    if (!table_)
        return;
    flushRun();
    applyCellBackgrounds();
    rowEnded_ = true;
    cellEnded_ = false;
    paragraphHasContent_ = false;
}

void RtfReader::pageBreak()
{
    // A break inside a paragraph ends it; the next paragraph starts on a new page.
    if (paragraphHasContent_)
        endParagraph();
    breakBeforeNext_ = true;
}

void RtfReader::insertPicture()
{
    Picture picture = std::exchange(picture_, Picture());
    const Destination destination = state().destination;
    if (picture.data.isEmpty() || (destination != Destination::Text && destination != Destination::Shape))
        return;
    ++pictureCount_;
    // The size it is shown at: its goal, else its own size (a metafile's in hundredths of a millimetre).
    const bool metafile = picture.kind.startsWith("wmetafile") || picture.kind == "emfblip" ||
                          picture.kind.startsWith("pmmetafile");
    const auto own = [&](int size) { return metafile ? size * 96.0 / 2540 : double(size); };
    double width =
        picture.widthGoal > 0 ? picture.widthGoal / double(TwipsPerLayoutUnit) : own(picture.width);
    double height =
        picture.heightGoal > 0 ? picture.heightGoal / double(TwipsPerLayoutUnit) : own(picture.height);
    width *= qBound(1, picture.scaleX, 1000) / 100.0;
    height *= qBound(1, picture.scaleY, 1000) / 100.0;
    bool kept = false;
    // A picture that gives no size of its own stands for one inch square until its own size is known.
    const QSize size(width < 1 ? 96 : qBound(1, qRound(width), 4000),
                     height < 1 ? 96 : qBound(1, qRound(height), 4000));
    const QImage image = pictureToShow(picture, size, &kept);
    if (width < 1 || height < 1) { // no size given: the size the picture has
        width = image.width();
        height = image.height();
    }
    enterParagraph();
    flushRun();
    const QString name =
        QStringLiteral("rtf-%1.%2")
            .arg(
                QString::fromLatin1(QCryptographicHash::hash(picture.data, QCryptographicHash::Sha1).toHex()),
                kept ? QStringLiteral("png") : QString::fromLatin1(picture.format));
    document_.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(qBound(1.0, width, 20000.0));
    format.setHeight(qBound(1.0, height, 20000.0));
    cursor_.insertImage(format);
    paragraphHasContent_ = true;
    if (destination == Destination::Shape)
        shapeHasPicture_ = true;
}

// The picture as the control shows it. A picture it cannot show as it came (a metafile, a format it does not
// read, one too large to hold, one cut short) is drawn by libwmf or stands as a placeholder that says why,
// and carries its bytes to be written back: kept tells.
QImage RtfReader::pictureToShow(const Picture& picture, QSize size, bool* kept)
{
    *kept = false;
    QString problem;
    if (picture.format == "png" || picture.format == "jpg") {
        QBuffer buffer;
        buffer.setData(picture.data);
        QImageReader reader(&buffer, picture.format);
        const QSize pixels = reader.size();
        // A picture cut short (the RTF ends inside it) is not half shown.
        const bool whole = picture.format == "png"
                               ? picture.data.size() >= 12 &&
                                     picture.data.right(12).startsWith(QByteArrayView("\0\0\0\0IEND", 8))
                               : picture.data.endsWith("\xff\xd9");
        if (pixels.isValid() && QImageReader::allocationLimit() > 0 &&
            qint64(pixels.width()) * pixels.height() * 4 >
                qint64(QImageReader::allocationLimit()) * 1024 * 1024)
            problem =
                QStringLiteral("Picture %1 (%2 x %3 pixels) is too large to show; it is kept as it came.")
                    .arg(pictureCount_)
                    .arg(pixels.width())
                    .arg(pixels.height());
        else if (QImage image; whole && reader.read(&image))
            return image;
        else
            problem = QStringLiteral("Picture %1 cannot be read; it is kept as it came.").arg(pictureCount_);
    }
    *kept = true;
    const KeptPicture keptPicture{picture.kind, picture.width, picture.height, picture.data};
    if (picture.format == "wmf")
        if (const QImage drawn = DrawWindowsMetafile(picture.data, size); !drawn.isNull())
            return WithKeptPicture(drawn, keptPicture);
    if (problem.isEmpty()) {
        const QString kind = picture.kind.startsWith("wmetafile") ? QStringLiteral("Windows metafile")
                             : picture.kind == "emfblip"          ? QStringLiteral("Enhanced metafile")
                             : picture.kind.isEmpty()             ? QStringLiteral("Picture")
                                                                  : QString::fromLatin1(picture.kind);
        return WithKeptPicture(
            PicturePlaceholder(size, QStringLiteral("%1 (picture %2)").arg(kind).arg(pictureCount_)),
            keptPicture);
    }
    if (problems_)
        problems_->append(problem);
    return WithKeptPicture(PicturePlaceholder(size, problem.section(QLatin1Char(';'), 0, 0)), keptPicture);
}

void RtfReader::controlSymbol(char symbol)
{
    switch (symbol) {
    case '*':
        state().starred = true;
        return;
    case '\\':
    case '{':
    case '}':
        textByte(symbol);
        return;
    case '~':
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

// A control word inside a footnote: its text and breaks go to the footnote, its formats are left out.
void RtfReader::footnoteWord(GroupState& group, QByteArrayView word, bool hasParameter, int parameter)
{
    const int value = hasParameter ? parameter : 1;
    if (word == "u" && hasParameter) {
        unicodeCharacter(QChar(char16_t(parameter < 0 ? parameter + 65536 : parameter)));
        pendingFallback_ = group.unicodeSkip;
        return;
    }
    if (word == "par" || word == "sect" || word == "page" || word == "cell" || word == "row")
        unicodeCharacter(QChar::LineSeparator);
    else if (word == "f")
        group.character.font = value;
    else if (word == "plain")
        group.character = CharacterState();
    else if (word == "uc")
        group.unicodeSkip = qBound(0, value, 10);
    else if (const char16_t special = specialCharacter(word))
        unicodeCharacter(QChar(special));
    pendingFallback_ = 0;
}

void RtfReader::controlWord(QByteArrayView word, bool hasParameter, int parameter)
{
    GroupState& group = state();
    const bool starred = std::exchange(group.starred, false);
    const int value = hasParameter ? parameter : 1;
    const bool on = !hasParameter || parameter != 0;

    // Destinations first: they decide where the group's text goes.
    if (group.destination == Destination::Skip)
        return;
    if (const Handler handler = handlers().value(word)) {
        (this->*handler)(group, starred, hasParameter, parameter);
        return;
    }
    if (word == "fonttbl") {
        group.destination = Destination::FontTable;
        return;
    }
    if (word == "colortbl") {
        group.destination = Destination::ColourTable;
        return;
    }
    if (word == "listtable") {
        group.destination = Destination::ListTable;
        return;
    }
    if (word == "listoverridetable") {
        group.destination = Destination::ListOverrideTable;
        return;
    }
    if (word == "pict") {
        group.destination = Destination::Picture;
        picture_ = Picture();
        return;
    }
    if (word == "pn") {
        // The list belongs to the paragraph around the group; bullets unless the group says otherwise.
        group.destination = Destination::OldList;
        groups_[qMax(0, int(groups_.size()) - 2)].paragraph.oldListStyle = QTextListFormat::ListDisc;
        return;
    }
    if (word == "shppict" || word == "fldrslt" || word == "field")
        return;
    if (starred || isSkippedDestination(word)) {
        group.destination = Destination::Skip;
        return;
    }

    switch (group.destination) {
    case Destination::FontTable:
        if (word == "f")
            fontEntry_ = value;
        else if (word == "fcharset" && fontEntry_ >= 0)
            fonts_[fontEntry_].codePage = CodePageOfCharset(value);
        else if (word == "cpg" && fontEntry_ >= 0)
            fonts_[fontEntry_].codePage = value;
        return;
    case Destination::ColourTable:
        if (word == "red")
            red_ = qBound(0, value, 255);
        else if (word == "green")
            green_ = qBound(0, value, 255);
        else if (word == "blue")
            blue_ = qBound(0, value, 255);
        else
            return;
        colourGiven_ = true;
        return;
    case Destination::ListTable:
        if (word == "list")
            lists_.append(ListDefinition());
        else if (word == "listlevel" && !lists_.isEmpty())
            lists_.back().levelFormats.append(0);
        else if ((word == "levelnfc" || word == "levelnfcn") && !lists_.isEmpty() &&
                 !lists_.back().levelFormats.isEmpty())
            lists_.back().levelFormats.back() = value;
        else if (word == "listid" && !lists_.isEmpty())
            lists_.back().id = value;
        return;
    case Destination::ListOverrideTable:
        if (word == "listoverride")
            overrides_.append(ListOverride());
        else if (word == "listid" && !overrides_.isEmpty())
            overrides_.back().id = value;
        else if (word == "ls" && !overrides_.isEmpty())
            overrides_.back().number = value;
        return;
    case Destination::OldList: {
        ParagraphState& paragraph = groups_[qMax(0, int(groups_.size()) - 2)].paragraph;
        if (word == "pnlvlblt")
            paragraph.oldListStyle = QTextListFormat::ListDisc;
        else if (word == "pndec")
            paragraph.oldListStyle = QTextListFormat::ListDecimal;
        else if (word == "pnlcltr")
            paragraph.oldListStyle = QTextListFormat::ListLowerAlpha;
        else if (word == "pnucltr")
            paragraph.oldListStyle = QTextListFormat::ListUpperAlpha;
        else if (word == "pnlcrm")
            paragraph.oldListStyle = QTextListFormat::ListLowerRoman;
        else if (word == "pnucrm")
            paragraph.oldListStyle = QTextListFormat::ListUpperRoman;
        else if (word == "pnlvl")
            paragraph.level = qBound(1, value, 9) - 1;
        return;
    }
    case Destination::Picture:
        if (word == "pngblip" || word == "jpegblip" || word == "wmetafile" || word.endsWith("blip") ||
            word == "macpict" || word == "pmmetafile" || word == "dibitmap" || word == "wbitmap") {
            picture_.kind =
                word.toByteArray() + (hasParameter ? QByteArray::number(parameter) : QByteArray());
            picture_.format = word == "pngblip"     ? "png"
                              : word == "jpegblip"  ? "jpg"
                              : word == "wmetafile" ? "wmf"
                                                    : "";
        } else if (word == "picw")
            picture_.width = value;
        else if (word == "pich")
            picture_.height = value;
        else if (word == "picwgoal")
            picture_.widthGoal = value;
        else if (word == "pichgoal")
            picture_.heightGoal = value;
        else if (word == "picscalex")
            picture_.scaleX = value;
        else if (word == "picscaley")
            picture_.scaleY = value;
        return;
    case Destination::Footnote:
        footnoteWord(group, word, hasParameter, parameter);
        return;
    default:
        break;
    }

    CharacterState& character = group.character;
    ParagraphState& paragraph = group.paragraph;
    // Document and page.
    if (word == "ansicpg" || word == "ansi" || word == "mac" || word == "pc" || word == "pca")
        flushBytes(); // bytes before it are of the code page before it
    if (word == "ansicpg") {
        documentCodePage_ = value > 0 ? value : 1252;
    } else if (word == "ansi") {
        documentCodePage_ = 1252;
    } else if (word == "mac") {
        documentCodePage_ = 10000;
    } else if (word == "pc") {
        documentCodePage_ = 437;
    } else if (word == "pca") {
        documentCodePage_ = 850;
    } else if (word == "deff") {
        defaultFont_ = value;
    } else if (word == "uc") {
        group.unicodeSkip = qBound(0, value, 10);
    } else if (word == "u" && hasParameter) {
        unicodeCharacter(QChar(char16_t(parameter < 0 ? parameter + 65536 : parameter)));
        pendingFallback_ = group.unicodeSkip;
        return;
    } else if (page_ && (word == "paperw" || word == "paperh" || word == "margl" || word == "margr" ||
                         word == "margt" || word == "margb")) {
        const int twips = qBound(0, value, 1440 * 200);
        if (word == "paperw")
            page_->width = twips;
        else if (word == "paperh")
            page_->height = twips;
        else if (word == "margl")
            page_->marginLeft = twips;
        else if (word == "margr")
            page_->marginRight = twips;
        else if (word == "margt")
            page_->marginTop = twips;
        else
            page_->marginBottom = twips;
    }
    // Characters.
    else if (word == "plain") {
        character = CharacterState();
    } else if (word == "f") {
        character.font = value;
    } else if (word == "fs") {
        character.halfPoints = hasParameter ? parameter : 24;
    } else if (word == "b") {
        character.bold = on;
    } else if (word == "i") {
        character.italic = on;
    } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "ulth" ||
               word == "uldash") {
        character.underline = on;
    } else if (word == "ulnone") {
        character.underline = false;
    } else if (word == "strike" || word == "striked") {
        character.strike = on;
    } else if (word == "v") {
        character.hidden = on;
    } else if (word == "cf") {
        character.foreground = value;
    } else if (word == "cb" || word == "highlight" || word == "chcbpat") {
        character.background = value;
    } else if (word == "super") {
        character.vertical = 1;
    } else if (word == "sub") {
        character.vertical = -1;
    } else if (word == "nosupersub") {
        character.vertical = 0;
    } else if (word == "up") {
        character.vertical = value != 0 ? 1 : 0;
    } else if (word == "dn") {
        character.vertical = value != 0 ? -1 : 0;
    }
    // Paragraphs.
    else if (word == "pard") {
        paragraph = ParagraphState();
    } else if (word == "ql") {
        // Left and right are the page's, in a paragraph of either direction.
        paragraph.alignment = Qt::AlignLeft | Qt::AlignAbsolute;
    } else if (word == "qc") {
        paragraph.alignment = Qt::AlignHCenter;
    } else if (word == "qr") {
        paragraph.alignment = Qt::AlignRight | Qt::AlignAbsolute;
    } else if (word == "qj") {
        paragraph.alignment = Qt::AlignJustify;
    } else if (word == "li") {
        paragraph.leftIndent = value;
    } else if (word == "ri") {
        paragraph.rightIndent = value;
    } else if (word == "fi") {
        paragraph.firstIndent = value;
    } else if (word == "sb") {
        paragraph.spaceBefore = qMax(0, value);
    } else if (word == "sa") {
        paragraph.spaceAfter = qMax(0, value);
    } else if (word == "tqr") {
        paragraph.nextTabType = QTextOption::RightTab;
    } else if (word == "tqc") {
        paragraph.nextTabType = QTextOption::CenterTab;
    } else if (word == "tqdec") {
        paragraph.nextTabType = QTextOption::DelimiterTab;
    } else if (word == "tx" || word == "tb") {
        if (paragraph.tabs.size() < 64)
            paragraph.tabs.append(QTextOption::Tab(
                qMax(0, value) / double(TwipsPerLayoutUnit), paragraph.nextTabType,
                paragraph.nextTabType == QTextOption::DelimiterTab ? QLatin1Char('.') : QChar()));
        paragraph.nextTabType = QTextOption::LeftTab;
    } else if (word == "pagebb") {
        paragraph.pageBreakBefore = on;
    } else if (word == "ls") {
        paragraph.list = value;
    } else if (word == "ilvl") {
        paragraph.level = value;
    } else if (word == "intbl") {
        paragraph.inTable = on;
    }
    // Tables.
    else if (word == "trowd") {
        cellBoundaries_.clear();
        cellDefinitions_.clear();
        nextCell_ = {};
        inCellBorder_ = false;
        rowGap_ = -1;
    } else if (word == "trgaph") {
        rowGap_ = qBound(0, value, 1440);
    } else if (word == "clcbpat") {
        nextCell_.background = value;
    } else if (word == "clbrdrt" || word == "clbrdrl" || word == "clbrdrb" || word == "clbrdrr") {
        inCellBorder_ = true;
    } else if (word.startsWith("brdr") && inCellBorder_) {
        if (word == "brdrw")
            nextCell_.borderWidth = qMax(nextCell_.borderWidth, qBound(0, value, 255));
        else if (word == "brdrcf")
            nextCell_.borderColour = value;
        else if (word != "brdrnone" && word != "brdrtbl")
            nextCell_.bordered = true;
    } else if (word == "cellx") {
        if (cellBoundaries_.size() < 63) {
            cellBoundaries_.append(qMax(cellBoundaries_.isEmpty() ? 0 : cellBoundaries_.back(),
                                        qBound(0, value, MaxRtfTableTwips)));
            cellDefinitions_.append(nextCell_);
        }
        nextCell_ = {};
        inCellBorder_ = false;
    } else if (word == "cell") {
        endCell();
    } else if (word == "row") {
        endRow();
    }
    // Special characters.
    else if (word == "par") {
        endParagraph();
    } else if (word == "sect") {
        endParagraph();
    } else if (word == "page") {
        pageBreak();
    } else if (const char16_t special = specialCharacter(word)) {
        unicodeCharacter(QChar(special));
    }
    pendingFallback_ = 0;
}

} // namespace

bool IsRtf(const QByteArray& bytes)
{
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
    document.clear();
    RtfReader reader(bytes, document, page);
    reader.SetProblems(problems);
    reader.Read();
    return true;
}

bool InsertRtf(const QByteArray& bytes, QTextCursor& cursor, QStringList* problems)
{
    QTextDocument inserted;
    if (!ReadRtf(bytes, inserted, nullptr, problems))
        return false;
    InsertWithImages(cursor, inserted, QTextDocumentFragment(&inserted));
    return true;
}

} // namespace jornix
