// What the list paints, and when: colours, the edit frame, the focus
// rectangle rule, item heights and the paint lock.
#include "EditListBoxFixture.h"

#include <QPainter>

namespace {

// The colour in Rect nearest to Wanted, by the largest channel difference.
int Distance(const QImage& Image, const QRect& Rect, const QColor& Wanted)
{
    // 256 is one more than the largest possible channel difference, 255, so the first pixel
    // replaces it. A Rect without pixels returns 256 and so fails every "less than 40" check
    // below.
    int Best = 256;
    for (int Y = Rect.top(); Y <= Rect.bottom(); ++Y)
        for (int X = Rect.left(); X <= Rect.right(); ++X) {
            const QColor C = Image.pixelColor(X, Y);
            // A pixel is as far off as its worst channel: for a wanted (255, 0, 0), a pixel of
            // (230, 10, 0) counts as 25. One near pixel is enough, since smoothed text blends most
            // of its edge pixels with the background.
            Best = std::min(Best,
                            std::max({std::abs(C.red() - Wanted.red()), std::abs(C.green() - Wanted.green()),
                                      std::abs(C.blue() - Wanted.blue())}));
        }
    return Best;
}

// Pixels of the outline of Rect that differ from Colour.
int OutlineOff(const QImage& Image, const QRect& Rect, const QColor& Colour)
{
    int Count = 0;
    for (int X = Rect.left(); X <= Rect.right(); ++X)
        Count += (Image.pixelColor(X, Rect.top()) != Colour) + (Image.pixelColor(X, Rect.bottom()) != Colour);
    // The corners were counted with the top and bottom rows, so the columns start one row lower
    // and stop one row earlier. A Rect one pixel high would have its only row counted twice.
    for (int Y = Rect.top() + 1; Y < Rect.bottom(); ++Y)
        Count += (Image.pixelColor(Rect.left(), Y) != Colour) + (Image.pixelColor(Rect.right(), Y) != Colour);
    return Count;
}

// Pixels in Rect that differ from Colour.
int CountOff(const QImage& Image, const QRect& Rect, const QColor& Colour)
{
    int Count = 0;
    for (int Y = Rect.top(); Y <= Rect.bottom(); ++Y)
        for (int X = Rect.left(); X <= Rect.right(); ++X)
            Count += Image.pixelColor(X, Y) != Colour;
    return Count;
}

} // namespace

// Gives the places to sample in a grabbed image. They are worked out from ItemRect at the moment
// of the call, so the list has to be filled and laid out first.
class DrawingTest : public EditListBoxTest {
protected:
    // A point of the item's background, right of any text.
    QPoint Background(int Index) const
    {
        // Holds only for texts that end well before the right edge, which is why the tests use
        // short ones.
        return QPoint(ItemRect(Index).right() - 3, ItemRect(Index).center().y());
    }
    // Lies below the items only as long as these leave the bottom of the viewport free.
    QPoint EmptyArea() const { return QPoint(10, List->viewport()->height() - 3); }
    // Starts at x = 5, where the list begins its text, and is 40 pixels wide, enough to catch
    // strokes of the first letters.
    QRect TextArea(int Index) const { return QRect(5, ItemRect(Index).top(), 40, ItemRect(Index).height()); }
};

TEST_F(DrawingTest, DefaultColours)
{
    const TZyxCustomEditListBoxColors& Colors = List->Colors();
    // A TColor keeps blue in its high byte and red in its low one. 0xC6943A is therefore red 0x3A
    // = 58, green 0x94 = 148, blue 0xC6 = 198, as the check on Selected() spells out.
    const TColor Expected[] = {0xFFFFFF, 0xC6943A, 0xDBDBDB, 0x000000, 0xFFFFFF, 0x57504A};
    for (int Index = 0; Index < 6; ++Index)
        EXPECT_EQ(Colors.GetColor(Index), Expected[Index]) << Index;
    EXPECT_EQ(Colour(Colors.Selected()), QColor(58, 148, 198));
    // Valid indexes are 0 to 5; the first one past them must throw instead of reading beyond the
    // colours.
    EXPECT_THROW(Colors.GetColor(6), std::out_of_range);
}

