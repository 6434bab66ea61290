// The list control: construction, painting, keys and mouse. The editing
// operations are in uzyxEditListBoxEditing.cpp.
#include "controls/uzyxEditListBox.h"

#include "controls/uzyxEditListBoxInplaceEditor.h"

#include <QAbstractItemDelegate>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

// Measures and draws every item through the list, so that the list (or its
// OnDrawItem handler) is the only one to paint an item.
class TZyxEditListBoxDelegate : public QAbstractItemDelegate {
public:
    explicit TZyxEditListBoxDelegate(TZyxCustomEditListBox* List) : QAbstractItemDelegate(List), FList(List)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& Index) const override
    {
        int Height = 0;
        FList->MeasureItem(Index.row(), Height);
        // No width of its own: items span the viewport as in a plain list box.
        return QSize(0, Height);
    }

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        // Qt sets State_HasFocus for the current item while the view has the keyboard focus, so
        // odFocused can come without odSelected in a multi-selection.
        TOwnerDrawState State;
        if (Option.state & QStyle::State_Selected)
            State |= odSelected;
        if (Option.state & QStyle::State_HasFocus)
            State |= odFocused;
        const QPalette& Palette = FList->palette();
        const bool Highlighted = State & odSelected;
        // A drawing handler starts with the list's font and colours already set. The restore below
        // undoes whatever it changed, so the focus outline is drawn with a known painter state.
        Painter->save();
        Painter->setFont(FList->font());
        Painter->setBrush(Palette.color(Highlighted ? QPalette::Highlight : QPalette::Base));
        Painter->setPen(Palette.color(Highlighted ? QPalette::HighlightedText : QPalette::Text));
        FList->DrawItem(*Painter, Index.row(), Option.rect, State);
        Painter->restore();
        // As a native list box does after every owner-drawn item; see
        // ShowFocusedRect for why the list may have inverted it already.
        if (State & odFocused)
            TZyxCustomEditListBox::DrawFocusRect(*Painter, Option.rect);
    }

private:
    TZyxCustomEditListBox* FList;
};

TZyxCustomEditListBox::TZyxCustomEditListBox(QWidget* Parent)
    : QListWidget(Parent), FColors(std::make_unique<TZyxCustomEditListBoxColors>(this)), FItems(this)
{
    // setItemDelegate takes no ownership; the delegate is freed as a child of the list, which
    // therefore outlives the pointer kept in FList.
    FDelegate = new TZyxEditListBoxDelegate(this);
    setItemDelegate(FDelegate);
    // Keeps Qt from opening an editor of its own on a key or double click; edits start through
    // BeginEditItem instead.
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    // The list paints its whole viewport itself, and a paint held back by the
    // lock must leave the pixels that are there.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    // The editor is a child of the viewport, so its geometry and FEditRect share one coordinate
    // system.
    FEditor = new TZyxEditListBoxInplaceEditor(this, viewport());
    FEditor->hide();
    FEditor->setGeometry(-1, -1, 0, 0);

    // One click can change both the selection and the current item and so raise both signals. The
    // flag merges them, and AsUserInput calls Click once afterwards.
    auto Changed = [this] {
        if (FUserInput > 0)
            FUserChangedSelection = true;
    };
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, Changed);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, Changed);
    // These two signals report actions on the bar, not a value set from code, so the scrolling in
    // UpdateEditRect does not end the edit being opened.
    for (QScrollBar* Bar : {verticalScrollBar(), horizontalScrollBar()}) {
        connect(Bar, &QAbstractSlider::actionTriggered, this, &TZyxCustomEditListBox::ScrollBarAction);
        connect(Bar, &QAbstractSlider::sliderPressed, this, &TZyxCustomEditListBox::ScrollBarAction);
    }
}

TZyxCustomEditListBox::~TZyxCustomEditListBox() = default;

// --- Items and selection ---------------------------------------------------

