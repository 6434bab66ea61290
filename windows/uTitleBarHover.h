// The title-bar buttons of the child windows take the first click also after
// a modal dialog. A modal dialog that comes up tells the window under the
// pointer that the pointer has left, and a sub-window then forgets which of
// its title-bar buttons lies under it; it learns that again only from a
// mouse move, so a click with the pointer still where it was (the dialog
// answered from the keyboard) would press none of them.
#pragma once

class QMdiArea;

// Every child window of Area learns where the pointer is when the pointer
// comes back to it, as from a mouse move.
void TrackTitleBarHover(QMdiArea* Area);
