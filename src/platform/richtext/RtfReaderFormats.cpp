// The RTF reader's words of the text: the document's code page and page, the formats of characters and
// paragraphs, and the breaks that end paragraphs; and how the formats read become the document's.

#include "platform/richtext/RtfReader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace jornix::rtf {

// The words of the text and of shapes; the destination words and the words of the other destinations have
// tables of their own.
const WordTable& RtfReader::textWords()
{
    // The table is built once, on the first call, and shared by every reader after; its words come
    // from the four add functions in this order, with one handler for the words none of them name.
    static const WordTable table = [] {
        WordTable words;
        addDocumentWords(words);
        addCharacterWords(words);
        addParagraphWords(words);
        addTableWords(words);
        // A word the table does not name is read here: a name starting with "brdr" goes to
        // cellBorderWord, and a name for which SpecialCharacter gives a nonzero character is
        // written as that character; any other word does nothing in this handler.
        words.others = [](RtfReader& reader, GroupState& group, const ControlWord& word) {
            if (word.name.startsWith("brdr"))
                cellBorderWord(reader, group, word);
            else if (const char16_t special = SpecialCharacter(word.name))
                reader.unicodeCharacter(QChar(special));
        };
        words.endsFallback = true;
        return words;
    }();
    return table;
}

void RtfReader::addDocumentWords(WordTable& table)
{
    // One handler serves all five code-page words by testing the name: \ansicpg with a value that
    // is not positive gives 1252, \ansi 1252, \mac 10000, \pc 437, and \pca, the only name left,
    // falls to the last branch, 850.
    const WordHandler codePage = [](RtfReader& reader, GroupState&, const ControlWord& word) {
        reader.flushBytes(); // the bytes before it are of the code page before it
        if (word.name == "ansicpg")
            reader.documentCodePage_ = word.value() > 0 ? word.value() : 1252;
        else if (word.name == "ansi")
            reader.documentCodePage_ = 1252;
        else if (word.name == "mac")
            reader.documentCodePage_ = 10000;
        else if (word.name == "pc")
            reader.documentCodePage_ = 437;
        else
            reader.documentCodePage_ = 850;
    };
    for (const char* name : {"ansicpg", "ansi", "mac", "pc", "pca"})
        table.words.insert(QByteArrayView(name), codePage);
    table.words.insert("deff", [](RtfReader& reader, GroupState&, const ControlWord& word) {
        reader.defaultFont_ = word.value();
    });
    table.words.insert("uc", [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.unicodeSkip = qBound(0, word.value(), 10);
    });
    table.words.insert("u", [](RtfReader& reader, GroupState& group, const ControlWord& word) {
        reader.unicodeWord(group, word);
    });
    // When the reader has no page to fill, all six page words are ignored; otherwise each value is
    // clamped to 0..288000 twips (200 inches), so \paperw12240 sets a width of 12240 and \margl-5
    // a left margin of 0.
    const WordHandler pageValue = [](RtfReader& reader, GroupState&, const ControlWord& word) {
        if (!reader.page_)
            return;
        const int twips = qBound(0, word.value(), 1440 * 200);
        // The last branch takes \margb, the only one of the six names not tested before it.
        if (word.name == "paperw")
            reader.page_->width = twips;
        else if (word.name == "paperh")
            reader.page_->height = twips;
        else if (word.name == "margl")
            reader.page_->marginLeft = twips;
        else if (word.name == "margr")
            reader.page_->marginRight = twips;
        else if (word.name == "margt")
            reader.page_->marginTop = twips;
        else
            reader.page_->marginBottom = twips;
    };
    for (const char* name : {"paperw", "paperh", "margl", "margr", "margt", "margb"})
        table.words.insert(QByteArrayView(name), pageValue);
}

