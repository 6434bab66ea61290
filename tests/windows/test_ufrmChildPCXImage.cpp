/*
 * Drives the picture window through loading, depth conversion, saving and the exchange with BMP
 * files, and compares what it shows and writes with pictures built in memory. The tests write
 * their input into a fresh TTestDir, open the form in an MDI area or on its own, press its tool
 * buttons, and then look at status text, bitmap, window size and the bytes on disk. An answer to a
 * dialog has to be armed before the click that opens it, because that click does not return while
 * the modal dialog is up. Where an exception is expected, the button's handler is called directly,
 * since Qt does not support exceptions thrown through its event delivery.
 */
#include "windows/ufrmChildPCXImage.h"

#include "tests/common/TestUtils.h"
#include "tests/gamefiles/PCXFixtures.h"
#include "tests/windows/BitmapFiles.h"
#include "tests/windows/DialogAnswers.h"

#include "gamefiles/uErrors.h"
#include "gamefiles/uNames.h"
#include "windows/uForms.h"
#include "windows/uUtils.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QLayout>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// An 8-bit picture whose pixel i has index i (mod 256) and palette entry k the
// colour (k, 255 - k, k / 2).
TBytes Picture8(int32_t Width, int32_t Height)
{
    // The palette is 256 entries of three bytes, red first; entry 10, for example, is the bytes
    // 10, 245, 5.
    TBytes Palette;
    for (int K = 0; K < 256; ++K)
        Palette.insert(Palette.end(), {uint8_t(K), uint8_t(255 - K), uint8_t(K / 2)});
    // The size passed first counts the pixels alone, while the data carry 768 palette bytes more:
    // for 7 x 5 the size is 35.
    return PCXFile(Width * Height, Width, Height, Ramp(size_t(Width * Height), 0) + Palette);
}

// Three bytes a pixel and no palette behind them, so 5 x 3 pixels state a size of 45.
TBytes Picture24(int32_t Width, int32_t Height)
{
    return PCXFile(Width * Height * 3, Width, Height, Ramp(size_t(Width * Height * 3), 7));
}

// Gives each pixel of the 5 x 3 test bitmaps a colour of its own. The channels stay within a byte
// there: X = 4, Y = 2 gives (160, 180, 160). Larger grids would run past 255 from X = 7 or Y = 4
// on.
QRgb Colour(int X, int Y)
{
    return qRgb(X * 40, 60 + Y * 60, 200 - X * 10);
}

// The program's client-size rule, from the form's own style.
QSize ExpectedClientSize(const QWidget& Form, int Width, int Height)
{
    const QStyle* S = Form.style();
    const int Caption = S->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &Form);
    const int Scroll = S->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &Form);
    const int Border = S->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &Form);
    // The minimum width is 385, or the width the tool buttons' captions need.
    const int MinWidth = std::max(385, Form.layout()->minimumSize().width());
    // Both sides have a floor. A picture of 100 x 50 falls below 385 in width, and below 225 in
    // height as long as caption, scroll bar and borders add less than 130, since 50 + 26 + 19 is
    // 95. A 400 pixel high picture is past the floor in any style.
    return {std::max(Scroll + Width + 2 * Border, MinWidth),
            std::max(Caption + Height + Scroll + 2 * Border + 26 + 19, 225)};
}

// A shown MDI area for one test or one case. Forms are created with the area as their parent and
// the tests never delete them, so a form pointer must not be used once the fixture is gone.
struct TMdiFixture {
    TMdiFixture()
    {
        // Large enough to hold the window of the biggest picture used, 500 x 400, without cutting
        // it down.
        Area.resize(1600, 1200);
        Area.show();
        // EXPECT rather than ASSERT, because the fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Area));
    }
    // Loads Path into a new form in the area. The pending events are run before it returns, so
    // that a caller reads sizes after posted layout and resize events have been handled.
    TfrmChildPCXImage* Open(const std::string& Path)
    {
        auto* Form = new TfrmChildPCXImage(&Area);
        Form->setWindowTitle(QString::fromStdString(ExtractFileName(Path)));
        Form->OpenFile(Path);
        QCoreApplication::processEvents();
        return Form;
    }
    QMdiArea Area;
};

