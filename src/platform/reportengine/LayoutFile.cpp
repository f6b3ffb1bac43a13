/*
 * Reads and writes report layouts as an XML document whose root element carries a format version,
 * and holds paper settings, an optional label grid and one list of objects per page layer.
 * LayoutReader walks the stream by descending through child elements. Every loop checks one shared
 * failed_ flag, so the first error stops all reading and keeps the position where it happened.
 * Unknown elements are skipped rather than rejected, and caps on object counts, list sizes, text
 * lengths and numbers bound the work a file can cause. LayoutWriter emits the same element and
 * attribute names from the same name tables. The public functions build into a local value and
 * hand it over only on success; saving also keeps a backup of the previous file before committing
 * through SafeFileWriter.
 */
#include "platform/reportengine/LayoutFile.h"
#include "platform/runtime/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace jornix {

namespace {

// The reader compares the first element against this name and the writer opens the document with
// it.
const QString RootElement = QStringLiteral("jornix-layout");

// Bounds that no layout made by a designer comes near; they keep a hostile file from costing much.
constexpr int MaxObjects = 10000;
constexpr int MaxListEntries = 1000; // lines of a text, columns, lines of a table part, cells of a line
// Applies to each attribute on its own, counted in UTF-16 units; one longer attribute fails the
// whole read.
constexpr int MaxTextLength = 64 * 1024;
// Lengths are accepted from -MaxLength to MaxLength, so negative positions pass.
constexpr double MaxLength = 100000; // millimetres
// Upper bound for label rows and columns; the lower bound is 1.
constexpr int MaxGridCount = 1000;

// Pairs an enum value with its spelling in the file; the reader and the writer share these tables,
// so renaming an entry changes the file format.
template <class Enum> struct EnumName
{
    Enum value;
    const char* name;
};

constexpr EnumName<ProjectType> ProjectNames[] = {
    {ProjectType::Label, "label"}, {ProjectType::List, "list"}, {ProjectType::Card, "card"}};
constexpr EnumName<LayoutLayer> LayerNames[] = {{LayoutLayer::EveryPage, "every"},
                                                {LayoutLayer::CoverPage, "cover"},
                                                {LayoutLayer::FirstPage, "first"},
                                                {LayoutLayer::FollowingPages, "following"}};
constexpr EnumName<TextAlignment> AlignmentNames[] = {{TextAlignment::Left, "left"},
                                                      {TextAlignment::Centre, "centre"},
                                                      {TextAlignment::Right, "right"},
                                                      {TextAlignment::Justify, "justify"}};
constexpr EnumName<ObjectKind> ObjectNames[] = {
    {ObjectKind::Text, "text"},       {ObjectKind::Line, "line"},       {ObjectKind::Rectangle, "rectangle"},
    {ObjectKind::Picture, "picture"}, {ObjectKind::Barcode, "barcode"}, {ObjectKind::Table, "table"}};

// Searches the table in order and returns a null string when the value has no entry.
template <class Enum, std::size_t N> QString NameOf(const EnumName<Enum> (&names)[N], Enum value)
{
    for (const auto& entry : names)
        if (entry.value == value)
            return QString::fromLatin1(entry.name);
    return {};
}

QString Number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// An invalid colour is written as an empty string, which ColourAttribute reads back as an invalid
// colour; HexArgb keeps the alpha channel.
QString ColourText(const QColor& colour)
{
    return colour.isValid() ? colour.name(QColor::HexArgb) : QString();
}

// ---------------------------------------------------------------------------------------------------------
// Reading

class LayoutReader
{
public:
    explicit LayoutReader(const QByteArray& data) : xml_(data) {}

