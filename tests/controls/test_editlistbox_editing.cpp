// Beginning, ending, cancelling and refusing in-place edits, and the list's
// own insert and delete.
#include "EditListBoxFixture.h"

#include <QDialog>
#include <QPushButton>

#include <optional>
#include <stdexcept>

namespace {

// The arguments of one OnEndEditItem call, copied as they came in, so NewText is the typed text
// even when the handler replaces it afterwards.
struct TEndCall {
    int Index;
    QString NewText;
    QString OriginalText;
};

} // namespace

// A list of five items whose handlers record what they are asked. Tests steer the answers through
// Refusals and ReplaceWith and replace a handler outright where they need other behaviour.
class EditingTest : public EditListBoxTest {
protected:
    void SetUp() override
    {
        EditListBoxTest::SetUp();
        Fill({"alpha.txt", "beta.txt", "gamma.txt", "delta.txt", "omega.txt"});
        List->OnEndEditItem = [this](TZyxCustomEditListBox*, int Index, QString& NewText,
                                     const QString& OriginalText, bool& EndEdit) {
            // Must come before the replacement below, or the record would show the handler's text
            // and not the one the list offered.
            EndCalls.push_back({Index, NewText, OriginalText});
            if (ReplaceWith)
                NewText = *ReplaceWith;
            // Refuses as many calls as Refusals says, then agrees. With 1, the first call tests 1
            // <= 0 and refuses, leaving 0; the second tests 0 <= 0 and agrees. Accepted calls go
            // on counting below zero, so a test that wants refusals sets the value afresh.
            EndEdit = Refusals-- <= 0;
        };
        // Only counts; the permission and the selection stay as the list proposed them.
        List->OnBeginEditItem = [this](TZyxCustomEditListBox*, int, bool&, int&, int&) { ++Begins; };
    }

    std::vector<TEndCall> EndCalls;
    // Without a value the typed text is kept. An optional is used so that an empty string could
    // still be a real replacement.
    std::optional<QString> ReplaceWith;
    int Refusals = 0;
    int Begins = 0;
};

TEST_F(EditingTest, F2OpensEditorOverTheItemWithTheWholeTextSelected)
{
    List->SetItemIndex(2);
    Settle();
    Key(Qt::Key_F2);
    ASSERT_TRUE(List->Editing());
    EXPECT_EQ(List->EditIndex(), 2);
    EXPECT_EQ(Begins, 1);
    TZyxEditListBoxInplaceEditor* Editor = List->Editor();
    EXPECT_TRUE(Editor->isVisible());
    EXPECT_TRUE(Editor->hasFocus());
    // The inset of two pixels on each side leaves room for the black frame that the list paints
    // around the edited item.
    EXPECT_EQ(Editor->geometry(), ItemRect(2).adjusted(2, 2, -2, -2));
    EXPECT_EQ(Editor->geometry(), List->EditRect());
    EXPECT_EQ(Editor->text(), "gamma.txt");
    EXPECT_EQ(Editor->selectedText(), "gamma.txt");
    EXPECT_EQ(Editor->font(), List->font());
}