// Press and release are delivered at once, so the work the button starts is over when this
// returns.
void Click(QToolButton* Button)
{
    QTest::mouseClick(Button, Qt::LeftButton);
}

} // namespace

// The two cases stand on either side of the size rule: one picture so small that the minimum
// decides, one so large that its own size does, and one of each depth.
TEST(PictureWindow, OpenShowsThePictureAndFitsTheWindowAroundIt)
{
    struct TCase {
        const char* Name;
        TBytes File;
        int Width, Height;
        const char* Status;
    };
    const TCase Cases[] = {
        {"small 8-bit, raised to the minimum", Picture8(100, 50), 100, 50, "100x50 8 bits"},
        {"large 24-bit, exact", Picture24(500, 400), 500, 400, "500x400 24 bits"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTestDir Dir;
        WriteFileBytes(Dir / "pic.pcx", C.File);
        TMdiFixture Mdi;
        TfrmChildPCXImage* Form = Mdi.Open(Dir / "pic.pcx");
        EXPECT_EQ(Form->StatusText(), C.Status);
        EXPECT_EQ(Form->Bitmap().size(), QSize(C.Width, C.Height));
        EXPECT_EQ(Form->Image1->size(), QSize(C.Width, C.Height));
        EXPECT_EQ(Form->size(), ExpectedClientSize(*Form, C.Width, C.Height));
        EXPECT_EQ(Form->FileName(), Dir / "pic.pcx");
    }
}

TEST(PictureWindow, MaximisedWindowKeepsItsSize)
{
    TTestDir Dir;
    WriteFileBytes(Dir / "pic.pcx", Picture8(30, 20));
    TMdiFixture Mdi;
    auto* Form = new TfrmChildPCXImage(&Mdi.Area);
    // The form's constructor has already placed it in the area, and the area is new, so the first
    // sub-window is the form's own.
    QMdiSubWindow* Sub = Mdi.Area.subWindowList().first();
    Sub->showMaximized();
    // The maximised geometry has to be in force before it is recorded, or the comparison would
    // start from the wrong size.
    QCoreApplication::processEvents();
    const QSize Before = Sub->size();
    // The file is loaded only now, and not through Mdi.Open, because the window must be maximised
    // before the picture arrives.
    Form->OpenFile(Dir / "pic.pcx");
    QCoreApplication::processEvents();
    EXPECT_EQ(Sub->size(), Before);
    EXPECT_EQ(Form->StatusText(), "30x20 8 bits");
}

TEST(PictureWindow, MissingOrEmptyOrBadFileShowsNothingAndKeepsTheSize)
{
    TTestDir Dir;
    WriteFileBytes(Dir / "empty.pcx", {});
    // The stated size 5 fits neither 3 x 3 pixels at one byte, 9, nor at three bytes, 27.
    WriteFileBytes(Dir / "bad.pcx", PCXFile(5, 3, 3, Ramp(20, 0)));
    for (const char* Name : {"missing.pcx", "empty.pcx", "bad.pcx"}) {
        SCOPED_TRACE(Name);
        TMdiFixture Mdi;
        auto* Form = new TfrmChildPCXImage(&Mdi.Area);
        QMdiSubWindow* Sub = Mdi.Area.subWindowList().first();
        const QSize Before = Sub->size();
        Form->OpenFile(Dir / Name);
        QCoreApplication::processEvents();
        EXPECT_EQ(Form->StatusText(), "");
        EXPECT_TRUE(Form->Bitmap().isNull());
        EXPECT_EQ(Sub->size(), Before);
        // The failure is silent: no message box is waiting for an answer after the load.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        std::string Path;
        // The form keeps the path even though nothing could be loaded from it, so the window can
        // still be found by its file.
        GetChildFileName(Sub, Path);
        EXPECT_EQ(Path, Dir / Name);

        // Nothing to convert or save: status and disk stay as they are.
        Click(Form->sbtnChangePixelFormat);
        EXPECT_EQ(Form->StatusText(), "");
        Click(Form->sbtnSave);
        // Save goes to the path the form was given; in the first pass that is missing.pcx, which a
        // careless save would create.
        EXPECT_EQ(FileExists(Dir / "missing.pcx"), false);
    }
    // The other two files did exist, so here their content is what shows that Save left them
    // alone.
    EXPECT_TRUE(ReadFileBytes(Dir / "empty.pcx").empty());
    EXPECT_EQ(ReadFileBytes(Dir / "bad.pcx"), PCXFile(5, 3, 3, Ramp(20, 0)));
}

TEST(PictureWindow, ConvertsBothWaysAndWritesOnlyOnSave)
{
    TTestDir Dir;
    // Its 35 pixels have the indices 0 to 34 and so 35 different colours, few enough to return to
    // 8 bits later without loss.
    const TBytes Original = Picture8(7, 5);
    WriteFileBytes(Dir / "pic.pcx", Original);
    TMdiFixture Mdi;
    TfrmChildPCXImage* Form = Mdi.Open(Dir / "pic.pcx");
    const std::vector<QRgb> Colours = PictureColours(Form->Image());
    const QSize Size = Form->size();

    Click(Form->sbtnChangePixelFormat);
    EXPECT_EQ(Form->StatusText(), "7x5 24 bits");
    // Colours runs row by row, seven to a row, so pixel (3, 2) is number 17; by the palette of
    // Picture8 it is (17, 238, 8).
    EXPECT_EQ(Form->Bitmap().pixel(3, 2), Colours[2 * 7 + 3]);
    EXPECT_EQ(Form->size(), Size);
    // Converting changes the picture in memory only; the file still holds the 8-bit original until
    // Save.
    EXPECT_EQ(ReadFileBytes(Dir / "pic.pcx"), Original);
    EXPECT_FALSE(IsChildModified(Form)); // the window never reports changes

    Click(Form->sbtnSave);
    TQuorPCXImage Stored;
    Stored.LoadFromFile(Dir / "pic.pcx");
    EXPECT_EQ(Stored.PixelFormat(), pcx24Bit);
    EXPECT_EQ(PictureColours(Stored), Colours);

    Click(Form->sbtnChangePixelFormat);
    EXPECT_EQ(Form->StatusText(), "7x5 8 bits");
    SaveChild(Form); // the message saves as the button does
    Stored.LoadFromFile(Dir / "pic.pcx");
    EXPECT_EQ(Stored.PixelFormat(), pcx8Bit);
    // The way back to 8 bits must give every pixel its old colour, whatever order the new palette
    // has.
    EXPECT_EQ(PictureColours(Stored), Colours);
}

TEST(PictureWindow, AnswersTheChildMessagesAndIsFreedWhenClosed)
{
    TTestDir Dir;
    // Neither this folder nor the file is created. The messages concern only the path, which the
    // form keeps when loading fails.
    const std::string Path = Dir / "Some Folder With A Long Name/Picture.PCX";
    TMdiFixture Mdi;
    // A QPointer turns null when the form is destroyed, which is how the end of the test sees that
    // closing also freed it.
    QPointer<TfrmChildPCXImage> Form = Mdi.Open(Path);
    EXPECT_TRUE(CollectForms().contains(Form.data()));
    // The length leaves out a terminator, and the next message writes none, so a caller has to cut
    // the buffer at this length itself.
    EXPECT_EQ(Perform(Form, WM_CHILD_GETFILENAMELEN), intptr_t(Path.size()));
    // The filler is not zero, so that a NUL written after the name would show at
    // Buffer[Path.size()].
    std::vector<char> Buffer(1024, '\x7f');
    Perform(Form, WM_CHILD_GETFILENAME, 0, reinterpret_cast<intptr_t>(Buffer.data()));
    EXPECT_EQ(std::string(Buffer.data(), Path.size()), Path);
    EXPECT_EQ(Buffer[Path.size()], '\x7f') << "no terminating NUL";
    EXPECT_EQ(Perform(Form, WM_CHILD_ISMODIFIED), 0);

    CloseChild(Form);
    // Waits with the event loop running, since the form may be deleted only after CloseChild has
    // returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form.isNull(); }));
    EXPECT_TRUE(Mdi.Area.subWindowList().isEmpty());
}

TEST(PictureWindow, SaveAsBitmapWritesTheShownBitmapUnderTheBmpName)
{
    TTestDir Dir;
    WriteFileBytes(Dir / "pic.pcx", Picture24(5, 3));
    ForceDirectories(Dir / "out");
    TMdiFixture Mdi;
    TfrmChildPCXImage* Form = Mdi.Open(Dir / "pic.pcx");
    const std::vector<QRgb> Colours = PictureColours(Form->Image());

    // Cancelled: nothing written.
    TDialogSeen Seen;
    AnswerFileDialog("", &Seen);
    Click(Form->sbtnSaveAsBitmap);
    EXPECT_TRUE(Seen.Shown);
    // The dialog reports its folder without the closing slash that Dir.Path() has, so one is added
    // for the comparison.
    EXPECT_EQ(Seen.Directory + "/", QString::fromStdString(Dir.Path())) << "starts in the picture's folder";
    EXPECT_FALSE(FileExists(Dir / "pic.bmp"));

    // pic.pcx chosen: pic.bmp written, in 24 bits as shown.
    AnswerFileDialog(QString::fromStdString(Dir / "out/pic.pcx"));
    Click(Form->sbtnSaveAsBitmap);
    ASSERT_TRUE(FileExists(Dir / "out/pic.bmp"));
    // The extension is replaced, not added to, and nothing is written under the name that was
    // chosen.
    EXPECT_FALSE(FileExists(Dir / "out/pic.pcx"));
    TBmpImage Written = ReadBmp(ReadFileBytes(Dir / "out/pic.bmp"));
    EXPECT_EQ(Written.Width, 5);
    EXPECT_EQ(Written.Height, 3);
    EXPECT_EQ(Written.Bits, 24);
    EXPECT_EQ(Written.Pixels, Colours);

    // The open dialog now starts where the bitmap went.
    AnswerFileDialog("", &Seen);
    Click(Form->sbtnAssignBitmap);
    // The dialog is cancelled again; it was opened only to read its start folder, and the picture
    // stays for the steps below.
    EXPECT_EQ(Seen.Directory + "/", QString::fromStdString(Dir / "out/"));

    // A name without extension gets ".bmp"; an 8-bit picture is written in 8 bits.
    Click(Form->sbtnChangePixelFormat);
    AnswerFileDialog(QString::fromStdString(Dir / "out/plain"));
    Click(Form->sbtnSaveAsBitmap);
    Written = ReadBmp(ReadFileBytes(Dir / "out/plain.bmp"));
    EXPECT_EQ(Written.Bits, 8);
    // Fifteen pixels have at most fifteen colours, so the 8-bit bitmap can hold the colours of the
    // 24-bit original exactly.
    EXPECT_EQ(Written.Pixels, Colours);
}

TEST(PictureWindow, SaveAsBitmapAsksBeforeReplacingAFileOtherThanTheChosenOne)
{
    TTestDir Dir;
    WriteFileBytes(Dir / "pic.pcx", Picture8(4, 4));
    const TBytes Old = BytesOf("old bitmap");
    TMdiFixture Mdi;
    TfrmChildPCXImage* Form = Mdi.Open(Dir / "pic.pcx");

    struct TCase {
        const char* Name;
        QMessageBox::StandardButton Answer;
        bool Replaced;
    };
    for (const TCase& C :
         {TCase{"kept", QMessageBox::No, false}, TCase{"replaced", QMessageBox::Yes, true}}) {
        SCOPED_TRACE(C.Name);
        // Written anew for each case, so that the second does not depend on what the first left
        // behind.
        WriteFileBytes(Dir / "pic.bmp", Old);
        TDialogSeen Question;
        // pic.pcx exists, so the dialog asks about it first; then the window asks about pic.bmp.
        AnswerFileDialog(QString::fromStdString(Dir / "pic.pcx"), nullptr, [&] {
            // Each answer arms the next one. The first Yes therefore goes to the dialog's question
            // about pic.pcx, and C.Answer to the window's own about pic.bmp, whose title and text
            // end up in Question.
            AnswerMessageBox(QMessageBox::Yes, nullptr, [&] { AnswerMessageBox(C.Answer, &Question); });
        });
        Click(Form->sbtnSaveAsBitmap);
        EXPECT_EQ(Question.Title, "Question");
        EXPECT_TRUE(Question.Text.contains(QString::fromStdString(Dir / "pic.bmp")));
        // The old bytes must still be there exactly when the answer was No.
        EXPECT_EQ(ReadFileBytes(Dir / "pic.bmp") == Old, !C.Replaced);
        // Agreeing to replace pic.pcx in the dialog does not touch it, because the bitmap goes to
        // pic.bmp.
        EXPECT_EQ(ReadFileBytes(Dir / "pic.pcx"), Picture8(4, 4));
    }

    // The chosen name itself is replaced without a second question.
    WriteFileBytes(Dir / "again.bmp", Old);
    // Only the dialog's own question gets an answer armed here.
    AnswerFileDialog(QString::fromStdString(Dir / "again.bmp"), nullptr,
                     [] { AnswerMessageBox(QMessageBox::Yes); });
    Click(Form->sbtnSaveAsBitmap);
    EXPECT_EQ(ReadBmp(ReadFileBytes(Dir / "again.bmp")).Pixels, PictureColours(Form->Image()));
}

TEST(PictureWindow, SaveAsBitmapFailureLeavesTheOldFile)
{
    TTestDir Dir;
    WriteFileBytes(Dir / "pic.pcx", Picture8(4, 4));
    TfrmChildPCXImage Form;
    // No picture shown: writing would lose the file for nothing.
    Form.OpenFile(Dir / "missing.pcx");
    WriteFileBytes(Dir / "keep.bmp", BytesOf("keep"));
    AnswerFileDialog(QString::fromStdString(Dir / "keep.bmp"), nullptr,
                     [] { AnswerMessageBox(QMessageBox::Yes); });
    // The user has agreed to replace keep.bmp, and still it must survive, so the check for a
    // picture has to come before the file is opened for writing.
    EXPECT_THROW(Form.sbtnSaveAsBitmapClick(), EFCreateError);
    EXPECT_EQ(ReadFileBytes(Dir / "keep.bmp"), BytesOf("keep"));

    Form.OpenFile(Dir / "pic.pcx");
    AnswerFileDialog(QString::fromStdString(Dir / "no/such/folder/x.bmp"));
    EXPECT_THROW(Form.sbtnSaveAsBitmapClick(), EFCreateError);
}

// Depths up to 8 bits become an 8-bit picture, and 16 bits and more a 24-bit one.
TEST(PictureWindow, AssignBitmapTakesTheDepthOfTheLoadedBitmap)
{
    struct TCase {
        int Bits;
        const char* Status;
        TPCXPixelFormat Kind;
    };
    const TCase Cases[] = {
        {1, "5x3 8 bits", pcx8Bit},    {4, "5x3 8 bits", pcx8Bit},    {8, "5x3 8 bits", pcx8Bit},
        {16, "5x3 24 bits", pcx24Bit}, {24, "5x3 24 bits", pcx24Bit}, {32, "5x3 24 bits", pcx24Bit},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Bits);
        TTestDir Dir;
        std::vector<QRgb> Palette;
        // One palette entry for each value the depth can hold: 4 bits give 16 entries. Entry 20 of
        // the 8-bit palette is (4, 235, 140), as 20 * 13 wraps at 256.
        if (C.Bits <= 8)
            for (int K = 0; K < (1 << C.Bits); ++K)
                Palette.push_back(qRgb(K * 13 % 256, 255 - K, K * 7 % 256));
        std::vector<uint32_t> Values;
        std::vector<QRgb> Expected;
        for (int Y = 0; Y < 3; ++Y)
            for (int X = 0; X < 5; ++X) {
                // At 1 bit the pixel numbers wrap to 0 and 1; at 4 and 8 bits the numbers 0 to 14
                // fit unchanged. The cap of 8 keeps the shift valid at 32 bits, where the index is
                // not used.
                const uint32_t Index = uint32_t(Y * 5 + X) % (1u << std::min(C.Bits, 8));
                // At 16 bits the channels are only 0 or 255, the ends of the range: pixel (1, 0)
                // is (255, 0, 255) and pixel (2, 1) is (0, 255, 0).
                const QRgb Direct =
                    C.Bits == 16 ? qRgb((X & 1) * 255, (Y & 1) * 255, (X + Y) % 3 ? 255 : 0) : Colour(X, Y);
                Values.push_back(C.Bits <= 8 ? Index : Direct);
                Expected.push_back(C.Bits <= 8 ? Palette[Index] : Direct);
            }
        WriteFileBytes(Dir / "in.bmp", MakeBmp(C.Bits, 5, 3, Palette, Values));
        // 16 bits keep 5 bits a channel; how they widen again is the reader's affair.
        const auto Channels = [&](std::vector<QRgb> Colours) {
            // The mask keeps the upper five bits of each channel, so a full channel compares equal
            // whether it was widened to 255 or to 248: both become 248.
            if (C.Bits == 16)
                for (QRgb& Colour : Colours)
                    Colour &= 0xFFF8F8F8;
            return Colours;
        };
        Expected = Channels(Expected);
        // Different in size from the bitmap, so that a picture left unreplaced would show at once.
        const TBytes Original = Picture8(40, 30);
        WriteFileBytes(Dir / "pic.pcx", Original);
        TMdiFixture Mdi;
        TfrmChildPCXImage* Form = Mdi.Open(Dir / "pic.pcx");
        const QSize Size = Form->size();

        AnswerFileDialog(QString::fromStdString(Dir / "in.bmp"));
        Click(Form->sbtnAssignBitmap);
        EXPECT_EQ(Form->StatusText(), C.Status);
        EXPECT_EQ(Form->Image().PixelFormat(), C.Kind);
        EXPECT_EQ(Channels(PictureColours(Form->Image())), Expected);
        EXPECT_EQ(Form->Bitmap().size(), QSize(5, 3));
        EXPECT_EQ(Form->size(), Size);
        EXPECT_EQ(ReadFileBytes(Dir / "pic.pcx"), Original) << "written only by Save";
        EXPECT_FALSE(IsChildModified(Form));

        Click(Form->sbtnSave);
        TQuorPCXImage Stored;
        Stored.LoadFromFile(Dir / "pic.pcx");
        // Save stores the depth taken from the bitmap, not that of the 8-bit file it replaces.
        EXPECT_EQ(Stored.PixelFormat(), C.Kind);
        EXPECT_EQ(Channels(PictureColours(Stored)), Expected);
    }
}

