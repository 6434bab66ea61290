/*
 * Checks how the program's title is made from its file name, and how an exception leaving an event
 * handler ends up as a captioned message.
 */
#include "windows/uApplication.h"

#include "gamefiles/uErrors.h"

#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

TEST(Application, DefaultTitleFromTheProgramFile)
{
    // The folder goes, the name is cut at its first dot, and everything after the first letter is
    // lowercased: "paleWright.v2.exe" gives "palewright", its small p kept.
    const std::pair<const char*, const char*> Cases[] = {
        {"/opt/palewright/Palewright", "Palewright"},
        {"/usr/bin/PALEWRIGHT.exe", "Palewright"},
        {"C:/Games/Tools/paleWright.v2.exe", "palewright"},
        {"/x/.hidden", ""},
        {"MapEdit", "Mapedit"},
    };
    for (const auto& [File, Title] : Cases)
        EXPECT_EQ(DefaultApplicationTitle(File).toStdString(), Title) << File;
    EXPECT_EQ(ApplicationTitle().toStdString(), "tests_windows");
}

TEST(Application, ErrorLeavingAHandlerIsShownWithTheTitle)
{
    std::vector<std::pair<QString, QString>> Shown;
    ErrorDisplayHook = [&](const QString& Caption, const QString& Message) {
        Shown.emplace_back(Caption, Message);
    };
    // A click whose handler fails, delivered as the application delivers it.
    struct TFailingWidget : QWidget {
        void mousePressEvent(QMouseEvent*) override { throw EInOutError("File not found"); }
    } Widget;
    QMouseEvent Press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    EXPECT_FALSE(TApplication::NotifyGuarded(*qApp, &Widget, &Press));
    try {
        // An int carries no message, so the generic text is expected. ShowCurrentException has to
        // run inside the catch block, where the exception is still current.
        throw 42;
    } catch (...) {
        ShowCurrentException();
    }
    // The hook holds a reference to Shown, so it must be cleared before this test returns.
    ErrorDisplayHook = nullptr;
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[0].first.toStdString(), "tests_windows");
    EXPECT_EQ(Shown[0].second.toStdString(), "File not found");
    EXPECT_EQ(Shown[1].second.toStdString(), "Unknown error");
}