void TZyxCustomEditListBox::SetItemIndex(int Index)
{
    // A negative index, or one past the end, gives an invalid model index, which leaves the list
    // without a current item (ItemIndex -1).
    const QModelIndex Target = Index >= 0 ? model()->index(Index, 0) : QModelIndex();
    if (MultiSelect())
        selectionModel()->setCurrentIndex(Target, QItemSelectionModel::NoUpdate);
    else
        selectionModel()->setCurrentIndex(Target, QItemSelectionModel::ClearAndSelect);
}

bool TZyxCustomEditListBox::Selected(int Index) const
{
    FItems.Strings(Index); // the index check
    return selectionModel()->isRowSelected(Index, QModelIndex());
}

void TZyxCustomEditListBox::SetSelected(int Index, bool Value)
{
    FItems.Strings(Index);
    // Changes the selection alone; the current item, and with it ItemIndex, stays where it was.
    selectionModel()->select(model()->index(Index, 0),
                             Value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

int TZyxCustomEditListBox::SelCount() const
{
    // The selection is kept as ranges of rows: rows 2 to 4 and row 7 make two ranges, which count
    // 3 + 1 = 4.
    int Count = 0;
    for (const QItemSelectionRange& Range : selectionModel()->selection())
        Count += Range.height();
    return Count;
}

int TZyxCustomEditListBox::TopIndex() const
{
    // An item partly scrolled off the upper edge still counts as the top one; an empty list gives
    // -1.
    return indexAt(QPoint(0, 0)).row();
}

void TZyxCustomEditListBox::SetTopIndex(int Index)
{
    // An index outside the list yields no item and is ignored. Near the end of the list the scroll
    // range may stop the item short of the top.
    if (QListWidgetItem* Top = item(Index))
        scrollToItem(Top, PositionAtTop);
}

void TZyxCustomEditListBox::SetMultiSelect(bool Value)
{
    setSelectionMode(Value ? ExtendedSelection : SingleSelection);
}

// --- Look --------------------------------------------------------------------

void TZyxCustomEditListBox::SetItemHeight(int Value)
{
    if (Value == FItemHeight)
        return;
    FItemHeight = Value;
    // The heights come from the delegate's sizeHint, which is asked again when this layout runs,
    // not at once.
    scheduleDelayedItemsLayout();
}

void TZyxCustomEditListBox::SetShowFocusedRect(bool Value)
{
    if (Value == FShowFocusedRect)
        return;
    FShowFocusedRect = Value;
    Invalidate();
}

void TZyxCustomEditListBox::Invalidate()
{
    viewport()->update();
}

void TZyxCustomEditListBox::DrawFocusRect(QPainter& Canvas, const QRect& Rect)
{
    if (Rect.isEmpty())
        return;
    // Every other pixel of the outline, in a checkerboard anchored at the
    // origin, XOR white: a second call gives back the pixels exactly.
    Canvas.save();
    Canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor White(Qt::white);
    auto Invert = [&](int X, int Y) {
        if (((X + Y) & 1) == 0)
            Canvas.fillRect(X, Y, 1, 1, White);
    };
    // Each pixel must be inverted once, as a second XOR would undo the first. The rows therefore
    // own the corners, and the columns below skip them. A 4 by 3 rectangle at (0,0) inverts (0,0),
    // (2,0), (0,2), (2,2) and (3,1).
    for (int X = Rect.left(); X <= Rect.right(); ++X) {
        Invert(X, Rect.top());
        if (Rect.bottom() != Rect.top())
            Invert(X, Rect.bottom());
    }
    for (int Y = Rect.top() + 1; Y < Rect.bottom(); ++Y) {
        Invert(Rect.left(), Y);
        if (Rect.right() != Rect.left())
            Invert(Rect.right(), Y);
    }
    Canvas.restore();
}

int TZyxCustomEditListBox::TextHeight() const
{
    // Measured on first use and kept until changeEvent resets it to -1 for a new font.
    if (FTextHeight < 0)
        FTextHeight = QFontMetrics(font()).height();
    return FTextHeight;
}

void TZyxCustomEditListBox::MeasureItem(int Index, int& Height)
{
    // The extra 4 are the 2 pixels that the edit rectangle loses at top and bottom. With
    // FItemHeight 16 and a text 15 high, the item becomes 19 high and leaves 15 for the editor. A
    // handler may then replace the height freely.
    Height = std::max(FItemHeight, TextHeight() + 4);
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

void TZyxCustomEditListBox::DrawItem(QPainter& Canvas, int Index, const QRect& Rect, TOwnerDrawState State)
{
    // Refreshed at each drawing of the current item, before any handler can return early, so the
    // rectangle follows the item when the list scrolls.
    if (Index == ItemIndex())
        FEditRect = Rect.adjusted(2, 2, -2, -2);
    if (OnDrawItem) {
        OnDrawItem(this, Canvas, Index, Rect, State);
        return;
    }
    Canvas.setBackgroundMode(Qt::TransparentMode);
    // This tests EditIndex, not FEditing: while OnEndEditItem runs, FEditing is already false but
    // the editor is still shown and needs its frame.
    if (Index == EditIndex()) {
        // Only a black frame, two pixels wide, around the editor.
        const QColor Black(Qt::black);
        Canvas.fillRect(Rect.left(), Rect.top(), Rect.width(), 2, Black);
        // QRect::bottom() is the last row inside the rectangle: with top 10 and height 20 it is
        // 29, so the fill starts at 28 and covers rows 28 and 29. right() works alike.
        Canvas.fillRect(Rect.left(), Rect.bottom() - 1, Rect.width(), 2, Black);
        Canvas.fillRect(Rect.left(), Rect.top(), 2, Rect.height(), Black);
        Canvas.fillRect(Rect.right() - 1, Rect.top(), 2, Rect.height(), Black);
    } else {
        int Back = TZyxCustomEditListBoxColors::ciNormal;
        int Text = TZyxCustomEditListBoxColors::ciTextNormal;
        // An open edit takes precedence over the selection, so a selected item beside the edited
        // one is drawn in the inactive colours too.
        if (FEditing) {
            Back = TZyxCustomEditListBoxColors::ciInnactive;
            Text = TZyxCustomEditListBoxColors::ciTextInnactive;
        } else if (State & odSelected) {
            Back = TZyxCustomEditListBoxColors::ciSelected;
            Text = TZyxCustomEditListBoxColors::ciTextSelected;
        }
        Canvas.fillRect(Rect, ColorToQColor(FColors->GetColor(Back)));
        const QString S = FItems.Strings(Index);
        if (!S.isEmpty()) {
            // From the left edge of the viewport, centred on the item.
            const int Top = Rect.top() + Rect.height() / 2 - TextHeight() / 2;
            Canvas.setFont(font());
            Canvas.setPen(ColorToQColor(FColors->GetColor(Text)));
            // drawText takes the baseline, hence the added ascent. For an item at 40, 20 high,
            // with a text height of 15, Top is 40 + 10 - 7 = 43.
            Canvas.drawText(QPoint(5, Top + QFontMetrics(font()).ascent()), S);
        }
    }
    // Cancels the inversion that follows every item (see ShowFocusedRect).
    if (!FShowFocusedRect && (State & odFocused))
        DrawFocusRect(Canvas, Rect);
}

void TZyxCustomEditListBox::PaintBackground(QPainter& Canvas)
{
    const int Index =
        FEditing ? TZyxCustomEditListBoxColors::ciInnactive : TZyxCustomEditListBoxColors::ciNormal;
    // Within a paint event Qt clips the painter to the invalidated region, so pixels outside it
    // are kept although the whole viewport is given.
    Canvas.fillRect(viewport()->rect(), ColorToQColor(FColors->GetColor(Index)));
}

void TZyxCustomEditListBox::paintEvent(QPaintEvent* Event)
{
    if (FPaintLock > 0) {
        FHeldBack += Event->region();
        return;
    }
    {
        // The block ends this painter before the base class opens its own, since a widget can have
        // only one active painter at a time.
        QPainter Canvas(viewport());
        PaintBackground(Canvas);
    }
    QListWidget::paintEvent(Event);
}

void TZyxCustomEditListBox::UnlockPaint(bool Repaint)
{
    if (FPaintLock == 0)
        return;
    if (--FPaintLock > 0)
        return;
    // The counter is already 0 here, so the paint requested now is not held back again. A full
    // repaint covers the held region as well.
    if (Repaint)
        Invalidate();
    else if (!FHeldBack.isEmpty())
        viewport()->update(FHeldBack);
    FHeldBack = QRegion();
}

void TZyxCustomEditListBox::changeEvent(QEvent* Event)
{
    if (Event->type() == QEvent::FontChange) {
        // The cached height has to go before the items are laid out again, or MeasureItem would
        // still use the old font.
        FTextHeight = -1;
        scheduleDelayedItemsLayout();
    }
    QListWidget::changeEvent(Event);
}

// --- Events of the platform --------------------------------------------------

template <class F> void TZyxCustomEditListBox::AsUserInput(F&& Handle)
{
    // Qt's item view reports every selection change alike; only those made
    // inside its own mouse and key handling count as the user's.
    ++FUserInput;
    // The depth must come back down on an exception too; otherwise later changes from code would
    // count as the user's.
    try {
        Handle();
    } catch (...) {
        --FUserInput;
        throw;
    }
    // Only the outermost call reports. Depth and flag are cleared before Click, so a SetItemIndex
    // made by a handler or by ChangeItem raises no second Click.
    if (--FUserInput == 0 && FUserChangedSelection) {
        FUserChangedSelection = false;
        Click();
    }
}

void TZyxCustomEditListBox::Click()
{
    if (OnClick)
        OnClick(this);
    // Read after OnClick, which may itself have moved the current item. A click that changes just
    // the selection ends here without ChangeItem.
    if (ItemIndex() != FLastIndex)
        ChangeItem();
}

void TZyxCustomEditListBox::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
    // OnDblClick may have opened an edit already; starting again would drop its text.
    if (!FEditing && ItemIndex() >= 0 && FAutoOptions.Contains(aoEditOnDblClick))
        BeginEditItem();
}

void TZyxCustomEditListBox::Resize()
{
    // Placing the editor can bring up a scroll bar and resize the viewport while FEditing is
    // already true; FPlacingEditor keeps that from ending the edit.
    if (FEditing && !FPlacingEditor)
        EndEditItem(false);
    if (OnResize)
        OnResize(this);
}

void TZyxCustomEditListBox::ScrollBarAction()
{
    // A wheel turn scrolls through the bar too; wheelEvent has handled it.
    if (FEditing && FInWheel == 0)
        EndEditItem(false);
}

void TZyxCustomEditListBox::mousePressEvent(QMouseEvent* Event)
{
    // Only the left button selects; the right one is left to the pop-up menu.
    if (Event->button() != Qt::LeftButton) {
        // Calling the scroll area directly skips the item view's handling, so the current item and
        // the selection stay as they are.
        QAbstractScrollArea::mousePressEvent(Event);
        return;
    }
    if (FEditing && !FEditRect.contains(Event->position().toPoint()))
        EndEditItem(false);
    // Must be taken before Qt moves the current item. With item 2 current, a press on item 5 makes
    // ChangeItem report 2 to 5, and a refusal goes back to 2.
    FLastIndex = ItemIndex();
    AsUserInput([&] { QListWidget::mousePressEvent(Event); });
}

void TZyxCustomEditListBox::mouseMoveEvent(QMouseEvent* Event)
{
    // A move event has no button of its own, so the held buttons are tested. Moves without a
    // button still reach the list, while a drag with the right button alone does not.
    if (Event->buttons() != Qt::NoButton && !(Event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(Event);
        return;
    }
    AsUserInput([&] { QListWidget::mouseMoveEvent(Event); });
}

void TZyxCustomEditListBox::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(Event);
        return;
    }
    // In extended selection Qt may settle the selection only at the release, so this counts as
    // user input as well.
    AsUserInput([&] { QListWidget::mouseReleaseEvent(Event); });
}

void TZyxCustomEditListBox::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(Event);
        return;
    }
    AsUserInput([&] { QListWidget::mouseDoubleClickEvent(Event); });
    // Called after the block, so a pending Click and ChangeItem come first and an edit opens on
    // the item that was finally accepted.
    DblClick();
}

