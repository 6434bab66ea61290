// The single-line editor that the list lays over the item being edited.
#pragma once

#include <QLineEdit>

class TZyxCustomEditListBox;

// Enter accepts the edit, Esc cancels it, Up and Down accept it and move the
// current item. These four keys never reach a dialog's default or cancel
// handling nor a shortcut; Tab still moves the focus and leaves the edit open.
class TZyxEditListBoxInplaceEditor : public QLineEdit {
    Q_OBJECT
public:
    // Made by the list as a child of its viewport. Without a list the editor
    // is a plain line edit.
    explicit TZyxEditListBoxInplaceEditor(TZyxCustomEditListBox* ListBox, QWidget* Parent);

    TZyxCustomEditListBox* ListBox() const { return FListBox; }

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;

private:
    TZyxCustomEditListBox* FListBox;
};
