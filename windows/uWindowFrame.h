// Top-level windows sized and placed by their outer rectangle, frame included.
// A window manager frames a window only when it is shown, so its frame is not
// known before: the frame of a window already framed stands in for it, and
// once the window's own frame is known it is sized and placed again if it came
// out otherwise (before its first exposure, so it does not show at the wrong
// size where that can be helped).
#pragma once

#include <QMargins>
#include <QRect>

#include <functional>

class QWidget;

// The outer rectangle wanted for a window with the given frame.
using TOuterRect = std::function<QRect(const QMargins& Frame)>;

// Gives Window (a top-level window, not yet shown) the outer rectangle Outer
// answers for its frame. Call it before each show that is to place the window.
void PlaceByFrame(QWidget* Window, TOuterRect Outer);

// An outer rectangle of Size centred on the primary screen, its corner moved
// to the screen's left or top edge where it would lie beyond it.
QRect CentredOnScreen(const QSize& Size);