namespace {

// The keys that the list handles itself whether or not their option is set.
bool IsOwnKey(int Key, Qt::KeyboardModifiers Shift)
{
    // Plus and minus on the main keys are ordinary characters and go to the incremental search.
    const bool Keypad = Shift & Qt::KeypadModifier;
    return Key == Qt::Key_Insert || Key == Qt::Key_Delete || Key == Qt::Key_F2 ||
           (Keypad && (Key == Qt::Key_Plus || Key == Qt::Key_Minus));
}

} // namespace

void TZyxCustomEditListBox::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // OnKeyDown does not see the list's own keys, even when the option for them is off.
    if (!IsOwnKey(Key, Shift)) {
        if (OnKeyDown)
            OnKeyDown(this, Key, Shift);
        return;
    }
    switch (Key) {
    case Qt::Key_Insert:
    case Qt::Key_Plus:
        if (FAutoOptions.Contains(aoInsert))
            InsertItem(QString());
        break;
    case Qt::Key_Delete:
    case Qt::Key_Minus:
        // Without a current item this passes -1, which DeleteItem ignores.
        if (FAutoOptions.Contains(aoDelete))
            DeleteItem(ItemIndex());
        break;
    default: // F2
        if (FAutoOptions.Contains(aoEdit))
            BeginEditItem();
        break;
    }
}

