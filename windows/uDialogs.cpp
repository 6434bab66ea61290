#include "windows/uDialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>

namespace {

// Milliseconds the window manager has to activate a window of its own
// choice when a dialog has gone.
constexpr int ActivationDelay = 150;

// The program's main window, when it shows.
QWidget* VisibleMainWindow()
{
    for (QWidget* Window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(Window) != nullptr && Window->isVisible())
            return Window;
    return nullptr;
}

QMdiSubWindow* SubWindowOf(QWidget* Widget)
{
    for (; Widget != nullptr; Widget = Widget->parentWidget())
        if (auto* Sub = qobject_cast<QMdiSubWindow*>(Widget))
            return Sub;
    return nullptr;
}

// QMessageBox fixes its size from its layout when it is shown; a spacer as
// wide as the caption needs holds the layout that wide.
void KeepCaptionWhole(QMessageBox& Box)
{
    auto* Grid = qobject_cast<QGridLayout*>(Box.layout());
    if (Grid == nullptr)
        return;
    const QMargins Margins = Grid->contentsMargins();
    const int Width = CaptionWidth(&Box, Box.windowTitle()) - Margins.left() - Margins.right();
    Grid->addItem(new QSpacerItem(Width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), Grid->rowCount(), 0, 1,
                  Grid->columnCount());
}

} // namespace

TKeysKeeper::TKeysKeeper(QWidget* Home)
{
    // Between a dialog going and the window manager activating the next
    // window none is active.
    QWidget* Window = QApplication::activeWindow();
    if (Window == nullptr)
        Window = Home != nullptr ? Home->window() : VisibleMainWindow();
    if (Window == nullptr)
        return;
    FWindow = Window;
    FFocus = Window->focusWidget();
    if (FFocus)
        FSubWindow = SubWindowOf(FFocus);
    else if (auto* Area = Window->findChild<QMdiArea*>())
        FSubWindow = Area->activeSubWindow();
}

TKeysKeeper::~TKeysKeeper()
{
    if (!FWindow || !FWindow->isVisible())
        return;
    if (FSubWindow && FSubWindow->isVisible() && FSubWindow->mdiArea() != nullptr)
        FSubWindow->mdiArea()->setActiveSubWindow(FSubWindow);
    // A window that is not active takes this as the widget to focus when it
    // is activated again.
    if (FFocus && FFocus->window() == FWindow && FFocus->isVisible() && FFocus->isEnabled())
        FFocus->setFocus(Qt::OtherFocusReason);
    // The window manager activates a window of its choice when a dialog
    // goes, or none at all after two dialogs in a row. A request of our own
    // right away could reach it after the next dialog has come up and take
    // the keys from that one: it is made only when nothing is active a
    // moment later.
    if (QApplication::activeWindow() != FWindow)
        QTimer::singleShot(ActivationDelay, FWindow, [Window = FWindow] {
            if (Window && Window->isVisible() && QApplication::activeWindow() == nullptr &&
                QApplication::activeModalWidget() == nullptr)
                Window->activateWindow();
        });
}

void GiveKeysTo(QWidget* Form)
{
    if (QMdiSubWindow* Sub = SubWindowOf(Form); Sub != nullptr && Sub->mdiArea() != nullptr)
        Sub->mdiArea()->setActiveSubWindow(Sub);
    if (QWidget* Focus = Form->window()->focusWidget(); Focus != nullptr && Form->isAncestorOf(Focus))
        return;
    if (Form->focusProxy() != nullptr) {
        Form->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* Widget = Form->nextInFocusChain(); Widget != Form; Widget = Widget->nextInFocusChain()) {
        if (Form->isAncestorOf(Widget) && (Widget->focusPolicy() & Qt::TabFocus) && Widget->isVisible() &&
            Widget->isEnabled()) {
            Widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

QMessageBox::StandardButton ShowMessageBox(QWidget* Parent, QMessageBox::Icon Icon, const QString& Caption,
                                           const QString& Text, QMessageBox::StandardButtons Buttons,
                                           QMessageBox::StandardButton Default)
{
    TKeysKeeper Keys(Parent);
    QMessageBox Box(Icon, Caption, Text, Buttons, Parent);
    if (Default != QMessageBox::NoButton)
        Box.setDefaultButton(Default);
    KeepCaptionWhole(Box);
    return static_cast<QMessageBox::StandardButton>(Box.exec());
}

int CaptionWidth(const QWidget* Window, const QString& Caption)
{
    // Title bars commonly show their caption in bold; the window icon, the
    // three buttons and the margins around them take about six title-bar
    // heights.
    QFont Font = QApplication::font("QMdiSubWindowTitleBar");
    Font.setBold(true);
    const int Bar = Window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, Window);
    return QFontMetrics(Font).horizontalAdvance(Caption) + 6 * Bar;
}
