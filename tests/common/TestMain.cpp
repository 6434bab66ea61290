// Test programs run inside an application object on the offscreen platform,
// so widgets, images and the locale behave as they do in the program.
#include <gtest/gtest.h>

#ifdef PALEWRIGHT_TEST_WIDGETS
#include <QApplication>
using TTestApplication = QApplication;
#else
#include <QGuiApplication>
using TTestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TTestApplication App(argc, argv);
    return RUN_ALL_TESTS();
}
