// The archive window's item drawing and sorting. Both read the entries through
// the records the items carry; neither changes the archive, whose own order
// is what a save writes.
#include "windows/ufrmChildWindowFiles.h"

#include "gamefiles/uNames.h"
#include "windows/uScopeGuards.h"

#include <QApplication>
#include <QCollator>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

constexpr int SizeColumnWidth = 100;
constexpr int SizeColumnMinListWidth = 200;
constexpr int PackedMarkerGap = 10;

// One entry with what its place in a sort order is decided by. Names compare
// as AnsiCompareText does: case-folded, by the locale's collation, and only
// equal when equal when folded.
struct TSortItem {
    PQuorArchiveEntry Entry;
    const QString* Text;
    const QString* Folded;
    const QCollatorSortKey* Key;
};

int CompareByName(const TSortItem& A, const TSortItem& B)
{
    // Equal folded names have equal keys, so they end in the second test.
    const int Result = A.Key->compare(*B.Key);
    return Result != 0 ? Result : QString::compare(*A.Folded, *B.Folded);
}

int CompareBySize(const TSortItem& A, const TSortItem& B)
{
    return A.Entry->Size < B.Entry->Size ? -1 : (A.Entry->Size > B.Entry->Size ? 1 : 0);
}

using TSortOrder = bool (*)(const TSortItem& A, const TSortItem& B);

bool ByNameAsc(const TSortItem& A, const TSortItem& B)
{
    return CompareByName(A, B) < 0;
}
bool ByNameDesc(const TSortItem& A, const TSortItem& B)
{
    return CompareByName(A, B) > 0;
}
bool BySizeAsc(const TSortItem& A, const TSortItem& B)
{
    return CompareBySize(A, B) < 0;
}
bool BySizeDesc(const TSortItem& A, const TSortItem& B)
{
    return CompareBySize(A, B) > 0;
}

} // namespace

QString FormatEntrySize(int32_t Size)
{
    QString Text = QString::number(Size);
    // A space before the 3rd, 6th, 9th ... character from the right.
    for (qsizetype Pos = Text.size() - 3; Pos >= 0; Pos -= 3)
        Text.insert(Pos, ' ');
    return Text;
}

void TfrmMDIChildFiles::lbFilesDrawItem(QPainter& Canvas, int Index, const QRect& Rect, TOwnerDrawState State)
{
    if (Index == lbFiles->EditIndex()) {
        // Only a black frame, two pixels wide, around the editor.
        const QColor Black(Qt::black);
        Canvas.fillRect(Rect.left(), Rect.top(), Rect.width(), 2, Black);
        Canvas.fillRect(Rect.left(), Rect.bottom() - 1, Rect.width(), 2, Black);
        Canvas.fillRect(Rect.left(), Rect.top(), 2, Rect.height(), Black);
        Canvas.fillRect(Rect.right() - 1, Rect.top(), 2, Rect.height(), Black);
        return;
    }
    const TZyxCustomEditListBoxColors& Colors = lbFiles->Colors();
    TColor Back = Colors.Normal();
    TColor Text = Colors.TextNormal();
    if (lbFiles->Editing()) {
        Back = Colors.Innactive();
        Text = Colors.TextInnactive();
    } else if (State & odSelected) {
        Back = Colors.Selected();
        Text = Colors.TextSelected();
    }
    const QColor BackColor = ColorToQColor(Back);
    const QColor TextColor = ColorToQColor(Text);
    Canvas.fillRect(Rect, BackColor);
    // Every text covers what lies behind it with the item's background.
    Canvas.setBackgroundMode(Qt::OpaqueMode);
    Canvas.setBackground(BackColor);
    Canvas.setPen(TextColor);

    const QString Name = lbFiles->Items().Strings(Index);
    const QRect Inner = Rect.adjusted(1, 1, -1, -1);
    const QFontMetrics Metrics(Canvas.font());
    // The name sits in a band as high as the text, from the top-left corner.
    QRect NameRect(Inner.left(), Inner.top(), 0, Metrics.height());
    if (!Name.isEmpty()) {
        NameRect.setWidth(Metrics.horizontalAdvance(Name));
        Canvas.drawText(NameRect, Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignLeft, Name);
    }

    if (const auto* Entry = static_cast<PQuorArchiveEntry>(lbFiles->Items().Objects(Index))) {
        if (Entry->PackedSize > 0) {
            const QRect Marker(QPoint(NameRect.left() + NameRect.width() + PackedMarkerGap, NameRect.top()),
                               QPoint(Rect.right() - 1, NameRect.bottom()));
            if (Marker.width() > 0) {
                Canvas.setPen(QColor(Qt::blue));
                Canvas.drawText(Marker, Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignLeft, "packed");
                Canvas.setPen(TextColor);
            }
        }
        if (lbFiles->width() >= SizeColumnMinListWidth) {
            QRect SizeRect = Inner;
            SizeRect.setLeft(Inner.right() + 1 - SizeColumnWidth);
            Canvas.drawText(SizeRect, Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignRight,
                            FormatEntrySize(Entry->Size));
        }
    }
    Canvas.setBackgroundMode(Qt::TransparentMode);

    // Cancels the inversion the list draws over the focused item: no focus
    // outline shows.
    if (!lbFiles->ShowFocusedRect() && (State & odFocused))
        TZyxCustomEditListBox::DrawFocusRect(Canvas, Rect);
}

