// Window arrangements of the main window that the MDI area does not offer
// itself.
#pragma once

#include <Qt>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Adds Form to Area as a new child window, not yet shown, where the area puts
// a new window: at its top left or beside the windows already there. A window
// wider or higher than the area's view would be put partly beyond its left or
// top edge, caption and all; it starts at that edge instead, keeps its size,
// and the rest of it is reached by scrolling.
QMdiSubWindow* AddChildWindow(QMdiArea* Area, QWidget* Form);

// Tiles the child windows that are not minimised: one above the other, each
// the area's full width (Horizontal), or side by side, each its full height
// (Vertical). Minimised windows keep their place along the bottom edge.
void TileSubWindows(QMdiArea* Area, Qt::Orientation Orientation);
// Cascades the child windows from the back to the front, so that each window
// shows its title bar below the one before it and the active window ends in
// front.
void CascadeSubWindows(QMdiArea* Area);
// Lines the minimised child windows up along the area's bottom edge.
void ArrangeMinimizedSubWindows(QMdiArea* Area);
