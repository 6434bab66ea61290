// The frame the window manager drew around a window, read from the X server
// itself. Qt's frameGeometry() of a widget is refreshed only when the widget
// moves or is resized: when the window manager states its frame after the
// window's last configure, Qt's figure stays what it was before the window
// was framed (a 1 x 1 "frame" at the window's corner), however long one waits.
#pragma once

#include <QRect>

#include <functional>
#include <string>

class QWidget;

struct TDrawnFrame {
    QRect Outer;  // the frame, in screen coordinates
    QRect Client; // the window within it, in screen coordinates
    // Whether the window manager has framed the window.
    bool Framed() const { return !Outer.isEmpty() && Outer != Client; }
    int TitleBar() const { return Client.top() - Outer.top(); }
};

// The frame around Window (a shown top-level window) as it is on the
// display now; not Framed() while the window manager has not framed it.
TDrawnFrame DrawnFrame(const QWidget* Window);

// How long the window manager may take to frame a window, on a busy machine too.
constexpr int FrameDeadline = 20000;

// Reads the frame around Window until the window manager has framed it and
// Expected (if given) holds of it, or until Deadline; the frame as last read.
TDrawnFrame AwaitDrawnFrame(const QWidget* Window,
                            const std::function<bool(const TDrawnFrame&)>& Expected = nullptr,
                            int Deadline = FrameDeadline);

// "x,y wxh", for failures.
std::string Describe(const QRect& Rect);
