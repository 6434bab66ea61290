/*
 * Checks the about box: the version caption built from version data, the texts and icon, the two
 * links, and how the box behaves when run modally. VersionCaption is tested as a plain function
 * over a table. The link tests catch the addresses through AboutUrlOpener instead of starting a
 * browser. The modal tests arm a timer before exec, since exec returns no sooner than the box is
 * closed.
 */
#include "windows/ufrmAbout.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TVersionInfo Info(std::vector<uint8_t> Translation, std::map<std::string, std::string> Strings)
{
    return TVersionInfo{std::move(Translation), std::move(Strings)};
}

} // namespace

TEST(AboutBox, VersionCaptionFromTheFirstTranslation)
{
    // The key the first translation must lead to. Its four bytes are two words with the low byte
    // first: 19 04 and E3 04 become 0419 and 04E3, joined as 041904E3.
    const std::string Russian = "\\StringFileInfo\\041904E3\\FileVersion";
    struct TCase {
        const char* Name;
        TVersionInfo Version;
        const char* Caption;
    };
    // Fewer than four translation bytes cannot form a key, so the caption falls back to "unknown
    // version " even though a matching string exists. The same goes for a missing or empty value.
    // The length 8 given for "1.2\0junk" keeps the NUL and the text after it in the string. Every
    // caption ends in a space.
    const TCase Cases[] = {
        {"program", ProgramVersionInfo(), "version 1.0.1.20 "},
        {"first of two translations",
         Info({0x19, 0x04, 0xE3, 0x04, 0x09, 0x04, 0xB0, 0x04},
              {{Russian, "2.5"}, {"\\StringFileInfo\\040904B0\\FileVersion", "9.9"}}),
         "version 2.5 "},
        {"code page 0000",
         Info({0x19, 0x04, 0x00, 0x00}, {{"\\StringFileInfo\\04190000\\FileVersion", "3.1"}}),
         "version 3.1 "},
        {"value ends at its NUL", Info({0x19, 0x04, 0xE3, 0x04}, {{Russian, std::string("1.2\0junk", 8)}}),
         "version 1.2 "},
        {"no FileVersion",
         Info({0x19, 0x04, 0xE3, 0x04}, {{"\\StringFileInfo\\041904E3\\ProductVersion", "1"}}),
         "unknown version "},
        {"empty FileVersion", Info({0x19, 0x04, 0xE3, 0x04}, {{Russian, ""}}), "unknown version "},
        {"translation too short", Info({0x19, 0x04, 0xE3}, {{Russian, "1.0"}}), "unknown version "},
        {"no translation", Info({}, {{Russian, "1.0"}}), "unknown version "},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(VersionCaption(&Case.Version).toStdString(), Case.Caption) << Case.Name;
    EXPECT_EQ(VersionCaption(nullptr), "unknown version ");
}

TEST(AboutBox, ShowsProgramTextsAndTheApplicationIcon)
{
    QPixmap Pixmap(32, 32);
    Pixmap.fill(Qt::red);
    // The icon must be set before the box is built and is taken away right after, so the red pixel
    // found below proves that the box took its picture during construction.
    QApplication::setWindowIcon(QIcon(Pixmap));
    TfrmAboutBox Box;
    QApplication::setWindowIcon(QIcon());
    EXPECT_EQ(Box.windowTitle(), "About...");
    EXPECT_EQ(Box.Label1->text(), "Palewright");
    EXPECT_EQ(Box.Label2->text(), "version 1.0.1.20 ");
    EXPECT_EQ(Box.Label3->text(), "FREEWARE");
    EXPECT_EQ(Box.Label4->text(), MakerWebPage);
    EXPECT_EQ(Box.lbSendMail->text(), MakerMailAddress);
    EXPECT_FALSE(Box.ProgramIcon->pixmap().isNull());
    EXPECT_EQ(Box.ProgramIcon->pixmap().toImage().pixelColor(16, 16), QColor(Qt::red));
    EXPECT_TRUE(Box.OKButton->isDefault());
}

TEST(AboutBox, LinksOpenThroughTheDesktopAndUnderlineOnHover)
{
    std::vector<QUrl> Opened;
    // Catches the addresses instead of opening them. It refers to the local list, so it is cleared
    // at the end.
    AboutUrlOpener = [&](const QUrl& Url) { Opened.push_back(Url); };
    TfrmAboutBox Box;
    Box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));

    QTest::mouseMove(Box.Label4);
    // Hover changes arrive through the event loop, so each is waited for; the label left behind
    // must have lost its underline by then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Box.Label4->font().underline(); }));
    EXPECT_FALSE(Box.lbSendMail->font().underline());
    QTest::mouseMove(Box.lbSendMail);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Box.lbSendMail->font().underline(); }));
    EXPECT_FALSE(Box.Label4->font().underline());
    QTest::mouseMove(Box.OKButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Box.lbSendMail->font().underline(); }));

    QTest::mouseClick(Box.Label4, Qt::LeftButton);
    QTest::mouseClick(Box.lbSendMail, Qt::LeftButton);
    QTest::mouseClick(Box.lbSendMail, Qt::RightButton);
    // Three clicks but two addresses: the right button opens nothing.
    ASSERT_EQ(Opened.size(), 2u);
    EXPECT_EQ(Opened[0], QUrl("https://palewright.example.org/"));
    EXPECT_EQ(Opened[1], QUrl("mailto:palewright@example.org"));
    EXPECT_TRUE(Box.isVisible());
    AboutUrlOpener = nullptr;
}

TEST(AboutBox, ShownModallyTwiceEndsWithEnterAndKeepsItsText)
{
    // One box serves both rounds, so anything the first closing left changed would show in the
    // second.
    TfrmAboutBox Box;
    for (int Round = 0; Round < 2; ++Round) {
        QTimer::singleShot(0, [&] {
            ASSERT_EQ(QApplication::activeModalWidget(), &Box);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&Box));
            EXPECT_TRUE(Box.OKButton->hasFocus());
            // Sent to the box rather than the button: Enter has to reach the OK button and end
            // exec with Accepted.
            QTest::keyClick(&Box, Qt::Key_Return);
        });
        EXPECT_EQ(Box.exec(), QDialog::Accepted);
        EXPECT_FALSE(Box.isVisible());
        EXPECT_EQ(Box.Label2->text(), "version 1.0.1.20 ");
    }
}

// Centred on the screen by its frame, not on the window that owns it, each
// time it is shown.
TEST(AboutBox, ShownCentredOnTheScreen)
{
    QWidget Owner;
    // Small and near the corner, its centre at about (109, 84), so a box centred on its owner
    // would miss the screen's centre by far.
    Owner.setGeometry(10, 10, 200, 150);
    Owner.show();
    TfrmAboutBox Box(&Owner);
    const QPoint Centre = QGuiApplication::primaryScreen()->geometry().center();
    for (int Round = 0; Round < 2; ++Round) {
        SCOPED_TRACE(Round);
        QRect Shown;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
            Shown = Box.frameGeometry();
            QTest::keyClick(&Box, Qt::Key_Return);
        });
        Box.exec();
        // Halving odd sizes can shift the centre by a pixel on each axis, hence the allowance of
        // 2.
        EXPECT_LE((Shown.center() - Centre).manhattanLength(), 2)
            << Shown.x() << "," << Shown.y() << " " << Shown.width() << "x" << Shown.height();
        // Moves the box away so that the second showing has to centre it again instead of keeping
        // its place.
        Box.move(0, 0);
    }
}
