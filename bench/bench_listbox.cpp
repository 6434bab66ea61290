// The editable list against a bare QListWidget doing the same work in the
// same run: fill 10,000 items inside an update bracket, paint once, scroll to
// the end, delete 5,000 selected items one by one with paints held back.
// Prints the best of a few rounds for each and the ratio list / bare.
#include "controls/uzyxEditListBox.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Runs the same four steps, fill, paint, scroll and delete, on the editable list and on a plain
// QListWidget, and prints both times with their ratio. Each list kind is a TSubject of three
// functions, and Measure drives either one without knowing which it has. A step's time is the best
// of five rounds, each on a new list, and the steps in a round build on each other: the deletion
// needs the filled list and a selection made just before it.
constexpr int ItemCount = 10000;
constexpr int Rounds = 5;

double Milliseconds(const std::function<void()>& Work)
{
    const auto Start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
}

// What one list kind does for each step; the bare widget's bracket and lock
// are the nearest Qt has: updates switched off.
struct TSubject {
    // The caller owns the list that Make returns. Fill and DeleteSelected must get a list from the
    // same subject, since the editable list's functions cast it back to its own class without a
    // check.
    std::function<QListWidget*()> Make;
    std::function<void(QListWidget*)> Fill;
    std::function<void(QListWidget*)> DeleteSelected;
};

// Supplies a distinct address to attach to each item in both lists. The vector is never resized,
// so these pointers stay valid.
std::vector<int> Dummy(ItemCount);

// Qt puts off item layout and painting until events are handled; both are forced here so that they
// fall inside the measured time.
void PaintNow(QListWidget* List)
{
    List->doItemsLayout();
    List->viewport()->repaint();
}

void SelectEveryOther(QListWidget* List)
{
    // The ranges are collected first and applied in one call, so the selection model changes once
    // instead of 5,000 times.
    QItemSelection Selection;
    for (int I = 0; I < List->count(); I += 2)
        Selection.select(List->model()->index(I, 0), List->model()->index(I, 0));
    List->selectionModel()->select(Selection, QItemSelectionModel::Select);
}

const TSubject EditList{
    [] {
        auto* List = new TZyxEditListBox;
        List->SetMultiSelect(true);
        List->SetAutoOptions({});
        return List;
    },
    [](QListWidget* Widget) {
        auto* List = static_cast<TZyxEditListBox*>(Widget);
        List->Items().BeginUpdate();
        for (int I = 0; I < ItemCount; ++I)
            List->Items().AddObject(QStringLiteral("ENTRY%1.DEF").arg(I), &Dummy[I]);
        List->Items().EndUpdate();
    },
    [](QListWidget* Widget) {
        auto* List = static_cast<TZyxEditListBox*>(Widget);
        List->LockPaint();
        // Goes from the end because a deletion shifts only the items behind it; going forward, the
        // item that moves into the gap would be skipped.
        for (int I = List->Items().Count() - 1; I >= 0; --I)
            if (List->Selected(I))
                List->Items().Delete(I);
        List->UnlockPaint(true);
    },
};

const TSubject BareList{
    [] {
        auto* List = new QListWidget;
        List->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return List;
    },
    [](QListWidget* List) {
        List->setUpdatesEnabled(false);
        for (int I = 0; I < ItemCount; ++I) {
            auto* Item = new QListWidgetItem(QStringLiteral("ENTRY%1.DEF").arg(I));
            Item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(&Dummy[I])));
            List->addItem(Item);
        }
        List->setUpdatesEnabled(true);
    },
    [](QListWidget* List) {
        List->setUpdatesEnabled(false);
        // Backwards for the same reason. takeItem hands the item over to the caller, so it has to
        // be deleted here.
        for (int I = List->count() - 1; I >= 0; --I)
            if (List->item(I)->isSelected())
                delete List->takeItem(I);
        List->setUpdatesEnabled(true);
    },
};

struct TTimes {
    double Fill = 1e300, Paint = 1e300, Scroll = 1e300, Delete = 1e300;
};

TTimes Measure(const TSubject& Subject)
{
    TTimes Best;
    for (int Round = 0; Round < Rounds; ++Round) {
        std::unique_ptr<QListWidget> List(Subject.Make());
        List->resize(400, 600);
        List->show();
        // The events from showing the empty list are handled before the first clock starts.
        QApplication::processEvents();
        Best.Fill = std::min(Best.Fill, Milliseconds([&] { Subject.Fill(List.get()); }));
        Best.Paint = std::min(Best.Paint, Milliseconds([&] { PaintNow(List.get()); }));
        Best.Scroll = std::min(Best.Scroll, Milliseconds([&] {
                                   List->scrollToBottom();
                                   PaintNow(List.get());
                               }));
        // Selecting is left untimed. It takes the even rows, 0 to 9,998, which makes 5,000 items.
        SelectEveryOther(List.get());
        Best.Delete = std::min(Best.Delete, Milliseconds([&] {
                                   Subject.DeleteSelected(List.get());
                                   PaintNow(List.get());
                               }));
        // Confirms that the deletion did its work, with 5,000 of 10,000 items left. A mismatch is
        // reported but the round's times still count.
        if (List->count() != ItemCount / 2)
            std::fprintf(stderr, "wrong count after the deletion: %d\n", List->count());
    }
    return Best;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);

    const TTimes Bare = Measure(BareList);
    const TTimes Ours = Measure(EditList);
    std::printf("%d items, best of %d rounds, milliseconds\n", ItemCount, Rounds);
    std::printf("%-36s %10s %10s %8s\n", "step", "edit list", "QListWidget", "ratio");
    auto Row = [](const char* Name, double Mine, double Base) {
        // A ratio above 1 means the editable list is slower: 12 ms against 10 ms prints 1.20.
        std::printf("%-36s %10.2f %10.2f %8.2f\n", Name, Mine, Base, Mine / Base);
    };
    Row("fill inside an update bracket", Ours.Fill, Bare.Fill);
    Row("lay out and paint once", Ours.Paint, Bare.Paint);
    Row("scroll to the end and paint", Ours.Scroll, Bare.Scroll);
    Row("delete 5,000 selected, paint locked", Ours.Delete, Bare.Delete);
    // Adds the best time of each step, which may come from different rounds, so the sum can be
    // lower than any single round took.
    const double Mine = Ours.Fill + Ours.Paint + Ours.Scroll + Ours.Delete;
    const double Base = Bare.Fill + Bare.Paint + Bare.Scroll + Bare.Delete;
    Row("all steps", Mine, Base);
    return 0;
}
