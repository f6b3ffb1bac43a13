#pragma once

#include <QRect>
#include <QScrollArea>
#include <QWidget>

namespace jornix::test {

// Whether a control lies inside its window: where the window's content scrolls (its screen is too small for
// it), inside the content that scrolls, and that scroll area inside the window.
inline bool ShownInside(const QWidget* widget, const QWidget* root)
{
    const QWidget* place = root;
    for (const QWidget* up = widget->parentWidget(); up && up != root; up = up->parentWidget())
        if (auto* scroller = qobject_cast<const QScrollArea*>(up);
            scroller && scroller->widget() && scroller->widget()->isAncestorOf(widget)) {
            if (!root->rect().contains(QRect(scroller->mapTo(root, QPoint(0, 0)), scroller->size())))
                return false;
            place = scroller->widget();
            break;
        }
    return place->rect().contains(QRect(widget->mapTo(place, QPoint(0, 0)), widget->size()));
}

} // namespace jornix::test