TEST(PictureWindow, AssignBitmapOfAnEmptyOrInvalidFile)
{
    TTestDir Dir;
    WriteFileBytes(Dir / "pic.pcx", Picture24(6, 2));
    WriteFileBytes(Dir / "empty.bmp", MakeBmp(24, 0, 0, {}, {}));
    WriteFileBytes(Dir / "junk.bmp", BytesOf("this is no bitmap at all, just some text"));
    TfrmChildPCXImage Form;
    Form.OpenFile(Dir / "pic.pcx");

    // An invalid bitmap leaves picture, status and shown bitmap alone.
    AnswerFileDialog(QString::fromStdString(Dir / "junk.bmp"));
    // A try block instead of EXPECT_THROW, because the message has to be read too: it must name
    // the file.
    try {
        Form.sbtnAssignBitmapClick();
        ADD_FAILURE() << "no error";
    } catch (const EFormatError& E) {
        EXPECT_NE(std::string(E.what()).find(Dir / "junk.bmp"), std::string::npos) << E.what();
    }
    EXPECT_EQ(Form.StatusText(), "6x2 24 bits");
    EXPECT_EQ(Form.Image().Width(), 6);
    EXPECT_EQ(Form.Bitmap().size(), QSize(6, 2));

    // A 0 x 0 bitmap empties the picture.
    AnswerFileDialog(QString::fromStdString(Dir / "empty.bmp"));
    Click(Form.sbtnAssignBitmap);
    // A valid bitmap without pixels does replace the picture, unlike the unreadable one above.
    EXPECT_TRUE(Form.Image().IsEmpty());
    EXPECT_EQ(Form.StatusText(), "0x0 unknown pixel format");
    Click(Form.sbtnSave);
    EXPECT_EQ(ReadFileBytes(Dir / "pic.pcx"), Picture24(6, 2)) << "an empty picture writes nothing";
}

