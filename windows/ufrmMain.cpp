#include "windows/ufrmMain.h"

#include "gamefiles/uNames.h"
#include "windows/uApplication.h"
#include "windows/uDialogs.h"
#include "windows/uEditActions.h"
#include "windows/uFileFilters.h"
#include "windows/uForms.h"
#include "windows/uGlyphs.h"
#include "windows/uMdiLayout.h"
#include "windows/uTempFolder.h"
#include "windows/uTitleBarHover.h"
#include "windows/uUtils.h"
#include "windows/uWindowFrame.h"
#include "windows/ufrmAbout.h"
#include "windows/ufrmChildHiScore.h"
#include "windows/ufrmChildPCXImage.h"
#include "windows/ufrmChildWindow.h"
#include "windows/ufrmChildWindowFiles.h"
#include "windows/ufrmProgress.h"
#include "windows/ufrmSaveDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

TfrmMain* frmMain = nullptr;
TfrmAboutBox* frmAboutBox = nullptr;

namespace {

constexpr const char* OpenFilter = "Data (*.lod;*.snd;*.vid)|*.lod;*.snd;*.vid|Graphics (*.pcx)|*.pcx|"
                                   "HiScore (hiscore.dat)|hiscore.dat|All supported|"
                                   "*.lod;*.snd;*.vid;*.pcx;hiscore.dat;|All files (*.*)|*.*";
constexpr int OpenFilterIndex = 4; // "All supported", counted from 1

// An action with the caption, short-cut and hint ("tool tip|status text", or
// one text for both) of the main window's table.
QAction* MakeAction(QObject* Owner, const char* Caption, const char* Hint, QKeySequence Shortcut = {},
                    const QIcon& Glyph = {})
{
    auto* Action = new QAction(Glyph, Caption, Owner);
    const QString Text = Hint;
    const qsizetype Bar = Text.indexOf('|');
    Action->setToolTip(Bar < 0 ? Text : Text.left(Bar));
    Action->setStatusTip(Bar < 0 ? Text : Text.mid(Bar + 1));
    Action->setShortcut(Shortcut);
    return Action;
}

// The file path of a document window, or nullptr for any other form; tested
// in the order archive, picture, high-score window.
const std::string* DocumentFileName(QWidget* Form)
{
    if (auto* Files = qobject_cast<TfrmMDIChildFiles*>(Form))
        return &Files->FFileName;
    if (auto* Picture = qobject_cast<TfrmChildPCXImage*>(Form))
        return &Picture->FileName();
    if (auto* HiScore = qobject_cast<TfrmMDIHiScore*>(Form))
        return &HiScore->FileName();
    return nullptr;
}

} // namespace

TfrmMain::TfrmMain(const std::string& AppPath, QWidget* Parent) : QMainWindow(Parent)
{
    if (frmMain == nullptr)
        frmMain = this;
    FAppPath = AppPath;
    setWindowTitle("Palewright");
    MdiArea = new QMdiArea(this);
    MdiArea->setBackground(palette().brush(QPalette::Dark));
    // A child window lying partly outside the workspace stays within reach.
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TrackTitleBarHover(MdiArea);
    setCentralWidget(MdiArea);
    statusBar(); // one simple panel showing the long hints

    OpenDialog = NewKeptFileDialog(this);
    OpenDialog->setFileMode(QFileDialog::AnyFile);
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog->setOption(QFileDialog::HideNameFilterDetails);
    OpenDialog->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog->setFilter(OpenDialog->filter() & ~QDir::CaseSensitive);
    const QStringList Filters = QtNameFilters(OpenFilter, true);
    OpenDialog->setNameFilters(Filters);
    OpenDialog->selectNameFilter(Filters.value(OpenFilterIndex - 1));

    createActions();
    createMenus();
    createToolBar();
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &TfrmMain::updateActions);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* Now) { watchFocusedEditor(Now); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TfrmMain::updateActions);
    FormCreate();
    updateActions();
}

