/*
 * Shared pieces for showing report layouts in other windows: texts for type, style and output
 * codes, the output format drop list items, a five-column layout list, and a preview image taken
 * from a layout's .bmp sketch. ReportLayoutList describes its columns in Describe, looks up its
 * field handles in SetUpColumns and reads them in FillRow. Value and Text read fields of the
 * selected row. DescribeLayoutPreview creates the image control that ShowLayoutPreview later
 * fills.
 */
#include "reports/ReportLayoutList.h"

#include "core/DataFilePath.h"
#include "core/PreservedSettings.h"
#include "platform/store/Table.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTreeView>

namespace jornix {
namespace {

// Parallel arrays: OutputCodes[i] is named OutputNames[i]. Their order is the order of the drop
// list, not the order of the codes.
const int OutputCodes[] = {2, 3, 9, 4, 5, 10, 8, 6, 7, 11, 12, 13};
const char* const OutputNames[] = {"Preview", "Printer", "PDF", "RTF", "HTML", "MHTML",
                                   "BMP",     "JPG",     "EMF", "XML", "XLS",  "TXT"};

// Codes are 1-based into names: code 2 of {"List", "Card", "Label"} gives "Card". Codes below 1 or
// past the end give an empty string.
QString Named(int code, std::initializer_list<const char*> names)
{
    if (code < 1 || code > int(names.size()))
        return {};
    return QString::fromLatin1(names.begin()[code - 1]);
}

// The size a sketch is scaled to; the label is 8 pixels larger each way to leave room for its
// frame.
const QSize PreviewSize(180, 120);

} // namespace

QString LayoutTypeText(int type)
{
    return Named(type, {"List", "Card", "Label"});
}

QString LayoutStyleText(int style)
{
    return Named(style, {"Summary", "Detail", "One Rec"});
}

QString OutputFormatText(int format)
{
    // A linear search over the codes; a code not in the table gives an empty string.
    for (std::size_t i = 0; i < std::size(OutputCodes); ++i)
        if (OutputCodes[i] == format)
            return QString::fromLatin1(OutputNames[i]);
    return {};
}

// Each item pairs a name with its code, in table order: Preview (2) first, TXT (13) last.
std::vector<ListItem> OutputFormatItems()
{
    std::vector<ListItem> items;
    for (std::size_t i = 0; i < std::size(OutputCodes); ++i)
        items.push_back({QString::fromLatin1(OutputNames[i]), OutputCodes[i]});
    return items;
}

int ReportLayoutList::Describe(WindowDescription& window)
{
    const int list = window
                         .List({{QStringLiteral("Lock"), {}, Qt::AlignLeft},
                                {QStringLiteral("Description"), {}, Qt::AlignLeft},
                                {QStringLiteral("Type"), {}, Qt::AlignLeft},
                                {QStringLiteral("Output"), {}, Qt::AlignLeft},
                                {QStringLiteral("Style"), {}, Qt::AlignLeft}})
                         .Tip(QStringLiteral("Browsing Records"))
                         .Name(QStringLiteral("List"))
                         .Stretch();
    QWidget* widget = window.Widget(list);
    // At least 64 average characters wide and 6 text lines tall, in the list's own font.
    widget->setMinimumSize(widget->fontMetrics().averageCharWidth() * 64, widget->fontMetrics().height() * 6);
    return list;
}

int DescribeLayoutPreview(WindowDescription& window, const QString& promptName)
{
    window.Text(QStringLiteral("Report Layout Preview")).Name(promptName);
    const int image = window.Image(QStringLiteral("nopreview.gif")).Name(QStringLiteral("DESIGNSKETCHIMAGE"));
    // Size, alignment and frame are applied only when the image control is a QLabel.
    if (auto* label = qobject_cast<QLabel*>(window.Widget(image))) {
        label->setMinimumSize(PreviewSize + QSize(8, 8));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::StyledPanel);
    }
    return image;
}

void ReportLayoutList::SetUpColumns()
{
    const Table& table = ListView().ViewTable();
    // These are the same order and locator on LLL_:AreaRef that the report designer list uses.
    AddOrder(table.KeyIndex(QStringLiteral("LLL_:AreaRefKey")));
    SetLocator(locator_);
    locator_.Init(0, QStringLiteral("LLL_:AreaRef"), true, *this);
    // The field handles are looked up once here and read by FillRow for every row.
    factoryDefault_ = table.RequireField(QStringLiteral("LLL_:FactoryDefault"));
    type_ = table.RequireField(QStringLiteral("LLL_:Type"));
    outputFormat_ = table.RequireField(QStringLiteral("LLL_:OutputFormat"));
    style_ = table.RequireField(QStringLiteral("LLL_:Style"));
    SetIcons({QStringLiteral("~DesignLck.gif")});
    MapIcon({}, 0);
    MapField(QStringLiteral("LLL_:Description"), 1);
}

void ReportLayoutList::FillRow(ListRow& row)
{
    StandardBrowseList::FillRow(row);
    // Texts are padded to five entries and icons resized to five, so indexes 0 to 4 are valid.
    while (row.texts.size() < 5)
        row.texts << QString();
    row.icons.resize(5);
    row.icons[0] = row.record.Long(factoryDefault_) != 0 ? 1 : 0;
    row.texts[2] = LayoutTypeText(row.record.Long(type_));
    row.texts[3] = OutputFormatText(row.record.Long(outputFormat_));
    row.texts[4] = LayoutStyleText(row.record.Long(style_));
}

// Returns 0 when nothing is selected, which cannot be told apart from a stored 0.
qint32 ReportLayoutList::Value(const QString& field) const
{
    const ListRow* row = Selected();
    return row ? row->record.Value(field).toInt() : 0;
}

// Returns an empty string when nothing is selected.
QString ReportLayoutList::Text(const QString& field) const
{
    const ListRow* row = Selected();
    return row ? row->record.Value(field).toString() : QString();
}

void ShowLayoutPreview(WindowDescription& window, int image, const QString& layoutFileName)
{
    // The name is trimmed at both ends before the sketch path is built.
    const QString name = layoutFileName.trimmed();
    const QString picture = DataFilePath(name, QStringLiteral(".bmp"));
    // Read from the file each time, so that a picture the designer has just written shows.
    QString shown = picture;
    // Falls back to the placeholder when the path is empty, is not a regular file, or the image
    // fails to load.
    if (picture.isEmpty() || !QFileInfo(picture).isFile() ||
        !window.SetImageFile(image, picture, PreviewSize)) {
        shown = WindowDescription::ImagePath(QStringLiteral("~nopreview.gif"));
        window.SetImageFile(image, shown, PreviewSize);
    }
    // The path actually shown is stored on the widget under PreviewFileProperty, so it can be read
    // back later.
    if (QWidget* widget = window.Widget(image))
        widget->setProperty(PreviewFileProperty, shown);
}

} // namespace jornix
