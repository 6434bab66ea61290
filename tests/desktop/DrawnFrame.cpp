/*
 * Walks up the X server's window tree from a widget's own window to the ancestor just below the
 * root, and measures both in screen coordinates. DrawnFrame takes one such reading;
 * AwaitDrawnFrame repeats it until the window is framed and the caller's condition holds, or time
 * runs out.
 */
#include "tests/desktop/DrawnFrame.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// XCB hands out replies allocated with malloc, to be released with free; a null reply is simply
// not freed.
template <typename T> using TReply = std::unique_ptr<T, decltype(&std::free)>;

// Window's rectangle in screen coordinates, its border included.
QRect ScreenRect(xcb_connection_t* Connection, xcb_window_t Window, xcb_window_t Root)
{
    TReply<xcb_get_geometry_reply_t> Geometry(
        xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Window), nullptr), &std::free);
    TReply<xcb_translate_coordinates_reply_t> Origin(
        xcb_translate_coordinates_reply(Connection, xcb_translate_coordinates(Connection, Window, Root, 0, 0),
                                        nullptr),
        &std::free);
    if (!Geometry || !Origin)
        return {};
    // The translated origin lies inside the border and the size leaves it out: origin 10,30 with
    // border 1 and size 100x50 gives 9,29 102x52.
    const int Border = Geometry->border_width;
    return QRect(Origin->dst_x - Border, Origin->dst_y - Border, Geometry->width + 2 * Border,
                 Geometry->height + 2 * Border);
}

} // namespace

TDrawnFrame DrawnFrame(const QWidget* Window)
{
    auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Checked before winId(), which would otherwise create the native window.
    if (X11 == nullptr || !Window->testAttribute(Qt::WA_WState_Created))
        return {};
    xcb_connection_t* Connection = X11->connection();
    const auto Client = xcb_window_t(Window->winId());
    // The window manager's frame is the ancestor of the client that is a
    // child of the root window.
    xcb_window_t Frame = Client;
    xcb_window_t Root = XCB_WINDOW_NONE;
    for (;;) {
        TReply<xcb_query_tree_reply_t> Tree(
            xcb_query_tree_reply(Connection, xcb_query_tree(Connection, Frame), nullptr), &std::free);
        if (!Tree)
            return {};
        Root = Tree->root;
        if (Tree->parent == Tree->root || Tree->parent == XCB_WINDOW_NONE)
            break;
        Frame = Tree->parent;
    }
    // Outer stays empty for an unframed window, so Framed() is false.
    TDrawnFrame Result;
    Result.Client = ScreenRect(Connection, Client, Root);
    // The client's own border is not the window manager's.
    if (Frame != Client)
        Result.Outer = ScreenRect(Connection, Frame, Root);
    return Result;
}

TDrawnFrame AwaitDrawnFrame(const QWidget* Window, const std::function<bool(const TDrawnFrame&)>& Expected,
                            int Deadline)
{
    // Outlives the polling, so the last reading is returned even after a timeout.
    TDrawnFrame Frame;
    (void)QTest::qWaitFor(
        [&] {
            Frame = DrawnFrame(Window);
            return Frame.Framed() && (!Expected || Expected(Frame));
        },
        Deadline);
    return Frame;
}

std::string Describe(const QRect& Rect)
{
    return std::to_string(Rect.x()) + "," + std::to_string(Rect.y()) + " " + std::to_string(Rect.width()) +
           "x" + std::to_string(Rect.height());
}
