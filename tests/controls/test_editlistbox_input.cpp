// The list's keys, mouse clicks, scrolling and the events they fire.
#include "EditListBoxFixture.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <functional>

// Writes clicks, changes, ends and double clicks into one log in the order they fire, so a test
// can compare the whole sequence and also notice an event too many.
class InputTest : public EditListBoxTest {
protected:
    void SetUp() override
    {
        EditListBoxTest::SetUp();
        Fill({"alpha", "beta", "gamma", "delta", "omega"});
        List->OnClick = [this](TZyxCustomEditListBox*) { Log.push_back("click"); };
        List->OnChangeItem = [this](TZyxCustomEditListBox*, int Last, int New, bool& CanChange) {
            Log.push_back("change " + std::to_string(Last) + "->" + std::to_string(New));
            // The question is logged before the answer, so refused changes appear in the log as
            // well.
            CanChange = AllowChange;
        };
        List->OnEndEditItem = [this](TZyxCustomEditListBox*, int Index, QString&, const QString&,
                                     bool& EndEdit) {
            Log.push_back("end " + std::to_string(Index));
            // Refuses every time until the flag is cleared, which lets a test see how often one
            // action asks.
            EndEdit = !RefuseEnd;
        };
        List->OnDblClick = [this](TZyxCustomEditListBox*) { Log.push_back("dblclick"); };
    }

    // A real click on a part of the vertical scroll bar.
    void ClickScrollBar(QStyle::SubControl Part)
    {
        QScrollBar* Bar = List->verticalScrollBar();
        // The option is filled by hand because QScrollBar::initStyleOption is protected. It has to
        // mirror the bar's present range and value, or the style would place the parts where they
        // are not.
        QStyleOptionSlider Option;
        Option.initFrom(Bar);
        Option.orientation = Bar->orientation();
        Option.minimum = Bar->minimum();
        Option.maximum = Bar->maximum();
        Option.sliderPosition = Option.sliderValue = Bar->value();
        Option.pageStep = Bar->pageStep();
        Option.singleStep = Bar->singleStep();
        // Asking the style for the rectangle makes the click hit the wanted part whatever the size
        // or look of the bar.
        const QRect Rect = Bar->style()->subControlRect(QStyle::CC_ScrollBar, &Option, Part, Bar);
        QTest::mouseClick(Bar, Qt::LeftButton, {}, Rect.center());
    }

    std::vector<std::string> Log;
    bool AllowChange = true;
    bool RefuseEnd = false;
};

using TLog = std::vector<std::string>;

TEST_F(InputTest, TheListsOwnKeysFollowTheirOptionsAndNeverReachOnKeyDown)
{
    int KeyDowns = 0;
    List->OnKeyDown = [&](TZyxCustomEditListBox*, int& KeyCode, Qt::KeyboardModifiers) {
        KeyDowns += KeyCode != Qt::Key_Control; // QTest presses Ctrl itself first
    };
    struct TCase {
        const char* Name;
        int KeyCode;
        Qt::KeyboardModifiers Modifiers;
        TZyxAutoOption Option;
        int CountChange;
        bool Edits;
    } Cases[] = {
        {"Insert", Qt::Key_Insert, {}, aoInsert, +1, true},
        {"numeric-pad plus", Qt::Key_Plus, Qt::KeypadModifier, aoInsert, +1, true},
        {"Delete", Qt::Key_Delete, {}, aoDelete, -1, false},
        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, aoDelete, -1, false},
        {"numeric-pad minus", Qt::Key_Minus, Qt::KeypadModifier, aoDelete, -1, false},
        {"F2", Qt::Key_F2, {}, aoEdit, 0, true},
    };
    // The first round has no options: the keys then do nothing, yet still must not turn up in
    // OnKeyDown.
    for (bool OptionSet : {false, true}) {
        for (const TCase& Case : Cases) {
            SCOPED_TRACE(std::string(Case.Name) + (OptionSet ? " with its option" : " without options"));
            // Sets just the option of this case, so a key that listened to another option would
            // fail.
            List->SetAutoOptions(OptionSet ? TZyxAutoOptions{Case.Option} : TZyxAutoOptions{});
            List->SetItemIndex(1);
            List->setFocus();
            // Read anew in each round because the count drifts. Starting from five, the second
            // round goes through 6, 7, 6, 5, 4 and stays at 4 for F2, so item 1 always exists.
            const int Count = List->count();
            Key(Case.KeyCode, Case.Modifiers);
            EXPECT_EQ(List->count(), Count + (OptionSet ? Case.CountChange : 0));
            EXPECT_EQ(List->Editing(), OptionSet && Case.Edits);
            if (List->Editing())
                Key(Qt::Key_Escape);
            EXPECT_EQ(KeyDowns, 0);
        }
    }
    List->SetAutoOptions({});
    Key(Qt::Key_Down);
    Key(Qt::Key_Plus); // the main keyboard's plus is an ordinary key
    // One for Down and one for the plus without the keypad modifier; both are left to the handler.
    EXPECT_EQ(KeyDowns, 2);
}