TfrmMain::~TfrmMain()
{
    // The child windows are destroyed after this body, and the focus and the
    // active sub-window change on the way: nothing may call back into this
    // window (its fields are gone by then).
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
    disconnect(MdiArea, nullptr, this, nullptr);
    if (FWatchedEditor)
        disconnect(FWatchedEditor, nullptr, this, nullptr);
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::FormCreate()
{
    if (FAppPath.empty())
        FAppPath = QCoreApplication::applicationDirPath().toStdString();
    FAppPath = IncludeTrailingPathDelimiter(FAppPath);
    FTempLock = std::make_unique<TTempFolderLock>(TempPath());
}

std::string TfrmMain::TempPath() const
{
    return FAppPath + "Temp" + PathDelim;
}

void TfrmMain::createActions()
{
    FileNew1 =
        MakeAction(this, "&New", "New|Create a new file", QKeySequence(Qt::CTRL | Qt::Key_N), Glyph(gNew));
    // Hidden in menu and tool bar; a hidden action takes no keys, so its
    // short-cut has one of its own.
    FileNew1->setVisible(false);
    connect(FileNew1, &QAction::triggered, this, &TfrmMain::FileNew1Execute);
    connect(new QShortcut(FileNew1->shortcut(), this), &QShortcut::activated, FileNew1, &QAction::trigger);

    FileOpen1 =
        MakeAction(this, "&Open", "Open|Open a file", QKeySequence(Qt::CTRL | Qt::Key_O), Glyph(gOpen));
    connect(FileOpen1, &QAction::triggered, this, &TfrmMain::FileOpen1Execute);

    FileSave1 =
        MakeAction(this, "&Save", "Save|Save current file", QKeySequence(Qt::CTRL | Qt::Key_S), Glyph(gSave));
    FileSaveAs1 = MakeAction(this, "Save &As...", "Save As|Save current file with different name");
    for (QAction* Hidden : {FileSave1, FileSaveAs1}) {
        Hidden->setVisible(false);
        Hidden->setEnabled(false);
    }

    actClose = MakeAction(this, "&Close", "Close|Close current file", {}, Glyph(gClose));
    connect(actClose, &QAction::triggered, this, [this] {
        if (QMdiSubWindow* Active = MdiArea->activeSubWindow())
            Active->close();
    });
    // The workspace's keys, wherever the keyboard is in this window: Ctrl+F4
    // closes the active child window as its close box does, Ctrl+F6 and
    // Ctrl+Shift+F6 go to the next and the previous one. They stand in no menu.
    const auto WorkspaceKey = [this](QKeyCombination Key, void (QMdiArea::*Run)()) {
        connect(new QShortcut(QKeySequence(Key), this), &QShortcut::activated, MdiArea, Run);
    };
    WorkspaceKey(Qt::CTRL | Qt::Key_F4, &QMdiArea::closeActiveSubWindow);
    WorkspaceKey(Qt::CTRL | Qt::Key_F6, &QMdiArea::activateNextSubWindow);
    WorkspaceKey(Qt::CTRL | Qt::SHIFT | Qt::Key_F6, &QMdiArea::activatePreviousSubWindow);

    actCloseAll = MakeAction(this, "Close All", "Close All|Close all openned files");
    connect(actCloseAll, &QAction::triggered, this, [this] { CloseAllDocuments(); });
    FileExit1 = MakeAction(this, "E&xit", "Exit|Exit application", {}, Glyph(gExit));
    connect(FileExit1, &QAction::triggered, this, &QWidget::close);

    EditCut1 = MakeAction(this, "Cu&t", "Cut|Cuts the selection and puts it on the Clipboard",
                          QKeySequence(Qt::CTRL | Qt::Key_X), Glyph(gCut));
    EditCopy1 = MakeAction(this, "&Copy", "Copy|Copies the selection and puts it on the Clipboard",
                           QKeySequence(Qt::CTRL | Qt::Key_C), Glyph(gCopy));
    EditPaste1 = MakeAction(this, "&Paste", "Paste|Inserts Clipboard contents",
                            QKeySequence(Qt::CTRL | Qt::Key_V), Glyph(gPaste));
    // The editors handle these keys themselves while they have the focus; the
    // actions serve the menu and the tool bar.
    for (QAction* Edit : {EditCut1, EditCopy1, EditPaste1})
        Edit->setShortcutContext(Qt::WidgetShortcut);
    connect(EditCut1, &QAction::triggered, this, [this] { EditCommand(EditTarget(), eaCut); });
    connect(EditCopy1, &QAction::triggered, this, [this] { EditCommand(EditTarget(), eaCopy); });
    connect(EditPaste1, &QAction::triggered, this, [this] { EditCommand(EditTarget(), eaPaste); });

    WindowCascade1 = MakeAction(this, "&Cascade", "Cascade", {}, Glyph(gCascade));
    connect(WindowCascade1, &QAction::triggered, this, [this] { CascadeSubWindows(MdiArea); });
    WindowTileHorizontal1 =
        MakeAction(this, "Tile &Horizontally", "Tile Horizontally", {}, Glyph(gTileHorizontal));
    connect(WindowTileHorizontal1, &QAction::triggered, this,
            [this] { TileSubWindows(MdiArea, Qt::Horizontal); });
    WindowTileVertical1 = MakeAction(this, "Tile &Vertically", "Tile Vertically", {}, Glyph(gTileVertical));
    connect(WindowTileVertical1, &QAction::triggered, this,
            [this] { TileSubWindows(MdiArea, Qt::Vertical); });
    WindowMinimizeAll1 = MakeAction(this, "&Minimize All", "Minimize All");
    connect(WindowMinimizeAll1, &QAction::triggered, this, [this] {
        for (QMdiSubWindow* Sub : MdiArea->subWindowList())
            Sub->showMinimized();
    });
    WindowArrangeAll1 = MakeAction(this, "&Arrange All", "Arrange All");
    connect(WindowArrangeAll1, &QAction::triggered, this, [this] { ArrangeMinimizedSubWindows(MdiArea); });

    actAbout =
        MakeAction(this, "&About...", "About|Displays program information, version number, and copyright",
                   QKeySequence(Qt::CTRL | Qt::Key_F1), Glyph(gAbout));
    connect(actAbout, &QAction::triggered, this, &TfrmMain::actAboutExecute);
}

void TfrmMain::createMenus()
{
    // The menu bar shows the hint of a menu's own action, not of the menu.
    QMenu* File1 = menuBar()->addMenu("&File");
    File1->menuAction()->setStatusTip("File related commands");
    File1->addActions({FileNew1, FileOpen1, FileSave1, FileSaveAs1});
    File1->addSeparator();
    File1->addActions({actClose, actCloseAll});
    File1->addSeparator();
    File1->addAction(FileExit1);

    QMenu* Edit1 = menuBar()->addMenu("&Edit");
    Edit1->menuAction()->setStatusTip("Edit commands");
    Edit1->addActions({EditCut1, EditCopy1, EditPaste1});
    connect(Edit1, &QMenu::aboutToShow, this, &TfrmMain::updateActions);

    Window1 = menuBar()->addMenu("&Window");
    Window1->menuAction()->setStatusTip("Window related commands");
    connect(Window1, &QMenu::aboutToShow, this, &TfrmMain::updateWindowMenu);
    updateWindowMenu();

    QMenu* Help1 = menuBar()->addMenu("&Help");
    Help1->menuAction()->setStatusTip("Help topics");
    Help1->addAction(actAbout);
}

void TfrmMain::createToolBar()
{
    ToolBar2 = addToolBar("ToolBar2");
    ToolBar2->setObjectName("ToolBar2");
    ToolBar2->setMovable(false);
    ToolBar2->setFixedHeight(30);
    ToolBar2->setIconSize(QSize(16, 16));
    ToolBar2->addActions({FileNew1, FileOpen1, FileSave1});
    ToolBar2->addSeparator();
    ToolBar2->addActions({EditCut1, EditCopy1, EditPaste1});
    ToolBar2->addSeparator();
    ToolBar2->addActions({WindowCascade1, WindowTileHorizontal1, WindowTileVertical1});
}

// The window menu: its five actions, then one item per child window, the
// active one checked.
void TfrmMain::updateWindowMenu()
{
    updateActions();
    Window1->clear();
    Window1->addActions(
        {WindowCascade1, WindowTileHorizontal1, WindowTileVertical1, WindowMinimizeAll1, WindowArrangeAll1});
    const QList<QMdiSubWindow*> Windows = MdiArea->subWindowList();
    if (!Windows.isEmpty())
        Window1->addSeparator();
    for (int I = 0; I < Windows.size(); ++I) {
        QMdiSubWindow* Sub = Windows[I];
        QAction* Item = Window1->addAction(QString("&%1 %2").arg(I + 1).arg(Sub->windowTitle()));
        Item->setCheckable(true);
        Item->setChecked(Sub == MdiArea->activeSubWindow());
        connect(Item, &QAction::triggered, this, [this, Sub = QPointer<QMdiSubWindow>(Sub)] {
            if (Sub)
                MdiArea->setActiveSubWindow(Sub);
        });
    }
}

void TfrmMain::updateActions()
{
    const bool HasChildren = !MdiArea->subWindowList().isEmpty();
    actClose->setEnabled(MdiArea->activeSubWindow() != nullptr);
    actCloseAll->setEnabled(!FChildren.isEmpty());
    for (QAction* Window :
         {WindowCascade1, WindowTileHorizontal1, WindowTileVertical1, WindowMinimizeAll1, WindowArrangeAll1})
        Window->setEnabled(HasChildren);
    QWidget* Editor = EditTarget();
    EditCut1->setEnabled(EditCommandEnabled(Editor, eaCut));
    EditCopy1->setEnabled(EditCommandEnabled(Editor, eaCopy));
    EditPaste1->setEnabled(EditCommandEnabled(Editor, eaPaste));
}

QWidget* TfrmMain::EditTarget() const
{
    return qobject_cast<QWidget*>(FWatchedEditor.data());
}

// Cut and Copy follow the selection of the focused editor. The menu bar takes
// the keyboard when a menu is opened from it (Alt, Alt+E) and hands it back
// when the menu closes: meanwhile the editor that had it stays the target.
void TfrmMain::watchFocusedEditor(QWidget* Now)
{
    if (qobject_cast<QMenuBar*>(Now) != nullptr || qobject_cast<QMenu*>(Now) != nullptr)
        return updateActions();
    if (FWatchedEditor)
        disconnect(FWatchedEditor, nullptr, this, nullptr);
    FWatchedEditor = WatchEditor(Now, this, [this] { updateActions(); });
    updateActions();
}

void TfrmMain::setVisible(bool Visible)
{
    // First size and place: 400 x 370 with the frame, centred on the primary
    // screen.
    if (Visible && !FShown) {
        FShown = true;
        PlaceByFrame(this, [](const QMargins&) { return CentredOnScreen(QSize(400, 370)); });
    }
    QMainWindow::setVisible(Visible);
}

void TfrmMain::closeEvent(QCloseEvent* Event)
{
    // A cancelled save dialog keeps the program running, so that nothing
    // unsaved is lost; an error in a save or close keeps it running as well.
    try {
        if (!CloseAllDocuments()) {
            Event->ignore();
            return;
        }
    } catch (...) {
        Event->ignore();
        throw;
    }
    Event->accept();
    emit Closed();
}

TfrmMDIChild* TfrmMain::CreateTextChild(const QString& Caption)
{
    auto* Child = new TfrmMDIChild(MdiArea);
    Child->setWindowTitle(Caption);
    GiveKeysTo(Child);
    updateActions();
    return Child;
}

void TfrmMain::FileNew1Execute()
{
    CreateTextChild(QString("NONAME%1").arg(MdiArea->subWindowList().size() + 1));
}

void TfrmMain::FileOpen1Execute()
{
    if (OpenDialog->exec() != QDialog::Accepted)
        return;
    const QStringList Chosen = OpenDialog->selectedFiles().mid(0, 1);
    // The next use starts where this one ended: in the chosen file's folder,
    // with its name (a typed full path leaves the dialog's folder as it was).
    if (!Chosen.isEmpty()) {
        const QFileInfo File(Chosen.first());
        OpenDialog->setDirectory(File.absolutePath());
        OpenDialog->selectFile(File.fileName());
    }
    OpenFiles(Chosen);
}

void TfrmMain::OpenFiles(const QStringList& FileNames)
{
    const QList<QWidget*> Forms = CollectForms();
    for (const QString& Name : FileNames) {
        const std::string FileName = Name.toStdString();
        if (QWidget* Open = FindOpenDocument(Forms, FileName)) {
            QWidget* Window = FormWindow(Open);
            if (Window->isMinimized())
                Window->showNormal();
            if (auto* Sub = qobject_cast<QMdiSubWindow*>(Window))
                MdiArea->setActiveSubWindow(Sub);
            else
                Window->activateWindow();
        } else {
            OpenDocument(FileName);
        }
    }
}

QList<QWidget*> TfrmMain::CollectForms() const
{
    return ::CollectForms(this);
}

QWidget* TfrmMain::FindOpenDocument(const QList<QWidget*>& List, const std::string& FileName)
{
    for (QWidget* Form : List)
        if (const std::string* Path = DocumentFileName(Form);
            Path != nullptr && AnsiSameText(*Path, FileName))
            return Form;
    return nullptr;
}

void TfrmMain::OpenDocument(const std::string& FileName)
{
    const std::string Name = AnsiUpperCase(ExtractFileName(FileName));
    const std::string Ext = ExtractFileExt(Name).empty() ? std::string() : ExtractFileExt(Name).substr(1);
    const QString Caption = QString::fromStdString(AnsiLowerCaseFileName(ExtractFileName(FileName)));

    // A window is captioned before its file is opened, and listed only when
    // the file opened without an error (an error leaves it open, unlisted).
    // The new window takes the keys before its file is read, so that the
    // operation gives them back to it.
    const auto Show = [&](QWidget* Window) {
        Window->setWindowTitle(Caption);
        GiveKeysTo(Window);
        updateActions();
    };
    const auto List = [this](QWidget* Window) {
        FChildren.append(Window);
        updateActions();
    };

    if (Name == "HISCORE.DAT") {
        auto* Window = new TfrmMDIHiScore(MdiArea);
        Show(Window);
        Window->OpenFile(FileName);
        return List(Window);
    }
    if (Ext == "PCX") {
        auto* Window = new TfrmChildPCXImage(MdiArea);
        Show(Window);
        Window->OpenFile(FileName);
        return List(Window);
    }
    TQuorCustomArchiveClass ArchiveClass = nullptr;
    if (Ext == "SND")
        ArchiveClass = TQuorSoundFile::Create;
    else if (Ext == "VID")
        ArchiveClass = TQuorVideoFile::Create;
    else if (Ext == "LOD")
        ArchiveClass = TQuorDataFile::Create;
    if (ArchiveClass == nullptr) {
        ShowMessageBox(this, QMessageBox::NoIcon, ApplicationTitle(), "Not implement");
        return;
    }
    auto* Window = new TfrmMDIChildFiles(MdiArea, ArchiveClass);
    Window->FArchive->TempPath = TempPath();
    Show(Window);
    Window->OpenFile(FileName);
    Window->OnOpenEntry = [this](TQuorCustomArchive* Archive, const std::string& EntryFile,
                                 PQuorArchiveEntry Entry) { ChildFilesOpenEntry(Archive, EntryFile, Entry); };
    List(Window);
}

void TfrmMain::ChildFilesOpenEntry(TQuorCustomArchive*, const std::string& FileName, PQuorArchiveEntry)
{
    const std::string Ext = ExtractFileExt(ExtractFileName(FileName));
    if (AnsiUpperCase(Ext) == ".TXT")
        CreateTextChild(QString::fromStdString(FileName));
}

bool TfrmMain::CloseAllDocuments()
{
    // A window running a load, save, add or extract refuses to save or close
    // until it ends; a pass now would report success with that window still
    // open, and a main window closed meanwhile would leave the program
    // running without any window once the operation's dialog goes away.
    if (frmProgress != nullptr)
        return false;
    const bool Result = ::CloseAllDocuments(CollectForms());
    updateActions();
    return Result;
}

void TfrmMain::actAboutExecute()
{
    if (frmAboutBox != nullptr)
        frmAboutBox->exec();
}