TEST_F(EditingTest, EnterAcceptsAndOnlyAChangedTextIsOffered)
{
    // Asked tells whether OnEndEditItem is expected to be called at all. The comparison with the
    // old text is case-sensitive, and the handler's own replacement is not compared again: putting
    // the original back still ends the edit normally.
    struct TCase {
        const char* Name;
        QString Typed;
        std::optional<QString> Replace;
        bool Asked;
        QString Stored;
    } Cases[] = {
        {"unchanged text closes without asking", "beta.txt", {}, false, "beta.txt"},
        {"a new text is stored", "b.dat", {}, true, "b.dat"},
        {"letter case alone counts as a change", "BETA.TXT", {}, true, "BETA.TXT"},
        {"the handler's text is stored", "b.dat", QString("c.dat"), true, "c.dat"},
        {"the handler may put the original back", "b.dat", QString("beta.txt"), true, "beta.txt"},
    };
    // Only its address matters, as a mark to see that storing a new text leaves the item's object
    // in place.
    int Object = 0;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The case before may have stored another text, so each one starts again from the same
        // text and object.
        List->Items().SetStrings(1, "beta.txt");
        List->Items().SetObjects(1, &Object);
        EndCalls.clear();
        ReplaceWith = Case.Replace;
        EditAndType(1, Case.Typed);
        Key(Qt::Key_Return);
        EXPECT_FALSE(List->Editing());
        EXPECT_FALSE(List->Editor()->isVisible());
        EXPECT_EQ(List->EditIndex(), -1);
        EXPECT_TRUE(List->hasFocus());
        // Asserted, not just expected, because EndCalls[0] is read next and must exist.
        ASSERT_EQ(EndCalls.size(), Case.Asked ? 1u : 0u);
        if (Case.Asked) {
            EXPECT_EQ(EndCalls[0].Index, 1);
            EXPECT_EQ(EndCalls[0].NewText, Case.Typed);
            EXPECT_EQ(EndCalls[0].OriginalText, "beta.txt");
        }
        EXPECT_EQ(Text(1), Case.Stored);
        EXPECT_EQ(List->Items().Objects(1), &Object);
        EXPECT_EQ(List->ItemIndex(), 1);
    }
}

TEST_F(EditingTest, EscPutsTheTextBackAndStoresNothing)
{
    EditAndType(0, "changed");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(List->Editing());
    // The editor is hidden by now but still holds its text, which shows that the original was put
    // back and not merely ignored.
    EXPECT_EQ(List->Editor()->text(), "alpha.txt");
    EXPECT_TRUE(EndCalls.empty());
    EXPECT_EQ(Text(0), "alpha.txt");
}

TEST_F(EditingTest, RefusedEndKeepsTheEditOpenUntilTheHandlerAgrees)
{
    Refusals = 1;
    EditAndType(3, "d.txt");
    // The refused end must change nothing: the item keeps "delta.txt" while the editor stays open
    // with "d.txt", so a second Return can offer the same text again.
    Key(Qt::Key_Return);
    EXPECT_TRUE(List->Editing());
    EXPECT_EQ(List->EditIndex(), 3);
    EXPECT_TRUE(List->Editor()->isVisible());
    EXPECT_EQ(List->Editor()->text(), "d.txt");
    EXPECT_EQ(Text(3), "delta.txt");
    Key(Qt::Key_Return);
    EXPECT_EQ(EndCalls.size(), 2u);
    EXPECT_FALSE(List->Editing());
    EXPECT_EQ(Text(3), "d.txt");
}

TEST_F(EditingTest, BeginHandlerRefusesOrChoosesTheSelection)
{
    List->OnBeginEditItem = [](TZyxCustomEditListBox*, int Index, bool& CanEdit, int&, int& SelLength) {
        CanEdit = Index != 0;
        // The start of the selection is left alone, so a length of 4 selects "name" in "name.ext"
        // and keeps the extension out of reach of the first key typed.
        SelLength = 4;
    };
    List->SetItemIndex(0);
    Settle();
    // Read after Settle, so paints still pending from the move to item 0 are not blamed on the
    // refused start.
    const int Draws = List->Draws;
    List->BeginEditItem();
    EXPECT_FALSE(List->Editing());
    EXPECT_EQ(List->EditIndex(), -1);
    EXPECT_FALSE(List->Editor()->isVisible());
    Settle();
    EXPECT_EQ(List->Draws, Draws) << "a refused start repaints nothing";

    List->Items().SetStrings(1, "name.ext");
    List->SetItemIndex(1);
    List->BeginEditItem();
    ASSERT_TRUE(List->Editing());
    EXPECT_EQ(List->Editor()->selectedText(), "name");
    // Typing replaces only the selected part: "name" becomes "x" and ".ext" stays.
    Type("x");
    EXPECT_EQ(List->Editor()->text(), "x.ext");
}

