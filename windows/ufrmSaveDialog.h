// Closing documents. TfrmSaveDialog lists the paths of the changed document
// windows, all selected when shown, several selectable; CloseAllDocuments is
// the pass behind File > Close All and the closing of the main window.
#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QFrame;

class TfrmSaveDialog : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSaveDialog(QWidget* Parent = nullptr);

    // Appends an item showing Path whose object is Form.
    void AddDocument(const std::string& Path, QWidget* Form);
    int Count() const;
    // The window of an item; empty once that window is gone.
    QWidget* Form(int Index) const;
    bool IsSelected(int Index) const;

    QLabel* Label1;
    QListWidget* ListBox;
    QFrame* pnlBottom;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    std::vector<QPointer<QWidget>> FForms;
};

// The save dialog of the running pass; empty otherwise.
extern TfrmSaveDialog* frmSaveDialog;

// Asks every form whether it holds unsaved changes; closes the unchanged ones
// at once and offers the changed ones in the save dialog. OK saves the
// selected ones and then closes each listed window in order (a deselected one
// asks its own question); Cancel leaves them open and unsaved and answers
// false, so that a main window being closed can refuse to close. Answers true
// when the pass went through. An error raised by a save or close ends the pass
// and propagates; the remaining windows stay open, so a main window calling
// this from its closeEvent ignores the event before letting the error go on.
// Forms is CollectForms(main window): windows that ignore the child-window
// messages are left alone.
bool CloseAllDocuments(const QList<QWidget*>& Forms);