TEST_F(DrawingTest, ItemsAndEmptyAreaInTheirColours)
{
    TZyxCustomEditListBoxColors& Colors = List->Colors();
    Colors.SetNormal(0x102030);
    Colors.SetTextNormal(0x0000FF);
    Colors.SetTextSelected(0x00FF00);
    // The two texts give thick strokes to search for the text colours, and the empty third one
    // leaves an item that must be pure background.
    Fill({"WWWW", "WWWW", ""});
    List->SetItemIndex(1);
    Settle();
    QImage Image = Grab();
    EXPECT_EQ(Pixel(Image, Background(0)), Colour(0x102030));
    EXPECT_EQ(Pixel(Image, Background(1)), Colour(Colors.Selected()));
    EXPECT_EQ(Pixel(Image, Background(2)), Colour(0x102030));
    EXPECT_EQ(Pixel(Image, EmptyArea()), Colour(0x102030));
    EXPECT_LT(Distance(Image, TextArea(0), Colour(0x0000FF)), 40);
    EXPECT_LT(Distance(Image, TextArea(1), Colour(0x00FF00)), 40);
    EXPECT_EQ(CountOff(Image, ItemRect(2), Colour(0x102030)), 0) << "an empty text draws only its background";
    const QRect LeftOfText(0, ItemRect(0).top(), 5, ItemRect(0).height());
    EXPECT_EQ(CountOff(Image, LeftOfText, Colour(0x102030)), 0) << "text starts 5 pixels from the left";

    // Nothing but the setter asks for this repaint: the test calls no Invalidate, so a setter that
    // only stored the colour would leave the old one on screen.
    Colors.SetSelected(0x0000AA);
    Settle();
    EXPECT_EQ(Pixel(Grab(), Background(1)), Colour(0x0000AA));
}

TEST_F(DrawingTest, EmptyListPaintsNormalEverywhere)
{
    List->Colors().SetNormal(0x00C0C0);
    Settle();
    const QImage Image = Grab();
    EXPECT_EQ(OutlineOff(Image, Image.rect(), Colour(0x00C0C0)), 0);
    EXPECT_EQ(Pixel(Image, Image.rect().center()), Colour(0x00C0C0));
}

TEST_F(DrawingTest, WhileEditingOthersAreInactiveAndTheEditedItemIsFramed)
{
    Fill({"one", "two", "three"});
    List->SetItemIndex(1);
    List->SetSelected(1, true);
    Key(Qt::Key_F2);
    // Stops here if no edit opened, because the pixel checks below would then report only
    // confusing colour differences.
    ASSERT_TRUE(List->Editing());
    Settle();
    const QImage Image = Grab();
    const QColor Innactive = Colour(List->Colors().Innactive());
    EXPECT_EQ(Pixel(Image, Background(0)), Innactive);
    EXPECT_EQ(Pixel(Image, Background(2)), Innactive);
    EXPECT_EQ(Pixel(Image, EmptyArea()), Innactive);
    EXPECT_LT(Distance(Image, TextArea(0), Colour(List->Colors().TextInnactive())), 40);
    const QRect Edited = ItemRect(1);
    // The frame is two pixels thick: the item's outermost ring and the ring one pixel further in
    // are both black. The third ring already belongs to the editor, which matches the inset of 2
    // used for EditRect.
    EXPECT_EQ(OutlineOff(Image, Edited, Qt::black), 0);
    EXPECT_EQ(OutlineOff(Image, Edited.adjusted(1, 1, -1, -1), Qt::black), 0);
    EXPECT_NE(Pixel(Image, Edited.adjusted(2, 2, -2, -2).topLeft()), QColor(Qt::black))
        << "the editor lies inside";

    Key(Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Pixel(Grab(), Background(0)), Colour(List->Colors().Normal()));
}

