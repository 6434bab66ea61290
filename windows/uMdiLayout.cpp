#include "windows/uMdiLayout.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace {

// A window keeps at least its minimum size, so nothing in it is cut off;
// where that is more than its share, it overlaps its neighbour.
void Place(QMdiSubWindow* Sub, const QRect& Share)
{
    Sub->setGeometry(QRect(Share.topLeft(), Share.size().expandedTo(Sub->minimumSizeHint())));
}

} // namespace

QMdiSubWindow* AddChildWindow(QMdiArea* Area, QWidget* Form)
{
    QMdiSubWindow* Sub = Area->addSubWindow(Form);
    // A visible area has placed the window now (a hidden one places it when
    // it is shown). Of the places it tries, one ends at the area's right
    // edge, and where no place fits inside, that one may win.
    const QPoint Corner = Sub->pos();
    if (Corner.x() < 0 || Corner.y() < 0)
        Sub->move(std::max(Corner.x(), 0), std::max(Corner.y(), 0));
    return Sub;
}

void TileSubWindows(QMdiArea* Area, Qt::Orientation Orientation)
{
    QList<QMdiSubWindow*> Windows;
    bool HasIcons = false;
    for (QMdiSubWindow* Sub : Area->subWindowList()) {
        if (Sub->isMinimized())
            HasIcons = true;
        else if (Sub->isVisible())
            Windows.append(Sub);
    }
    if (Windows.isEmpty())
        return;
    QRect Rect = Area->viewport()->rect();
    if (HasIcons)
        Rect.setBottom(Rect.bottom() - Area->subWindowList().first()->minimumSizeHint().height());
    const int N = int(Windows.size());
    for (int I = 0; I < N; ++I) {
        QMdiSubWindow* Sub = Windows[I];
        if (Sub->isMaximized())
            Sub->showNormal();
        if (Orientation == Qt::Horizontal) {
            const int Top = Rect.top() + Rect.height() * I / N;
            const int Bottom = Rect.top() + Rect.height() * (I + 1) / N;
            Place(Sub, QRect(Rect.left(), Top, Rect.width(), Bottom - Top));
        } else {
            const int Left = Rect.left() + Rect.width() * I / N;
            const int Right = Rect.left() + Rect.width() * (I + 1) / N;
            Place(Sub, QRect(Left, Rect.top(), Right - Left, Rect.height()));
        }
    }
    ArrangeMinimizedSubWindows(Area);
}

void CascadeSubWindows(QMdiArea* Area)
{
    // The area cascades in its activation order and leaves the stacking as
    // it was, so a window in front could cover the title bars of the ones
    // placed after it; in stacking order every title bar stays in sight.
    const QMdiArea::WindowOrder Order = Area->activationOrder();
    Area->setActivationOrder(QMdiArea::StackingOrder);
    Area->cascadeSubWindows();
    Area->setActivationOrder(Order);
}

void ArrangeMinimizedSubWindows(QMdiArea* Area)
{
    const QRect Rect = Area->viewport()->rect();
    int X = Rect.left();
    int Y = Rect.bottom();
    for (QMdiSubWindow* Sub : Area->subWindowList()) {
        if (!Sub->isMinimized())
            continue;
        const QSize Size = Sub->size();
        if (X > Rect.left() && X + Size.width() > Rect.right()) {
            X = Rect.left();
            Y -= Size.height();
        }
        Sub->move(X, Y - Size.height() + 1);
        X += Size.width();
    }
}
