#include "controls/uzyxEditListBoxInplaceEditor.h"

#include "controls/uzyxEditListBox.h"

#include <QKeyEvent>

namespace {

bool IsEditorKey(int Key)
{
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

TZyxEditListBoxInplaceEditor::TZyxEditListBoxInplaceEditor(TZyxCustomEditListBox* ListBox, QWidget* Parent)
    : QLineEdit(Parent), FListBox(ListBox)
{
    setFrame(false);
}

bool TZyxEditListBoxInplaceEditor::event(QEvent* Event)
{
    // Claim the keys before shortcuts and default buttons can take them.
    if (FListBox && Event->type() == QEvent::ShortcutOverride &&
        IsEditorKey(static_cast<QKeyEvent*>(Event)->key())) {
        Event->accept();
        return true;
    }
    return QLineEdit::event(Event);
}

void TZyxEditListBoxInplaceEditor::keyPressEvent(QKeyEvent* Event)
{
    if (!FListBox || !IsEditorKey(Event->key())) {
        QLineEdit::keyPressEvent(Event);
        return;
    }
    switch (Event->key()) {
    case Qt::Key_Up:
        FListBox->EditorMoveItem(-1);
        break;
    case Qt::Key_Down:
        FListBox->EditorMoveItem(+1);
        break;
    case Qt::Key_Escape: {
        const int Index = FListBox->ItemIndex();
        setText(Index >= 0 && Index < FListBox->count() ? FListBox->Items().Strings(Index) : QString());
        FListBox->EndEditItem(true);
        break;
    }
    default: // Enter
        FListBox->EndEditItem(false);
        break;
    }
    // Handled here: an ignored key would travel on to the list or the dialog.
    Event->accept();
}

void TZyxEditListBoxInplaceEditor::focusInEvent(QFocusEvent* Event)
{
    // Coming back by Tab must keep the selection the edit started with, so
    // the line edit never sees the reason that makes it select everything.
    QFocusEvent Plain(Event->type(), Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&Plain);
}