// A file that lacks pixel data which its headers describe is refused while it
// is loaded, naming it; picture, status and shown bitmap stay as they were. A
// whole file laid out unusually is taken, and Save writes its very pixels.
TEST(PictureWindow, AssignBitmapRefusesAFileThatLacksPixelData)
{
    TTestDir Dir;
    WriteFileBytes(Dir / "pic.pcx", Picture24(6, 2));
    TfrmChildPCXImage Form;
    Form.OpenFile(Dir / "pic.pcx");
    const std::vector<QRgb> Colours = PictureColours(Form.Image());
    // A QImage of its own, which keeps the present pixels even if the form later changes its
    // bitmap.
    const QImage Shown = Form.Bitmap();
    // One form serves all cases, so damage done by one refused file would also show in those after
    // it.
    for (const TNamedBitmap& C : CutShortBitmaps()) {
        SCOPED_TRACE(C.Name);
        WriteFileBytes(Dir / "in.bmp", C.File);
        AnswerFileDialog(QString::fromStdString(Dir / "in.bmp"));
        try {
            Form.sbtnAssignBitmapClick();
            ADD_FAILURE() << "no error";
        } catch (const EFormatError& E) {
            // The path must stand in quotes; the / binds before the +, so they enclose the whole
            // path.
            EXPECT_NE(std::string(E.what()).find("\"" + Dir / "in.bmp" + "\""), std::string::npos)
                << E.what();
        }
        EXPECT_EQ(Form.StatusText(), "6x2 24 bits");
        EXPECT_EQ(PictureColours(Form.Image()), Colours);
        EXPECT_EQ(Form.Bitmap(), Shown);
    }

    // Loaded into the same form after the refusals, which shows that they left it usable.
    const TBitmapCase Whole = WholeBitmaps().front();
    WriteFileBytes(Dir / "in.bmp", Whole.File);
    AnswerFileDialog(QString::fromStdString(Dir / "in.bmp"));
    Click(Form.sbtnAssignBitmap);
    EXPECT_EQ(Form.StatusText(), QString("%1x%2 8 bits").arg(Whole.Width).arg(Whole.Height));
    Click(Form.sbtnSave);
    TQuorPCXImage Stored;
    Stored.LoadFromFile(Dir / "pic.pcx");
    EXPECT_EQ(PictureColours(Stored), Whole.Colours);
}
