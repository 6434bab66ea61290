/*
 * Tests the high score window by building score files byte by byte, opening them in an MDI area
 * and working the grids with mouse and keyboard. Typed text stays in the cells until the Make
 * button turns it into records, writes the file and loads the grids again. The tests then read the
 * file back on their own and compare it with the cells. Further tests cover missing files, failed
 * saves, the child-window messages and the number parser behind the cells.
 */
#include "windows/ufrmChildHiScore.h"

#include "tests/common/TestUtils.h"

#include "gamefiles/uErrors.h"
#include "gamefiles/uNames.h"
#include "windows/uForms.h"
#include "windows/uUtils.h"
#include "windows/ufrmSaveDialog.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>

#include <gtest/gtest.h>

namespace {

// One record in the order of the file, where the score comes before the days; the grids show the
// days first.
struct TRec {
    std::string Player, Map;
    uint32_t HiScore = 0, Days = 0, Heroes = 0, Reserved = 0;
};

// 2 x 11 records of 100 bytes; Company first.
TBytes HiScoreBytes(const std::vector<std::pair<int, TRec>>& Records)
{
    // Slots that are not named stay zero. A record is 41 + 43 bytes of text and four 4-byte
    // numbers, 100 in all, so slot 21, the last, fills bytes 2100 to 2199. Slots must lie in 0 to
    // 21, as the copy below checks no bounds.
    TBytes Bytes(2200, 0);
    for (const auto& [Slot, R] : Records) {
        TBytes One;
        PutText(One, R.Player, 41);
        PutText(One, R.Map, 43);
        for (uint32_t V : {R.HiScore, R.Days, R.Heroes, R.Reserved})
            PutInt32(One, int32_t(V));
        std::copy(One.begin(), One.end(), Bytes.begin() + Slot * 100);
    }
    return Bytes;
}

constexpr int Standart = 11; // slot of Standart record 0

// An active MDI area to click in. Tests declare it after their temporary folder, so the windows go
// before the files do.
struct TMdiFixture {
    TMdiFixture()
    {
        Area.resize(900, 600);
        Area.show();
        // An expectation, since the fatal assertions of GoogleTest cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Area));
    }
    TfrmMDIHiScore* Open(const std::string& Path)
    {
        auto* Form = new TfrmMDIHiScore(&Area);
        Form->setWindowTitle("hiscore.dat");
        Form->OpenFile(Path);
        // Lets pending show and layout events run, so that cell positions are settled before a
        // test clicks.
        QCoreApplication::processEvents();
        return Form;
    }
    QMdiArea Area;
};

// Brings a page to the front by clicking its tab. Needed before typing into the second grid, whose
// cells cannot be clicked while hidden.
void ShowPage(TfrmMDIHiScore* Form, int Page)
{
    QTabBar* Tabs = Form->pcMain->tabBar();
    QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(Page).center());
    ASSERT_EQ(Form->pcMain->currentIndex(), Page);
}

// Clicks the cell, replaces its text by typing, and presses Enter.
void TypeIntoCell(QTableWidget* Grid, int Col, int Row, const QString& Text)
{
    // Col and Row count the title row and the row-label column as 0, but those are headers outside
    // the model. Column 4, row 1 is therefore model row 0, column 3.
    const QModelIndex Index = Grid->model()->index(Row - 1, Col - 1);
    // A cell outside the visible part has no place in the viewport to click, so it is scrolled in
    // first.
    Grid->scrollTo(Index);
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Grid->visualRect(Index).center());
    // The click alone must have opened the editor; without one the cell is not editable and the
    // helper stops.
    auto* Editor = qobject_cast<QLineEdit*>(Grid->indexWidget(Index));
    ASSERT_NE(Editor, nullptr) << "no editor on cell " << Col << "," << Row;
    QTest::keySequence(Editor, QKeySequence::SelectAll);
    // Typing replaces the selected text, but with nothing to type the selection has to be deleted
    // by a key of its own.
    if (Text.isEmpty())
        QTest::keyClick(Editor, Qt::Key_Backspace);
    for (QChar Ch : Text) // a key of its own for every character, also beyond ASCII
        if (Ch.unicode() < 0x80)
            QTest::keyClick(Editor, char(Ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, Editor, Qt::Key_unknown, QString(Ch), Qt::NoModifier);
    QTest::keyClick(Editor, Qt::Key_Return);
}

