#include "windows/uTitleBarHover.h"

#include <QApplication>
#include <QChildEvent>
#include <QEnterEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

namespace {

// Watches the area's viewport for new sub-windows and each of them for the
// pointer coming back.
class TTitleBarHover : public QObject {
public:
    explicit TTitleBarHover(QMdiArea* Area) : QObject(Area) { Area->viewport()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::ChildPolished) {
            // A sub-window is polished once it is whole, before it shows.
            if (auto* Sub = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(Event)->child()))
                Sub->installEventFilter(this);
        } else if (Event->type() == QEvent::Enter) {
            if (auto* Sub = qobject_cast<QMdiSubWindow*>(Watched))
                Entered(Sub, static_cast<QEnterEvent*>(Event)->globalPosition());
        }
        return false;
    }

private:
    // On the frame or the title bar the sub-window gets the pointer's moves
    // itself; on the form inside it, or with a button held, it does not.
    static void Entered(QMdiSubWindow* Sub, const QPointF& Global)
    {
        const QPointF Local = Sub->mapFromGlobal(Global);
        if (QGuiApplication::mouseButtons() != Qt::NoButton || Sub->childAt(Local.toPoint()) != nullptr)
            return;
        QMouseEvent Move(QEvent::MouseMove, Local, Global, Qt::NoButton, Qt::NoButton,
                         QGuiApplication::keyboardModifiers());
        QCoreApplication::sendEvent(Sub, &Move);
    }
};

} // namespace

void TrackTitleBarHover(QMdiArea* Area)
{
    new TTitleBarHover(Area);
}