// These words change only the group's character state; it reaches the document when
// characterFormat turns that state into a QTextCharFormat.
void RtfReader::addCharacterWords(WordTable& table)
{
    table.words.insert("plain", [](RtfReader&, GroupState& group, const ControlWord&) {
        group.character = CharacterState();
    });
    table.words.insert("f", [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.character.font = word.value();
    });
    table.words.insert("fs", [](RtfReader&, GroupState& group, const ControlWord& word) {
        // \fs without a parameter goes back to 24 half-points, 12 points; a value with a parameter
        // is stored as it is and bounded only in characterFormat.
        group.character.halfPoints = word.hasParameter ? word.parameter : 24;
    });
    table.words.insert("b", [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.character.bold = word.on();
    });
    table.words.insert("i", [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.character.italic = word.on();
    });
    const WordHandler underline = [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.character.underline = word.on();
    };
    // All six underline kinds give a plain single underline, on or off.
    for (const char* name : {"ul", "uld", "uldb", "ulw", "ulth", "uldash"})
        table.words.insert(QByteArrayView(name), underline);
    table.words.insert("ulnone", [](RtfReader&, GroupState& group, const ControlWord&) {
        group.character.underline = false;
    });
    const WordHandler strike = [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.character.strike = word.on();
    };
    table.words.insert("strike", strike);
    table.words.insert("striked", strike);
    table.words.insert("v", [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.character.hidden = word.on();
    });
    // \cf stores an index into the colour table; characterFormat uses it only when it is at least
    // 1, below the table's size and names a colour, so \cf0 leaves the default colour.
    table.words.insert("cf", [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.character.foreground = word.value();
    });
    const WordHandler background = [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.character.background = word.value();
    };
    // \cb, \highlight and \chcbpat share one background index, so the last of them in a group
    // wins.
    for (const char* name : {"cb", "highlight", "chcbpat"})
        table.words.insert(QByteArrayView(name), background);
    table.words.insert(
        "super", [](RtfReader&, GroupState& group, const ControlWord&) { group.character.vertical = 1; });
    table.words.insert(
        "sub", [](RtfReader&, GroupState& group, const ControlWord&) { group.character.vertical = -1; });
    table.words.insert("nosupersub", [](RtfReader&, GroupState& group, const ControlWord&) {
        group.character.vertical = 0;
    });
    table.words.insert("up", [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.character.vertical = word.value() != 0 ? 1 : 0;
    });
    table.words.insert("dn", [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.character.vertical = word.value() != 0 ? -1 : 0;
    });
}

void RtfReader::addParagraphWords(WordTable& table)
{
    table.words.insert("pard", [](RtfReader&, GroupState& group, const ControlWord&) {
        // \pard resets every paragraph attribute at once, the tabs, the list and its level and the
        // table flag among them.
        group.paragraph = ParagraphState();
    });
    // Left and right are the page's, in a paragraph of either direction.
    table.words.insert("ql", [](RtfReader&, GroupState& group, const ControlWord&) {
        group.paragraph.alignment = Qt::AlignLeft | Qt::AlignAbsolute;
    });
    table.words.insert("qc", [](RtfReader&, GroupState& group, const ControlWord&) {
        group.paragraph.alignment = Qt::AlignHCenter;
    });
    table.words.insert("qr", [](RtfReader&, GroupState& group, const ControlWord&) {
        group.paragraph.alignment = Qt::AlignRight | Qt::AlignAbsolute;
    });
    table.words.insert("qj", [](RtfReader&, GroupState& group, const ControlWord&) {
        group.paragraph.alignment = Qt::AlignJustify;
    });
    // Indents are stored in twips, unbounded and possibly negative; applyParagraph divides them by
    // TwipsPerLayoutUnit.
    table.words.insert("li", [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.paragraph.leftIndent = word.value();
    });
    table.words.insert("ri", [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.paragraph.rightIndent = word.value();
    });
    table.words.insert("fi", [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.paragraph.firstIndent = word.value();
    });
    table.words.insert("sb", [](RtfReader&, GroupState& group, const ControlWord& word) {
        // Space before and after is never negative: \sb-120 stores 0.
        group.paragraph.spaceBefore = qMax(0, word.value());
    });
    table.words.insert("sa", [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.paragraph.spaceAfter = qMax(0, word.value());
    });
    // The tab kind words set only the kind of the next stop; tabStop puts it back to LeftTab once
    // it has used it.
    table.words.insert("tqr", [](RtfReader&, GroupState& group, const ControlWord&) {
        group.paragraph.nextTabType = QTextOption::RightTab;
    });
    table.words.insert("tqc", [](RtfReader&, GroupState& group, const ControlWord&) {
        group.paragraph.nextTabType = QTextOption::CenterTab;
    });
    table.words.insert("tqdec", [](RtfReader&, GroupState& group, const ControlWord&) {
        group.paragraph.nextTabType = QTextOption::DelimiterTab;
    });
    // A paragraph keeps at most 64 stops, each at its position in twips divided by
    // TwipsPerLayoutUnit, with a negative position read as 0, and a decimal stop aligns on '.'.
    // The kind is reset even when the limit drops the stop, so after \tqc\tx720 the next stop, say
    // \tx1440, is left again.
    const WordHandler tabStop = [](RtfReader&, GroupState& group, const ControlWord& word) {
        ParagraphState& paragraph = group.paragraph;
        if (paragraph.tabs.size() < 64)
            paragraph.tabs.append(QTextOption::Tab(
                qMax(0, word.value()) / double(TwipsPerLayoutUnit), paragraph.nextTabType,
                paragraph.nextTabType == QTextOption::DelimiterTab ? QLatin1Char('.') : QChar()));
        paragraph.nextTabType = QTextOption::LeftTab;
    };
    table.words.insert("tx", tabStop);
    table.words.insert("tb", tabStop);
    table.words.insert("pagebb", [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.paragraph.pageBreakBefore = word.on();
    });
    table.words.insert("ls", [](RtfReader&, GroupState& group, const ControlWord& word) {
        // The override number is stored as it is; joinList takes the paragraph into a numbered
        // list only when it is positive.
        group.paragraph.list = word.value();
    });
    table.words.insert("ilvl", [](RtfReader&, GroupState& group, const ControlWord& word) {
        // The level is stored as it is; joinList clamps it to 0..8.
        group.paragraph.level = word.value();
    });
    table.words.insert("intbl", [](RtfReader&, GroupState& group, const ControlWord& word) {
        group.paragraph.inTable = word.on();
    });
    const WordHandler endParagraph = [](RtfReader& reader, GroupState&, const ControlWord&) {
        reader.endParagraph();
    };
    // \par and \sect both end the paragraph the same way; neither starts a new section.
    table.words.insert("par", endParagraph);
    table.words.insert("sect", endParagraph);
    table.words.insert("page",
                       [](RtfReader& reader, GroupState&, const ControlWord&) { reader.pageBreak(); });
}