QString Cell(QTableWidget* Grid, int Col, int Row)
{
    return TfrmMDIHiScore::Cell(Grid, Col, Row);
}

} // namespace

TEST(HiScoreWindow, ShowsBothTablesInTheirGrids)
{
    TTestDir Dir;
    // Fills the player field to its last byte, leaving no room for a NUL: reading must stop at the
    // field's width.
    const std::string Full41(41, 'N');
    WriteFileBytes(
        Dir / "HISCORE.DAT",
        HiScoreBytes({{0, {"Conan", "Dark Valley", 1234, 0xFFFFFFFF, 3, 77}},
                      {Standart + 10, {Full41, std::string("Map\0junk", 8), 1, 2, 0x80000000, 4}}}));
    TMdiFixture Mdi;
    TfrmMDIHiScore* Form = Mdi.Open(Dir / "HISCORE.DAT");
    EXPECT_EQ(Form->FileName(), Dir / "HISCORE.DAT");

    EXPECT_EQ(Form->pcMain->count(), 2);
    EXPECT_EQ(Form->pcMain->tabText(0), "Company");
    EXPECT_EQ(Form->pcMain->tabText(1), "Standart");
    EXPECT_EQ(Form->pcMain->currentWidget(), Form->tsCompany);
    for (QTableWidget* Grid : {Form->sgCompany, Form->sgStandart}) {
        const QStringList Titles = {"", "Player", "Map", "Days", "HiScore", "Heroes", "Reserved"};
        for (int Col = 0; Col < TfrmMDIHiScore::ColCount; ++Col)
            EXPECT_EQ(Cell(Grid, Col, 0), Titles[Col]);
        EXPECT_EQ(Grid->rowCount() + 1, TfrmMDIHiScore::RowCount);
        // The row labels are the vertical header, which is why the widths below start with column
        // 1.
        EXPECT_EQ(Grid->verticalHeader()->width(), 25);
        const int Widths[] = {166, 185, 60, 66, 65, 64};
        for (int Col = 1; Col < TfrmMDIHiScore::ColCount; ++Col)
            EXPECT_EQ(Grid->columnWidth(Col - 1), Widths[Col - 1]);
        EXPECT_EQ(Grid->rowHeight(5), 21);
    }

    // Numbers are shown unsigned: 0xFFFFFFFF appears as 4294967295 and 0x80000000 as 2147483648.
    // The map name ends at its NUL, so "junk" is not shown.
    const QStringList Company0 = {"", "Conan", "Dark Valley", "4294967295", "1234", "3", "77"};
    const QStringList Standart10 = {"", QString::fromStdString(Full41), "Map", "2", "1", "2147483648", "4"};
    for (int Col = 1; Col < TfrmMDIHiScore::ColCount; ++Col) {
        EXPECT_EQ(Cell(Form->sgCompany, Col, 1), Company0[Col]);
        EXPECT_EQ(Cell(Form->sgStandart, Col, 11), Standart10[Col]);
        // Row 2 holds a record of zeros: empty texts in the first two columns, "0" in the rest.
        EXPECT_EQ(Cell(Form->sgCompany, Col, 2), Col <= 2 ? "" : "0");
    }
}

