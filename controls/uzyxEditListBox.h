// An owner-drawn list whose item texts can be edited in place.
//
// TZyxEditListBox paints its items itself in six colours, can react by itself
// to Insert, Delete, F2, numeric-pad plus and minus and to a double click
// (AutoOptions), can be made read-only, holds paints back during bulk changes
// (LockPaint / UnlockPaint) and reports the begin and end of an edit and every
// change of the current item through events of its own. Each item carries a
// text and an untyped object pointer that the list never interprets.
//
// The control knows nothing of the program around it; it is a QListWidget, so
// the whole Qt item-view interface stays available beside the one below.
#pragma once

#include <QFlags>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QRegion>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class QMenu;
class TZyxCustomEditListBox;
class TZyxEditListBoxInplaceEditor;
class TZyxEditListBoxDelegate;

// A colour as one 32-bit value: red in the low byte, green in the second and
// blue in the third (0x00BBGGRR).
using TColor = quint32;

QColor ColorToQColor(TColor Color);

// ---------------------------------------------------------------------------
// Options of the control's own key and mouse handling. Stored as a one-byte
// mask in which bit n stands for the option of value n.
enum TZyxAutoOption : quint8 { aoDelete = 0, aoEdit = 1, aoEditOnDblClick = 2, aoInsert = 3 };

class TZyxAutoOptions {
public:
    constexpr TZyxAutoOptions() = default;
    constexpr TZyxAutoOptions(std::initializer_list<TZyxAutoOption> Options)
    {
        for (TZyxAutoOption Option : Options)
            FBits |= quint8(1u << Option);
    }
    static constexpr TZyxAutoOptions FromByte(quint8 Bits)
    {
        TZyxAutoOptions Result;
        Result.FBits = Bits;
        return Result;
    }

    constexpr bool Contains(TZyxAutoOption Option) const { return FBits & (1u << Option); }
    constexpr quint8 ToByte() const { return FBits; }
    constexpr bool operator==(const TZyxAutoOptions&) const = default;

private:
    quint8 FBits = 0;
};

// ---------------------------------------------------------------------------
// The state of an item handed to the drawing: odSelected when the item is
// selected, odFocused when it is the current item of the list that has the
// keyboard focus.
enum TOwnerDrawStateFlag { odSelected = 0x1, odFocused = 0x2 };
Q_DECLARE_FLAGS(TOwnerDrawState, TOwnerDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOwnerDrawState)

// ---------------------------------------------------------------------------
// Events. Each is empty while unassigned; the reference parameters are in-out.

