// The RTF reader's destinations: the words that say where a group's text goes, and the words read inside the
// font and colour tables, the list tables, the older \pn lists and footnotes.

#include "platform/richtext/CodePages.h"
#include "platform/richtext/RtfReader.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace jornix::rtf {
namespace {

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

// A word that starts a destination in the group where it stands.
template <Destination To> void startDestination(RtfReader&, GroupState& group, const ControlWord&)
{
    group.destination = To;
}

// A word whose group is read as the text around it.
void readAsText(RtfReader&, GroupState&, const ControlWord&) {}

} // namespace

// Read in every destination but a skipped one, before the destination's own words.
const WordTable& RtfReader::anyDestinationWords()
{
    static const WordTable table = {
        {{"rtlpar", [](RtfReader&, GroupState& group, const ControlWord&) { group.paragraph.direction = 2; }},
         {"ltrpar", [](RtfReader&, GroupState& group, const ControlWord&) { group.paragraph.direction = 1; }},
         {"footnote",
          [](RtfReader& reader, GroupState& group, const ControlWord&) {
              if (group.destination != Destination::Text) {
                  group.destination = Destination::Skip;
                  return;
              }
              reader.flushRun();
              group.destination = Destination::Footnote;
              reader.footnotes_.append(QString());
          }},
         // The footnote's number where the text refers to it; inside the footnote the number leads it
         // already.
         {"chftn",
          [](RtfReader& reader, GroupState& group, const ControlWord&) {
              if (group.destination == Destination::Text)
                  for (const QChar digit : QString::number(reader.footnotes_.size() + 1))
                      reader.unicodeCharacter(digit);
          }},
         {"shp",
          [](RtfReader& reader, GroupState& group, const ControlWord&) {
              if (group.destination == Destination::Text)
                  reader.shapeHasPicture_ = false;
          }},
         {"shpinst",
          [](RtfReader&, GroupState& group, const ControlWord&) {
              group.destination =
                  group.destination == Destination::Text ? Destination::Shape : Destination::Skip;
          }},
         // What a writer puts for readers that do not know shapes: read only when the shape gave no picture.
         {"shprslt",
          [](RtfReader& reader, GroupState& group, const ControlWord&) {
              if (group.destination != Destination::Text || reader.shapeHasPicture_)
                  group.destination = Destination::Skip;
          }},
         {"fonttbl", &startDestination<Destination::FontTable>},
         {"colortbl", &startDestination<Destination::ColourTable>},
         {"listtable", &startDestination<Destination::ListTable>},
         {"listoverridetable", &startDestination<Destination::ListOverrideTable>},
         {"pict",
          [](RtfReader& reader, GroupState& group, const ControlWord&) {
              group.destination = Destination::Picture;
              reader.picture_ = Picture();
          }},
         // The list belongs to the paragraph around the group; bullets unless the group says otherwise.
         {"pn",
          [](RtfReader& reader, GroupState& group, const ControlWord&) {
              group.destination = Destination::OldList;
              reader.outerParagraph().oldListStyle = QTextListFormat::ListDisc;
          }},
         {"shppict", &readAsText},
         {"fldrslt", &readAsText},
         {"field", &readAsText}}};
    return table;
}

const WordTable& RtfReader::fontTableWords()
{
    static const WordTable table = [] {
        WordTable words;
        words.words.insert("f", [](RtfReader& reader, GroupState&, const ControlWord& word) {
            reader.fontEntry_ = word.value();
        });
        words.words.insert("fcharset", [](RtfReader& reader, GroupState&, const ControlWord& word) {
            if (reader.fontEntry_ >= 0)
                reader.fonts_[reader.fontEntry_].codePage = CodePageOfCharset(word.value());
        });
        words.words.insert("cpg", [](RtfReader& reader, GroupState&, const ControlWord& word) {
            if (reader.fontEntry_ >= 0)
                reader.fonts_[reader.fontEntry_].codePage = word.value();
        });
        return words;
    }();
    return table;
}

const WordTable& RtfReader::colourTableWords()
{
    static const WordTable table = [] {
        WordTable words;
        const WordHandler component = [](RtfReader& reader, GroupState&, const ControlWord& word) {
            int& value = word.name == "red"     ? reader.red_
                         : word.name == "green" ? reader.green_
                                                : reader.blue_;
            value = qBound(0, word.value(), 255);
            reader.colourGiven_ = true;
        };
        for (const char* name : {"red", "green", "blue"})
            words.words.insert(QByteArrayView(name), component);
        return words;
    }();
    return table;
}