TEST_F(DrawingTest, FocusRectangleShowsOnlyWhenAskedFor)
{
    Fill({"one", "two"});
    // With multiple selection an item can be current without being selected, so its background
    // stays Normal and each focus dot stands out against it.
    List->SetMultiSelect(true);
    List->SetItemIndex(1); // current and focused, not selected
    List->setFocus();
    Settle();
    const QColor Normal = Colour(List->Colors().Normal());
    const QRect Focused = ItemRect(1);
    EXPECT_EQ(OutlineOff(Grab(), Focused, Normal), 0) << "the list cancels the inversion that follows it";
    List->SetShowFocusedRect(true);
    Settle();
    const QImage Shown = Grab();
    // The rectangle is dotted, so only about half of the outline changes. Half of 2 * (width +
    // height) is width + height, well above the width / 2 asked for here.
    EXPECT_GT(OutlineOff(Shown, Focused, Normal), Focused.width() / 2);
    // Dots sit where x + y is even. With left 0 and top 17 the sum is odd, so the point moves one
    // pixel right to x = 1, where the sum is 18.
    const QPoint Dot(Focused.left() + ((Focused.left() + Focused.top()) & 1), Focused.top());
    EXPECT_EQ(Pixel(Shown, Dot), QColor(Qt::black)) << "white inverted";

    // A drawing handler gets the inversion after it unless it cancels it.
    List->SetShowFocusedRect(false);
    bool Cancel = false;
    List->OnDrawItem = [&](TZyxCustomEditListBox* Sender, QPainter& Canvas, int, const QRect& Rect,
                           TOwnerDrawState State) {
        Canvas.fillRect(Rect, Qt::white);
        // Drawing the focus rectangle inverts pixels, so drawing it twice restores them. The
        // handler draws it once and the inversion after the handler removes it again; this is only
        // right for the focused item while ShowFocusedRect is off.
        if (Cancel && (State & odFocused) && !Sender->ShowFocusedRect())
            TZyxCustomEditListBox::DrawFocusRect(Canvas, Rect);
    };
    List->Invalidate();
    Settle();
    EXPECT_GT(OutlineOff(Grab(), Focused, Qt::white), 0);
    Cancel = true;
    // Cancel is a local variable the list knows nothing of, so changing it repaints nothing
    // without this call.
    List->Invalidate();
    Settle();
    EXPECT_EQ(OutlineOff(Grab(), Focused, Qt::white), 0);
}

TEST_F(DrawingTest, DrawingHandlerReplacesTheListsDrawingButEditRectIsStillTaken)
{
    Fill({"one", "two", "three"});
    List->Colors().SetNormal(0x00FF00);
    std::vector<int> Drawn;
    // Paints nothing at all, so whatever colour is found in the items later must come from the
    // list itself.
    List->OnDrawItem = [&](TZyxCustomEditListBox*, QPainter&, int Index, const QRect&, TOwnerDrawState) {
        Drawn.push_back(Index);
    };
    List->SetItemIndex(2);
    Settle();
    // The list works out EditRect while painting, so a handler that takes over the drawing must
    // not stop it from being set for the current item.
    EXPECT_EQ(List->EditRect(), ItemRect(2).adjusted(2, 2, -2, -2));
    EXPECT_NE(std::find(Drawn.begin(), Drawn.end(), 2), Drawn.end());
    const QImage Image = Grab();
    EXPECT_EQ(Pixel(Image, Background(0)), Colour(0x00FF00))
        << "the background under the items is the list's";
    EXPECT_EQ(CountOff(Image, ItemRect(0), Colour(0x00FF00)), 0) << "no text of the list's own";
}

