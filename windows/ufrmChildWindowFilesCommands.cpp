// The archive window's commands: rename in place, add or replace, assign new
// data, delete, extract, select all and clear the selection. Each keeps the
// list item, the entry record and its working file equal, also when it stops
// on an error.
#include "windows/ufrmChildWindowFiles.h"

#include "gamefiles/uErrors.h"
#include "gamefiles/uNames.h"
#include "windows/uApplication.h"
#include "windows/uFileFilters.h"
#include "windows/uScopeGuards.h"
#include "windows/ufrmProgress.h"

#include <QFile>
#include <QFileDialog>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The limit counts bytes, and a name that fills the field to its last byte still passes.
constexpr size_t MaxNameLength = sizeof(TQuorArchiveEntry::Name);

std::string FromDialog(const QString& Path)
{
    // The dialog gives Unicode text; the file functions need the path in the file system's own
    // byte encoding.
    return QFile::encodeName(Path).toStdString();
}

void RemoveFile(const std::string& Path)
{
    // With an error code the removal does not throw, so a missing or locked file stops neither a
    // delete loop nor the cleanup inside a catch block.
    std::error_code Ec;
    fs::remove(Path, Ec);
}

// The extension with its point, from the last point on; a point followed by a
// path delimiter starts none.
qsizetype ExtensionStart(const QString& Name)
{
    // "unit.def" gives 4 and "a.b/c" gives -1, because its last point belongs to the folder part.
    // A leading point counts too: ".def" gives 0.
    const qsizetype Point = Name.lastIndexOf('.');
    if (Point < 0 || Name.indexOf('/', Point) >= 0)
        return -1;
    return Point;
}

// The name an entry gets in an extract folder: its own, unless that would
// address anything but a file directly inside the folder.
std::string ExtractName(const TQuorCustomArchive& Archive, PQuorArchiveEntry Entry)
{
    std::string Name = EntryName(*Entry);
    // These names would mean the folder itself or its parent, so the name of the working file
    // stands in.
    if (Name.empty() || Name == "." || Name == "..")
        return ExtractFileName(Archive.GetWorkFileName(Entry));
    // A delimiter would lead into a subfolder: "a/b.def" is written as "a_b.def".
    for (char& C : Name)
        if (C == PathDelim)
            C = '_';
    return Name;
}

} // namespace

bool TfrmMDIChildFiles::RefuseLongName(const std::string& Name)
{
    if (Name.size() <= MaxNameLength)
        return false;
    ShowMessage(QString::fromStdString(
                    Format("The name \"%s\" is longer than %zu characters.", Name.c_str(), MaxNameLength)),
                "Error", QMessageBox::Critical);
    return true;
}

// A name the working file could not take is refused as the copy to it would
// fail, with the path and the reason.
bool TfrmMDIChildFiles::RefuseUnsafeName(const std::string& Name)
{
    if (IsSafeFileName(Name))
        return false;
    const std::string Text =
        "Invalid filename. " + FArchive->WorkDir() + Name + ". The new name is not a valid file name";
    ShowErrorMessage(QString::fromLocal8Bit(Text.data(), qsizetype(Text.size())));
    return true;
}

// ---- rename ----

void TfrmMDIChildFiles::pmiRenameClick()
{
    lbFiles->BeginEditItem();
}

// Preselects the name without its extension, so that typing replaces only that part: "hero.def"
// gives a length of 4, a name without a point its whole length.
void TfrmMDIChildFiles::lbFilesBeginEditItem(int Index, bool& /*CanEdit*/, int& /*SelStart*/, int& SelLength)
{
    const QString Text = lbFiles->Items().Strings(Index);
    const qsizetype Point = ExtensionStart(Text);
    SelLength = int(Point >= 0 ? Point : Text.size());
}