    // Meant to be called once per reader. On failure the layout may be half filled, so ParseLayout
    // passes a local value and discards it. error is set only on failure.
    bool Read(ReportLayout& layout, QString& error)
    {
        ReadDocument(layout);
        // A file cut short or followed by rubbish is damaged even when the layout itself was complete.
        while (!failed_ && !xml_.atEnd()) {
            xml_.readNext();
            CheckToken();
        }
        // Errors such as a premature end of the document only show after the last token has been
        // read.
        if (!failed_ && xml_.hasError())
            Fail(xml_.errorString());
        if (failed_)
            error = error_;
        return !failed_;
    }

private:
    // Refuse is used where the XML is readable but the file is not for this program, so that
    // message has no line and column; Fail is used for damage.
    void ReadDocument(ReportLayout& layout)
    {
        if (!NextStartElement()) {
            // A failure inside NextStartElement, such as a document type declaration, has already
            // set its own message, which is kept.
            if (!failed_)
                Fail(QStringLiteral("it holds no layout"));
            return;
        }
        if (xml_.name() != RootElement) {
            Refuse(QStringLiteral("it is not a report layout"));
            return;
        }
        bool ok = false;
        // A missing attribute also yields ok == false, so it is reported the same way as a
        // non-numeric one.
        const int version = xml_.attributes().value(QStringLiteral("version")).toInt(&ok);
        if (!ok || version < 1) {
            Fail(QStringLiteral("the layout version is missing or wrong"));
            return;
        }
        // Any positive version up to CurrentVersion is read by the same code; only a higher
        // version is refused.
        if (version > ReportLayout::CurrentVersion) {
            Refuse(QStringLiteral("it was made by a newer version of the program (layout version %1; this "
                                  "version reads layouts up to version %2)")
                       .arg(version)
                       .arg(ReportLayout::CurrentVersion));
            return;
        }
        // Defaults are restored only once the header checks pass, so any field the file leaves out
        // keeps the default of ReportLayout.
        layout = ReportLayout();
        // required is true, so a missing project attribute fails the read rather than falling back
        // to List.
        layout.projectType = EnumAttribute(QStringLiteral("project"), ProjectNames, ProjectType::List, true);
        layout.description = TextAttribute(QStringLiteral("description"));
        // Repeated paper or labels elements are applied in turn; each one changes only the
        // attributes it names, because the readers use the current values as fallbacks.
        while (!failed_ && NextChild()) {
            const auto name = xml_.name();
            if (name == QLatin1String("paper"))
                ReadPaper(layout.paper);
            else if (name == QLatin1String("labels"))
                ReadLabels(layout.labels);
            else if (name == QLatin1String("layer"))
                ReadLayer(layout);
            else
                xml_.skipCurrentElement();
        }
    }

    // Every attribute is optional; a missing one keeps the current value, and a bad one fails the
    // read.
    void ReadPaper(PaperSetup& paper)
    {
        paper.width = Length(QStringLiteral("width"), paper.width);
        paper.height = Length(QStringLiteral("height"), paper.height);
        paper.leftMargin = Length(QStringLiteral("left"), paper.leftMargin);
        paper.topMargin = Length(QStringLiteral("top"), paper.topMargin);
        paper.rightMargin = Length(QStringLiteral("right"), paper.rightMargin);
        paper.bottomMargin = Length(QStringLiteral("bottom"), paper.bottomMargin);
        SkipContent();
    }

    void ReadLabels(LabelGrid& grid)
    {
        // Count truncates, so rows="2.7" becomes 2; "0" or "1001" fails.
        grid.rows = Count(QStringLiteral("rows"), grid.rows);
        grid.columns = Count(QStringLiteral("columns"), grid.columns);
        grid.horizontalPitch = Length(QStringLiteral("horizontal-pitch"), grid.horizontalPitch);
        grid.verticalPitch = Length(QStringLiteral("vertical-pitch"), grid.verticalPitch);
        grid.leftMargin = Length(QStringLiteral("left"), grid.leftMargin);
        grid.topMargin = Length(QStringLiteral("top"), grid.topMargin);
        grid.labelWidth = Length(QStringLiteral("width"), grid.labelWidth);
        grid.labelHeight = Length(QStringLiteral("height"), grid.labelHeight);
        SkipContent();
    }

