// Test programs run inside an application object on the offscreen platform,
// so widgets, images and the locale behave as they do in the program. The
// desktop tests run inside the program's own application object, on a
// desktop of their own.
#include <gtest/gtest.h>

#if defined(PALEWRIGHT_TEST_DESKTOP)
#include "windows/uApplication.h"
using TTestApplication = TApplication;
#elif defined(PALEWRIGHT_TEST_WIDGETS)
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