void TfrmMDIChildFiles::SortFiles(int Kind)
{
    static constexpr TSortOrder Orders[] = {ByNameAsc, ByNameDesc, BySizeAsc, BySizeDesc};
    if (Kind < 0 || Kind > 3)
        return;
    // The list is refilled under an open editor: end the edit first, and
    // sort only when it ended.
    if (lbFiles->Editing())
        lbFiles->EndEditItem(false);
    if (lbFiles->Editing())
        return;

    TWaitCursor Cursor;
    TZyxEditListBoxItems& Items = lbFiles->Items();
    TUpdateBracket Update(Items);
    std::vector<TSortItem> Sorted;
    Sorted.reserve(size_t(Items.Count()));
    for (int I = 0; I < Items.Count(); ++I) {
        const auto Entry = static_cast<PQuorArchiveEntry>(Items.Objects(I));
        const TNameKey& Name = NameKey(Entry);
        Sorted.push_back(TSortItem{Entry, &Name.Text, &Name.Folded, &Name.Key});
    }
    std::stable_sort(Sorted.begin(), Sorted.end(), Orders[Kind]);
    // The items take their new texts and records where they are: the same
    // list as a refill gives, without making every item anew.
    lbFiles->clearSelection();
    for (int I = 0; I < int(Sorted.size()); ++I) {
        const TSortItem& Item = Sorted[size_t(I)];
        if (Items.Objects(I) == Item.Entry)
            continue;
        Items.SetStrings(I, *Item.Text);
        Items.SetObjects(I, Item.Entry);
    }
    lbFiles->SetItemIndex(Sorted.empty() ? -1 : 0);
    lbFiles->SetTopIndex(0);
}

int TfrmMDIChildFiles::AddItem(PQuorArchiveEntry Entry)
{
    return lbFiles->Items().AddObject(NameKey(Entry).Text, Entry);
}

const TfrmMDIChildFiles::TNameKey& TfrmMDIChildFiles::NameKey(PQuorArchiveEntry Entry)
{
    std::string Name = EntryName(*Entry);
    const auto Found = FNameKeys.find(Entry);
    if (Found != FNameKeys.end() && Found->second.Name == Name)
        return Found->second;
    QString Text = NameToText(Name);
    QString Folded = Text.toCaseFolded();
    QCollatorSortKey Key = FCollator.sortKey(Folded);
    TNameKey Made{std::move(Name), std::move(Text), std::move(Folded), std::move(Key)};
    if (Found == FNameKeys.end())
        return FNameKeys.emplace(Entry, std::move(Made)).first->second;
    Found->second = std::move(Made);
    return Found->second;
}