TEST_F(InputTest, DefaultOptionsEditOnF2AndDoubleClick)
{
    EXPECT_EQ(List->AutoOptions().ToByte(), 6);
    QTest::mouseDClick(List->viewport(), Qt::LeftButton, {}, ItemRect(3).center());
    EXPECT_TRUE(List->Editing());
    EXPECT_EQ(List->EditIndex(), 3);
    // A double click during the edit starts no second one.
    QTest::mouseDClick(List->viewport(), Qt::LeftButton, {}, ItemRect(3).center());
    // The event fires for both double clicks, but the second leaves the running edit and its text
    // as they are.
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "dblclick"), 2);
    EXPECT_TRUE(List->Editing());
    EXPECT_EQ(List->Editor()->text(), "delta");
}

TEST_F(InputTest, DoubleClickWithNoCurrentItemOnlyFiresOnDblClick)
{
    List->Clear();
    Settle();
    QTest::mouseDClick(List->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    // No "click" and no "change" either, since there is no item under the pointer.
    EXPECT_EQ(Log, TLog{"dblclick"});
    EXPECT_FALSE(List->Editing());
}

TEST_F(InputTest, ClickingAnotherItemDuringAnEdit)
{
    List->SetItemIndex(1);
    ClickItem(1); // the user's own click makes item 1 the last accepted item
    Log.clear();
    Key(Qt::Key_F2);
    Type("b");
    ClickItem(3);
    // The press ends the edit first, and only then does the current item move. The change counts
    // from 1, the last accepted item.
    EXPECT_EQ(Log, (TLog{"end 1", "click", "change 1->3"}));
    EXPECT_FALSE(List->Editing());
    EXPECT_EQ(List->ItemIndex(), 3);
    EXPECT_EQ(Text(1), "b");

    // Refused at the press and again at the selection change.
    Log.clear();
    RefuseEnd = true;
    Key(Qt::Key_F2);
    Type("d");
    ClickItem(0);
    // Both questions are refused, so the current item goes back to 3 and no change is reported,
    // although the click itself is.
    EXPECT_EQ(Log, (TLog{"end 3", "click", "end 3"}));
    EXPECT_TRUE(List->Editing());
    EXPECT_EQ(List->ItemIndex(), 3);
    EXPECT_EQ(List->Editor()->text(), "d");
    RefuseEnd = false;
    // Puts the focus back into the editor so that Return goes there and not to the list.
    QTest::mouseClick(List->Editor(), Qt::LeftButton);
    Key(Qt::Key_Return);
    EXPECT_EQ(Text(3), "d");
    EXPECT_EQ(Text(0), "alpha");
}

TEST_F(InputTest, RefusedChangePutsTheCurrentItemBack)
{
    ClickItem(1);
    AllowChange = false;
    ClickItem(4);
    EXPECT_EQ(List->ItemIndex(), 1);
    // The step starts from 1, not from the refused 4, which the logged "1->2" proves.
    Key(Qt::Key_Down);
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_EQ(Log, (TLog{"click", "change -1->1", "click", "change 1->4", "click", "change 1->2"}));
}

TEST_F(InputTest, MultiSelectKeepsTheSelectionWhenTheCurrentItemMovesFromCode)
{
    List->SetMultiSelect(true);
    ClickItem(1);
    ClickItem(3, Qt::ShiftModifier);
    // The Shift click extends from item 1 to item 3 and selects 1, 2 and 3.
    EXPECT_EQ(List->SelCount(), 3);
    Log.clear();
    // Moves only the current item: item 0 is current but not selected until SetSelected says so.
    List->SetItemIndex(0);
    EXPECT_EQ(List->ItemIndex(), 0);
    EXPECT_EQ(List->SelCount(), 3);
    EXPECT_TRUE(List->Selected(2));
    EXPECT_FALSE(List->Selected(0));
    List->SetSelected(0, true);
    EXPECT_EQ(List->SelCount(), 4);
    EXPECT_TRUE(Log.empty()) << "changes from code fire nothing";
    ClickItem(4, Qt::ControlModifier);
    EXPECT_EQ(List->SelCount(), 5);
}

TEST_F(InputTest, RightButtonLeavesSelectionAndEditAlone)
{
    List->SetItemIndex(1);
    Key(Qt::Key_F2);
    Type("x");
    // An empty log also means that the end handler was not asked.
    QTest::mouseClick(List->viewport(), Qt::RightButton, {}, ItemRect(3).center());
    EXPECT_TRUE(List->Editing());
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_TRUE(Log.empty());
}

TEST_F(InputTest, ScrollingWheelAndResizeEndTheEdit)
{
    // Enough items to give the scroll bar a range to move in; five would fit the view.
    for (int I = 0; I < 40; ++I)
        List->Items().Add("more " + QString::number(I));
    Settle();
    // Each entry must end the edit by itself, including a press on the slider that moves nothing.
    const std::function<void()> Happenings[] = {
        [&] { List->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
        [&] { ClickScrollBar(QStyle::SC_ScrollBarAddPage); },
        [&] { ClickScrollBar(QStyle::SC_ScrollBarSlider); },
        [&] {
            QPoint At = ItemRect(1).center();
            QWheelEvent Wheel(At, List->viewport()->mapToGlobal(At), {}, {0, -120}, Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(List->Editor(), &Wheel); // passed on to the list
        },
        [&] { Form->resize(Form->width() + 20, Form->height()); },
    };
    for (const auto& Happening : Happenings) {
        const auto Number = &Happening - Happenings;
        SCOPED_TRACE(Number);
        // Has to come before the edit starts, because scrolling would end it. It also brings item
        // 1 back into view.
        List->verticalScrollBar()->setValue(0);
        Log.clear();
        List->SetItemIndex(1);
        Key(Qt::Key_F2);
        // A different text in each round. Repeating one would leave the item unchanged, and the
        // list closes an unchanged edit without asking, so "end 1" would be missing.
        Type("y" + QString::number(Number));
        Happening();
        Settle();
        EXPECT_FALSE(List->Editing());
        EXPECT_EQ(Log, TLog{"end 1"});
    }
}

TEST_F(InputTest, CharactersReachOnKeyPressAndMoveToMatchingItems)
{
    QString Typed;
    List->OnKeyPress = [&](TZyxCustomEditListBox*, QChar& Key) { Typed += Key; };
    List->SetItemIndex(0);
    Key(Qt::Key_Return);
    Key(Qt::Key_D);
    // Return arrives as "\r" and finds no item; "d" moves to "delta", item 3.
    EXPECT_EQ(Typed, "\rd");
    EXPECT_EQ(List->ItemIndex(), 3);
    // The change starts at -1 although item 0 was current: an item set from code does not count as
    // the last accepted one.
    EXPECT_EQ(Log, (TLog{"click", "change -1->3"}));
}

TEST_F(InputTest, TextAcceptedAtTheSelectionChangeGoesToTheEditedItem)
{
    int Asked = 0;
    List->OnEndEditItem = [&](TZyxCustomEditListBox*, int Index, QString&, const QString& OriginalText,
                              bool& EndEdit) {
        EXPECT_EQ(Index, 2);
        EXPECT_EQ(OriginalText, "gamma");
        // Asked is 1 at the press, and 1 > 1 refuses; at the selection change it is 2, and 2 > 1
        // accepts.
        EndEdit = ++Asked > 1; // refused at the press, accepted at the change
    };
    List->SetItemIndex(2);
    Key(Qt::Key_F2);
    Type("g");
    ClickItem(0);
    EXPECT_EQ(Asked, 2);
    EXPECT_FALSE(List->Editing());
    // By the second question the click is already on its way to item 0, so the text must go by the
    // edited index and not by the clicked item.
    EXPECT_EQ(Text(2), "g");
    EXPECT_EQ(Text(0), "alpha");
    EXPECT_EQ(List->ItemIndex(), 0);
}
