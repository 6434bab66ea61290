// The archive window's form, loading, saving, closing and messages. The item
// drawing and the sorting are in ufrmChildWindowFilesDraw.cpp, the commands in
// ufrmChildWindowFilesCommands.cpp.
#include "windows/ufrmChildWindowFiles.h"

#include "gamefiles/uNames.h"
#include "windows/uFileFilters.h"
#include "windows/uForms.h"
#include "windows/uMdiLayout.h"
#include "windows/uScopeGuards.h"
#include "windows/uTempFolder.h"
#include "windows/ufrmProgress.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStringDecoder>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int MinimumWindowSize = 300;
// In a list narrower than this, FormResize hides the title of the size column.
constexpr int SizeColumnMinListWidth = 200;

// Points the archive's progress at a dialog for one load or save; the dialog
// is freed afterwards, so the event is emptied again on every way out.
class TProgressLink {
public:
    // Without a dialog the event is left as it is. With one, the link must end before the dialog
    // does, so it is declared after the TProgressScope that owns the dialog.
    TProgressLink(TQuorCustomArchive& Archive, TfrmProgress* Dialog) : FArchive(Archive)
    {
        if (Dialog)
            FArchive.OnProgress = Dialog->ProgressEvent();
    }
    ~TProgressLink() { FArchive.OnProgress = nullptr; }
    // Copying is barred because the copy's destructor would empty the event while the first link
    // still needs it.
    TProgressLink(const TProgressLink&) = delete;
    TProgressLink& operator=(const TProgressLink&) = delete;

private:
    TQuorCustomArchive& FArchive;
};

QFrame* MakeBevel(QWidget* Parent, int Left)
{
    auto* Bevel = new QFrame(Parent);
    Bevel->setFrameShape(QFrame::VLine);
    Bevel->setFrameShadow(QFrame::Sunken);
    Bevel->setGeometry(Left, 2, 9, 21);
    return Bevel;
}

QToolButton* MakeButton(QWidget* Parent, const QString& Caption, const QRect& Geometry)
{
    auto* Button = new QToolButton(Parent);
    Button->setText(Caption);
    Button->setAutoRaise(true);
    // A click leaves the focus in the list, where the short-cuts go on working.
    Button->setFocusPolicy(Qt::NoFocus);
    Button->setGeometry(Geometry);
    return Button;
}

void SetBold(QWidget* Widget)
{
    QFont Font = Widget->font();
    Font.setBold(true);
    Widget->setFont(Font);
}

} // namespace

// ---- names ----

// ---- creation ----

TfrmMDIChildFiles::TfrmMDIChildFiles(QMdiArea* Area, TQuorCustomArchiveClass ArchiveClass)
    : FArchive(ArchiveClass())
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Stands until the first UpdateCaption replaces it with the archive's name.
    setWindowTitle("frmMDIChildFiles");
    CreateForm();
    // Comes after CreateForm, because the menus are connected to its buttons and to the list.
    CreateMenus();
    RegisterForm(this);
    if (Area != nullptr) {
        QMdiSubWindow* Sub = AddChildWindow(Area, this);
        // The limit goes on the MDI frame, since that is what the user drags; a window outside an
        // MDI area takes it itself.
        Sub->setMinimumSize(MinimumWindowSize, MinimumWindowSize);
        Sub->show();
    } else {
        setMinimumSize(MinimumWindowSize, MinimumWindowSize);
    }
}

TfrmMDIChildFiles::~TfrmMDIChildFiles()
{
    // The items refer to the archive's records: they go first.
    lbFiles->Items().Clear();
    FArchive.reset();
}

