// Edits begun from code: right after items were added, with a begin handler
// that changes the list, and on a list that has no window yet.
#include "EditListBoxFixture.h"

#include <QScrollBar>

#include <functional>

// Logs each finished edit as the index, a space and the new text, such as "0 typed". Comparing the
// whole log shows how often the end handler ran as well as what it received.
class BeginFromCodeTest : public EditListBoxTest {
protected:
    void SetUp() override
    {
        // The base must go first, as it creates the List that the handler is attached to.
        EditListBoxTest::SetUp();
        List->OnEndEditItem = [this](TZyxCustomEditListBox*, int Index, QString& NewText, const QString&,
                                     bool&) {
            Ends.push_back(std::to_string(Index) + " " + NewText.toStdString());
        };
    }

    std::vector<std::string> Ends;
};

TEST_F(BeginFromCodeTest, EditBegunWhileNewItemsAreStillToBeLaidOutWorksLikeF2)
{
    // Enough items for the scroll bar, added before the list had a chance to
    // lay them out: right before the edit, or by the begin handler.
    const auto AddItems = [this] {
        // Counting starts at 1 because Fill has already added "item 0", so the list ends up with
        // 40 items. Nothing here waits for events, which leaves the layout pending.
        for (int I = 1; I < 40; ++I)
            List->Items().Add(QString("item %1").arg(I));
    };
    // A handler that shows a message box lets the event loop run.
    const auto RunEvents = [] { QCoreApplication::processEvents(); };
    const auto Nothing = [] {};
    // AddBefore and InHandler decide when the items arrive and whether events run inside
    // BeginEditItem; the remaining fields give the closing key and what it should leave behind.
    struct TCase {
        const char* Name;
        bool AddBefore;
        std::function<void()> InHandler;
        int KeyCode;
        QString Stored;
        std::vector<std::string> Ends;
    } Cases[] = {
        {"Enter stores the typed text", true, Nothing, Qt::Key_Return, "typed", {"0 typed"}},
        {"Esc drops it", true, Nothing, Qt::Key_Escape, "item 0", {}},
        {"the begin handler runs the event loop", true, RunEvents, Qt::Key_Return, "typed", {"0 typed"}},
        {"the begin handler adds the items", false, AddItems, Qt::Key_Return, "typed", {"0 typed"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Ends.clear();
        List->Clear();
        Fill({"item 0"});
        List->SetItemIndex(0);
        Settle();
        // One item needs no scroll bar. Its appearance further down therefore proves that the
        // layout really ran while the edit was open.
        ASSERT_FALSE(List->verticalScrollBar()->isVisible());
        // The handler refers to the loop's current Case, so it is set anew in each round before
        // the edit begins.
        List->OnBeginEditItem = [&](TZyxCustomEditListBox*, int, bool&, int&, int&) { Case.InHandler(); };
        if (Case.AddBefore)
            AddItems();
        List->BeginEditItem();
        // Checked before any waiting in the test: the editor has to be up when BeginEditItem
        // returns.
        EXPECT_TRUE(List->Editor()->isVisible());
        EXPECT_TRUE(List->Editing());
        // Runs the pending layout, which brings in the scroll bar and narrows the items under the
        // open editor.
        Settle();
        ASSERT_TRUE(List->verticalScrollBar()->isVisible());
        EXPECT_TRUE(List->Editing()) << "the layout that followed ended the edit";
        EXPECT_TRUE(List->Editor()->isVisible());
        EXPECT_TRUE(List->Editor()->hasFocus());
        // The editor sits 2 pixels inside the item on each side, so an item of 200 by 20 gives 196
        // by 16. ItemRect is asked again after the layout, so an editor left at its old width
        // would fail.
        EXPECT_EQ(List->Editor()->geometry(), ItemRect(0).adjusted(2, 2, -2, -2));
        Type("typed");
        Key(Case.KeyCode);
        EXPECT_FALSE(List->Editing());
        EXPECT_FALSE(List->Editor()->isVisible());
        // "typed" alone, without the old "item 0", shows that the typing replaced the selected
        // text.
        EXPECT_EQ(Text(0), Case.Stored);
        // For Esc the expected log is empty: a dropped edit must not reach the end handler.
        EXPECT_EQ(Ends, Case.Ends);
        EXPECT_TRUE(List->hasFocus());
    }
}

// The begin handler may change the list before the editor opens, so the index and text must be
// taken after it returns, not before.
TEST_F(BeginFromCodeTest, EditorTakesTheCurrentItemAndTextThatTheBeginHandlerLeaves)
{
    Fill({"alpha.txt", "beta.txt", "gamma.txt", "delta.txt"});
    struct TCase {
        const char* Name;
        std::function<void()> Change;
        int Edited;
        QString Shown;
    } Cases[] = {
        {"the handler renames the item", [this] { List->Items().SetStrings(1, "renamed.txt"); }, 1,
         "renamed.txt"},
        {"the handler moves the current item", [this] { List->SetItemIndex(3); }, 3, "delta.txt"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Ends.clear();
        List->OnBeginEditItem = [&](TZyxCustomEditListBox*, int Index, bool&, int&, int& SelLength) {
            // The handler is told the item that was current at the call, even if it then moves to
            // another one.
            EXPECT_EQ(Index, 1);
            Case.Change();
            // 100 exceeds both texts ("renamed.txt" has 11 characters), so the selection has to be
            // limited to the text present after the change.
            SelLength = 100; // the whole text, whatever it has become
        };
        List->SetItemIndex(1);
        Settle();
        List->BeginEditItem();
        ASSERT_TRUE(List->Editing());
        EXPECT_EQ(List->EditIndex(), Case.Edited);
        EXPECT_EQ(List->Editor()->text(), Case.Shown);
        EXPECT_EQ(List->Editor()->selectedText(), Case.Shown);
        Settle();
        EXPECT_EQ(List->Editor()->geometry(), ItemRect(Case.Edited).adjusted(2, 2, -2, -2));
        Type("new");
        Key(Qt::Key_Return);
        EXPECT_EQ(Ends, std::vector<std::string>{std::to_string(Case.Edited) + " new"});
        // The first round leaves "new" in item 1. The second edits item 3, which still reads
        // "delta.txt", so the rounds do not disturb each other.
        EXPECT_EQ(Text(Case.Edited), "new");
    }
    // A handler that leaves no current item leaves nothing to edit.
    List->OnBeginEditItem = [this](TZyxCustomEditListBox*, int, bool&, int&, int&) {
        // With -1 there is no current item, and BeginEditItem has to give up although it was
        // called with a valid one.
        List->SetItemIndex(-1);
    };
    List->SetItemIndex(1);
    List->BeginEditItem();
    EXPECT_FALSE(List->Editing());
    EXPECT_TRUE(List->Editor()->isHidden());
}

TEST(EditListBoxWithoutAWindow, BeginEditItemDoesNothingUntilTheListIsShown)
{
    TZyxEditListBox List;
    List.Items().Add("one");
    List.SetItemIndex(0);
    int Begins = 0;
    List.OnBeginEditItem = [&](TZyxCustomEditListBox*, int, bool&, int&, int&) { ++Begins; };
    List.BeginEditItem();
    // The begin handler must not run either, since no edit can follow.
    EXPECT_EQ(Begins, 0);
    EXPECT_FALSE(List.Editing());
    EXPECT_EQ(List.EditIndex(), -1);
    EXPECT_TRUE(List.Editor()->isHidden());
    // Confirms that neither BeginEditItem nor the checks made Qt create the native window, so the
    // case tested really was a list without one.
    ASSERT_FALSE(List.testAttribute(Qt::WA_WState_Created));

    List.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
    List.BeginEditItem();
    // The count is 1, not 2: the earlier request was dropped rather than kept until the list was
    // shown.
    EXPECT_EQ(Begins, 1);
    EXPECT_TRUE(List.Editing());
    EXPECT_TRUE(List.Editor()->isVisible());
    EXPECT_EQ(List.Editor()->text(), "one");
}
