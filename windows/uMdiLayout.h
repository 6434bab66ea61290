// Window arrangements of the main window that the MDI area does not offer
// itself.
#pragma once

#include <Qt>

class QMdiArea;

// Tiles the child windows that are not minimised: one above the other, each
// the area's full width (Horizontal), or side by side, each its full height
// (Vertical). Minimised windows keep their place along the bottom edge.
void TileSubWindows(QMdiArea* Area, Qt::Orientation Orientation);
// Lines the minimised child windows up along the area's bottom edge.
void ArrangeMinimizedSubWindows(QMdiArea* Area);