    // The page attribute is required. Several layer elements for the same page append to the same
    // vector.
    void ReadLayer(ReportLayout& layout)
    {
        const LayoutLayer layer =
            EnumAttribute(QStringLiteral("page"), LayerNames, LayoutLayer::EveryPage, true);
        std::vector<LayoutObject>& objects = layout.Layer(layer);
        while (!failed_ && NextChild()) {
            const auto kind = EnumFromName(ObjectNames, xml_.name());
            if (!kind) {
                xml_.skipCurrentElement();
                continue;
            }
            // The count runs over all layers of the document, so the 10001st object anywhere
            // fails. Elements of unknown kind are skipped before this check and are not counted.
            if (++objectCount_ > MaxObjects) {
                Fail(QStringLiteral("it holds more than %1 objects").arg(MaxObjects));
                return;
            }
            objects.push_back(ReadObject(*kind));
        }
    }

    // Entered on the object's start element and left on its end element, so that the caller's
    // NextChild loop stays in step. Missing frame attributes give 0.
    LayoutObject ReadObject(ObjectKind kind)
    {
        LayoutObject object;
        object.kind = kind;
        object.name = TextAttribute(QStringLiteral("name"));
        object.frame = QRectF(Length(QStringLiteral("x"), 0), Length(QStringLiteral("y"), 0),
                              Length(QStringLiteral("width"), 0), Length(QStringLiteral("height"), 0));
        object.condition = TextAttribute(QStringLiteral("condition"));
        // Text and Table return early because their child loops have already reached the object's
        // end tag; the other kinds fall through to SkipContent.
        switch (kind) {
        case ObjectKind::Text:
            object.wrap = Flag(QStringLiteral("wrap"), object.wrap);
            object.continuesOnNextPage = Flag(QStringLiteral("continues"), object.continuesOnNextPage);
            while (!failed_ && NextChild()) {
                if (xml_.name() == QLatin1String("style")) {
                    ReadStyle(object.style);
                } else if (xml_.name() == QLatin1String("line")) {
                    // Room is checked before appending, so a text keeps at most 1000 lines; the
                    // 1001st line fails the read.
                    if (Room(object.lines.size(), QStringLiteral("lines")))
                        object.lines.append(TextAttribute(QStringLiteral("formula")));
                    // Any content inside a line element is ignored.
                    SkipContent();
                } else {
                    xml_.skipCurrentElement();
                }
            }
            return object;
        case ObjectKind::Line:
        case ObjectKind::Rectangle:
            object.penColour = ColourAttribute(QStringLiteral("pen"), object.penColour);
            object.penWidth = Length(QStringLiteral("pen-width"), object.penWidth);
            object.fillColour = ColourAttribute(QStringLiteral("fill"), object.fillColour);
            break;
        case ObjectKind::Picture:
            object.pictureFile = TextAttribute(QStringLiteral("file"));
            object.pictureItem = TextAttribute(QStringLiteral("item"));
            object.keepAspectRatio = Flag(QStringLiteral("keep-aspect"), object.keepAspectRatio);
            break;
        case ObjectKind::Barcode:
            object.barcodeFormula = TextAttribute(QStringLiteral("formula"));
            // symbology keeps the default of LayoutObject when the attribute is absent.
            object.symbology = TextAttribute(QStringLiteral("symbology"), object.symbology);
            object.showBarcodeText = Flag(QStringLiteral("show-text"), object.showBarcodeText);
            break;
        case ObjectKind::Table:
            ReadTable(object.table);
            return object;
        }
        // Skips any children of line, rectangle, picture and barcode objects up to their end tag.
        SkipContent();
        return object;
    }