using TNotifyEvent = std::function<void(TZyxCustomEditListBox* Sender)>;
// Key is a Qt key code; setting it to 0 stops the list's own navigation.
using TKeyEvent = std::function<void(TZyxCustomEditListBox* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
// Every character typed while the list has the focus, Enter ('\r') among them;
// setting Key to 0 stops the list's incremental search.
using TKeyPressEvent = std::function<void(TZyxCustomEditListBox* Sender, QChar& Key)>;
// Draws one item on Canvas; Rect is the item's rectangle in the coordinates of
// the list's viewport. With a handler the list draws nothing of the item.
using TDrawItemEvent = std::function<void(TZyxCustomEditListBox* Sender, QPainter& Canvas, int Index,
                                          const QRect& Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TZyxCustomEditListBox* Sender, int Index, int& Height)>;

// A change of the current item by the user; CanChange False puts it back.
using TOnChangeItem =
    std::function<void(TZyxCustomEditListBox* Sender, int LastIndex, int NewIndex, bool& CanChange)>;
// An edit is about to start; CanEdit False refuses it, SelStart and SelLength
// choose the editor's selection (0 and the whole text on entry).
using TOnBeginEditItem = std::function<void(TZyxCustomEditListBox* Sender, int Index, bool& CanEdit,
                                            int& SelStart, int& SelLength)>;
// The user ends an edit with a changed text; the NewText left is stored,
// EndEdit False keeps the edit open.
using TOnEndEditItem = std::function<void(TZyxCustomEditListBox* Sender, int Index, QString& NewText,
                                          const QString& OriginalText, bool& EndEdit)>;

// ---------------------------------------------------------------------------
// The six colours of the list, by index. A change repaints the list.
class TZyxCustomEditListBoxColors {
public:
    enum : int { ciNormal, ciSelected, ciInnactive, ciTextNormal, ciTextSelected, ciTextInnactive };

    explicit TZyxCustomEditListBoxColors(TZyxCustomEditListBox* Owner);

    // Index 0 to 5; another index throws std::out_of_range.
    TColor GetColor(int Index) const { return FValues.at(Index); }
    void SetColor(int Index, TColor Value);

    // Background of unselected items and of the empty area.
    TColor Normal() const { return GetColor(ciNormal); }
    void SetNormal(TColor Value) { SetColor(ciNormal, Value); }
    // Background of selected items.
    TColor Selected() const { return GetColor(ciSelected); }
    void SetSelected(TColor Value) { SetColor(ciSelected, Value); }
    // While an item is edited: background of every other item and the empty area.
    TColor Innactive() const { return GetColor(ciInnactive); }
    void SetInnactive(TColor Value) { SetColor(ciInnactive, Value); }
    TColor TextNormal() const { return GetColor(ciTextNormal); }
    void SetTextNormal(TColor Value) { SetColor(ciTextNormal, Value); }
    TColor TextSelected() const { return GetColor(ciTextSelected); }
    void SetTextSelected(TColor Value) { SetColor(ciTextSelected, Value); }
    TColor TextInnactive() const { return GetColor(ciTextInnactive); }
    void SetTextInnactive(TColor Value) { SetColor(ciTextInnactive, Value); }

private:
    void Changed();

    std::array<TColor, 6> FValues;
    TZyxCustomEditListBox* FOwner;
};

// ---------------------------------------------------------------------------
// The items of a list: a text and an object pointer each. Changes made here
// are changes from code: they fire no events and end no edit. A bad index
// throws std::out_of_range. BeginUpdate / EndUpdate nest; the list repaints
// once when the last bracket closes.
class TZyxEditListBoxItems {
public:
    explicit TZyxEditListBoxItems(QListWidget* List) : FList(List) {}

    int Count() const { return FList->count(); }
    QString Strings(int Index) const;
    void SetStrings(int Index, const QString& S);
    void* Objects(int Index) const;
    void SetObjects(int Index, void* Object);

    int Add(const QString& S) { return AddObject(S, nullptr); }
    int AddObject(const QString& S, void* Object);
    void Insert(int Index, const QString& S) { InsertObject(Index, S, nullptr); }
    void InsertObject(int Index, const QString& S, void* Object);
    void Delete(int Index);                // the object is not freed
    void Move(int CurIndex, int NewIndex); // text and object move together
    void Clear();
    int IndexOf(const QString& S) const; // exact text, -1 when absent
    int IndexOfObject(const void* Object) const;

    void BeginUpdate();
    void EndUpdate();

private:
    QListWidgetItem* Item(int Index) const;
    QListWidget* FList;
    int FUpdateCount = 0;
};

// ---------------------------------------------------------------------------
class TZyxCustomEditListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TZyxCustomEditListBox(QWidget* Parent = nullptr);
    ~TZyxCustomEditListBox() override;

    // --- Items and selection -------------------------------------------------
    // ItemIndex is the current item: the caret item when MultiSelect is on,
    // else the selected item; -1 when there is none. Setting it from code
    // leaves a multi-selection alone and fires no OnClick / OnChangeItem.
    TZyxEditListBoxItems& Items() { return FItems; }
    const TZyxEditListBoxItems& Items() const { return FItems; }
    void Clear() { FItems.Clear(); }
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int Index);
    bool Selected(int Index) const;
    void SetSelected(int Index, bool Value);
    int SelCount() const;
    // The first visible item; setting it scrolls.
    int TopIndex() const;
    void SetTopIndex(int Index);
    // On: extended multi-selection (Shift and Ctrl with click and keys).
    bool MultiSelect() const { return selectionMode() == ExtendedSelection; }
    void SetMultiSelect(bool Value);

    // --- Look ----------------------------------------------------------------
    // Items are the larger of ItemHeight and the font's text height + 4 high.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    TZyxCustomEditListBoxColors& Colors() { return *FColors; }
    const TZyxCustomEditListBoxColors& Colors() const { return *FColors; }
    // False (the default): no focus rectangle on the current item. A drawing
    // handler that wants the same rule calls DrawFocusRect on the focused item
    // while this is False: the list itself inverts it after every handler.
    bool ShowFocusedRect() const { return FShowFocusedRect; }
    void SetShowFocusedRect(bool Value);
    // Inverts the dotted focus outline of Rect; inverting twice restores it.
    static void DrawFocusRect(QPainter& Canvas, const QRect& Rect);
    void Invalidate();

    // --- Behaviour -----------------------------------------------------------
    TZyxAutoOptions AutoOptions() const { return FAutoOptions; }
    void SetAutoOptions(TZyxAutoOptions Value) { FAutoOptions = Value; }
    // No editing, inserting or deleting through the list's own operations.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    // Shown at a right click on the list (not owned).
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Menu) { FPopupMenu = Menu; }

    // --- Paint lock ----------------------------------------------------------
    // Paints are held back while the counter is above 0. The UnlockPaint that
    // brings it to 0 repaints the whole list when Repaint is True, and in any
    // case paints what was invalidated meanwhile. UnlockPaint at 0 does nothing.
    void LockPaint() { ++FPaintLock; }
    void UnlockPaint(bool Repaint);

    // --- In-place editing ------------------------------------------------------
    // Opens the editor over the current item (fires OnBeginEditItem); a call
    // during an edit starts it over and drops the typed text. The editor takes
    // the current item and its text as the handler leaves them. Does nothing
    // on a list that has no window yet (one that was never shown).
    void BeginEditItem();
    // Ends the open edit: Cancel drops the typed text; otherwise a changed text
    // goes through OnEndEditItem, which may refuse, and is stored into the
    // item under the editor (EditIndex), wherever the current item has gone.
    void EndEditItem(bool Cancel);
    // Handles a change of the current item by the user (fires OnChangeItem).
    void ChangeItem();
    // Inserts S after the current item, makes it current and edits it.
    void InsertItem(const QString& S);
    // Deletes the item at Index; a current item passes to its neighbour first.
    void DeleteItem(int Index);

    // The drawing reads these: whether an edit is open, the item under the
    // editor (-1 when none) and where the editor lies (the current item's
    // rectangle shrunk by 2 pixels on every side, viewport coordinates).
    bool Editing() const { return FEditing; }
    int EditIndex() const { return FEditItem.isValid() ? FEditItem.row() : -1; }
    QRect EditRect() const { return FEditRect; }
    TZyxEditListBoxInplaceEditor* Editor() const { return FEditor; }

    // --- Events ----------------------------------------------------------------
    TOnChangeItem OnChangeItem;
    TOnBeginEditItem OnBeginEditItem;
    TOnEndEditItem OnEndEditItem;
    // OnClick: after every change of the selection or the current item by the
    // user (mouse or keyboard), before OnChangeItem.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

