#pragma once

// The RTF reader's own parts, shared by its files: the reader reads the bytes in RtfReader.cpp, and its
// control words are read by tables of handlers, one file a concern (destinations, formats, tables, pictures).

#include "platform/richtext/PageSettings.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTextCursor>
#include <QTextListFormat>
#include <QTextOption>

#include <optional>

class QTextDocument;
class QTextList;
class QTextTable;

namespace jornix::rtf {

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

// A control word as read: its name and the parameter when it has one.
struct ControlWord
{
    QByteArrayView name;
    bool hasParameter = false;
    int parameter = 0;

    int value() const { return hasParameter ? parameter : 1; }
    bool on() const { return !hasParameter || parameter != 0; } // a switch is on unless its parameter is 0
};

class RtfReader;
using WordHandler = void (*)(RtfReader& reader, GroupState& group, const ControlWord& word);

// The control words one destination reads, each with its handler. others reads the words the table does not
// name, when given; endsFallback: a word read here ends the fallback text of a \u before it.
struct WordTable
{
    QHash<QByteArrayView, WordHandler> words;
    WordHandler others = nullptr;
    bool endsFallback = false;
};

// The character a control word stands for; 0 for other words.
char16_t SpecialCharacter(QByteArrayView word);

// The value of a hexadecimal digit; -1 for other characters.
int HexValue(char c);

class RtfReader
{
public:
    RtfReader(const QByteArray& bytes, QTextDocument& document, PageSettings* page)
        : bytes_(bytes), document_(document), cursor_(&document), page_(page)
    {
    }

    void Read();
    void SetProblems(QStringList* problems) { problems_ = problems; }

private:
    GroupState& state() { return groups_.back(); }
    // The paragraph around the group: the one a \pn group's list belongs to.
    ParagraphState& outerParagraph() { return groups_[qMax(0, int(groups_.size()) - 2)].paragraph; }

    void pushGroup();
    void popGroup();
    void controlWord(const ControlWord& word);
    void controlSymbol(char symbol);
    void textByte(char byte);
    void unicodeCharacter(QChar character);
    void unicodeWord(GroupState& group, const ControlWord& word);
    bool skippingFallback();

    // The tables of control words (RtfReaderDestinations.cpp, RtfReaderFormats.cpp, RtfReaderTables.cpp,
    // RtfReaderPictures.cpp).
    static const WordTable& wordsOf(Destination destination);
    static const WordTable& anyDestinationWords();
    static const WordTable& fontTableWords();
    static const WordTable& colourTableWords();
    static const WordTable& listTableWords();
    static const WordTable& listOverrideWords();
    static const WordTable& oldListWords();
    static const WordTable& footnoteWords();
    static const WordTable& pictureWords();
    static const WordTable& textWords();
    static void addDocumentWords(WordTable& table);
    static void addCharacterWords(WordTable& table);
    static void addParagraphWords(WordTable& table);
    static void addTableWords(WordTable& table);
    static void cellBorderWord(RtfReader& reader, GroupState& group, const ControlWord& word);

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
    void flushFootnoteBytes();
    QTextCharFormat characterFormat(const CharacterState& character) const;
    void joinList(const ParagraphState& paragraph);
    int codePage(const CharacterState& character) const;
    std::optional<QColor> colourAt(int index) const;
    void applyCellBackgrounds();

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

} // namespace jornix::rtf