void TZyxCustomEditListBox::KeyPress(QChar& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TZyxCustomEditListBox::keyPressEvent(QKeyEvent* Event)
{
    // A copy that OnKeyDown may replace or set to 0. Own is settled first, from the key really
    // pressed.
    int Key = Event->key();
    const bool Own = IsOwnKey(Key, Event->modifiers());
    bool Handled = Own;
    KeyDown(Key, Event->modifiers());
    // Navigation without the typed text: the character is handled below,
    // after OnKeyPress has seen it. Enter moves nothing in a list box.
    if (!Own && Key != 0 && Key != Qt::Key_Return && Key != Qt::Key_Enter) {
        QKeyEvent Navigation(Event->type(), Key, Event->modifiers(), QString(), Event->isAutoRepeat(),
                             quint16(Event->count()));
        AsUserInput([&] { QListWidget::keyPressEvent(&Navigation); });
        Handled = Handled || Navigation.isAccepted();
    }
    const QString Text = Event->text();
    if (!Text.isEmpty() && Text[0] != QChar(0x7F)) { // Delete types nothing in a list box
        QChar Character = Text[0];
        KeyPress(Character);
        // An assigned OnKeyPress makes the character count as handled. Without it, Enter stays
        // unaccepted and Qt offers it to the parent widget, such as a dialog with a default
        // button.
        Handled = Handled || bool(OnKeyPress);
        // A Key that the handler set to 0 is not printable, which is what stops the search.
        if (Character.isPrint()) {
            AsUserInput([&] { keyboardSearch(QString(Character)); });
            Handled = true;
        }
    }
    Event->setAccepted(Handled);
}

void TZyxCustomEditListBox::wheelEvent(QWheelEvent* Event)
{
    // If OnEndEditItem refuses, the edit stays open and the list scrolls all the same; FInWheel
    // then keeps ScrollBarAction from asking again during this turn.
    if (FEditing)
        EndEditItem(false);
    ++FInWheel;
    try {
        QListWidget::wheelEvent(Event);
    } catch (...) {
        --FInWheel;
        throw;
    }
    --FInWheel;
    Invalidate();
}

void TZyxCustomEditListBox::resizeEvent(QResizeEvent* Event)
{
    QListWidget::resizeEvent(Event);
    Resize();
}

void TZyxCustomEditListBox::contextMenuEvent(QContextMenuEvent* Event)
{
    if (!FPopupMenu) {
        QListWidget::contextMenuEvent(Event);
        return;
    }
    // popup returns at once, without waiting for a choice; accepting the event keeps it from going
    // on to the parent widget.
    FPopupMenu->popup(Event->globalPos());
    Event->accept();
}
