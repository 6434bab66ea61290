// Edits begun from code: with a begin handler that changes the list, and on
// a list that has no window yet.
#include "EditListBoxFixture.h"

#include <functional>

class BeginFromCodeTest : public EditListBoxTest {
protected:
    void SetUp() override
    {
        EditListBoxTest::SetUp();
        List->OnEndEditItem = [this](TZyxCustomEditListBox*, int Index, QString& NewText, const QString&,
                                     bool&) {
            Ends.push_back(std::to_string(Index) + " " + NewText.toStdString());
        };
    }

    std::vector<std::string> Ends;
};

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
            EXPECT_EQ(Index, 1);
            Case.Change();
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
        EXPECT_EQ(Text(Case.Edited), "new");
    }
    // A handler that leaves no current item leaves nothing to edit.
    List->OnBeginEditItem = [this](TZyxCustomEditListBox*, int, bool&, int&, int&) {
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
    EXPECT_EQ(Begins, 0);
    EXPECT_FALSE(List.Editing());
    EXPECT_EQ(List.EditIndex(), -1);
    EXPECT_TRUE(List.Editor()->isHidden());
    ASSERT_FALSE(List.testAttribute(Qt::WA_WState_Created));

    List.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
    List.BeginEditItem();
    EXPECT_EQ(Begins, 1);
    EXPECT_TRUE(List.Editing());
    EXPECT_TRUE(List.Editor()->isVisible());
    EXPECT_EQ(List.Editor()->text(), "one");
}