QTextCharFormat RtfReader::characterFormat(const CharacterState& character) const
{
    QTextCharFormat format;
    // A negative font number falls back to the document's default font; the family is set only
    // when that number is in the font table with a nonempty name.
    const auto font = fonts_.constFind(character.font >= 0 ? character.font : defaultFont_);
    if (font != fonts_.constEnd() && !font->name.isEmpty())
        format.setFontFamilies({font->name});
    // Half-points are clamped to 1..3276 before halving, so sizes run from 0.5 to 1638 points and
    // the default 24 gives 12.
    format.setFontPointSize(qBound(1, character.halfPoints, 3276) / 2.0);
    if (character.bold)
        format.setFontWeight(QFont::Bold);
    if (character.italic)
        format.setFontItalic(true);
    if (character.underline)
        format.setFontUnderline(true);
    if (character.strike)
        format.setFontStrikeOut(true);
    // Index 0 is never used, so it stands for the default colour, and a colour-table entry that
    // holds no colour is also passed over.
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

// A paragraph ended by \par gets the block after it only when something follows, so that the last \par of
// the text (or of text put in at a selection) adds no empty paragraph and a table follows its paragraph.
void RtfReader::startPendingBlock()
{
    if (!blockPending_)
        return;
    blockPending_ = false;
    // The new block starts with an empty block format and takes the current group's character
    // format; the paragraph's own format is set by applyParagraph when it ends.
    cursor_.insertBlock(QTextBlockFormat(), characterFormat(state().character));
}

void RtfReader::applyParagraph()
{
    const ParagraphState& paragraph = state().paragraph;
    // The block format is built fresh each time, so any attribute the paragraph state does not
    // give keeps Qt's default.
    QTextBlockFormat format;
    format.setAlignment(paragraph.alignment);
    // Direction 0 leaves the direction unset, so only \ltrpar (1) or \rtlpar (2) set one.
    if (paragraph.direction != 0)
        format.setLayoutDirection(paragraph.direction == 2 ? Qt::RightToLeft : Qt::LeftToRight);
    format.setLeftMargin(paragraph.leftIndent / double(TwipsPerLayoutUnit));
    format.setRightMargin(paragraph.rightIndent / double(TwipsPerLayoutUnit));
    format.setTextIndent(paragraph.firstIndent / double(TwipsPerLayoutUnit));
    format.setTopMargin(paragraph.spaceBefore / double(TwipsPerLayoutUnit));
    format.setBottomMargin(paragraph.spaceAfter / double(TwipsPerLayoutUnit));
    if (!paragraph.tabs.isEmpty())
        format.setTabPositions(paragraph.tabs);
    // A break from \pagebb or from a \page before this paragraph puts the paragraph on a new page,
    // and the pending break is used up here either way.
    if (paragraph.pageBreakBefore || breakBeforeNext_)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    breakBeforeNext_ = false;
    cursor_.setBlockFormat(format);
    // The list is joined only after setBlockFormat, since the fresh format carries no list and
    // would take the block out of one joined before it.
    joinList(paragraph);
}

void RtfReader::endParagraph()
{
    // The order matters: the run's text is written into the block before its format is applied,
    // and the block for the next paragraph is only marked pending, not made.
    enterParagraph();
    flushRun();
    applyParagraph();
    blockPending_ = true;
    // The next paragraph starts empty, so a \page right after this \par does not end a paragraph
    // of its own.
    paragraphHasContent_ = false;
}

void RtfReader::pageBreak()
{
    // A break inside a paragraph ends it; the next paragraph starts on a new page.
    if (paragraphHasContent_)
        endParagraph();
    // The flag stays set until the next paragraph is applied, so \par\page\par puts the empty
    // paragraph between the two \par words on a new page.
    breakBeforeNext_ = true;
}

} // namespace jornix::rtf