void TfrmMDIChildFiles::CreateForm()
{
    // The panels are laid out for a font 11 pixels high; larger desktop
    // fonts would clip the button captions and the column titles.
    QFont FormFont = font();
    FormFont.setPixelSize(11);
    setFont(FormFont);
    pnlTools = new QFrame(this);
    pnlTools->setFrameShape(QFrame::Panel);
    pnlTools->setFrameShadow(QFrame::Raised);
    pnlTools->setFixedHeight(26);
    sbtnSorting = MakeButton(pnlTools, "Sorting", {2, 2, 57, 22});
    Bevel1 = MakeBevel(pnlTools, 64);
    sbtnCommand = MakeButton(pnlTools, "Command", {70, 2, 57, 22});
    Bevel2 = MakeBevel(pnlTools, 133);
    sbtnSave = MakeButton(pnlTools, "Save", {141, 2, 68, 22});
    sbtnSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    sbtnSave->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Enabled by SetModified and disabled again by a completed save.
    sbtnSave->setEnabled(false);
    // This text is replaced by the number of files as soon as UpdateCaption runs.
    lbCount = new QLabel("Size, bytes", pnlTools);
    lbCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetBold(lbCount);
    lbCount->setGeometry(0, 6, 87, 14);

    Panel1 = new QWidget(this);
    Panel1->setFixedHeight(20);
    Panel1->setAutoFillBackground(true);
    QPalette HeaderPalette = Panel1->palette();
    HeaderPalette.setColor(QPalette::Window, QColor(0xE9, 0xE9, 0xE9));
    Panel1->setPalette(HeaderPalette);
    // Set before the labels are made: they inherit the bold font, and the widths measured below
    // are then those of bold text.
    SetBold(Panel1);
    Label1 = new QLabel("File name", Panel1);
    Label1->move(8, 4);
    Label1->adjustSize();
    lbSize = new QLabel("Size, bytes", Panel1);
    // At least 63 pixels, or the text with 2 to spare: a text of 70 gives 72, while one of 50
    // gives 63. The left edge of 0 is provisional, as FormResize moves the label to the right.
    lbSize->setGeometry(0, 4, std::max(63, lbSize->fontMetrics().horizontalAdvance(lbSize->text()) + 2), 14);
    lbSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    lbFiles = new TZyxEditListBox(this);
    lbFiles->SetAutoOptions({});
    lbFiles->OnDrawItem = [this](TZyxCustomEditListBox*, QPainter& Canvas, int Index, const QRect& Rect,
                                 TOwnerDrawState State) { lbFilesDrawItem(Canvas, Index, Rect, State); };
    lbFiles->OnDblClick = [this](TZyxCustomEditListBox*) { OpenCurrentEntry(); };
    // Enter does the same as a double click.
    lbFiles->OnKeyPress = [this](TZyxCustomEditListBox*, QChar& Key) {
        if (Key == QChar('\r'))
            OpenCurrentEntry();
    };
    lbFiles->OnBeginEditItem = [this](TZyxCustomEditListBox*, int Index, bool& CanEdit, int& SelStart,
                                      int& SelLength) {
        lbFilesBeginEditItem(Index, CanEdit, SelStart, SelLength);
    };
    lbFiles->OnEndEditItem = [this](TZyxCustomEditListBox*, int Index, QString& NewText,
                                    const QString& OriginalText, bool& EndEdit) {
        lbFilesEndEditItem(Index, NewText, OriginalText, EndEdit);
    };
    lbFiles->OnResize = [this](TZyxCustomEditListBox*) { FormResize(); };
    lbFiles->SetMultiSelect(true);
    // Lets eventFilter see the list's keys before the list handles them.
    lbFiles->installEventFilter(this);
    setFocusProxy(lbFiles);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(pnlTools);
    Layout->addWidget(Panel1);
    Layout->addWidget(lbFiles, 1);

    dlgOpen = NewKeptFileDialog(this);

    connect(sbtnSave, &QToolButton::clicked, this, [this] { sbtnSaveClick(); });
}

