// main of the test programs that draw: a GUI application on the display that the test command's Xvfb
// provides, with Mesa's software renderer. Built with DV_TEST_WIDGETS it makes a widget application.
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSysApp.h"

#ifdef DV_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <gmock/gmock.h>

#include <cstdlib>
#include <dlfcn.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // Listing the tests (as test discovery does) needs no display.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    dvtest::IsolateUserFolders();
    dvtest::InstallSysApp();
    // Mesa's software renderer, held to OpenGL 2.1 / GLSL 1.20 so that nothing newer slips in.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 0);
    setenv("MESA_GLSL_VERSION_OVERRIDE", "120", 0);
    // No rasteriser threads: drawing tests stay deterministic and the leak checker stops one thread.
    setenv("LP_NUM_THREADS", "0", 0);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Keep Mesa's driver loaded to the end, so that leak reports from inside it can be attributed
    // (and suppressed) instead of pointing into an unloaded module.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    TestApplication app(argc, argv);
    dvtest::IsolateSettings();
    return RUN_ALL_TESTS();
}
