#include "windows/ufrmChildWindow.h"

#include "windows/uForms.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TfrmMDIChild::TfrmMDIChild(QMdiArea* Area)
{
    setWindowTitle("MDI Child");
    setAttribute(Qt::WA_DeleteOnClose);
    Memo1 = new QPlainTextEdit(this);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Memo1);
    setFocusProxy(Memo1);
    RegisterForm(this);
    if (Area != nullptr)
        Area->addSubWindow(this)->show();
}