TEST_F(DrawingTest, ItemHeightIsTheLargerOfItemHeightAndTextHeightPlusFour)
{
    Fill({"one", "two"});
    struct TCase {
        int PixelSize;
        int ItemHeight;
    } Cases[] = {{8, 16}, {12, 16}, {20, 16}, {28, 16}, {12, 30}};
    for (const TCase& Case : Cases) {
        QFont Font = List->font();
        Font.setPixelSize(Case.PixelSize);
        List->setFont(Font);
        List->SetItemHeight(Case.ItemHeight);
        Settle();
        // Measured, not written down, because the same pixel size gives different heights with
        // different fonts. A text height of 15 with ItemHeight 16 would give max(16, 19) = 19.
        const int Text = QFontMetrics(Font).height();
        SCOPED_TRACE("text height " + std::to_string(Text) + ", ItemHeight " +
                     std::to_string(Case.ItemHeight));
        EXPECT_EQ(ItemRect(1).height(), std::max(Case.ItemHeight, Text + 4));
        // QRect::bottom() is the last row inside the rectangle, so the next item starts at
        // bottom() + 1, with neither gap nor overlap.
        EXPECT_EQ(ItemRect(1).top(), ItemRect(0).bottom() + 1);
    }
    // The handler receives the height already worked out and may change it: 40 + 0 * 10 = 40 for
    // item 0 and 40 + 1 * 10 = 50 for item 1.
    List->OnMeasureItem = [](TZyxCustomEditListBox*, int Index, int& Height) { Height += Index * 10; };
    List->SetItemHeight(40);
    Settle();
    EXPECT_EQ(ItemRect(0).height(), 40);
    EXPECT_EQ(ItemRect(1).height(), 50);
}

TEST_F(DrawingTest, PaintLockCountsAndHoldsPaintsBack)
{
    Fill({"one", "two", "three"});
    // Throws away the draws caused by filling, so that the counts below start from zero.
    TakeDraws();
    List->LockPaint();
    List->LockPaint();
    List->Invalidate();
    EXPECT_EQ(TakeDraws(), 0);
    List->UnlockPaint(true);
    EXPECT_EQ(TakeDraws(), 0) << "the first of two unlocks";
    List->UnlockPaint(true);
    // The counter went 2, 1, 0, and only the last step paints: one draw for each of the three
    // items.
    EXPECT_EQ(TakeDraws(), 3);

    List->LockPaint();
    // With false, only what was invalidated under the lock is painted. With true the whole list is
    // repainted even if nothing was, as the last lines of this test show.
    List->UnlockPaint(false);
    EXPECT_EQ(TakeDraws(), 0) << "nothing was invalidated meanwhile";
    List->LockPaint();
    List->Items().SetStrings(1, "TWO");
    EXPECT_EQ(TakeDraws(), 0);
    List->UnlockPaint(false);
    EXPECT_GE(TakeDraws(), 1) << "what was invalidated under the lock is painted after it";

    List->UnlockPaint(true); // at 0: nothing, and the counter stays at 0
    EXPECT_EQ(TakeDraws(), 0);
    // Checks the counter after the surplus unlock: had it dropped to -1, this lock would only
    // bring it to 0 and the next unlock would have nothing to release.
    List->LockPaint();
    List->UnlockPaint(true);
    EXPECT_EQ(TakeDraws(), 3);
}

TEST_F(DrawingTest, RepaintsOnlyForRealChanges)
{
    Fill({"one", "two"});
    TakeDraws();
    // Setting a value that is already there must not repaint.
    List->Colors().SetInnactive(List->Colors().Innactive());
    List->SetShowFocusedRect(false);
    EXPECT_EQ(TakeDraws(), 0);
    List->Colors().SetInnactive(0x123456);
    // Repaints both items even though no edit is open to show the inactive colour.
    EXPECT_EQ(TakeDraws(), 2);
    List->SetShowFocusedRect(true);
    EXPECT_EQ(TakeDraws(), 2);
    // A wheel turn repaints the whole list also without an edit.
    QWheelEvent Wheel(QPointF(10, 10), List->viewport()->mapToGlobal(QPointF(10, 10)), {}, {0, -120},
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(List->viewport(), &Wheel);
    EXPECT_EQ(TakeDraws(), 2);
}

TEST(EditListBoxColours, ChangeWithoutAWindowOnlyStoresTheColour)
{
    TZyxEditListBox List;
    List.Colors().SetTextSelected(0x010203);
    EXPECT_EQ(List.Colors().TextSelected(), 0x010203u);
    // Reaching for the native window in order to repaint would create it; the setter has to leave
    // a list that was never shown without one.
    EXPECT_FALSE(List.testAttribute(Qt::WA_WState_Created));
}
