#pragma once

// The list layout the report benchmarks print: a title line, a table of one data line and a page footer;
// and their baseline, rows drawn straight on a bare PDF writer.

#include "platform/reportengine/ReportLayout.h"

#include <QElapsedTimer>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <functional>

namespace jornix::bench {

// A column for each field of `source` ("Task.Num", ...) with its width, under the title and above the footer,
// on every page.
inline ReportLayout ListLayout(const QString& source, const QStringList& names, const QList<double>& widths,
                               const QString& title, const QString& footer)
{
    ReportLayout layout;
    layout.projectType = ProjectType::List;
    LayoutObject table;
    table.kind = ObjectKind::Table;
    table.frame = QRectF(0, 10, 190, 250);
    TableLine data;
    for (int column = 0; column < names.size(); ++column) {
        table.table.columns.push_back({names[column], widths[column]});
        data.cells.push_back({source + QLatin1Char('.') + names[column], {}});
    }
    table.table.dataLines = {data};
    LayoutObject titleLine;
    titleLine.frame = QRectF(0, 0, 190, 8);
    titleLine.lines = {title};
    LayoutObject footerLine;
    footerLine.frame = QRectF(0, 268, 190, 6);
    footerLine.lines = {footer};
    layout.Layer(LayoutLayer::EveryPage) = {titleLine, table, footerLine};
    return layout;
}

// The baseline of a list report: the rows that `next` gives (false when there are no more) drawn straight on
// a bare QPdfWriter in columns of these widths (millimetres), 46 rows to a Letter page, with nothing
// declared, measured, paged or spooled. The milliseconds it took, with the pages.
inline double BarePdfWriter(const QString& path, const QList<double>& widths,
                            const std::function<bool(QStringList& cells)>& next, int& pages)
{
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const double dot = writer.resolution() / 25.4; // per millimetre
    pages = 1;
    QStringList cells;
    for (int row = 0; next(cells); ++row) {
        if (row == 46) {
            writer.newPage();
            ++pages;
            row = 0;
        }
        double left = 10;
        for (qsizetype cell = 0; cell < cells.size() && cell < widths.size(); ++cell) {
            painter.drawText(QPointF(left * dot, (30 + row * 5.2) * dot), cells[cell]);
            left += widths[cell];
        }
    }
    painter.end();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace jornix::bench