TEST_F(EditingTest, BeginDuringAnEditStartsOverWithoutAskingTheEnd)
{
    EditAndType(2, "typed");
    List->BeginEditItem();
    // One call came from EditAndType and one from starting over. The typed text is dropped and the
    // item's text loaded again, without a question to the end handler.
    EXPECT_EQ(Begins, 2);
    EXPECT_TRUE(EndCalls.empty());
    EXPECT_EQ(List->Editor()->text(), "gamma.txt");
    // A refused start-over leaves the open edit as it was.
    Type("again");
    // Now the handler says no, and this must happen before the editor is touched, or "again" would
    // be lost.
    List->OnBeginEditItem = [](TZyxCustomEditListBox*, int, bool& CanEdit, int&, int&) { CanEdit = false; };
    List->BeginEditItem();
    EXPECT_TRUE(List->Editing());
    EXPECT_TRUE(List->Editor()->isVisible());
    EXPECT_EQ(List->Editor()->text(), "again");
}

TEST_F(EditingTest, HandlerErrorsLeaveAStateTheUserCanLeave)
{
    List->OnBeginEditItem = [](TZyxCustomEditListBox*, int, bool&, int&, int&) {
        throw std::runtime_error("begin");
    };
    List->SetItemIndex(1);
    // The exception passes through to the caller, so the list may not have marked the edit as open
    // or shown the editor before the handler returned.
    EXPECT_THROW(List->BeginEditItem(), std::runtime_error);
    EXPECT_FALSE(List->Editing());
    EXPECT_FALSE(List->Editor()->isVisible());

    // The throwing handler has to go first, or EditAndType could not open the next edit.
    List->OnBeginEditItem = nullptr;
    bool Throw = true;
    List->OnEndEditItem = [&](TZyxCustomEditListBox*, int, QString&, const QString&, bool&) {
        if (Throw)
            throw std::runtime_error("end");
    };
    EditAndType(1, "b.dat");
    // Called directly and not through a key, since Qt does not support exceptions passing through
    // its event delivery. After the throw the edit is still open with its text, so the user can
    // try again.
    EXPECT_THROW(List->EndEditItem(false), std::runtime_error);
    EXPECT_TRUE(List->Editing());
    EXPECT_TRUE(List->Editor()->isVisible());
    EXPECT_EQ(List->Editor()->text(), "b.dat");
    Throw = false;
    Key(Qt::Key_Return);
    EXPECT_FALSE(List->Editing());
    EXPECT_EQ(Text(1), "b.dat");
}

TEST_F(EditingTest, UpAndDownAcceptAndMoveWhereTheyCan)
{
    int Clicks = 0;
    int Changes = 0;
    List->OnClick = [&](TZyxCustomEditListBox*) { ++Clicks; };
    List->OnChangeItem = [&](TZyxCustomEditListBox*, int, int, bool&) { ++Changes; };
    // At either end of the list the text is still accepted and the edit closed; only the move is
    // dropped.
    struct TCase {
        const char* Name;
        int Start;
        int KeyCode;
        int Current;
    } Cases[] = {
        {"Down in the middle", 2, Qt::Key_Down, 3},
        {"Up in the middle", 2, Qt::Key_Up, 1},
        {"Up in the first item", 0, Qt::Key_Up, 0},
        {"Down in the last item", 4, Qt::Key_Down, 4},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EndCalls.clear();
        // The case's name serves as the new text. It differs from what the item holds, even where
        // two cases edit item 2 in turn, so the end handler is asked every time.
        EditAndType(Case.Start, Case.Name);
        Key(Case.KeyCode);
        EXPECT_FALSE(List->Editing());
        ASSERT_EQ(EndCalls.size(), 1u);
        EXPECT_EQ(Text(Case.Start), Case.Name);
        EXPECT_EQ(List->ItemIndex(), Case.Current);
    }
    EXPECT_EQ(Clicks, 0) << "moves from the editor are changes from code";
    EXPECT_EQ(Changes, 0);

    // The four accepted ends above have taken the counter below zero, so it is set again to refuse
    // one.
    Refusals = 1;
    EditAndType(2, "kept");
    Key(Qt::Key_Down);
    EXPECT_TRUE(List->Editing());
    EXPECT_EQ(List->ItemIndex(), 2) << "a refused end keeps the edited item current";
}