const WordTable& RtfReader::listTableWords()
{
    static const WordTable table = [] {
        WordTable words;
        words.words.insert("list", [](RtfReader& reader, GroupState&, const ControlWord&) {
            reader.lists_.append(ListDefinition());
        });
        words.words.insert("listlevel", [](RtfReader& reader, GroupState&, const ControlWord&) {
            if (!reader.lists_.isEmpty())
                reader.lists_.back().levelFormats.append(0);
        });
        const WordHandler levelFormat = [](RtfReader& reader, GroupState&, const ControlWord& word) {
            if (!reader.lists_.isEmpty() && !reader.lists_.back().levelFormats.isEmpty())
                reader.lists_.back().levelFormats.back() = word.value();
        };
        words.words.insert("levelnfc", levelFormat);
        words.words.insert("levelnfcn", levelFormat);
        words.words.insert("listid", [](RtfReader& reader, GroupState&, const ControlWord& word) {
            if (!reader.lists_.isEmpty())
                reader.lists_.back().id = word.value();
        });
        return words;
    }();
    return table;
}

const WordTable& RtfReader::listOverrideWords()
{
    static const WordTable table = [] {
        WordTable words;
        words.words.insert("listoverride", [](RtfReader& reader, GroupState&, const ControlWord&) {
            reader.overrides_.append(ListOverride());
        });
        words.words.insert("listid", [](RtfReader& reader, GroupState&, const ControlWord& word) {
            if (!reader.overrides_.isEmpty())
                reader.overrides_.back().id = word.value();
        });
        words.words.insert("ls", [](RtfReader& reader, GroupState&, const ControlWord& word) {
            if (!reader.overrides_.isEmpty())
                reader.overrides_.back().number = word.value();
        });
        return words;
    }();
    return table;
}

const WordTable& RtfReader::oldListWords()
{
    // The marker style \pn's group gives to the older list of the paragraph around it.
    static const QHash<QByteArrayView, QTextListFormat::Style> styles = {
        {"pnlvlblt", QTextListFormat::ListDisc},      {"pndec", QTextListFormat::ListDecimal},
        {"pnlcltr", QTextListFormat::ListLowerAlpha}, {"pnucltr", QTextListFormat::ListUpperAlpha},
        {"pnlcrm", QTextListFormat::ListLowerRoman},  {"pnucrm", QTextListFormat::ListUpperRoman}};
    static const WordTable table = [] {
        WordTable words;
        for (auto style = styles.cbegin(); style != styles.cend(); ++style)
            words.words.insert(style.key(), [](RtfReader& reader, GroupState&, const ControlWord& word) {
                reader.outerParagraph().oldListStyle = styles.value(word.name);
            });
        words.words.insert("pnlvl", [](RtfReader& reader, GroupState&, const ControlWord& word) {
            reader.outerParagraph().level = qBound(1, word.value(), 9) - 1;
        });
        return words;
    }();
    return table;
}

// A control word inside a footnote: its text and breaks go to the footnote, its formats are left out.
const WordTable& RtfReader::footnoteWords()
{
    static const WordTable table = [] {
        WordTable words;
        words.words.insert("u", [](RtfReader& reader, GroupState& group, const ControlWord& word) {
            reader.unicodeWord(group, word);
        });
        const WordHandler lineBreak = [](RtfReader& reader, GroupState&, const ControlWord&) {
            reader.unicodeCharacter(QChar::LineSeparator);
        };
        for (const char* name : {"par", "sect", "page", "cell", "row"})
            words.words.insert(QByteArrayView(name), lineBreak);
        words.words.insert("f", [](RtfReader&, GroupState& group, const ControlWord& word) {
            group.character.font = word.value();
        });
        words.words.insert("plain", [](RtfReader&, GroupState& group, const ControlWord&) {
            group.character = CharacterState();
        });
        words.words.insert("uc", [](RtfReader&, GroupState& group, const ControlWord& word) {
            group.unicodeSkip = qBound(0, word.value(), 10);
        });
        words.others = [](RtfReader& reader, GroupState&, const ControlWord& word) {
            if (const char16_t special = SpecialCharacter(word.name))
                reader.unicodeCharacter(QChar(special));
        };
        words.endsFallback = true;
        return words;
    }();
    return table;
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

} // namespace jornix::rtf