void TfrmMDIChildFiles::CreateMenus()
{
    pmSort = new QMenu(this);
    SortGroup = new QActionGroup(pmSort);
    // At most one order is ticked, and none has to be: the menu starts without a tick.
    SortGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const auto AddSort = [this](const QString& Caption, int Tag) {
        QAction* Item = pmSort->addAction(Caption);
        Item->setCheckable(true);
        SortGroup->addAction(Item);
        connect(Item, &QAction::triggered, this, [this, Tag] { SortFiles(Tag); });
        return Item;
    };
    Bynameascent1 = AddSort("by file name (ascent)", 0);
    ByFileNameDescent1 = AddSort("by file name (descent)", 1);
    // Despite the two member names, these are the size orders, with tags 2 and 3; the name orders
    // have 0 and 1.
    byfilenameascent1 = AddSort("by file size (ascent)", 2);
    byfilenamedescent2 = AddSort("by file size (descent)", 3);
    connect(sbtnSorting, &QToolButton::clicked, this,
            [this] { pmSort->popup(sbtnSorting->mapToGlobal(QPoint(0, sbtnSorting->height()))); });

    pmCommands = new QMenu(this);
    // The short-cuts are shown in the menu; the list takes the keys itself
    // (see eventFilter), so they act only while the list has the focus.
    const auto AddCommand = [this](const QString& Caption, const QKeySequence& Key,
                                   void (TfrmMDIChildFiles::*Run)()) {
        QAction* Item = pmCommands->addAction(Caption);
        Item->setShortcut(Key);
        // Keeps Qt from running the command from elsewhere in the window, so that one key press
        // does not run it by two ways.
        Item->setShortcutContext(Qt::WidgetShortcut);
        connect(Item, &QAction::triggered, this, [this, Run] { (this->*Run)(); });
        return Item;
    };
    pmiRename =
        AddCommand("Rename selcted file", QKeySequence(Qt::Key_F2), &TfrmMDIChildFiles::pmiRenameClick);
    pmCommands->addSeparator();
    pmiAddNewOrReplace =
        AddCommand("Add new or replace existing file(s)", {}, &TfrmMDIChildFiles::pmiAddNewOrReplaceClick);
    pmiAssignFileData =
        AddCommand("Assign new data to selected file", {}, &TfrmMDIChildFiles::pmiAssignFileDataClick);
    pmiDelete = AddCommand("Delete selected file(s)", {}, &TfrmMDIChildFiles::pmiDeleteClick);
    pmiExtract = AddCommand("Extract selected file(s) to", {}, &TfrmMDIChildFiles::pmiExtractClick);
    pmCommands->addSeparator();
    pmiSelectAll = AddCommand("Select all files", QKeySequence(Qt::CTRL | Qt::Key_A),
                              &TfrmMDIChildFiles::pmiSelectAllClick);
    pmiClearSelection = AddCommand("Clear Selection", QKeySequence(Qt::SHIFT | Qt::Key_A),
                                   &TfrmMDIChildFiles::pmiClearSelectionClick);
    // The items are enabled afresh each time the menu opens, so selection changes need not update
    // them.
    connect(pmCommands, &QMenu::aboutToShow, this, &TfrmMDIChildFiles::pmCommandsPopup);
    lbFiles->SetPopupMenu(pmCommands);
    connect(sbtnCommand, &QToolButton::clicked, this,
            [this] { pmCommands->popup(sbtnCommand->mapToGlobal(QPoint(0, sbtnCommand->height()))); });
}

// ---- layout ----

void TfrmMDIChildFiles::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    FormResize();
}

void TfrmMDIChildFiles::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FormResize();
}

void TfrmMDIChildFiles::FormResize()
{
    // The size column depends on the list's width.
    lbFiles->Invalidate();
    // Keeps the title 5 pixels from the right edge: in a panel 400 wide, a label of 63 starts at
    // 332.
    lbSize->move(Panel1->width() - lbSize->width() - 5, lbSize->y());
    lbSize->setVisible(lbFiles->width() >= SizeColumnMinListWidth);
    lbCount->move(pnlTools->width() - lbCount->width() - 5, lbCount->y());
}

// ---- long operations ----

TfrmMDIChildFiles::TOperation::TOperation(TfrmMDIChildFiles& Window) : FKeys(&Window), FWindow(Window)
{
    // Operations may nest, so only the first one disables the window. An inner one moves the count
    // from 1 to 2 and back, and the window stays disabled until the outer one ends.
    if (FWindow.FBusy++ == 0)
        FWindow.setEnabled(false);
}

TfrmMDIChildFiles::TOperation::~TOperation()
{
    // Runs on an exception as well, so a failed load or save does not leave the window disabled.
    if (--FWindow.FBusy == 0)
        FWindow.setEnabled(true);
}

// ---- loading ----

void TfrmMDIChildFiles::OpenFile(const std::string& FileName)
{
    // A call during a running operation is dropped without a message; the name and the archive
    // stay those of the operation.
    if (Busy())
        return;
    FModified = false;
    FFileName = FileName;
    // The guards below end in reverse order on every way out: the link empties the progress event
    // before the dialog's scope ends, and the window is enabled last.
    TOperation Operation(*this);
    TWaitCursor Cursor;
    TProgressScope Progress;
    TUpdateBracket Update(lbFiles->Items());
    // Paints at once, because the load that follows keeps the event loop from doing it.
    repaint();
    TProgressLink Link(*FArchive, Progress.Dialog());
    // The load makes its working folder in the archive's temporary folder,
    // which may be missing or impossible to make (a file of that name); an
    // empty one the archive refuses itself.
    if (!FArchive->TempPath.empty())
        ForceTempFolder(FArchive->TempPath);
    FArchive->LoadFromFile(FFileName);
    // Has to follow the load, as it shows the archive's file count.
    UpdateCaption();
    if (Progress.Dialog())
        Progress.Dialog()->hide();
    FillList();
}