TEST_F(EditingTest, FocusLeavingKeepsTheEditOpen)
{
    EditAndType(1, "b.dat");
    // Losing the focus is not an end: nothing is accepted or cancelled, and the typed text waits
    // in the editor until the user comes back.
    Key(Qt::Key_Tab);
    EXPECT_TRUE(Other->hasFocus());
    EXPECT_TRUE(List->Editing());
    EXPECT_TRUE(List->Editor()->isVisible());
    QTest::mouseClick(List->Editor(), Qt::LeftButton);
    ASSERT_TRUE(List->Editor()->hasFocus());
    EXPECT_EQ(List->Editor()->text(), "b.dat");
    Key(Qt::Key_Return);
    EXPECT_FALSE(List->Editing());
    EXPECT_EQ(Text(1), "b.dat");
}

TEST_F(EditingTest, EndingHandsTheFocusStraightBackToTheList)
{
    // No other widget of the form may see the focus pass by: a line edit
    // there would select its text and report an edit finished.
    struct TFocusSpy : QObject {
        int FocusIns = 0;
        bool eventFilter(QObject*, QEvent* Event) override
        {
            // Counts and returns false, so the widget still receives the event and behaves as it
            // would without the spy.
            FocusIns += Event->type() == QEvent::FocusIn;
            return false;
        }
    } Spy;
    Other->installEventFilter(&Spy);
    // The three ways out: accept, cancel, and accept with a move. Each has to pass the focus to
    // the list before the editor is hidden, since Qt moves the focus on from a widget that is
    // hidden while holding it.
    for (int KeyCode : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Down}) {
        SCOPED_TRACE(KeyCode);
        EditAndType(1, "typed");
        Key(KeyCode);
        EXPECT_FALSE(List->Editing());
        EXPECT_TRUE(List->hasFocus());
        EXPECT_EQ(Spy.FocusIns, 0);
    }
}

TEST_F(EditingTest, EnterAndEscReachTheEditorNotTheDialog)
{
    QDialog Dialog;
    auto* Layout = new QVBoxLayout(&Dialog);
    auto* Box = new TZyxEditListBox(&Dialog);
    auto* Ok = new QPushButton("OK", &Dialog);
    Ok->setDefault(true);
    Layout->addWidget(Box);
    Layout->addWidget(Ok);
    int Accepted = 0;
    int Rejected = 0;
    QObject::connect(&Dialog, &QDialog::accepted, [&] { ++Accepted; });
    QObject::connect(&Dialog, &QDialog::rejected, [&] { ++Rejected; });
    Box->Items().Add("one");
    Dialog.show();
    Dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
    Box->SetItemIndex(0);
    // Escape in a QDialog rejects and hides it, so a key that slipped past the editor would show
    // in the counter and in the visibility check below.
    for (int KeyCode : {Qt::Key_Return, Qt::Key_Escape}) {
        Box->BeginEditItem();
        ASSERT_TRUE(Box->Editor()->hasFocus());
        Key(KeyCode);
        EXPECT_FALSE(Box->Editing());
    }
    EXPECT_EQ(Accepted, 0);
    EXPECT_EQ(Rejected, 0);
    EXPECT_TRUE(Dialog.isVisible());
}