// Setting EndEdit to false keeps the editor open; otherwise the list takes whatever NewText holds
// on return. All the refusals come before RenameEntry, so a refused name has changed neither the
// record nor the working file.
void TfrmMDIChildFiles::lbFilesEndEditItem(int Index, QString& NewText, const QString& OriginalText,
                                           bool& EndEdit)
{
    const std::string NewName = TextToName(NewText);
    if (RefuseLongName(NewName)) {
        EndEdit = false;
        return;
    }
    for (int I = 0; I < lbFiles->count(); ++I) {
        // The edited item is left out of the search, otherwise changing only the letter case of
        // its own name would count as a duplicate.
        if (I == Index || !AnsiSameText(NewName, EntryName(*ItemEntry(I))))
            continue;
        // Yes returns to the editor with the typed text; No ends the edit with the old name, and
        // nothing is renamed.
        if (ShowMessage("Duplicate file name. Continue editing?", "Warnning", QMessageBox::Warning,
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
            EndEdit = false;
        else
            NewText = OriginalText;
        return;
    }
    const PQuorArchiveEntry Entry = ItemEntry(Index);
    // SetEntryName takes the position in the archive, which after a sort differs from Index, so it
    // is looked up through the record.
    const int32_t ArchiveIndex = FArchive->IndexOfEntry(Entry);
    if (ArchiveIndex < 0) {
        NewText = OriginalText;
        ShowMessage("Unknown error. Can't rename this file.", "Error", QMessageBox::Critical);
        return;
    }
    // The edit stays open with the typed text, as after any error at its end.
    if (RefuseUnsafeName(NewName)) {
        EndEdit = false;
        return;
    }
    RenameEntry(Entry, ArchiveIndex, NewName);
    // The item gets the text made from the name now in the record, not the typed one. The call
    // also renews the sort key, as the name has changed.
    NewText = NameKey(Entry).Text;
    SetModified();
}

void TfrmMDIChildFiles::RenameEntry(PQuorArchiveEntry Entry, int32_t ArchiveIndex, const std::string& NewName)
{
    const std::string OldName = EntryName(*Entry);
    // The path follows from the entry's name, so the old one must be read before SetEntryName and
    // the new one after it.
    const std::string OldFile = FArchive->GetWorkFileName(Entry);
    FArchive->SetEntryName(ArchiveIndex, NewName);
    const std::string NewFile = FArchive->GetWorkFileName(Entry);
    // Both names lead to the same working file, so changing the record was enough.
    if (NewFile == OldFile)
        return;
    try {
        if (AnsiSameText(OldFile, NewFile)) {
            // Only the letter case changes: a copy would be onto itself.
            std::error_code Ec;
            fs::rename(OldFile, NewFile, Ec);
            if (Ec)
                throw EInOutError(Format("Cannot rename \"%s\". %s", OldFile.c_str(), Ec.message().c_str()));
        } else {
            // The old file goes only after the copy is complete. If the copy throws, the data is
            // still at OldFile for the way back below.
            FileCopy(OldFile, NewFile);
            RemoveFile(OldFile);
        }
    } catch (...) {
        // The entry goes back to the name and the file it had.
        FArchive->SetEntryName(ArchiveIndex, OldName);
        const std::string Back = FArchive->GetWorkFileName(Entry);
        // Setting the old name again need not give the old path. If it differs, the file moves to
        // where the archive will now look for it; a failure here is passed over so that the first
        // error reaches the caller.
        if (Back != OldFile) {
            std::error_code Ec;
            fs::rename(OldFile, Back, Ec);
        }
        throw;
    }
}

// ---- add new or replace ----

int TfrmMDIChildFiles::IndexOfFileName(const std::string& Name) const
{
    // Compares the names in the records, not the item texts, and returns a list position, which is
    // no index into the archive.
    for (int I = 0; I < lbFiles->count(); ++I)
        if (AnsiSameText(Name, EntryName(*ItemEntry(I))))
            return I;
    return -1;
}

bool TfrmMDIChildFiles::AssignFileData(int Index, const std::string& FileName)
{
    const PQuorArchiveEntry Entry = ItemEntry(Index);
    const int32_t ArchiveIndex = FArchive->IndexOfEntry(Entry);
    // Size and archive position are checked before the copy, so a false result means nothing was
    // touched. A failed copy leaves by exception instead, with the record's sizes unchanged.
    const int32_t Size = FileSizeByName(FileName);
    if (ArchiveIndex < 0 || Size < 0)
        return false;
    FileCopy(FileName, FArchive->GetWorkFileName(Entry));
    // Only new data that arrived whole changes what the entry says of it.
    Entry->PackedSize = 0;
    // With PackedSize at zero the list also stops drawing "packed" beside the name.
    Entry->Size = Size;
    return true;
}

// Each call that returns has raised exactly one of the three counters. They belong to the caller,
// so after an exception it still knows what the earlier files changed.
void TfrmMDIChildFiles::AddFile(const std::string& Path, int& Added, int& Replaced, int& Skipped, int& Last)
{
    const std::string Name = ExtractFileName(Path);
    if (RefuseLongName(Name)) {
        ++Skipped;
        return;
    }
    // The search sees files added earlier in the same run: after "A.def", a chosen "a.def"
    // replaces its data instead of making a second entry.
    if (const int Existing = IndexOfFileName(Name); Existing >= 0) {
        if (AssignFileData(Existing, Path)) {
            ++Replaced;
            Last = Existing;
        } else {
            ++Skipped;
        }
        return;
    }
    // Measured before AddEntry, so a file without a usable size leaves no record to take back.
    const int32_t Size = FileSizeByName(Path);
    if (Size < 0) {
        ++Skipped;
        return;
    }
    const PQuorArchiveEntry Entry = FArchive->AddEntry();
    // Declared outside the try block so the handler can see it; while it is empty, no working file
    // has been started.
    std::string WorkFile;
    try {
        FArchive->SetEntryName(FArchive->IndexOfEntry(Entry), Name);
        WorkFile = FArchive->GetWorkFileName(Entry);
        FileCopy(Path, WorkFile);
    } catch (...) {
        // No half-made entry stays behind.
        if (!WorkFile.empty() && !AnsiSameText(WorkFile, Path))
            RemoveFile(WorkFile);
        FArchive->DeleteEntry(Entry);
        throw;
    }
    Entry->PackedSize = 0;
    Entry->Size = Size;
    // The item comes last, when record and file are complete, so the handler above has no list
    // item or sort key to undo.
    Last = AddItem(Entry);
    ++Added;
}

void TfrmMDIChildFiles::pmiAddNewOrReplaceClick()
{
    if (Busy())
        return;
    // The assign command uses the same dialog, so mode, title, filter and preselected name are set
    // anew at each use.
    dlgOpen->setFileMode(QFileDialog::ExistingFiles);
    dlgOpen->setAcceptMode(QFileDialog::AcceptOpen);
    dlgOpen->setWindowTitle("Add new or replace file(s)...");
    dlgOpen->setNameFilter(QtNameFilter(FArchive->GetFilter()));
    dlgOpen->selectFile(QString());
    if (dlgOpen->exec() != QDialog::Accepted)
        return;
    const QStringList Files = dlgOpen->selectedFiles();

    // True means deselect: afterwards only the last file handled is selected.
    SetAllSelected(true);
    int Added = 0, Replaced = 0, Skipped = 0, Last = -1;
    try {
        // Both guards end with the try block, the progress first. The window is therefore enabled
        // again before the handler runs or a message shows.
        TOperation Operation(*this);
        TProgressScope Progress(this);
        const int32_t Count = int32_t(Files.size());
        for (int32_t I = 0; I < Count; ++I) {
            const std::string Path = FromDialog(Files[I]);
            if (frmProgress)
                frmProgress->UpdateProgress(Path, psWriteData, I + 1, Count);
            AddFile(Path, Added, Replaced, Skipped, Last);
        }
    } catch (...) {
        // The files added or replaced before the error are in the list: a
        // close must still offer to save them.
        if (Added > 0 || Replaced > 0)
            SetModified();
        throw;
    }
    // Last stays -1 when every file was skipped.
    if (Last >= 0) {
        lbFiles->SetItemIndex(Last);
        lbFiles->scrollToItem(lbFiles->item(Last));
        lbFiles->SetSelected(Last, true);
    }
    if (Added > 0 || Replaced > 0) {
        ShowMessage(
            QString::fromStdString(Format("Added: %d file(s).\rReplaced: %d file(s).\rSkeep: %d file(s).",
                                          Added, Replaced, Skipped)),
            "Information", QMessageBox::Information);
        SetModified();
    } else {
        ShowMessage("Unknown error. Can't add new or replace file(s).", "Error", QMessageBox::Critical);
    }
}

// ---- assign new data ----

void TfrmMDIChildFiles::pmiAssignFileDataClick()
{
    const int Index = lbFiles->ItemIndex();
    if (Index < 0)
        return;
    const QString Text = lbFiles->Items().Strings(Index);
    const qsizetype Point = ExtensionStart(Text);
    // "hero.def" gives the filter "*.def|*.def", a name without extension "*|*".
    const QString Pattern = '*' + (Point >= 0 ? Text.mid(Point) : QString());
    dlgOpen->setFileMode(QFileDialog::AnyFile);
    dlgOpen->setAcceptMode(QFileDialog::AcceptOpen);
    dlgOpen->setWindowTitle("Assign new data to selected file...");
    dlgOpen->setNameFilter(QtNameFilter((Pattern + '|' + Pattern).toStdString()));
    dlgOpen->selectFile(Text);
    if (dlgOpen->exec() != QDialog::Accepted || dlgOpen->selectedFiles().isEmpty())
        return;
    if (AssignFileData(Index, FromDialog(dlgOpen->selectedFiles().first()))) {
        // The item's text is unchanged, but its size and packed mark are drawn from the record, so
        // the list must repaint.
        lbFiles->Invalidate();
        SetModified();
    } else {
        ShowMessage("Unknown error. Can't assign data to this file.", "Error", QMessageBox::Critical);
    }
}

// ---- delete ----

void TfrmMDIChildFiles::pmiDeleteClick()
{
    const QString Question =
        QString::fromStdString(Format("Delete %d selected file(s)?", lbFiles->SelCount()));
    if (ShowMessage(Question, "Question", QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No) != QMessageBox::Yes)
        return;
    int Count = 0;
    {
        TPaintLock Lock(*lbFiles);
        TWaitCursor Cursor;
        // Runs from the end because a deletion moves the later items up. Going forward with items
        // 1 and 2 selected, deleting 1 would put the other at 1 and the loop would pass it by.
        for (int I = lbFiles->count() - 1; I >= 0; --I) {
            if (!lbFiles->Selected(I))
                continue;
            const PQuorArchiveEntry Entry = ItemEntry(I);
            // The path and the key are both found through the record, so the file and the key go
            // before DeleteEntry.
            RemoveFile(FArchive->GetWorkFileName(Entry));
            FNameKeys.erase(Entry);
            FArchive->DeleteEntry(Entry);
            ++Count;
            lbFiles->Items().Delete(I);
        }
    }
    if (Count > 0) {
        SetModified();
        ShowMessage(QString::fromStdString(Format("Deleted %d file(s).", Count)), "Information",
                    QMessageBox::Information);
    }
}

// ---- extract ----

void TfrmMDIChildFiles::pmiExtractClick()
{
    if (Busy())
        return;
    QString Chosen;
    if (!BrowseForFolder(this, "Selecr folder:", QString(), Chosen))
        return;
    // The closing delimiter lets the entry's name be appended directly.
    const std::string Folder = IncludeTrailingPathDelimiter(FromDialog(Chosen));
    TOperation Operation(*this);
    TProgressScope Progress;
    int Done = 0;
    const int Total = lbFiles->SelCount();
    for (int I = 0; I < lbFiles->count(); ++I) {
        if (!lbFiles->Selected(I))
            continue;
        const PQuorArchiveEntry Entry = ItemEntry(I);
        // Done counts the files already finished: three selected entries report 0, 1 and 2 of 3.
        if (frmProgress)
            frmProgress->UpdateProgress(EntryName(*Entry), psExtract, Done, Total);
        // An error ends the whole run here; files already written stay in the folder. The archive
        // itself is only read, so nothing is marked as modified.
        FileCopy(FArchive->GetWorkFileName(Entry), Folder + ExtractName(*FArchive, Entry));
        ++Done;
    }
    ShowMessage(QString::fromStdString(Format("Extracted: %d file(s)", Done)), "Information",
                QMessageBox::Information);
}

// ---- selection ----

void TfrmMDIChildFiles::pmiSelectAllClick()
{
    if (lbFiles->count() > 0 && lbFiles->SelCount() < lbFiles->count())
        SetAllSelected(false);
}

void TfrmMDIChildFiles::pmiClearSelectionClick()
{
    if (lbFiles->count() > 0 && lbFiles->SelCount() > 0)
        SetAllSelected(true);
}

void TfrmMDIChildFiles::SetAllSelected(bool Deselect)
{
    TUpdateBracket Update(lbFiles->Items());
    const int Top = lbFiles->TopIndex();
    const int Current = lbFiles->ItemIndex();
    const int Count = lbFiles->count();
    // An empty list has no first and last row to span a range.
    if (Count > 0) {
        const QItemSelection All(lbFiles->model()->index(0, 0), lbFiles->model()->index(Count - 1, 0));
        lbFiles->selectionModel()->select(All, Deselect ? QItemSelectionModel::Deselect
                                                        : QItemSelectionModel::Select);
    }
    // The top position is restored last, so it holds even if setting the current item scrolls the
    // list.
    lbFiles->SetItemIndex(Current);
    lbFiles->SetTopIndex(Top);
}