TEST(HiScoreWindow, MakeWritesTheTypedCellsAndShowsWhatWasStored)
{
    TTestDir Dir;
    const std::string Path = Dir / "hiscore.dat";
    // The stored numbers differ from what is typed below, so a cell that falls back to its old
    // value can be told from one that was read.
    WriteFileBytes(Path, HiScoreBytes({{0, {"Conan", "Dark Valley", 1234, 10, 3, 77}},
                                       {1, {"Bel", "Coast", 500, 5, 6, 8}},
                                       {2, {"Thoth", "Desert", 70000, 0xFFFFFFFF, 1, 2}},
                                       {Standart, {"Zenobia", "Hills", 100, 9, 2, 1}}}));
    TMdiFixture Mdi;
    TfrmMDIHiScore* Form = Mdi.Open(Path);
    QTableWidget* C = Form->sgCompany;
    QTableWidget* S = Form->sgStandart;

    // Make reads number cells as signed 32-bit values. Days typed as -1 are stored as 0xFFFFFFFF,
    // "$FF" becomes 255 and "0x10" becomes 16. Text that is no number, such as "12abc", leaves the
    // stored value, here 5. Scores are limited to 32767, so 40000 is cut to that.
    TypeIntoCell(C, 1, 1, "Alice");
    TypeIntoCell(C, 3, 1, "-1");
    TypeIntoCell(C, 4, 1, "40000");
    TypeIntoCell(C, 5, 1, "$FF");
    TypeIntoCell(C, 3, 2, "12abc");
    TypeIntoCell(C, 4, 2, "  -7");
    TypeIntoCell(C, 5, 2, "0x10");
    TypeIntoCell(C, 6, 2, "99"); // Reserved is never written
    ShowPage(Form, 1);
    TypeIntoCell(S, 2, 1, QString::fromLatin1("T\xE9rk\xE9p"));
    TypeIntoCell(S, 3, 1, "");
    // One above the largest signed value, so it does not parse and the stored 100 stays; it is not
    // cut to 32767.
    TypeIntoCell(S, 4, 1, "2147483648");
    TypeIntoCell(S, 5, 1, "x1f");
    TypeIntoCell(S, 3, 2, "5 ");
    QTest::mouseClick(Form->sbtnMake, Qt::LeftButton);

    TBrixHiScoreFile Stored;
    // Reads the file anew, independent of the records the window holds.
    Stored.LoadFromFile(Path);
    const TBrixHiScoreRecord& C0 = Stored.CompanyTable[0];
    EXPECT_STREQ(C0.Player, "Alice");
    EXPECT_STREQ(C0.Map, "Dark Valley");
    EXPECT_EQ(C0.Days, 0xFFFFFFFFu);
    EXPECT_EQ(C0.HiScore, 32767u);
    EXPECT_EQ(C0.Heroes, 255u);
    EXPECT_EQ(C0.Reserved, 77u);
    const TBrixHiScoreRecord& C1 = Stored.CompanyTable[1];
    EXPECT_EQ(C1.Days, 5u) << "not a number: the stored value again";
    // Taken as unsigned, -7 is a huge number, so the upper limit applies and the result is 32767
    // rather than 0.
    EXPECT_EQ(C1.HiScore, 32767u) << "a negative score";
    EXPECT_EQ(C1.Heroes, 16u);
    EXPECT_EQ(C1.Reserved, 8u);
    const TBrixHiScoreRecord& C2 = Stored.CompanyTable[2];
    // The grid shows 4294967295, which the signed parser rejects; the fallback to the stored value
    // is what preserves it.
    EXPECT_EQ(C2.Days, 0xFFFFFFFFu) << "outside the signed range, so kept";
    EXPECT_EQ(C2.HiScore, 32767u) << "untouched, but limited when written back";
    const TBrixHiScoreRecord& S0 = Stored.StandartTable[0];
    EXPECT_STREQ(S0.Player, "Zenobia");
    EXPECT_STREQ(S0.Map, "T\xE9rk\xE9p") << "one byte a character";
    EXPECT_EQ(S0.Days, 9u) << "a cleared cell keeps the stored value";
    EXPECT_EQ(S0.HiScore, 100u);
    EXPECT_EQ(S0.Heroes, 31u);
    EXPECT_EQ(Stored.StandartTable[1].Days, 0u) << "trailing space";

    // The grids were reloaded from the file.
    EXPECT_EQ(Cell(C, 3, 1), "4294967295");
    // Shows the limited score instead of the typed 40000, which proves that the grid was filled
    // again after saving.
    EXPECT_EQ(Cell(C, 4, 1), "32767");
    EXPECT_EQ(Cell(C, 5, 1), "255");
    EXPECT_EQ(Cell(C, 3, 2), "5");
    EXPECT_EQ(Cell(C, 6, 2), "8");
    EXPECT_EQ(Cell(C, 4, 3), "32767");
    EXPECT_EQ(Cell(S, 3, 1), "9");
    EXPECT_EQ(Cell(S, 3, 2), "0");
}

