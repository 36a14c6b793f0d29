// main of the test programs that need no OpenGL.
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSysApp.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    dvtest::IsolateUserFolders();
    dvtest::InstallSysApp();
    QCoreApplication app(argc, argv);
    dvtest::IsolateSettings();
    return RUN_ALL_TESTS();
}
