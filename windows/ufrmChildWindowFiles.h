// The document window of one SND, VID or LOD archive: the entry list with its
// own drawing and sorting, the entry commands, the save, the close with its
// "Save changes?" question and the child-window messages.
//
// Every entry exists three times, and the window keeps the three equal: the
// list item (text = entry name, object = the entry record), the record in the
// archive, and its working file, whose path always comes from the archive's
// GetWorkFileName. A list position is never an archive position: the user may
// sort the list, the archive keeps its order.
//
// While a load, save, add or extract runs, progress reports let events run;
// the window then disables its own controls and refuses to close or to start
// another operation, so nothing it uses can be freed under it.
#pragma once

#include "controls/uzyxEditListBox.h"
#include "gamefiles/uArchives.h"
#include "windows/uDialogs.h"
#include "windows/uUtils.h"

#include <QCollator>
#include <QMessageBox>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class QActionGroup;
class QFileDialog;
class QFrame;
class QLabel;
class QMdiArea;
class QMenu;
class QToolButton;

class TfrmMDIChildFiles;

// The entry's working file and record, and the archive that holds it.
using TOpenEntryEvent =
    std::function<void(TQuorCustomArchive* Archive, const std::string& FileName, PQuorArchiveEntry Entry)>;
using TWindowNotifyEvent = std::function<void(TfrmMDIChildFiles* Sender)>;

// Decimal, with a space before every third digit from the right: 1 234 567.
QString FormatEntrySize(int32_t Size);

class TfrmMDIChildFiles : public QWidget, public TChildMessageHandler {
    Q_OBJECT
public:
    // Builds the form and the archive through ArchiveClass. With an Area the
    // window places itself there as a sub-window and shows.
    TfrmMDIChildFiles(QMdiArea* Area, TQuorCustomArchiveClass ArchiveClass);
    ~TfrmMDIChildFiles() override;

    // Loads the archive, making its temporary folder when it is missing, and
    // fills the list; an error leaves the list empty and goes on to the
    // caller, with FFileName kept.
    void OpenFile(const std::string& FileName);
    // One item per entry in the archive's order, with the entries' sort keys
    // made anew; what the load does after reading the archive.
    void FillList();
    // Writes the archive into FFileName, modified or not.
    void sbtnSaveClick();
    void SetModified();
    void UpdateCaption();
    bool Modified() const { return FModified; }
    // True while a load, save, add or extract runs.
    bool Busy() const { return FBusy > 0; }

    void HandleChildMessage(TMessage& Message) override;

    // The commands of the command menu and the sort orders (Kind 0 to 3).
    void pmiRenameClick();
    void pmiAddNewOrReplaceClick();
    void pmiAssignFileDataClick();
    void pmiDeleteClick();
    void pmiExtractClick();
    void pmiSelectAllClick();
    void pmiClearSelectionClick();
    void SortFiles(int Kind);
    // Sets the enabled state of the command items from the list.
    void pmCommandsPopup();

    // First list position whose entry is named Name (letter case ignored).
    int IndexOfFileName(const std::string& Name) const;
    // Gives the entry of item Index the data of FileName.
    bool AssignFileData(int Index, const std::string& FileName);
    void SetAllSelected(bool Deselect);

    std::unique_ptr<TQuorCustomArchive> FArchive;
    std::string FFileName;
    TOpenEntryEvent OnOpenEntry;
    TWindowNotifyEvent OnBeforeSave;

    // The form.
    QFrame* pnlTools;
    QToolButton* sbtnSorting;
    QFrame* Bevel1;
    QToolButton* sbtnCommand;
    QFrame* Bevel2;
    QToolButton* sbtnSave;
    QLabel* lbCount;
    QWidget* Panel1;
    QLabel* Label1;
    QLabel* lbSize;
    TZyxEditListBox* lbFiles;
    QMenu* pmSort;
    QActionGroup* SortGroup;
    QAction* Bynameascent1;
    QAction* ByFileNameDescent1;
    QAction* byfilenameascent1;
    QAction* byfilenamedescent2;
    QMenu* pmCommands;
    QAction* pmiRename;
    QAction* pmiAddNewOrReplace;
    QAction* pmiAssignFileData;
    QAction* pmiDelete;
    QAction* pmiExtract;
    QAction* pmiSelectAll;
    QAction* pmiClearSelection;
    QFileDialog* dlgOpen;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Holds the window's input off for one long operation; then the keys go
    // back where they were (disabling the window takes its focus away).
    class TOperation {
    public:
        explicit TOperation(TfrmMDIChildFiles& Window);
        ~TOperation();
        TOperation(const TOperation&) = delete;
        TOperation& operator=(const TOperation&) = delete;

    private:
        TKeysKeeper FKeys; // given back after the window is enabled again
        TfrmMDIChildFiles& FWindow;
    };

    void CreateForm();
    void CreateMenus();
    void FormResize();
    void OpenCurrentEntry();
    void DoBeforeSave();
    bool HandleShortcut(QKeyEvent* Event, bool Run);
    QMessageBox::StandardButton
    ShowMessage(const QString& Text, const QString& Caption, QMessageBox::Icon Icon,
                QMessageBox::StandardButtons Buttons = QMessageBox::Ok,
                QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton);
    PQuorArchiveEntry ItemEntry(int Index) const;
    void AddFile(const std::string& Path, int& Added, int& Replaced, int& Skipped, int& Last);
    bool RefuseLongName(const std::string& Name);
    bool RefuseUnsafeName(const std::string& Name);

    // Drawing and editing (the list's event handlers).
    void lbFilesDrawItem(QPainter& Canvas, int Index, const QRect& Rect, TOwnerDrawState State);
    void lbFilesBeginEditItem(int Index, bool& CanEdit, int& SelStart, int& SelLength);
    void lbFilesEndEditItem(int Index, QString& NewText, const QString& OriginalText, bool& EndEdit);
    void RenameEntry(PQuorArchiveEntry Entry, int32_t ArchiveIndex, const std::string& NewName);

    // What the name orders compare, made once per entry name (at the fill,
    // an add or a rename) rather than at every sort: collation keys cost more
    // than filling the list.
    struct TNameKey {
        std::string Name;
        QString Text;
        QString Folded;
        QCollatorSortKey Key;
    };
    // Appends the item of Entry; its position.
    int AddItem(PQuorArchiveEntry Entry);
    // The key of Entry's present name, made anew when the name changed.
    const TNameKey& NameKey(PQuorArchiveEntry Entry);
    QCollator FCollator;
    std::unordered_map<PQuorArchiveEntry, TNameKey> FNameKeys;

    bool FModified = false;
    int FBusy = 0;
    bool FCloseByMessage = false;
    std::exception_ptr FCloseError;
};
