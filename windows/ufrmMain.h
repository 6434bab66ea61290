// The main window: the frame in which every opened file gets a document window
// of its own. It holds the menus, tool bar, status bar and actions, opens
// files (reusing a window that already shows the same path), decides by the
// file's name which kind of window to create, and runs the closing of all
// documents.
#pragma once

#include "gamefiles/uFiles.h"

#include <QFileDialog>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <string>

class QAction;
class QMdiArea;
class QMenu;
class QToolBar;
class TfrmAboutBox;
class TfrmMDIChild;
class TTempFolderLock;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // AppPath is the program's folder; empty takes the folder of the program
    // file. Its "Temp" folder is emptied here unless another running copy of
    // the program uses it.
    explicit TfrmMain(const std::string& AppPath = std::string(), QWidget* Parent = nullptr);
    ~TfrmMain() override;

    // A new plain-text window, shown at once, with the given caption.
    TfrmMDIChild* CreateTextChild(const QString& Caption);
    // Creates the window for one file by its name and opens the file in it.
    void OpenDocument(const std::string& FileName);
    // The program's forms, most recently focused first, without this window.
    QList<QWidget*> CollectForms() const;
    // The first archive, picture or high-score window in List showing
    // FileName (compared without regard to case); nullptr when none does.
    static QWidget* FindOpenDocument(const QList<QWidget*>& List, const std::string& FileName);
    // Opens an archive entry: a ".TXT" working file gives an empty plain-text
    // window captioned with its path; other entries open nothing.
    void ChildFilesOpenEntry(TQuorCustomArchive* Archive, const std::string& FileName,
                             PQuorArchiveEntry Entry);
    // The Close All pass; false when the user cancelled the save dialog or
    // when a load, save, add or extract is running (nothing is done then).
    bool CloseAllDocuments();

    // File > Open with the chosen path, as if picked in the open dialog.
    void OpenFiles(const QStringList& FileNames);

signals:
    // The window has accepted a close: the program is to end now.
    void Closed();

public:
    std::string FAppPath;
    // Every document window opened without an error; only its length is used.
    QList<QPointer<QWidget>> FChildren;

    QMdiArea* MdiArea;
    QFileDialog* OpenDialog;
    QToolBar* ToolBar2;

    QAction* FileNew1;
    QAction* FileOpen1;
    QAction* FileSave1;
    QAction* FileSaveAs1;
    QAction* actClose;
    QAction* actCloseAll;
    QAction* FileExit1;
    QAction* EditCut1;
    QAction* EditCopy1;
    QAction* EditPaste1;
    QAction* WindowCascade1;
    QAction* WindowTileHorizontal1;
    QAction* WindowTileVertical1;
    QAction* WindowMinimizeAll1;
    QAction* WindowArrangeAll1;
    QAction* actAbout;
    QMenu* Window1;

    // Recomputes every action's enabled state (Qt has no idle update).
    void updateActions();

    void setVisible(bool Visible) override;

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void FormCreate();
    void createActions();
    void createMenus();
    void createToolBar();
    void updateWindowMenu();
    void watchFocusedEditor(QWidget* Now);
    // The text-entry control that the Edit commands act on; nullptr when none
    // has the keyboard.
    QWidget* EditTarget() const;

    void FileNew1Execute();
    void FileOpen1Execute();
    void actAboutExecute();

    std::string TempPath() const;

    std::unique_ptr<TTempFolderLock> FTempLock;
    QPointer<QObject> FWatchedEditor;
    bool FShown = false;
};

// The main window and the about box, made by the main block.
extern TfrmMain* frmMain;
extern TfrmAboutBox* frmAboutBox;
