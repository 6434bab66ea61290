// Every message box of the program is at least as wide as its whole caption
// with the title bar's buttons, so that the window manager shows the caption
// uncut. Checked on the frame the window manager put around the box.
#include "tests/desktop/DesktopSupport.h"
#include "tests/desktop/DrawnFrame.h"

#include <functional>

namespace {

struct TBoxCase {
    const char* Name;
    // Shows the box; Check takes it when it comes.
    std::function<void(DesktopTest& Test, const std::function<void(QWidget*)>& Check)> Show;
    friend void PrintTo(const TBoxCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

class BoxShowsItsWholeCaption : public DesktopTest, public ::testing::WithParamInterface<TBoxCase> {};

const TBoxCase Boxes[] = {
    {"NotImplement",
     [](auto& T, const auto& Check) {
         T.OpenFile("notes.xyz", BytesOf("notes"), 0, [&](TModalAnswers& Answers) { Answers.Dialog(Check); });
     }},
    // A load that fails: the default display of errors shows "Error".
    {"DefaultErrorDisplay",
     [](auto& T, const auto& Check) {
         T.OpenFile("bad.lod", DamagedArchive(), 0, [&](TModalAnswers& Answers) { Answers.Dialog(Check); });
     }},
};

} // namespace

TEST_P(BoxShowsItsWholeCaption, UnderTheWindowManager)
{
    bool Checked = false;
    GetParam().Show(*this, [&](QWidget* Modal) {
        auto* Box = qobject_cast<QMessageBox*>(Modal);
        ASSERT_NE(Box, nullptr);
        // The frame comes with the window manager's answer; it is read where
        // the window manager drew it.
        const TDrawnFrame Frame = AwaitDrawnFrame(Box, [](const TDrawnFrame& F) { return F.TitleBar() > 0; });
        EXPECT_TRUE(Frame.Framed() && Frame.TitleBar() > 0) << "no frame around the box: " << Describe(Frame.Outer);
        // Beside the caption the title bar shows the window icon and three
        // buttons with their margins: five and a half title-bar heights, as
        // screenshots of the window manager's title bars show.
        const int TitleBar = Frame.TitleBar();
        QFont Bold = QApplication::font();
        Bold.setBold(true);
        const int Caption = QFontMetrics(Bold).horizontalAdvance(Box->windowTitle());
        EXPECT_GE(Frame.Outer.width(), Caption + TitleBar * 11 / 2)
            << "caption \"" << Box->windowTitle().toStdString() << "\", title bar " << TitleBar;
        Checked = true;
        QTest::mouseClick(Box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    EXPECT_TRUE(Checked);
}

INSTANTIATE_TEST_SUITE_P(Desktop, BoxShowsItsWholeCaption, ::testing::ValuesIn(Boxes),
                         [](const auto& Info) { return std::string(Info.param.Name); });