void TfrmMDIChildFiles::FillList()
{
    // OpenFile already holds a bracket on the same items when it calls this, so the brackets nest.
    TUpdateBracket Update(lbFiles->Items());
    lbFiles->Items().Clear();
    // Emptied together with the items, here and in closeEvent, so that no keys outlive the list
    // they were made for.
    FNameKeys.clear();
    const int32_t Count = FArchive->GetCount();
    for (int32_t I = 0; I < Count; ++I)
        AddItem(FArchive->GetEntry(I));
    // Makes the first row current; -1 stands for no current row in an empty archive.
    lbFiles->SetItemIndex(Count > 0 ? 0 : -1);
}

// ---- opening an entry ----

PQuorArchiveEntry TfrmMDIChildFiles::ItemEntry(int Index) const
{
    // The list holds bare pointers to the archive's records. A result is good only while the
    // archive keeps that record, and Index must be an existing row.
    return static_cast<PQuorArchiveEntry>(lbFiles->Items().Objects(Index));
}

void TfrmMDIChildFiles::OpenCurrentEntry()
{
    const int Index = lbFiles->ItemIndex();
    if (Index < 0)
        return;
    const PQuorArchiveEntry Entry = ItemEntry(Index);
    const std::string FileName = FArchive->GetWorkFileName(Entry);
    // The window opens nothing itself: the handler gets the archive, the working file's name and
    // the record. Without a handler the double click has no visible effect.
    if (OnOpenEntry)
        OnOpenEntry(FArchive.get(), FileName, Entry);
}

// ---- saving ----

void TfrmMDIChildFiles::DoBeforeSave()
{
    if (OnBeforeSave)
        OnBeforeSave(this);
}

void TfrmMDIChildFiles::sbtnSaveClick()
{
    if (Busy())
        return;
    // Runs before the window is disabled and the progress starts, so the handler still meets a
    // usable window.
    DoBeforeSave();
    {
        // The block ends the guards before the state below is reset. If the save raises, those
        // lines are skipped: the window stays modified and Save stays enabled for another try.
        TOperation Operation(*this);
        TWaitCursor Cursor;
        TProgressScope Progress;
        TUpdateBracket Update(lbFiles->Items());
        repaint();
        TProgressLink Link(*FArchive, Progress.Dialog());
        FArchive->SaveToFile(FFileName);
        lbCount->setText(QString::fromStdString(Format("%d file(s)", FArchive->GetCount())));
        if (Progress.Dialog())
            Progress.Dialog()->hide();
    }
    sbtnSave->setEnabled(false);
    FModified = false;
    UpdateCaption();
    // The save rewrote sizes from the working files.
    lbFiles->Invalidate();
}

void TfrmMDIChildFiles::SetModified()
{
    // Flag, button and the star in the caption change together; code that alters the archive
    // should come through here rather than set the flag alone.
    FModified = true;
    sbtnSave->setEnabled(true);
    UpdateCaption();
}

void TfrmMDIChildFiles::UpdateCaption()
{
    const std::string Name = AnsiLowerCaseFileName(ExtractFileName(FFileName));
    // A path ending in PICS.DAT is shown as "pics.dat", and as "pics.dat*" while changes are
    // unsaved.
    setWindowTitle(NameToText(Name) + (FModified ? "*" : ""));
    lbCount->setText(QString::fromStdString(Format("%d file(s)", FArchive->GetCount())));
}

// ---- closing ----

QMessageBox::StandardButton TfrmMDIChildFiles::ShowMessage(const QString& Text, const QString& Caption,
                                                           QMessageBox::Icon Icon,
                                                           QMessageBox::StandardButtons Buttons,
                                                           QMessageBox::StandardButton DefaultButton)
{
    return ShowMessageBox(this, Icon, Caption, Text, Buttons, DefaultButton);
}

