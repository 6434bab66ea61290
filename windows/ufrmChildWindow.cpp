/*
 * Fills its window with a bare text editor, registers the window and, given an MDI area, shows it
 * there.
 */
#include "windows/ufrmChildWindow.h"

#include "windows/uForms.h"
#include "windows/uMdiLayout.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TfrmMDIChild::TfrmMDIChild(QMdiArea* Area)
{
    setWindowTitle("MDI Child");
    setAttribute(Qt::WA_DeleteOnClose);
    Memo1 = new QPlainTextEdit(this);
    // Lines run on past the edge; the view follows the caret without scroll bars.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Memo1);
    // Focus given to the window goes on to the editor, so typing works once the window is
    // activated.
    setFocusProxy(Memo1);
    RegisterForm(this);
    if (Area != nullptr)
        AddChildWindow(Area, this)->show();
}
