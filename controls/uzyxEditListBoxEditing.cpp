// In-place editing of the list's items.
//
// The edited item is the one the edit started on, followed through insertions
// and deletions, so an accepted end can never store the text into another
// item. Wherever an end is refused and the edit stays open, the current item
// stays on (or goes back to) the edited one.
#include "controls/uzyxEditListBox.h"

#include "controls/uzyxEditListBoxInplaceEditor.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace {

// Releases the paint lock however the block is left.
class TPaintLockGuard {
public:
    explicit TPaintLockGuard(TZyxCustomEditListBox& List) : FList(List) { FList.LockPaint(); }
    ~TPaintLockGuard() { FList.UnlockPaint(true); }
    TPaintLockGuard(const TPaintLockGuard&) = delete;
    TPaintLockGuard& operator=(const TPaintLockGuard&) = delete;

private:
    TZyxCustomEditListBox& FList;
};

} // namespace

void TZyxCustomEditListBox::UpdateEditRect()
{
    // Qt paints later than the item moves: take the rectangle the current
    // item is about to be drawn in, scrolled into view.
    const QModelIndex Current = currentIndex();
    scrollTo(Current);
    FEditRect = visualRect(Current).adjusted(2, 2, -2, -2);
}

void TZyxCustomEditListBox::BeginEditItem()
{
    // A list that was never shown has no window to edit in yet.
    if (!testAttribute(Qt::WA_WState_Created))
        return;
    // Items added from code are laid out later, and a scroll bar that this
    // brings up resizes the viewport, which ends an edit: lay them out first.
    executeDelayedItemsLayout();
    if (ItemIndex() < 0 || FReadOnly)
        return;
    // An edit already open survives a start-over that fails or is refused.
    const bool WasEditing = FEditing;
    FEditing = true;
    int SelStart = 0;
    int SelLength = int(FItems.Strings(ItemIndex()).size());
    if (OnBeginEditItem) {
        try {
            OnBeginEditItem(this, ItemIndex(), FEditing, SelStart, SelLength);
        } catch (...) {
            FEditing = WasEditing;
            throw;
        }
    }
    // The handler may have moved the current item or changed its text.
    const int Index = ItemIndex();
    if (!FEditing || Index < 0) {
        FEditing = WasEditing;
        return;
    }
    TPaintLockGuard Lock(*this);
    // Items the handler added are laid out while the editor is placed; the
    // resize this may bring has no open edit to end yet.
    const QScopedValueRollback<bool> Placing(FPlacingEditor, true);
    UpdateEditRect();
    FEditItem = QPersistentModelIndex(model()->index(Index, 0));
    const QString Text = FItems.Strings(Index);
    FEditor->setGeometry(FEditRect);
    FEditor->setText(Text);
    FEditor->show();
    FEditor->setFocus();
    SelStart = std::clamp(SelStart, 0, int(Text.size()));
    SelLength = std::clamp(SelLength, -SelStart, int(Text.size()) - SelStart);
    FEditor->setSelection(SelStart, SelLength);
}

void TZyxCustomEditListBox::EndEditItem(bool Cancel)
{
    if (!FEditing || !FEditor)
        return;
    // Not editing while the handler runs: a click or a scroll during its
    // message box ends nothing, and the other items show their own colours.
    FEditing = false;
    const int Index = EditIndex();
    const bool HasItem = Index >= 0;
    bool EndEdit = true;
    const QString OriginalText = HasItem ? FItems.Strings(Index) : QString();
    QString NewText = FEditor->text();
    // An item deleted from code during the edit has nowhere to store to.
    const bool Unchanged = Cancel || !HasItem || QString::localeAwareCompare(NewText, OriginalText) == 0;
    if (!Unchanged && OnEndEditItem) {
        try {
            OnEndEditItem(this, Index, NewText, OriginalText, EndEdit);
        } catch (...) {
            FEditing = true; // the edit stays open and Enter or Esc ends it
            throw;
        }
    }
    if (!EndEdit && !Unchanged) {
        FEditing = true;
        return;
    }
    // Hiding a focused editor would hand the focus to the next widget of the
    // form for a moment (its focus-in and focus-out handlers would run).
    if (FEditor->hasFocus())
        FEditor->clearFocus();
    FEditor->hide();
    const int Target = EditIndex(); // the handler may have moved items
    FEditItem = QPersistentModelIndex();
    if (!Unchanged && Target >= 0)
        FItems.SetStrings(Target, NewText);
    setFocus();
    Invalidate();
}

void TZyxCustomEditListBox::ChangeItem()
{
    bool CanChange = true;
    const auto IsNoneOrValid = [this](int Index) { return Index >= -1 && Index < count(); };
    if (FEditing)
        EndEditItem(false);
    if (FEditing) {
        // Refused: back to the edited item.
        if (IsNoneOrValid(FLastIndex))
            SetItemIndex(FLastIndex);
        else if (EditIndex() >= 0)
            SetItemIndex(EditIndex());
        return;
    }
    if (OnChangeItem)
        OnChangeItem(this, FLastIndex, ItemIndex(), CanChange);
    if (CanChange)
        FLastIndex = ItemIndex();
    else if (IsNoneOrValid(FLastIndex))
        SetItemIndex(FLastIndex);
}

void TZyxCustomEditListBox::InsertItem(const QString& S)
{
    if (FReadOnly)
        return;
    if (FEditing)
        EndEditItem(false);
    if (FEditing)
        return;
    FItems.Insert(std::min(count(), ItemIndex() + 1), S);
    SetItemIndex(std::max(0, ItemIndex() + 1));
    BeginEditItem();
}

void TZyxCustomEditListBox::DeleteItem(int Index)
{
    if (FReadOnly)
        return;
    if (FEditing)
        EndEditItem(false);
    if (FEditing || Index < 0 || Index >= count())
        return;
    if (Index == ItemIndex() && count() > 1)
        SetItemIndex(Index > 0 ? Index - 1 : 1);
    FItems.Delete(Index);
}

void TZyxCustomEditListBox::EditorMoveItem(int Delta)
{
    EndEditItem(false);
    if (FEditing)
        return;
    const int Target = ItemIndex() + Delta;
    if (Target >= 0 && Target < count())
        SetItemIndex(Target);
}