void TfrmMDIChildFiles::closeEvent(QCloseEvent* Event)
{
    // Refused until the end of the close: an error on the way keeps it open.
    Event->ignore();
    // The event is ignored by now, so a close during a load or save has no effect.
    if (Busy())
        return;
    try {
        // Only Yes saves; any other answer goes on to close and gives up the changes. An error in
        // the save leads to the catch below, and the window stays open with its changes.
        if (FModified && ShowMessage("Save changes?", "Question", QMessageBox::Information,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            sbtnSaveClick();
        TWaitCursor Cursor;
        FArchive->Clear();
        lbFiles->Items().Clear();
        FNameKeys.clear();
    } catch (...) {
        // A close by the user lets the error go on to the application. For a close by message it
        // is kept in FCloseError, as the sender is to get it and Qt's event delivery lies in
        // between.
        if (!FCloseByMessage)
            throw;
        FCloseError = std::current_exception();
        return;
    }
    // Reached only when everything above succeeded.
    Event->accept();
}

// ---- messages ----

void TfrmMDIChildFiles::HandleChildMessage(TMessage& Message)
{
    if (AnswerFileNameMessage(Message, FFileName))
        return;
    switch (Message.Msg) {
    case WM_CHILD_ISMODIFIED:
        Message.Result = FModified ? 1 : 0;
        break;
    case WM_CHILD_SAVE:
        sbtnSaveClick();
        break;
    case WM_CHILD_CLOSE: {
        // The close's error goes to the sender, not to the application's
        // display of errors that the close event would reach.
        FCloseByMessage = true;
        // Emptied first, so that an error kept from an earlier close cannot be raised for this
        // one.
        FCloseError = nullptr;
        // Closing the sub-window closes the form inside it, and frees both.
        FormWindow(this)->close();
        // The close event has run by the time close() returns, so FCloseError is final. Qt puts
        // off the deletion to the event loop, which is why the members can still be read here.
        FCloseByMessage = false;
        // The exchange empties the member before the error leaves, so it is raised once only.
        if (std::exception_ptr Error = std::exchange(FCloseError, nullptr))
            std::rethrow_exception(Error);
        break;
    }
    default:
        break;
    }
}

// ---- command menu and short-cuts ----

void TfrmMDIChildFiles::pmCommandsPopup()
{
    const int Current = lbFiles->ItemIndex();
    const int SelCount = lbFiles->SelCount();
    const int Count = lbFiles->count();
    // Renaming and assigning need a single target: they work from the current row and are barred
    // once two or more rows are selected.
    pmiAssignFileData->setEnabled(Current >= 0 && SelCount < 2);
    pmiRename->setEnabled(Current >= 0 && SelCount < 2);
    // Either a current row or a selection will do.
    pmiDelete->setEnabled(Current >= 0 || SelCount > 0);
    pmiClearSelection->setEnabled(Count > 0 && SelCount > 0);
    // With 5 of 5 rows selected only Clear Selection is offered, with 0 of 5 only Select all, and
    // with 2 of 5 both. An empty list disables both.
    pmiSelectAll->setEnabled(Count > 0 && SelCount < Count);
}

bool TfrmMDIChildFiles::HandleShortcut(QKeyEvent* Event, bool Run)
{
    // The keypad flag is dropped and the rest must match exactly, so Ctrl+Shift+A is none of the
    // three short-cuts.
    const Qt::KeyboardModifiers Shift = Event->modifiers() & ~Qt::KeypadModifier;
    QAction* Item = nullptr;
    if (Event->key() == Qt::Key_F2 && Shift == Qt::NoModifier)
        Item = pmiRename;
    else if (Event->key() == Qt::Key_A && Shift == Qt::ControlModifier)
        Item = pmiSelectAll;
    else if (Event->key() == Qt::Key_A && Shift == Qt::ShiftModifier)
        Item = pmiClearSelection;
    if (Item == nullptr)
        return false;
    // A disabled short-cut still takes its key, and types nothing.
    if (Run) {
        // The menu may not have opened since the selection last changed, so the enabled states are
        // brought up to date before they are asked.
        pmCommandsPopup();
        if (Item->isEnabled())
            Item->trigger();
    }
    return true;
}

bool TfrmMDIChildFiles::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only the list's own keys: the in-place editor keeps Shift+A, Ctrl+A and
    // F2 for itself, also when they travel on to the list unhandled.
    if (Watched == lbFiles && QApplication::focusWidget() == lbFiles &&
        (Event->type() == QEvent::ShortcutOverride || Event->type() == QEvent::KeyPress)) {
        // Qt sends ShortcutOverride before the key press. Accepting it claims the key for the
        // list, ahead of a short-cut elsewhere in the application; the command itself runs only on
        // KeyPress, or it would run twice.
        if (HandleShortcut(static_cast<QKeyEvent*>(Event), Event->type() == QEvent::KeyPress)) {
            Event->accept();
            return true;
        }
    }
    // Everything else goes its normal way to the list.
    return QWidget::eventFilter(Watched, Event);
}