TEST(HiScoreWindow, MakeOnUnchangedGridsWritesTheSameRecordsBack)
{
    TTestDir Dir;
    const std::string Path = Dir / "hiscore.dat";
    const std::string Full41(41, 'P'), Full43(43, 'M');
    // Bytes above ASCII, FF among them, must survive the way into the grid and back, one character
    // for each byte.
    const std::string HighBytes = "Caf\xE9 \xC6gir\xFF";
    // The numbers are picked to need the fallback: 0xFFFFFFFF and 0x80000000 are beyond the signed
    // range once shown in a cell. Names of 41 and 43 characters fill their fields without a NUL.
    WriteFileBytes(
        Path, HiScoreBytes(
                  {{0, {HighBytes, std::string("Map\0junk", 8), 70000, 0xFFFFFFFF, 0x80000000, 0xDEADBEEF}},
                   {Standart + 10, {Full41, Full43, 32767, 1, 2, 3}}}));
    TMdiFixture Mdi;
    TfrmMDIHiScore* Form = Mdi.Open(Path);
    QTest::mouseClick(Form->sbtnMake, Qt::LeftButton);

    // Only the bytes after a name's NUL and a score above 32767 change.
    EXPECT_EQ(ReadFileBytes(Path),
              HiScoreBytes({{0, {HighBytes, "Map", 32767, 0xFFFFFFFF, 0x80000000, 0xDEADBEEF}},
                            {Standart + 10, {Full41, Full43, 32767, 1, 2, 3}}}));
}

TEST(HiScoreWindow, MakeTakesTheTextOfAnOpenEditor)
{
    TTestDir Dir;
    WriteFileBytes(Dir / "hiscore.dat", HiScoreBytes({}));
    TMdiFixture Mdi;
    TfrmMDIHiScore* Form = Mdi.Open(Dir / "hiscore.dat");
    const QModelIndex Index = Form->sgCompany->model()->index(0, 0);
    QTest::mouseClick(Form->sgCompany->viewport(), Qt::LeftButton, {},
                      Form->sgCompany->visualRect(Index).center());
    auto* Editor = qobject_cast<QLineEdit*>(Form->sgCompany->indexWidget(Index));
    ASSERT_NE(Editor, nullptr);
    // No Enter follows: the text is still in the open editor when Make is clicked and has to be
    // taken over before the cells are read.
    QTest::keyClicks(Editor, "Typed");
    QTest::mouseClick(Form->sbtnMake, Qt::LeftButton);
    TBrixHiScoreFile Stored;
    Stored.LoadFromFile(Dir / "hiscore.dat");
    EXPECT_STREQ(Stored.CompanyTable[0].Player, "Typed");
}

TEST(HiScoreWindow, MissingFileThenMakeCreatesIt)
{
    TTestDir Dir;
    const std::string Path = Dir / "HISCORE.DAT";
    TMdiFixture Mdi;
    // Built by hand instead of through Mdi.Open, because OpenFile throws here and the form is
    // still needed afterwards.
    auto* Form = new TfrmMDIHiScore(&Mdi.Area);
    EXPECT_THROW(Form->OpenFile(Path), EFOpenError);
    // The name is kept although opening failed; Make needs it to know where to create the file.
    EXPECT_EQ(Form->FileName(), Path);
    EXPECT_EQ(Cell(Form->sgCompany, 4, 0), "HiScore");
    // Empty rather than "0": the titles are in place, but no records have been loaded into the
    // cells.
    EXPECT_EQ(Cell(Form->sgCompany, 4, 1), "");

    TypeIntoCell(Form->sgCompany, 1, 1, "New");
    QTest::mouseClick(Form->sbtnMake, Qt::LeftButton);
    // Empty number cells fall back to the zeros held in memory, so a complete file of 22 records
    // is written with one name in it.
    TBytes Expected = HiScoreBytes({{0, {"New", "", 0, 0, 0, 0}}});
    EXPECT_EQ(ReadFileBytes(Path), Expected);
    EXPECT_EQ(Cell(Form->sgStandart, 5, 11), "0");
}

