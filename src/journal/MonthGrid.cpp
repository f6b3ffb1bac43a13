/*
 * Paints one month as a widget: a title band, a row of weekday headers and 42 day cells, with fill
 * and frame markers for a selected and a current cell. Each setter stores its value and asks for a
 * repaint only when the value really changed. SetCell is the exception: it only marks the grid
 * dirty, and ShowCells does the one repaint for a whole batch of cell changes. Cell geometry is
 * worked out from the font metrics and the widget's present width each time it is needed. Mouse
 * presses on cells and unmodified navigation keys go to the callbacks the owner has set.
 */
#include "journal/MonthGrid.h"

#include "platform/framework/ReadableColour.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace jornix {
namespace {

// A colour of the settings, chosen on a white ground: on another it is moved until it reads there as well
// as it reads on white (a frame of black as well as text should).
QColor ChosenInk(const QColor& colour, const QColor& ground)
{
    // The target contrast is the colour's own contrast on white, capped at 4.5. A colour at 3:1 on
    // white is held to 3:1 on the new ground. A colour at 7:1 only has to reach 4.5:1.
    return ReadableOn(colour, ground, std::min(4.5, ContrastRatio(colour, Qt::white)));
}

// Indexed by column, so header n sits over every place whose place % Columns is n.
const char* const WeekdayHeaders[MonthGrid::Columns] = {"Sun", "Mon", "Tue", "Wed", "Thr", "Fri", "Sat"};

} // namespace

MonthGrid::MonthGrid(QWidget* parent) : QWidget(parent)
{
    // The months share the window's width; the height of their rows is fixed.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // paintEvent fills the whole rect before drawing anything, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus); // the arrow keys move the selected day
}

void MonthGrid::SetTitle(const QString& title)
{
    if (title == title_)
        return;
    title_ = title;
    update();
}

void MonthGrid::SetCell(int place, const Cell& cell)
{
    // Out-of-range places are ignored without any report.
    if (place < 0 || place >= Cells)
        return;
    Cell& held = cells_[place];
    // An equal cell leaves cellsChanged_ as it was, so ShowCells can skip the repaint when nothing
    // differs.
    if (held.text == cell.text && held.bold == cell.bold && held.colour == cell.colour)
        return;
    held = cell;
    // No update() here: the change only appears after the caller calls ShowCells.
    cellsChanged_ = true;
}

void MonthGrid::ShowCells()
{
    // A refresh that leaves every cell as it was paints nothing.
    if (!cellsChanged_)
        return;
    cellsChanged_ = false;
    update();
}

