// main of the test programs that draw: a GUI application on the display that the test command's Xvfb
// provides, with Mesa's software renderer. Built with DV_TEST_WIDGETS it makes a widget application.
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSysApp.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlTexture.h"
#include "framework/OrlTextureText.h"
#include "platform/threads/ThreadWait.h"
#include "tests/support/GlContext.h"
#include "tests/support/PictureTests.h"

#include <QDir>
#include <QFont>

#ifdef DV_TEST_WIDGETS
#include "tests/support/ModalWatchdog.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <gmock/gmock.h>

#include <cstdlib>
#include <dlfcn.h>

#ifdef __SANITIZE_ADDRESS__
// Mesa's software renderer loads LLVM with dlopen, and the main thread's block of LLVM's thread-local
// storage comes from the sanitizer's heap when LLVM first uses it. To learn the bounds of such a block the
// sanitizer's interception of __tls_get_addr guesses the C library's layout: a block that begins 16 bytes
// past a page boundary is taken to follow a header of the C library's, which a block from the sanitizer's
// heap does not have. Where the block falls there (by chance, as the heap happens to lie), the header read
// is the heap's own record of the allocation, the range recorded lies near address zero (0x12aa to
// 0x18000023ac in one run), and the leak check at exit faults as it scans it ("Tracer caught signal 11",
// then "LeakSanitizer has encountered a fatal error"). Without the interception the check reads no
// dynamically loaded library's thread-local storage: here only that of the system's drawing libraries
// (Mesa's driver, LLVM, GLX and what they load), which holds nothing of ours; our own thread-local state
// lies in the executable's static block, which the check still reads.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

namespace
{
// What a test may change for the whole program (the main window's theme sets the application's style
// sheet and font and the working folder; views write the shader constants) goes back to its state at the
// start before each test, so that a test's outcome does not depend on those that ran before it.
class CProcessStateReset : public testing::EmptyTestEventListener
{
public:
    CProcessStateReset()
        : m_strFolder(QDir::currentPath()), m_cFont(TestApplication::font()), m_cConstants(g_cShaderConstants)
    {
    }

    void OnTestStart(const testing::TestInfo& /*cInfo*/) override
    {
        QDir::setCurrent(m_strFolder);
#ifdef DV_TEST_WIDGETS
        qApp->setStyleSheet(QString());
#endif
        TestApplication::setFont(m_cFont);
        g_cShaderConstants = m_cConstants;
        // The views' font and the cached file textures belong to the contexts of the test that made them:
        // they go, in a context of their own.
        const dvtest::GlContext cContext;
        if (OrlTextureText::IsInitialized())
            OrlTextureText::DestroyFont();
        if (cContext.IsValid())
            OrlTexture::FlushCache(true);
    }

private:
    QString m_strFolder;
    QFont m_cFont;
    CShaderConstants m_cConstants;
};
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // Listing the tests (as test discovery does) needs no display.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (dvtest::LeaveOutListedTests())
        return 0;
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
#ifdef DV_TEST_WIDGETS
    // As in the program: every widget's context shares with one that lives as long as the application, so
    // that the shared textures, buffers and programs outlive each window. Without it the last window's
    // own share context ends the group when the window goes, and Mesa's software renderer, freeing the
    // group's textures then, sometimes writes through a view of a context already destroyed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
#endif
    TestApplication app(argc, argv);
    dvtest::IsolateSettings();
#ifdef DV_TEST_WIDGETS
    dvtest::KeepLaunchDialogClosed();
#endif
    testing::UnitTest::GetInstance()->listeners().Append(new CProcessStateReset);
#ifdef DV_TEST_WIDGETS
    // A dialog that nothing answers fails its test with what it said, well before the test command's limit.
    const dvtest::CModalWatchdog cWatchdog(120000);
#endif
    const int nResult = RUN_ALL_TESTS();
    dvthreads::EndIdleThreads();
    return nResult;
}