    // A column without a width gets 20 (millimetres, as for every length). Several group elements
    // each replace the formula and append their rows to groupHeaderLines.
    void ReadTable(TableContent& table)
    {
        while (!failed_ && NextChild()) {
            const auto name = xml_.name();
            if (name == QLatin1String("column")) {
                if (Room(table.columns.size(), QStringLiteral("columns")))
                    table.columns.push_back(
                        {TextAttribute(QStringLiteral("title")), Length(QStringLiteral("width"), 20)});
                SkipContent();
            } else if (name == QLatin1String("header")) {
                ReadTableLines(table.headerLines);
            } else if (name == QLatin1String("group")) {
                table.groupFormula = TextAttribute(QStringLiteral("formula"));
                ReadTableLines(table.groupHeaderLines);
            } else if (name == QLatin1String("data")) {
                ReadTableLines(table.dataLines);
            } else if (name == QLatin1String("footer")) {
                ReadTableLines(table.footerLines);
            } else {
                xml_.skipCurrentElement();
            }
        }
    }

    // Reads rows, then cells within a row, then styles within a cell. When Room fails, the element
    // is still skipped and failed_ then ends each loop.
    void ReadTableLines(std::vector<TableLine>& lines)
    {
        while (!failed_ && NextChild()) {
            if (xml_.name() != QLatin1String("row") || !Room(lines.size(), QStringLiteral("table lines"))) {
                xml_.skipCurrentElement();
                continue;
            }
            // The line is added before its attributes and cells are read; if reading fails later,
            // the whole layout is discarded by ParseLayout anyway.
            TableLine& line = lines.emplace_back();
            line.condition = TextAttribute(QStringLiteral("condition"));
            while (!failed_ && NextChild()) {
                if (xml_.name() != QLatin1String("cell") ||
                    !Room(line.cells.size(), QStringLiteral("cells"))) {
                    xml_.skipCurrentElement();
                    continue;
                }
                TableCell& cell = line.cells.emplace_back();
                cell.formula = TextAttribute(QStringLiteral("formula"));
                // Several style elements in one cell apply in turn, each overriding only the
                // attributes it names.
                while (!failed_ && NextChild()) {
                    if (xml_.name() == QLatin1String("style"))
                        ReadStyle(cell.style);
                    else
                        xml_.skipCurrentElement();
                }
            }
        }
    }

    // A point size outside 0.5 to 2000 fails the read. Alignment is optional, so a missing align
    // keeps the current value.
    void ReadStyle(TextStyle& style)
    {
        style.fontFamily = TextAttribute(QStringLiteral("font"), style.fontFamily);
        style.pointSize = Bounded(QStringLiteral("size"), style.pointSize, 0.5, 2000);
        style.bold = Flag(QStringLiteral("bold"), style.bold);
        style.italic = Flag(QStringLiteral("italic"), style.italic);
        style.underline = Flag(QStringLiteral("underline"), style.underline);
        style.colour = ColourAttribute(QStringLiteral("colour"), style.colour);
        style.alignment = EnumAttribute(QStringLiteral("align"), AlignmentNames, style.alignment, false);
        SkipContent();
    }

    // --- tokens

    // Moves to the next child element of the current element; false at its end tag (or when reading failed).
    bool NextChild()
    {
        // Text, comments and whitespace between children are passed over. After a child has been
        // skipped, the reader stands on its end tag, and readNext moves on from there.
        while (!failed_) {
            xml_.readNext();
            if (!CheckToken())
                return false;
            if (xml_.isStartElement())
                return true;
            // The atEnd test ends the loop at the end of the stream, where no further end tag will
            // come.
            if (xml_.isEndElement() || xml_.atEnd())
                return false;
        }
        return false;
    }

    // Used only for the root element; it passes over the XML declaration and comments before it,
    // and CheckToken rejects a DTD on the way.
    bool NextStartElement()
    {
        while (!failed_ && !xml_.atEnd()) {
            xml_.readNext();
            if (!CheckToken())
                return false;
            if (xml_.isStartElement())
                return true;
        }
        return false;
    }

