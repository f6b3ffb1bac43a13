#pragma once

// The sizing and placing of a framework window as it opens, for ProgramWindow::Show and RunThreadModal; the
// sizing that programs call themselves is declared in ProgramWindow.h.

class QWidget;

namespace jornix {

// Stacks a top-level window over the window below it without making it a child (a disabled parent would
// disable it too).
void PlaceOver(QWidget* window, QWidget* below);

// Sizes a window that is about to open for the first time and that nobody has sized: a child window of a
// frame's area, or a window of its own, takes the size its controls ask for, as far as its screen holds it
// (controls that need more than the screen scroll inside it); a window of its own that nobody placed opens in
// the middle of its owner (the window it opens over, may be null), inside the screen.
void SizeBeforeOpening(QWidget* window, QWidget* owner);

// Makes a window of its own grow to the height its wrapped texts need whenever they need more than it has.
void GrowWithWrappedTexts(QWidget* window);

} // namespace jornix