TEST(HiScoreWindow, FailedSaveKeepsTheOldFileAndTheTypedCells)
{
    TTestDir Dir;
    const std::string Path = Dir / "hiscore.dat";
    const TBytes Original = HiScoreBytes({{0, {"Conan", "Valley", 1, 2, 3, 4}}});
    WriteFileBytes(Path, Original);
    TMdiFixture Mdi;
    TfrmMDIHiScore* Form = Mdi.Open(Path);
    TypeIntoCell(Form->sgCompany, 1, 1, "Bob");
    TypeIntoCell(Form->sgCompany, 3, 1, "777");
    // A folder in the file's place: the new file cannot replace it.
    std::filesystem::remove(Path);
    // Replacing a folder by a file fails whatever the user's permissions are, so this also works
    // for root.
    std::filesystem::create_directory(Path);
    // Called directly instead of by a click, so that the exception reaches the test rather than
    // passing through Qt's event delivery.
    EXPECT_THROW(Form->sbtnMakeClick(), EFCreateError);
    EXPECT_TRUE(DirectoryExists(Path));
    // The grids are reloaded after a successful save, not after a failed one, so the typed text is
    // still there for another try.
    EXPECT_EQ(Cell(Form->sgCompany, 1, 1), "Bob");
    EXPECT_EQ(Cell(Form->sgCompany, 3, 1), "777");
    // The records in memory have already taken the typed values by the time writing fails.
    EXPECT_STREQ(Form->HiScoreFile().CompanyTable[0].Player, "Bob");
}

TEST(HiScoreWindow, IgnoresTheChildMessagesAndCloseAll)
{
    TTestDir Dir;
    WriteFileBytes(Dir / "hiscore.dat", HiScoreBytes({}));
    TMdiFixture Mdi;
    // Turns null once the form is destroyed, which lets the test tell a surviving window from a
    // deleted one.
    QPointer<TfrmMDIHiScore> Form = Mdi.Open(Dir / "hiscore.dat");
    EXPECT_TRUE(CollectForms().contains(Form.data()));
    TypeIntoCell(Form->sgCompany, 1, 1, "Kept");

    // Being in the list of forms does not make the window a document: it reports no changes and no
    // file name, even with a typed cell waiting.
    EXPECT_FALSE(IsChildModified(Form));
    std::string Name = "x";
    GetChildFileName(Form, Name);
    EXPECT_EQ(Name, "");
    SaveChild(Form);
    // True means that nothing stood in the way, not that every form is gone; this one must still
    // be open with its text.
    EXPECT_TRUE(CloseAllDocuments(CollectForms()));
    QCoreApplication::processEvents();
    ASSERT_FALSE(Form.isNull());
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Cell(Form->sgCompany, 1, 1), "Kept");
    // SaveChild wrote nothing: the typed name is in the grid but not in the file.
    EXPECT_EQ(ReadFileBytes(Dir / "hiscore.dat"), HiScoreBytes({}));

    // Closing the sub-window itself does destroy the form. The deletion may come later through the
    // event loop, so it is waited for.
    Mdi.Area.subWindowList().first()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form.isNull(); }));
}

TEST(HiScoreWindow, ReadsCellNumbers)
{
    struct TCase {
        const char* Text;
        int32_t Expected;
    };
    // Unlike every number expected in the table, so a fallback cannot be mistaken for a parsed
    // value.
    const int32_t Fallback = 4242;
    // Leading spaces and one sign are accepted, trailing characters are not, not even a space.
    // Hexadecimal starts with $, x or 0x in either case and may fill all 32 bits, so $FFFFFFFF
    // gives -1. The same value in decimal, 4294967295, is out of range and gives the fallback, as
    // does a prefix or sign with no digits after it.
    const TCase Cases[] = {
        {"0", 0},
        {"123", 123},
        {"+17", 17},
        {"-1", -1},
        {"   42", 42},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$FF", 255},
        {"$ff", 255},
        {"x1F", 31},
        {"X1f", 31},
        {"0x10", 16},
        {"0X10", 16},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"", Fallback},
        {"   ", Fallback},
        {"12abc", Fallback},
        {"5 ", Fallback},
        {"2147483648", Fallback},
        {"-2147483649", Fallback},
        {"4294967295", Fallback},
        {"$100000000", Fallback},
        {"$", Fallback},
        {"0x", Fallback},
        {"-", Fallback},
        {"--1", Fallback},
        {"$G", Fallback},
        {"1.5", Fallback},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(StrToIntDef(C.Text, Fallback), C.Expected) << '"' << C.Text << '"';
}
