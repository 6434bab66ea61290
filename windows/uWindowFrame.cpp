#include "windows/uWindowFrame.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

constexpr const char* WatchName = "palewrightFrameWatch";

// The frame the window system gave Window; null while it has none.
QMargins FrameOf(const QWidget* Window)
{
    const QWindow* Handle = Window->windowHandle();
    return Handle != nullptr ? Handle->frameMargins() : QMargins();
}

// The frame of another framed window: a window manager frames its windows
// alike.
QMargins GuessedFrame(const QWidget* Window)
{
    for (const QWidget* Other : QApplication::topLevelWidgets())
        if (Other != Window && Other->isVisible())
            if (const QMargins Frame = FrameOf(Other); !Frame.isNull())
                return Frame;
    return {};
}

void Apply(QWidget* Window, const TOuterRect& Outer, const QMargins& Frame)
{
    const QRect Rect = Outer(Frame);
    Window->resize(Rect.size().shrunkBy(Frame));
    // Before the window exists, and once its frame is known, a window's
    // position is that of its frame.
    Window->move(Rect.topLeft());
}

// Waits for the window's own frame: it is known at the latest when the window
// is first exposed. Places the window again if it came out otherwise, then
// goes.
class TFrameWatch : public QObject {
public:
    TFrameWatch(QWidget* Window, TOuterRect Outer)
        : QObject(Window), FWindow(Window), FOuter(std::move(Outer))
    {
        setObjectName(WatchName);
        Window->installEventFilter(this);
        WatchHandle();
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::Show:
            WatchHandle();
            Check(false);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            Check(false);
            break;
        case QEvent::Expose:
            Check(true);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void WatchHandle()
    {
        if (QWindow* Handle = FWindow->windowHandle(); Handle != nullptr && FHandle != Handle) {
            FHandle = Handle;
            Handle->installEventFilter(this);
        }
    }

    void Check(bool Exposed)
    {
        const QMargins Frame = FrameOf(FWindow);
        if (Frame.isNull() && !Exposed)
            return;
        FWindow->removeEventFilter(this);
        if (FHandle)
            FHandle->removeEventFilter(this);
        if (FWindow->geometry().marginsAdded(Frame) != FOuter(Frame))
            Apply(FWindow, FOuter, Frame);
        deleteLater();
    }

    QWidget* FWindow;
    QPointer<QWindow> FHandle;
    TOuterRect FOuter;
};

} // namespace

void PlaceByFrame(QWidget* Window, TOuterRect Outer)
{
    delete Window->findChild<QObject*>(WatchName, Qt::FindDirectChildrenOnly);
    QMargins Frame = FrameOf(Window);
    if (Frame.isNull())
        Frame = GuessedFrame(Window);
    Apply(Window, Outer, Frame);
    new TFrameWatch(Window, std::move(Outer));
}

QRect CentredOnScreen(const QSize& Size)
{
    const QScreen* Screen = QGuiApplication::primaryScreen();
    if (Screen == nullptr)
        return QRect(QPoint(0, 0), Size);
    const QRect Area = Screen->geometry();
    return QRect(QPoint(std::max(0, (Area.width() - Size.width()) / 2),
                        std::max(0, (Area.height() - Size.height()) / 2)),
                 Size);
}
