#include "windows/uForms.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace {

// Follows focus and activation for the registered forms. It lives as long as
// the application object and is made on the first registration.
class TFormList : public QObject {
public:
    static TFormList& Instance()
    {
        static QPointer<TFormList> List;
        if (!List) {
            List = new TFormList;
            if (auto* App = qobject_cast<QApplication*>(QCoreApplication::instance())) {
                List->setParent(App);
                connect(App, &QApplication::focusChanged, List,
                        [](QWidget*, QWidget* Now) { List->MoveToFront(Now); });
            }
        }
        return *List;
    }

    void Add(QWidget* Form)
    {
        if (FForms.contains(Form))
            return;
        FForms.append(Form);
        Form->installEventFilter(this);
        connect(Form, &QObject::destroyed, this, [this, Form] { FForms.removeAll(Form); });
        WatchSubWindow(Form);
    }

    QList<QWidget*> Forms() const { return FForms; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        auto* Form = static_cast<QWidget*>(Watched);
        if (Event->type() == QEvent::WindowActivate)
            MoveToFront(Form);
        else if (Event->type() == QEvent::ParentChange)
            WatchSubWindow(Form);
        return false;
    }

private:
    // The nearest registered form that holds Widget goes to the front.
    void MoveToFront(QWidget* Widget)
    {
        for (; Widget != nullptr; Widget = Widget->parentWidget()) {
            const qsizetype Index = FForms.indexOf(Widget);
            if (Index >= 0) {
                FForms.move(Index, 0);
                return;
            }
        }
    }

    // An MDI child is activated through its sub-window, which may happen
    // without any focus change inside the form.
    void WatchSubWindow(QWidget* Form)
    {
        auto* Sub = qobject_cast<QMdiSubWindow*>(Form->parentWidget());
        if (Sub == nullptr || Sub->property("palewrightWatched").toBool())
            return;
        Sub->setProperty("palewrightWatched", true);
        connect(Sub, &QMdiSubWindow::windowStateChanged, this,
                [this, Sub](Qt::WindowStates Old, Qt::WindowStates New) {
                    if ((New & Qt::WindowActive) && !(Old & Qt::WindowActive))
                        MoveToFront(Sub->widget());
                });
    }

    QList<QWidget*> FForms;
};

} // namespace

void RegisterForm(QWidget* Form)
{
    TFormList::Instance().Add(Form);
}

QList<QWidget*> CollectForms(const QWidget* Except)
{
    QList<QWidget*> Forms = TFormList::Instance().Forms();
    Forms.removeAll(const_cast<QWidget*>(Except));
    return Forms;
}
