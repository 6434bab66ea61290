// Edits begun from code: on a list that has no window yet.
#include "EditListBoxFixture.h"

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
