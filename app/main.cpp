// Entry point of the tree-modelling program: the interactive application, or, with an export or test
// option, the head-less exporter of one model document.
//
// Exit status: 0 after a successful run and after "-h"; 1 after a usage error, a document that does not
// load, an export or test export that fails, or an interactive run without a display.

#include "app/CApplication.h"
#include "app/CommandLine.h"
#include "app/MessageOutputEater.h"

#include "ui/shell/MainWindow.h"

#include "export/ExporterRegistration.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "platform/threads/ThreadWait.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <FreeImage.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

namespace
{
constexpr int c_nFailure = 1;

bool HasDisplay()
{
#ifdef _WIN32
    return true;
#else
    for (const char* szName : {"DISPLAY", "WAYLAND_DISPLAY"})
    {
        const char* szValue = std::getenv(szName);
        if (szValue != nullptr && szValue[0] != '\0')
            return true;
    }
    return false;
#endif
}

// Without a display the command line runs on Qt's offscreen platform (drawing then fails where it needs
// OpenGL); an interactive run cannot start and says so.
bool ChoosePlatform(bool bInteractive)
{
    if (HasDisplay() || qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return true;
    if (!bInteractive)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    std::printf("<dravolith error> No display: the window cannot open. Use -export to export a model "
                "without one.\n");
    return false;
}

// Loads the named document and runs the asked export; the exit status of a command-line run.
int RunCommandLine(MainWindow& cWindow, const SCommandLine& sLine)
{
    if (sLine.m_strDocument.isEmpty())
    {
        std::printf("<dravolith error> No model document (.dvm) was named to %s.\n",
                    sLine.WantsExport() ? "export" : "test");
        return c_nFailure;
    }
    if (sLine.WantsExport())
    {
        if (!cWindow.LoadFile(sLine.m_strDocument, false, false))
            return c_nFailure;
        return cWindow.ExportCommandLineTree(sLine.m_strExportFile.toStdString(),
                                             sLine.m_strExportOptions.toStdString(), sLine.m_bGame)
                   ? 0
                   : c_nFailure;
    }
    // Every parallel loop after the first finished computation runs on one thread.
    cWindow.Preferences().m_bMultithreading = false;
    if (!cWindow.LoadFile(sLine.m_strDocument, false, false))
        return c_nFailure;
    return cWindow.ExportTestData(sLine.m_strTestDirectory.toStdString(), sLine.m_nTestVersion) ? 0
                                                                                                : c_nFailure;
}
} // namespace

#ifdef __SANITIZE_ADDRESS__
// As in the drawing tests (tests/support/GlTestMain.cpp): the sanitizer misreads the bounds of the
// thread-local block of LLVM, which Mesa's software renderer loads, and the leak check at exit then
// faults scanning a range near address zero. Only dynamically loaded libraries' thread-local storage goes
// unscanned without the interception, none of it ours.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

int main(int argc, char** argv)
{
#ifndef _WIN32
    // A write beyond the process's file size limit then fails with an error that the save reports and
    // cleans up after, instead of ending the program in the middle of a save (its temporary file left
    // behind). Before anything, so that the window and the command line alike run with it.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef _WIN32
    // Help and messages reach the command window that started the program.
    if (AttachConsole(ATTACH_PARENT_PROCESS))
    {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        std::setvbuf(stderr, nullptr, _IONBF, 0);
    }
#endif
    SCommandLine sLine;
    sLine.m_strStartDirectory = QDir::currentPath();
    qInstallMessageHandler(MessageOutputEater);
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);

    // The arguments are read before the application object exists, so that "-h" and usage errors need
    // no display.
    ReadCommandLine(argc, argv, sLine);
    if (!sLine.m_bGoOn)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        return sLine.m_nExitStatus;
    }
    if (!ChoosePlatform(sLine.m_bInteractive))
    {
        std::fflush(stdout);
        return c_nFailure;
    }

    // Qt keeps a reference to the count.
    static int s_nArgumentCount = 0;
    CApplication cApplication(s_nArgumentCount, nullptr);
#ifndef _WIN32
    QGuiApplication::setDesktopSettingsAware(false);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar, true);
    QFont cFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
#else
    QFont cFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
#endif
    cFont.setPixelSize(11);
    cFont.setHintingPreference(QFont::PreferFullHinting);
    cFont.setWeight(QFont::Normal);
    QApplication::setFont(cFont);

    // Before any generator exists: every generator holds one object per registered placement mode, and
    // every model one template per registered generator kind.
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    // Before anything looks up an export format by a file's extension.
    RegisterExporters();

    FreeImage_Initialise(TRUE);
    int nExitStatus = 0;
    {
        // The window may still use the image library while it goes: it is destroyed first.
        MainWindow cWindow(sLine.m_bInteractive, sLine.m_bNoDocument);
        if (!sLine.m_bInteractive)
        {
            nExitStatus = RunCommandLine(cWindow, sLine);
        }
        else
        {
            // The document opens in a tab of its own; one that cannot be read leaves its reason on the
            // console and the window empty.
            if (!sLine.m_strDocument.isEmpty())
                cWindow.LoadFile(sLine.m_strDocument, false, false);
            // The window shows itself maximised while it is built; one hidden since (by a restored
            // layout, say) is shown here, so that an interactive run can always be closed.
            if (!cWindow.isVisible())
                cWindow.show();
            nExitStatus = QApplication::exec();
        }
    }
    FreeImage_DeInitialise();
    dvthreads::EndIdleThreads();
    std::fflush(stdout);
    std::fflush(stderr);
    return nExitStatus;
}
