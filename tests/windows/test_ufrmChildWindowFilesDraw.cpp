// The archive list's drawing, checked by its pixels, and its four sort orders.
#include "tests/windows/ArchiveWindowSupport.h"

#include <QLabel>

namespace {

QImage Grab(TfrmMDIChildFiles* W)
{
    return W->lbFiles->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int CountPixels(const QImage& Image, const QRect& Area, const std::function<bool(QColor)>& Test)
{
    int Count = 0;
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X)
            if (Test(Image.pixelColor(X, Y)))
                ++Count;
    return Count;
}

bool IsBlue(QColor C)
{
    return C.blue() > 150 && C.red() < 100 && C.green() < 100;
}

} // namespace

// A leading space (999, 123456) does not show: the text is right-aligned.
TEST(ArchiveListSizeText, SpaceBeforeEveryThirdDigitFromTheRight)
{
    const std::pair<int32_t, const char*> Cases[] = {
        {0, "0"},
        {999, " 999"},
        {1000, "1 000"},
        {123456, " 123 456"},
        {1234567, "1 234 567"},
        {2147483647, "2 147 483 647"},
        {-100, "- 100"},
    };
    for (const auto& [Size, Text] : Cases)
        EXPECT_EQ(FormatEntrySize(Size), Text) << Size;
}

TEST_F(ArchiveWindowTest, PackedMarkerSizeColumnAndNoFocusOutline)
{
    Open(LodArchive(ThreeEntries()));
    const QColor White = ColorToQColor(Window->lbFiles->Colors().Normal());
    QImage Image = Grab(Window);
    // Only the compressed entry carries the blue marker.
    EXPECT_GT(CountPixels(Image, ItemRect(1), IsBlue), 0);
    EXPECT_EQ(CountPixels(Image, ItemRect(0), IsBlue), 0);
    EXPECT_EQ(CountPixels(Image, ItemRect(2), IsBlue), 0);
    // The current item shows no focus outline: its edges keep the background.
    const QRect Focused = ItemRect(0);
    EXPECT_EQ(CountPixels(Image, QRect(Focused.topLeft(), QSize(Focused.width(), 1)),
                          [&](QColor C) { return C != White; }),
              0);

    // The size column and its header show from a list 200 pixels wide on.
    for (const int Width : {200, 199}) {
        SCOPED_TRACE(Width);
        Window->lbFiles->setFixedWidth(Width);
        QApplication::processEvents();
        ASSERT_EQ(Window->lbFiles->width(), Width);
        Image = Grab(Window);
        const QRect Row = ItemRect(2);
        const QRect SizeColumn(Row.right() - 40, Row.top() + 1, 40, Row.height() - 2);
        const int Ink = CountPixels(Image, SizeColumn, [&](QColor C) { return C != White; });
        EXPECT_EQ(Ink > 0, Width == 200);
        EXPECT_EQ(Window->lbSize->isVisible(), Width == 200);
    }
}

TEST_F(ArchiveWindowTest, EditedItemShowsABlackFrameAndTheOthersTheInactiveColours)
{
    Open(LodArchive(ThreeEntries()));
    ClickItem(0);
    Key(Qt::Key_F2);
    ASSERT_TRUE(Window->lbFiles->Editing());
    // A selected item is drawn inactive as well.
    Window->lbFiles->SetSelected(2, true);
    QApplication::processEvents();
    const QImage Image = Grab(Window);
    const QRect Edited = ItemRect(0);
    for (const QPoint& P : {Edited.topLeft(), Edited.bottomRight(), Edited.topLeft() + QPoint(1, 1)})
        EXPECT_EQ(Image.pixelColor(P), QColor(Qt::black)) << P.x() << "," << P.y();
    const QColor Inactive = ColorToQColor(Window->lbFiles->Colors().Innactive());
    EXPECT_EQ(Image.pixelColor(ItemRect(1).topLeft() + QPoint(0, 1)), Inactive);
    EXPECT_EQ(Image.pixelColor(ItemRect(2).topLeft() + QPoint(0, 1)), Inactive);
    QTest::keyClick(Window->lbFiles->Editor(), Qt::Key_Escape);
}

TEST_F(ArchiveWindowTest, FourSortOrdersLeaveTheArchiveOrder)
{
    // Sizes 1234, 3000, 5; names compared ignoring letter case.
    Open(LodArchive(ThreeEntries()));
    struct TCase {
        QAction* Item;
        QStringList Expected;
    };
    const TCase Cases[] = {
        {Window->Bynameascent1, {"ab12.def", "Map.msk", "zz.msg"}},
        {Window->ByFileNameDescent1, {"zz.msg", "Map.msk", "ab12.def"}},
        {Window->byfilenameascent1, {"zz.msg", "ab12.def", "Map.msk"}},
        {Window->byfilenamedescent2, {"Map.msk", "ab12.def", "zz.msg"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Item->text().toStdString());
        ClickItem(1);
        ClickItem(2, Qt::ControlModifier);
        ChooseSort(C.Item);
        EXPECT_EQ(Texts(), C.Expected);
        EXPECT_TRUE(C.Item->isChecked());
        EXPECT_EQ(Window->lbFiles->SelCount(), 0);
        EXPECT_EQ(Window->lbFiles->ItemIndex(), 0);
        for (int I = 0; I < 3; ++I)
            EXPECT_EQ(Texts()[I].toStdString(), EntryName(*ItemEntry(I)));
    }
    EXPECT_EQ(ArchiveNames(), (std::vector<std::string>{"ab12.def", "Map.msk", "zz.msg"}));
    EXPECT_FALSE(Window->Modified());

    // The same order a second time: sorted again, and the mark goes.
    ChooseSort(Window->byfilenamedescent2);
    EXPECT_FALSE(Window->byfilenamedescent2->isChecked());
    EXPECT_EQ(Texts(), Cases[3].Expected);

    // A save writes the archive's order.
    Window->sbtnSaveClick();
    EXPECT_EQ(ReadFileBytes(FilePath), LodArchive(ThreeEntries()));
}
