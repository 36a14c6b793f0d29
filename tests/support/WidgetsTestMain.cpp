// main of the test programs that make widgets: a widgets application on Qt's offscreen platform, so
// that no window reaches a screen and no display is needed.
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSysApp.h"

#include <QApplication>

#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    dvtest::IsolateUserFolders();
    dvtest::InstallSysApp();
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    dvtest::IsolateSettings();
    return RUN_ALL_TESTS();
}