protected:
    virtual void Click();
    virtual void DblClick();
    virtual void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    virtual void KeyPress(QChar& Key);
    virtual void Resize();
    virtual void MeasureItem(int Index, int& Height);
    virtual void DrawItem(QPainter& Canvas, int Index, const QRect& Rect, TOwnerDrawState State);
    void PaintBackground(QPainter& Canvas);

    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    friend class TZyxEditListBoxDelegate;
    friend class TZyxEditListBoxInplaceEditor;

    void EditorMoveItem(int Delta);
    void ScrollBarAction();
    template <class F> void AsUserInput(F&& Handle);
    int TextHeight() const;
    void UpdateEditRect();

    bool FShowFocusedRect = false;
    bool FReadOnly = false;
    std::unique_ptr<TZyxCustomEditListBoxColors> FColors;
    TZyxAutoOptions FAutoOptions{aoEdit, aoEditOnDblClick};
    QPersistentModelIndex FEditItem; // follows the item through changes from code
    int FLastIndex = -1;
    TZyxEditListBoxInplaceEditor* FEditor = nullptr;
    bool FEditing = false;
    bool FPlacingEditor = false; // BeginEditItem lays the editor over the item
    QRect FEditRect;
    int FPaintLock = 0;

    TZyxEditListBoxItems FItems;
    TZyxEditListBoxDelegate* FDelegate = nullptr;
    QMenu* FPopupMenu = nullptr;
    int FItemHeight = 16;
    mutable int FTextHeight = -1; // of the current font, -1 until measured
    QRegion FHeldBack;            // invalidated while the paint lock was held
    int FUserInput = 0;           // depth of Qt's own mouse / key handling
    bool FUserChangedSelection = false;
    int FInWheel = 0;
};

// The class that is placed in forms; all behaviour lives in the base.
class TZyxEditListBox : public TZyxCustomEditListBox {
    Q_OBJECT
public:
    using TZyxCustomEditListBox::TZyxCustomEditListBox;
};