    // Nothing is read any more once reading has failed.
    void SkipContent()
    {
        if (!failed_)
            xml_.skipCurrentElement();
    }

    bool CheckToken()
    {
        if (xml_.hasError()) {
            Fail(xml_.errorString());
            return false;
        }
        // Entities declared in a document type could make a small file expand into a huge one.
        if (xml_.tokenType() == QXmlStreamReader::DTD) {
            Fail(QStringLiteral("it holds a document type declaration"));
            return false;
        }
        return true;
    }

    // --- attributes

    QString TextAttribute(const QString& name, const QString& fallback = {})
    {
        const QXmlStreamAttributes attributes = xml_.attributes();
        if (!attributes.hasAttribute(name))
            return fallback;
        const QStringView value = attributes.value(name);
        // A too-long text fails the read, and the fallback is returned only to keep the caller
        // going until the loops stop.
        if (value.size() > MaxTextLength) {
            Fail(
                QStringLiteral("the attribute %1 is longer than %2 characters").arg(name).arg(MaxTextLength));
            return fallback;
        }
        return value.toString();
    }

    double Bounded(const QString& name, double fallback, double low, double high)
    {
        const QString text = TextAttribute(name);
        if (text.isNull())
            return fallback;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < low || value > high) {
            Fail(QStringLiteral("%1=\"%2\" is no number from %3 to %4")
                     .arg(name, text.left(40))
                     .arg(low)
                     .arg(high));
            return fallback;
        }
        return value;
    }

    double Length(const QString& name, double fallback)
    {
        return Bounded(name, fallback, -MaxLength, MaxLength);
    }
    int Count(const QString& name, int fallback) { return int(Bounded(name, fallback, 1, MaxGridCount)); }
    // Any number from 0 to 1 is accepted and anything non-zero counts as true, so "0.5" reads as
    // true; the writer itself only writes "0" and "1".
    bool Flag(const QString& name, bool fallback) { return Bounded(name, fallback ? 1 : 0, 0, 1) != 0; }

    // An attribute that is present but empty means no colour and gives an invalid QColor, matching
    // what ColourText writes; QColor::fromString decides which other spellings are accepted.
    QColor ColourAttribute(const QString& name, const QColor& fallback)
    {
        const QString text = TextAttribute(name);
        if (text.isNull())
            return fallback;
        if (text.isEmpty())
            return QColor();
        const QColor colour = QColor::fromString(text);
        if (!colour.isValid())
            Fail(QStringLiteral("%1=\"%2\" is no colour").arg(name, text.left(40)));
        return colour;
    }

    // The comparison is exact and case-sensitive against the Latin-1 names of the table.
    template <class Enum, std::size_t N>
    static std::optional<Enum> EnumFromName(const EnumName<Enum> (&names)[N], QStringView name)
    {
        for (const auto& entry : names)
            if (name == QLatin1String(entry.name))
                return entry.value;
        return std::nullopt;
    }

    // With required set, a missing attribute is looked up as an empty text, finds no entry and
    // fails with empty quotes; without it, a missing attribute gives the fallback, while an
    // unknown name always fails.
    template <class Enum, std::size_t N>
    Enum EnumAttribute(const QString& name, const EnumName<Enum> (&names)[N], Enum fallback, bool required)
    {
        const QString text = TextAttribute(name);
        if (text.isNull() && !required)
            return fallback;
        const auto value = EnumFromName(names, text);
        if (!value) {
            Fail(QStringLiteral("%1=\"%2\" is not known").arg(name, text.left(40)));
            return fallback;
        }
        return *value;
    }

    // used is the size before adding, so a list may hold up to MaxListEntries entries; the call at
    // used == 1000 fails.
    bool Room(qsizetype used, const QString& what)
    {
        if (used < MaxListEntries)
            return true;
        Fail(QStringLiteral("a part holds more than %1 %2").arg(MaxListEntries).arg(what));
        return false;
    }

    // --- failures