TEST_F(EditingTest, InsertAndDeletePositions)
{
    List->SetReadOnly(false);
    // Insert after the current item; the new item is current and edited.
    List->SetItemIndex(2);
    List->InsertItem("new");
    EXPECT_EQ(Text(3), "new");
    EXPECT_EQ(List->ItemIndex(), 3);
    EXPECT_TRUE(List->Editing());
    EXPECT_EQ(List->EditIndex(), 3);
    // The new item needs its place in the layout before the editor opens, or the editor would
    // cover the wrong row.
    EXPECT_EQ(List->Editor()->geometry(), ItemRect(3).adjusted(2, 2, -2, -2));
    // Cancels the edit, not the insertion, and leaves no open edit for the cases that follow.
    Key(Qt::Key_Escape);

    // The current item stays with its position where it can: deleting item 0 while 2 is current
    // gives 1, and deleting the last item steps back from 2 to 1. Once the list is empty the index
    // is -1.
    struct TCase {
        const char* Name;
        std::vector<std::string> Items;
        int Current;
        int Delete;
        int NewCurrent;
        QString NewFirst;
    } Cases[] = {
        {"current first of three", {"a", "b", "c"}, 0, 0, 0, "b"},
        {"current last of three", {"a", "b", "c"}, 2, 2, 1, "a"},
        {"another than the current", {"a", "b", "c"}, 2, 0, 1, "b"},
        {"the only item", {"a"}, 0, 0, -1, ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        List->Clear();
        Fill(Case.Items);
        List->SetItemIndex(Case.Current);
        List->DeleteItem(Case.Delete);
        EXPECT_EQ(List->count(), int(Case.Items.size()) - 1);
        EXPECT_EQ(List->ItemIndex(), Case.NewCurrent);
        if (List->count() > 0) {
            EXPECT_EQ(Text(0), Case.NewFirst);
        }
    }

    List->Clear();
    // With no current item the index is -1, and inserting after it gives position 0.
    List->InsertItem("first");
    EXPECT_EQ(List->count(), 1);
    EXPECT_EQ(List->ItemIndex(), 0);
    EXPECT_TRUE(List->Editing());
}

TEST_F(EditingTest, DeleteOutsideTheItemsEndsTheEditOnly)
{
    // The nearest indexes outside the valid 0 to 4. The edit in progress is accepted, not
    // cancelled, so its text must be found in item 1 afterwards.
    for (int Index : {-1, 5}) {
        EditAndType(1, "b" + QString::number(Index));
        List->DeleteItem(Index);
        EXPECT_FALSE(List->Editing());
        EXPECT_EQ(List->count(), 5);
        EXPECT_EQ(Text(1), "b" + QString::number(Index));
    }
}

TEST_F(EditingTest, ReadOnlyAndRefusedEndsLeaveItemsAndEditAlone)
{
    EditAndType(1, "open");
    // Set while an edit is open: the three calls below are ignored before they ask the end handler
    // or restart the edit, so Begins stays at 1 and the text stays put.
    List->SetReadOnly(true);
    List->InsertItem("x");
    List->DeleteItem(1);
    List->BeginEditItem();
    EXPECT_EQ(List->count(), 5);
    EXPECT_EQ(Begins, 1);
    EXPECT_TRUE(List->Editing());
    EXPECT_EQ(List->Editor()->text(), "open");
    List->SetReadOnly(false);

    // More than enough for the three calls below. Insert and delete each ask to end the open edit
    // first and do nothing when refused, whether the item to delete is the edited one or another;
    // hence three records.
    Refusals = 100;
    List->InsertItem("x");
    List->DeleteItem(1);
    List->DeleteItem(3);
    EXPECT_EQ(List->count(), 5);
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_TRUE(List->Editing());
    EXPECT_EQ(EndCalls.size(), 3u);
    Refusals = 0;
    Key(Qt::Key_Return);
    EXPECT_EQ(Text(1), "open");
}

TEST(EditListBoxItems, TextsAndObjectsTravelTogether)
{
    TZyxEditListBox List;
    int A = 0, B = 0;
    List.Items().AddObject("a", &A);
    List.Items().Add("plain");
    List.Items().InsertObject(0, "b", &B);
    // Before the move the order is b, a, plain; taking b out and putting it at 2 gives a, plain,
    // b, each with its own object.
    List.Items().Move(0, 2);
    ASSERT_EQ(List.Items().Count(), 3);
    EXPECT_EQ(List.Items().Strings(2), "b");
    EXPECT_EQ(List.Items().Objects(2), &B);
    EXPECT_EQ(List.Items().Objects(1), nullptr);
    EXPECT_EQ(List.Items().IndexOfObject(&A), 0);
    EXPECT_EQ(List.Items().IndexOf("plain"), 1);
    List.addItem("foreign"); // through QListWidget itself
    // An item that did not come in through Items() must take an object like any other.
    List.Items().SetObjects(3, &A);
    EXPECT_EQ(List.Items().Objects(3), &A);
    // There are four items now, so 4 is the first index past the end, and 5 lies even beyond the
    // place where an item could be appended.
    EXPECT_THROW(List.Items().Strings(4), std::out_of_range);
    EXPECT_THROW(List.Items().Delete(-1), std::out_of_range);
    EXPECT_THROW(List.Items().InsertObject(5, "x", nullptr), std::out_of_range);
    EXPECT_THROW(List.Selected(4), std::out_of_range);
}
