/*
 * Builds the parts the log-event windows share: a bold heading label, the event list, and the
 * buttons beside it. LogEventRows fills each row as the standard browse list does, then sets its
 * first icon from the event's private flag. DescribeEventList and ListButton return the control
 * numbers the windows use to tell their controls apart.
 */
#include "journal/LogEventLists.h"

#include "core/StandardWindow.h"
#include "platform/framework/WindowDescription.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

namespace jornix {

void LogEventRows::FillRow(ListRow& row)
{
    StandardBrowseList::FillRow(row);
    // This runs after the base fill so that it decides the icon: index 1 where LOG:LogPrivate is
    // nonzero, otherwise 0.
    row.icons[0] = row.record.Value(QStringLiteral("LOG:LogPrivate")).toInt() != 0 ? 1 : 0;
}

void DescribeLogEventHeading(WindowDescription& window, const QString& text)
{
    auto* heading = static_cast<QLabel*>(window.Prompt(text)
                                             .Name(QStringLiteral("TopPanelText"))
                                             .Font({}, StandardWindow::HeadingPoints, FontStyle::Bold)
                                             .Widget());
    heading->setContentsMargins(2, 0, 12, 0);
}

int DescribeEventList(WindowDescription& window, const QStringList& furtherColumns, const QString& tip)
{
    // The first three columns are always the icon, the date and the description; any further
    // titles follow as 20-character string columns.
    std::vector<ListColumn> columns{{QString(), {}, Qt::AlignLeft},
                                    {QStringLiteral("Log Date"), QStringLiteral("@d17"), Qt::AlignHCenter},
                                    {QStringLiteral("Log Description"), {}, Qt::AlignLeft}};
    for (const QString& title : furtherColumns)
        columns.push_back({title, QStringLiteral("@s20"), Qt::AlignLeft});
    const int list = window.List(std::move(columns)).Tip(tip).Name(QStringLiteral("List")).Stretch();
    // Room for a screen of events with their descriptions.
    QWidget* widget = window.Widget(list);
    const QFontMetrics metrics = widget->fontMetrics();
    // The list is 70 average characters wide with no further columns and 90 with any, and 16 text
    // lines tall.
    widget->setMinimumSize(metrics.averageCharWidth() * (furtherColumns.isEmpty() ? 70 : 90),
                           metrics.height() * 16);
    return list;
}

int ListButton(WindowDescription& window, const char* text, const char* image, const char* tip,
               const char* name)
{
    Control button =
        window.Button(QString::fromLatin1(text), QString::fromLatin1(image)).Name(QString::fromLatin1(name));
    // A null tip leaves the button without one; all four texts are read as Latin-1.
    if (tip)
        button.Tip(QString::fromLatin1(tip));
    return button;
}

} // namespace jornix