    void Fail(const QString& what)
    {
        if (failed_)
            return;
        failed_ = true;
        error_ = QStringLiteral("the file is damaged at line %1, column %2: %3")
                     .arg(xml_.lineNumber())
                     .arg(xml_.columnNumber())
                     .arg(what);
    }

    // Records the reason without a position and sets failed_, so all reading loops stop just as
    // after Fail.
    void Refuse(const QString& why)
    {
        failed_ = true;
        error_ = why;
    }

    QXmlStreamReader xml_;
    bool failed_ = false;
    QString error_;
    // Total of objects read over all layers, compared against MaxObjects.
    int objectCount_ = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Writing

class LayoutWriter
{
public:
    // The output goes into the caller's buffer, indented for reading.
    explicit LayoutWriter(QByteArray& data) : xml_(&data) { xml_.setAutoFormatting(true); }

    // Labels are written only for label projects; for other projects the reader keeps the default
    // grid. Rows and columns go through Lengths because Number writes them as whole numbers, which
    // Count reads back.
    bool Write(const ReportLayout& layout)
    {
        xml_.writeStartDocument();
        xml_.writeStartElement(RootElement);
        xml_.writeAttribute(QStringLiteral("version"), QString::number(ReportLayout::CurrentVersion));
        xml_.writeAttribute(QStringLiteral("project"), NameOf(ProjectNames, layout.projectType));
        // An empty description is left out; the reader then gives an empty fallback.
        Text(QStringLiteral("description"), layout.description);

        const PaperSetup& paper = layout.paper;
        // Attributes written right after writeEmptyElement belong to that element, so each empty
        // element must receive its attributes before the next element is started.
        xml_.writeEmptyElement(QStringLiteral("paper"));
        Lengths({{"width", paper.width},
                 {"height", paper.height},
                 {"left", paper.leftMargin},
                 {"top", paper.topMargin},
                 {"right", paper.rightMargin},
                 {"bottom", paper.bottomMargin}});
        if (layout.projectType == ProjectType::Label) {
            const LabelGrid& grid = layout.labels;
            xml_.writeEmptyElement(QStringLiteral("labels"));
            Lengths({{"rows", double(grid.rows)},
                     {"columns", double(grid.columns)},
                     {"horizontal-pitch", grid.horizontalPitch},
                     {"vertical-pitch", grid.verticalPitch},
                     {"left", grid.leftMargin},
                     {"top", grid.topMargin},
                     {"width", grid.labelWidth},
                     {"height", grid.labelHeight}});
        }
        // Empty layers are not written; the reader then leaves their vectors empty.
        for (int layer = 0; layer < LayoutLayerCount; ++layer) {
            if (layout.layers[layer].empty())
                continue;
            xml_.writeStartElement(QStringLiteral("layer"));
            xml_.writeAttribute(QStringLiteral("page"), NameOf(LayerNames, LayoutLayer(layer)));
            for (const LayoutObject& object : layout.layers[layer])
                WriteObject(object);
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
        xml_.writeEndDocument();
        // The writer leaves out characters that XML cannot carry and says so here.
        return !xml_.hasError();
    }

private:
    // All attributes of the object must be written before a child element is opened, which is why
    // the Text case writes its flags before WriteStyle and the line elements.
    void WriteObject(const LayoutObject& object)
    {
        xml_.writeStartElement(NameOf(ObjectNames, object.kind));
        Text(QStringLiteral("name"), object.name);
        Lengths({{"x", object.frame.x()},
                 {"y", object.frame.y()},
                 {"width", object.frame.width()},
                 {"height", object.frame.height()}});
        Text(QStringLiteral("condition"), object.condition);
        switch (object.kind) {
        case ObjectKind::Text:
            Flag(QStringLiteral("wrap"), object.wrap);
            Flag(QStringLiteral("continues"), object.continuesOnNextPage);
            WriteStyle(object.style);
            // Lines keep their order, and the reader appends them in the same order.
            for (const QString& line : object.lines) {
                xml_.writeEmptyElement(QStringLiteral("line"));
                xml_.writeAttribute(QStringLiteral("formula"), line);
            }
            break;
        case ObjectKind::Line:
        case ObjectKind::Rectangle:
            xml_.writeAttribute(QStringLiteral("pen"), ColourText(object.penColour));
            Lengths({{"pen-width", object.penWidth}});
            xml_.writeAttribute(QStringLiteral("fill"), ColourText(object.fillColour));
            break;
        case ObjectKind::Picture:
            Text(QStringLiteral("file"), object.pictureFile);
            Text(QStringLiteral("item"), object.pictureItem);
            Flag(QStringLiteral("keep-aspect"), object.keepAspectRatio);
            break;
        case ObjectKind::Barcode:
            // The formula and the symbology are written even when empty; the reader gets an empty
            // formula either way.
            xml_.writeAttribute(QStringLiteral("formula"), object.barcodeFormula);
            xml_.writeAttribute(QStringLiteral("symbology"), object.symbology);
            Flag(QStringLiteral("show-text"), object.showBarcodeText);
            break;
        case ObjectKind::Table:
            WriteTable(object.table);
            break;
        }
        xml_.writeEndElement();
    }

    // Parts are written as column, header, group, data and footer elements; the reader accepts
    // them in any order.
    void WriteTable(const TableContent& table)
    {
        for (const TableColumn& column : table.columns) {
            xml_.writeEmptyElement(QStringLiteral("column"));
            xml_.writeAttribute(QStringLiteral("title"), column.title);
            Lengths({{"width", column.width}});
        }
        WriteTableLines(QStringLiteral("header"), table.headerLines);
        // The group element is written only when it carries a formula or rows; when it is left
        // out, the reader keeps an empty formula and no group rows.
        if (!table.groupFormula.isEmpty() || !table.groupHeaderLines.empty()) {
            xml_.writeStartElement(QStringLiteral("group"));
            xml_.writeAttribute(QStringLiteral("formula"), table.groupFormula);
            WriteTableLineRows(table.groupHeaderLines);
            xml_.writeEndElement();
        }
        WriteTableLines(QStringLiteral("data"), table.dataLines);
        WriteTableLines(QStringLiteral("footer"), table.footerLines);
    }

    // A part with no lines is left out completely.
    void WriteTableLines(const QString& part, const std::vector<TableLine>& lines)
    {
        if (lines.empty())
            return;
        xml_.writeStartElement(part);
        WriteTableLineRows(lines);
        xml_.writeEndElement();
    }

    // Shared by the named parts and the group, whose rows sit directly inside the group element.
    void WriteTableLineRows(const std::vector<TableLine>& lines)
    {
        for (const TableLine& line : lines) {
            xml_.writeStartElement(QStringLiteral("row"));
            Text(QStringLiteral("condition"), line.condition);
            for (const TableCell& cell : line.cells) {
                xml_.writeStartElement(QStringLiteral("cell"));
                xml_.writeAttribute(QStringLiteral("formula"), cell.formula);
                WriteStyle(cell.style);
                xml_.writeEndElement();
            }
            xml_.writeEndElement();
        }
    }

    // Every style field is written, so reading the file back replaces the whole style rather than
    // only some fields.
    void WriteStyle(const TextStyle& style)
    {
        xml_.writeEmptyElement(QStringLiteral("style"));
        xml_.writeAttribute(QStringLiteral("font"), style.fontFamily);
        Lengths({{"size", style.pointSize}});
        Flag(QStringLiteral("bold"), style.bold);
        Flag(QStringLiteral("italic"), style.italic);
        Flag(QStringLiteral("underline"), style.underline);
        xml_.writeAttribute(QStringLiteral("colour"), ColourText(style.colour));
        xml_.writeAttribute(QStringLiteral("align"), NameOf(AlignmentNames, style.alignment));
    }

    // Texts that are empty by default are left out.
    void Text(const QString& name, const QString& value)
    {
        if (!value.isEmpty())
            xml_.writeAttribute(name, value);
    }

    void Flag(const QString& name, bool value)
    {
        xml_.writeAttribute(name, value ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // Every value goes through Number, so lengths, point sizes and counts share the same number
    // format.
    void Lengths(std::initializer_list<std::pair<const char*, double>> values)
    {
        for (const auto& [name, value] : values)
            xml_.writeAttribute(QLatin1String(name), Number(value));
    }

    QXmlStreamWriter xml_;
};

} // namespace

// The size is checked before any parsing; the message gives whole megabytes because the division
// is integer division. layout is changed only on success.
bool ParseLayout(const QByteArray& data, ReportLayout& layout, QString& error)
{
    if (data.size() > MaxLayoutFileSize) {
        error = QStringLiteral("the file is larger than %1 MB").arg(MaxLayoutFileSize / (1024 * 1024));
        return false;
    }
    ReportLayout read;
    if (!LayoutReader(data).Read(read, error))
        return false;
    layout = std::move(read);
    return true;
}

// data is changed only on success; a failure means the writer could not carry some character of a
// text.
bool SerializeLayout(const ReportLayout& layout, QByteArray& data, QString& error)
{
    QByteArray written;
    if (!LayoutWriter(written).Write(layout)) {
        error = QStringLiteral("a text of the layout holds a character that a layout file cannot keep");
        return false;
    }
    data = std::move(written);
    return true;
}

// The separate reasons are joined into one sentence that names the file. The size is checked on
// the open file before anything is read.
bool ReadLayoutFile(const QString& path, ReportLayout& layout, QString& error)
{
    QString reason;
    QFile file(path);
    if (!file.exists()) {
        reason = QStringLiteral("the file does not exist");
    } else if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else if (file.size() > MaxLayoutFileSize) {
        reason = QStringLiteral("the file is larger than %1 MB").arg(MaxLayoutFileSize / (1024 * 1024));
    } else {
        // Read one byte beyond the limit, so that a file that grows meanwhile is still caught.
        if (ParseLayout(file.read(MaxLayoutFileSize + 1), layout, reason))
            return true;
    }
    error = QStringLiteral("The report layout \"%1\" cannot be read: %2.").arg(path, reason);
    return false;
}

// The layout is serialized first, so nothing on disk is touched when a text cannot be stored. The
// current file is copied to its backup before Commit; if that copy fails, Commit is never reached
// and the existing file stays as it was.
bool WriteLayoutFile(const QString& path, const ReportLayout& layout, QString& error)
{
    const auto fail = [&](const QString& reason) {
        error = QStringLiteral("The report layout \"%1\" cannot be saved: %2.").arg(path, reason);
        return false;
    };
    QByteArray data;
    QString reason;
    if (!SerializeLayout(layout, data, reason))
        return fail(reason);
    SafeFileWriter file(path);
    if (!file.Open() || !file.Write(data))
        return fail(file.Error());
    if (QFileInfo::exists(path)) {
        const QString backup = LayoutBackupPath(path);
        // QFile::copy does not overwrite an existing file, so an old backup has to be removed
        // first.
        QFile::remove(backup);
        if (!QFile::copy(path, backup)) {
            // Removes whatever the failed copy may have left behind.
            QFile::remove(backup);
            return fail(QStringLiteral("the previous layout could not be kept as \"%1\"").arg(backup));
        }
    }
    if (!file.Commit())
        return fail(file.Error());
    return true;
}

// Puts a tilde before the suffix: "report.xml" gives "report.~xml", and "a.b.c" gives "a.b.~c"; a
// name without a suffix, such as "layout", gives "layout.~".
QString LayoutBackupPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return path + QStringLiteral(".~");
    return path.left(path.size() - suffix.size()) + QLatin1Char('~') + suffix;
}

} // namespace jornix
