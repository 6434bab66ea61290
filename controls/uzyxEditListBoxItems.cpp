// The list's items and colours.
#include "controls/uzyxEditListBox.h"

#include <QString>
#include <QVariant>

#include <stdexcept>

namespace {

// An item that carries the object pointer beside its text.
class TObjectItem : public QListWidgetItem {
public:
    // The type tag marks the items made here, so AsObjectItem can recognise them through type()
    // before it casts.
    static constexpr int ItemType = QListWidgetItem::UserType + 1;
    TObjectItem(const QString& Text, void* Object) : QListWidgetItem(Text, nullptr, ItemType), FObject(Object)
    {
    }
    void* FObject;
};

// Answers null for an item of another type, such as one added through QListWidget directly;
// callers then fall back to Qt::UserRole.
TObjectItem* AsObjectItem(QListWidgetItem* Item)
{
    return Item->type() == TObjectItem::ItemType ? static_cast<TObjectItem*>(Item) : nullptr;
}

[[noreturn]] void IndexError(int Index)
{
    throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(Index).toStdString());
}

} // namespace

QColor ColorToQColor(TColor Color)
{
    // Red sits in the lowest byte and blue in the third: 0xC6943A becomes red 0x3A, green 0x94,
    // blue 0xC6. Higher bits are dropped.
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

// ---------------------------------------------------------------------------

TZyxCustomEditListBoxColors::TZyxCustomEditListBoxColors(TZyxCustomEditListBox* Owner)
    : FValues{0xFFFFFF, 0xC6943A, 0xDBDBDB, 0x000000, 0xFFFFFF, 0x57504A}, FOwner(Owner)
{
}

void TZyxCustomEditListBoxColors::SetColor(int Index, TColor Value)
{
    // An index outside the array raises std::out_of_range from at(); setting the same colour again
    // asks for no paint.
    if (FValues.at(Index) == Value)
        return;
    FValues.at(Index) = Value;
    Changed();
}

void TZyxCustomEditListBoxColors::Changed()
{
    // Only asks for a paint: a list that is not shown yet just keeps the value.
    if (FOwner)
        FOwner->Invalidate();
}

// ---------------------------------------------------------------------------

QListWidgetItem* TZyxEditListBoxItems::Item(int Index) const
{
    // QListWidget answers null past the end, so this one test catches both ends and callers never
    // get a null item.
    QListWidgetItem* Result = Index >= 0 ? FList->item(Index) : nullptr;
    if (!Result)
        IndexError(Index);
    return Result;
}

QString TZyxEditListBoxItems::Strings(int Index) const
{
    return Item(Index)->text();
}

void TZyxEditListBoxItems::SetStrings(int Index, const QString& S)
{
    Item(Index)->setText(S);
}

void* TZyxEditListBoxItems::Objects(int Index) const
{
    QListWidgetItem* Plain = Item(Index);
    if (TObjectItem* Own = AsObjectItem(Plain))
        return Own->FObject;
    return Plain->data(Qt::UserRole).value<void*>(); // added through QListWidget itself
}

void TZyxEditListBoxItems::SetObjects(int Index, void* Object)
{
    QListWidgetItem* Plain = Item(Index);
    if (TObjectItem* Own = AsObjectItem(Plain))
        Own->FObject = Object;
    else
        Plain->setData(Qt::UserRole, QVariant::fromValue(Object));
}

int TZyxEditListBoxItems::AddObject(const QString& S, void* Object)
{
    // The list widget owns the item from here on. The object pointer is only stored: removing the
    // item does not free the object.
    FList->addItem(new TObjectItem(S, Object));
    return FList->count() - 1;
}

void TZyxEditListBoxItems::InsertObject(int Index, const QString& S, void* Object)
{
    // An index equal to the count is valid and appends.
    if (Index < 0 || Index > FList->count())
        IndexError(Index);
    FList->insertItem(Index, new TObjectItem(S, Object));
}

void TZyxEditListBoxItems::Delete(int Index)
{
    // Called only for its range check: takeItem would answer null for a bad index and the delete
    // would pass silently.
    Item(Index);
    delete FList->takeItem(Index);
}

void TZyxEditListBoxItems::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    Item(CurIndex);
    // Both indexes are checked before anything is taken out, so a bad one leaves the list whole
    // and no item without an owner.
    Item(NewIndex);
    QListWidgetItem* Moving = FList->takeItem(CurIndex);
    // NewIndex is the final position, counted after the removal: Move(0, 2) on A, B, C takes out A
    // and inserts it at 2 of the remaining two, giving B, C, A.
    FList->insertItem(NewIndex, Moving);
}

void TZyxEditListBoxItems::Clear()
{
    FList->clear();
}

int TZyxEditListBoxItems::IndexOf(const QString& S) const
{
    for (int I = 0; I < FList->count(); ++I)
        if (FList->item(I)->text() == S)
            return I;
    return -1;
}

int TZyxEditListBoxItems::IndexOfObject(const void* Object) const
{
    for (int I = 0; I < FList->count(); ++I)
        if (Objects(I) == Object)
            return I;
    return -1;
}

void TZyxEditListBoxItems::BeginUpdate()
{
    // Calls nest: only the outermost pair switches painting off and on. An EndUpdate without a
    // matching BeginUpdate is ignored.
    if (FUpdateCount++ == 0)
        FList->setUpdatesEnabled(false);
}

void TZyxEditListBoxItems::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        FList->setUpdatesEnabled(true); // repaints the whole list
}