void MonthGrid::SetSelectedPlace(int place)
{
    // Any out-of-range value, not only -1, hides the marker.
    const int selected = place >= 0 && place < Cells ? place : -1;
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

void MonthGrid::SetCurrentPlace(int place)
{
    const int current = place >= 0 && place < Cells ? place : -1;
    if (current == current_)
        return;
    current_ = current;
    update();
}

void MonthGrid::SetMarkerColours(const QColor& selectedFill, const QColor& currentFrame)
{
    if (selectedFill == selectedFill_ && currentFrame == currentFrame_)
        return;
    selectedFill_ = selectedFill;
    currentFrame_ = currentFrame;
    update();
}

int MonthGrid::TitleHeight() const
{
    // The title band is two lines of text tall.
    return fontMetrics().height() * 2;
}

int MonthGrid::HeaderHeight() const
{
    return fontMetrics().height() + 8;
}

QSize MonthGrid::CellSize() const
{
    const QFontMetrics metrics = fontMetrics();
    // This is the width the cell asks for in sizeHint: at least 34 pixels, or the width of "Wed"
    // plus 14. The width actually painted comes from CellWidth.
    return {qMax(34, metrics.horizontalAdvance(QStringLiteral("Wed")) + 14), metrics.height() + 10};
}

int MonthGrid::NarrowestCell() const
{
    return fontMetrics().horizontalAdvance(QStringLiteral("Wed")) + 6;
}

// The seven columns share the width the grid has, so that Sunday and Saturday are always in view; what the
// columns cannot share is split as margins at both sides.
int MonthGrid::CellWidth() const
{
    // Example: width 300 and Margin 6 give (300 - 12) / 7 = 41 pixels per column. qMax keeps the
    // width at least 1 when the widget is very narrow.
    return qMax(1, (width() - 2 * Margin) / Columns);
}

int MonthGrid::GridLeft() const
{
    // Continuing the example: (300 - 7 * 41) / 2 = 6. The 13 pixels left over are split about
    // evenly between the two sides.
    return (width() - CellWidth() * Columns) / 2;
}

QRect MonthGrid::CellRect(int place) const
{
    const QSize cell(CellWidth(), CellSize().height());
    const int left = GridLeft();
    const int top = TitleHeight() + HeaderHeight();
    // Place 9 lies in column 9 % 7 = 2 and row 9 / 7 = 1.
    return {left + (place % Columns) * cell.width(), top + (place / Columns) * cell.height(), cell.width(),
            cell.height()};
}

int MonthGrid::PlaceAt(const QPoint& point) const
{
    // The cell rects do not overlap, so the first match is the only one.
    for (int place = 0; place < Cells; ++place)
        if (CellRect(place).contains(point))
            return place;
    return -1;
}

int MonthGrid::PlaceOf(int dayOfMonth) const
{
    // Day 5 becomes "05". Only a cell whose text is exactly that two-digit form matches, and the
    // first such place wins.
    const QString text = QStringLiteral("%1").arg(dayOfMonth, 2, 10, QLatin1Char('0'));
    for (int place = 0; place < Cells; ++place)
        if (cells_[place].text == text)
            return place;
    return -1;
}

QSize MonthGrid::sizeHint() const
{
    const QSize cell = CellSize();
    // Six pixels below the last row are left beyond the rows themselves.
    return {cell.width() * Columns + 2 * Margin, TitleHeight() + HeaderHeight() + cell.height() * Rows + 6};
}

QSize MonthGrid::minimumSizeHint() const
{
    // The height is the same as sizeHint's, because the size policy fixes the height.
    return {NarrowestCell() * Columns + 2 * Margin, sizeHint().height()};
}

void MonthGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.base());
    painter.setPen(colours.mid().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // The title on a band of the window's colour.
    const QRect titleBand(1, 1, width() - 2, TitleHeight() - 1);
    painter.fillRect(titleBand, colours.button());
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(font().pointSizeF() * 1.1);
    painter.setFont(titleFont);
    painter.setPen(colours.buttonText().color());
    painter.drawText(titleBand, Qt::AlignCenter, title_);

    // The weekday headers, with a rule under them.
    const QSize cell(CellWidth(), CellSize().height());
    const int left = GridLeft();
    const QRect header(left, TitleHeight(), cell.width() * Columns, HeaderHeight());
    painter.setFont(font());
    painter.setPen(colours.placeholderText().color());
    for (int column = 0; column < Columns; ++column)
        painter.drawText(
            QRect(header.left() + column * cell.width(), header.top(), cell.width(), header.height()),
            Qt::AlignCenter, QString::fromLatin1(WeekdayHeaders[column]));
    painter.setPen(colours.midlight().color());
    painter.drawLine(header.left(), header.bottom() - 2, header.right(), header.bottom() - 2);

    // The markers under the day numbers.
    if (selected_ >= 0 && selectedFill_.isValid())
        painter.fillRect(CellRect(selected_).adjusted(2, 1, -2, -1), selectedFill_);
    if (current_ >= 0 && currentFrame_.isValid()) {
        // The frame colour is made readable against the base colour, not the selected fill, even
        // when both markers fall on the same cell.
        painter.setPen(QPen(ChosenInk(currentFrame_, colours.base().color()), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(CellRect(current_).adjusted(2, 1, -2, -1));
    }

    QFont dayFont = font();
    for (int place = 0; place < Cells; ++place) {
        const Cell& day = cells_[place];
        // Empty cells get no text, though a marker may still have been drawn on them.
        if (day.text.isEmpty())
            continue;
        dayFont.setBold(day.bold);
        painter.setFont(dayFont);
        const bool filled = place == selected_ && selectedFill_.isValid();
        // Text in the selected cell is made readable against the fill it actually sits on.
        const QColor ground = filled ? selectedFill_ : colours.base().color();
        painter.setPen(day.colour.isValid() ? ChosenInk(day.colour, ground)
                                            : ReadableOn(colours.text().color(), ground));
        painter.drawText(CellRect(place), Qt::AlignCenter, day.text);
    }
}

void MonthGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int place = PlaceAt(event->position().toPoint());
        // A press outside the cells, or one made with no callback set, is ignored. The event still
        // reaches QWidget either way.
        if (place >= 0 && pressed_)
            pressed_(place);
    }
    QWidget::mousePressEvent(event);
}

void MonthGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Only unmodified keys are taken. With a callback set, the key is consumed and never
        // reaches QWidget. Shift+arrow, or any key while no callback is set, goes on to the base
        // class.
        if (keyPressed_ && event->modifiers() == Qt::NoModifier) {
            keyPressed_(event->key());
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

} // namespace jornix
