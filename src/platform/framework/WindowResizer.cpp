/*
 * Turns each control's anchor and sizing flags into Qt size policies and layout alignments, and
 * leaves the actual geometry to the layouts. Init must come first: it stores the window, and until
 * then every other call does nothing or returns an empty size. Control 0, the window itself, never
 * gets a strategy or a fixed size. A Sized event for it makes the root layout place everything
 * again.
 */
#include "platform/framework/WindowResizer.h"

#include <QLayout>
#include <QWidget>

namespace jornix {
namespace {

// The layout that places a widget belongs to its parent, since a widget's own layout places only
// its children; a widget without a parent has none.
QLayout* LayoutOf(QWidget* widget)
{
    return widget && widget->parentWidget() ? widget->parentWidget()->layout() : nullptr;
}

} // namespace

void WindowResizer::Init(WindowDescription& window, bool keepMinimum)
{
    window_ = &window;
    if (keepMinimum) {
        QWidget* root = window.Root();
        // The minimum takes the larger of the current size and the size hint in each dimension: a
        // size of 400x300 with a hint of 350x320 gives 400x320, so the window never shrinks below
        // its first size or what its layout needs.
        root->setMinimumSize(root->size().expandedTo(root->minimumSizeHint()));
    }
}

void WindowResizer::SetControlStrategy(int control, int position, int size)
{
    QWidget* widget = window_ ? window_->Widget(control) : nullptr;
    // Control 0 is the window itself; it gets no policy of its own.
    if (!widget || control == 0)
        return;
    QSizePolicy policy = widget->sizePolicy();
    // A dimension with its sizing flag grows with the window; without it the control keeps its
    // size in that dimension.
    policy.setHorizontalPolicy(size & Sizing::Width ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    policy.setVerticalPolicy(size & Sizing::Height ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    widget->setSizePolicy(policy);
    Qt::Alignment alignment;
    // Alignment matters only in a dimension that does not stretch. Centre is tested before Right,
    // so a position that has both centres the control; with neither it goes left, and without
    // Bottom it goes to the top.
    if (!(size & Sizing::Width))
        alignment |= position & Anchor::Centre  ? Qt::AlignHCenter
                     : position & Anchor::Right ? Qt::AlignRight
                                                : Qt::AlignLeft;
    if (!(size & Sizing::Height))
        alignment |= position & Anchor::Bottom ? Qt::AlignBottom : Qt::AlignTop;
    if (QLayout* layout = LayoutOf(widget))
        layout->setAlignment(widget, alignment);
}

void WindowResizer::RemoveControl(int control)
{
    QWidget* widget = window_ ? window_->Widget(control) : nullptr;
    if (!widget || control == 0)
        return;
    // The control is pinned at the larger of its current size and its hint, and is anchored
    // top-left, so it no longer follows the window.
    widget->setFixedSize(widget->size().expandedTo(widget->sizeHint()));
    if (QLayout* layout = LayoutOf(widget))
        layout->setAlignment(widget, Qt::AlignLeft | Qt::AlignTop);
}

void WindowResizer::Resize()
{
    if (window_ && window_->Root()->layout())
        window_->Root()->layout()->activate();
}

int WindowResizer::TakeEvent(const FrameworkEvent& event)
{
    // Only a resize of the window as a whole is handled here; the event always goes on to the
    // other handlers.
    if (event.event == Event::Sized && event.control == 0)
        Resize();
    return Level::GoOn;
}

QSize WindowResizer::MinimumSize() const
{
    return window_ ? window_->Root()->minimumSize() : QSize();
}

} // namespace jornix
