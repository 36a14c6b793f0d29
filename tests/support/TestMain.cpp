// main of the test programs that need no OpenGL. Built with DV_TEST_WIDGETS it makes a widget
// application on Qt's offscreen platform instead, for tests of widget classes that need no display (and
// get none).
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSysApp.h"

#include "platform/threads/ThreadWait.h"

#ifdef DV_TEST_WIDGETS
#include "tests/support/ModalWatchdog.h"

#include <QApplication>

#include <cstdlib>
#else
#include <QCoreApplication>
#endif

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    dvtest::IsolateUserFolders();
    dvtest::InstallSysApp();
#ifdef DV_TEST_WIDGETS
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // These programs need no OpenGL: without a display the offscreen platform offers none, instead of
    // loading the system's GL driver from whatever X server the run has (and leaving the driver's own
    // leftovers, by then unloaded and beyond any suppression, to the leak check at exit).
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    QApplication app(argc, argv);
    // A dialog that nothing answers fails its test with what it said, well before the test command's limit.
    const dvtest::CModalWatchdog cWatchdog(120000);
#else
    QCoreApplication app(argc, argv);
#endif
    dvtest::IsolateSettings();
    const int nResult = RUN_ALL_TESTS();
    dvthreads::EndIdleThreads();
    return nResult;
}
