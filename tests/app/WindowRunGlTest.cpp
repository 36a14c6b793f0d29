// Runs the built program's window as a person does, each run on an X server of its own: it shows its
// window, and closing the window (as a window manager's close button does) ends it with status 0.
#include "tests/support/TempDir.h"
#include "tests/support/XTestInput.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QThread>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{
const char* const c_szProgram = DV_PROGRAM;
const std::string c_strSample = std::string(DV_SAMPLES_DIR) + "/sample_tree.dvm";
const char* const c_szTitle = "Dravolith Zerodar";
const char* const c_szQuestion = "Backup File Detected";

// The program's settings file under a configuration folder.
QString SettingsFile(const std::string& strConfig)
{
    return QString::fromStdString(strConfig) + "/Ekt, Inc./DravolithRedavev9.conf";
}

// The longest a run waits for a window to show, a question to go once answered, or the program to end
// once asked to close. Only limits: a step that comes in time costs nothing, and a loaded machine (one
// running a sanitizer build, say) takes many times longer than an idle one for every step.
constexpr int c_nStepMs = 180000;
// How often an answer or a close request is given again while its window stays.
constexpr int c_nAgainMs = 2000;

// The shown top-level windows of the display, named for a failure message.
std::string ShownTitles(const std::string& strDisplay)
{
    std::string strTitles;
    for (const std::string& strTitle : dvtest::ShownWindowTitles(strDisplay))
        strTitles += (strTitles.empty() ? "'" : ", '") + strTitle + "'";
    return strTitles.empty() ? std::string("none") : strTitles;
}

// Waits for the window titled strTitle and answers it with fnAnswer (a key typed into it, a close
// request) until it goes, the answer given again while it stays.
template <class TAnswer>
testing::AssertionResult AnswerWindow(const std::string& strDisplay, const std::string& strTitle,
                                      TAnswer fnAnswer)
{
    if (!dvtest::WaitForWindow(strDisplay, strTitle, c_nStepMs))
        return testing::AssertionFailure() << "no window '" << strTitle << "' within " << c_nStepMs / 1000
                                           << " s; shown: " << ShownTitles(strDisplay);
    QElapsedTimer cWaited;
    cWaited.start();
    while (!cWaited.hasExpired(c_nStepMs))
    {
        fnAnswer();
        if (dvtest::WaitForWindowGone(strDisplay, strTitle, c_nAgainMs))
            return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the window '" << strTitle << "' stayed " << c_nStepMs / 1000
                                       << " s after its answer; shown: " << ShownTitles(strDisplay);
}

// The program's environment: the display, its settings under strConfig, no leak report (it would become
// the exit status).
QProcessEnvironment ProgramEnvironment(const std::string& strDisplay, const std::string& strConfig)
{
    QProcessEnvironment cEnvironment = QProcessEnvironment::systemEnvironment();
    cEnvironment.insert("DISPLAY", QString::fromStdString(strDisplay));
    cEnvironment.insert("XDG_CONFIG_HOME", QString::fromStdString(strConfig));
    cEnvironment.remove("QT_QPA_PLATFORM");
    const QString strAsan = cEnvironment.value("ASAN_OPTIONS");
    cEnvironment.insert("ASAN_OPTIONS", (strAsan.isEmpty() ? QString() : strAsan + ":") + "detect_leaks=0");
    return cEnvironment;
}

struct SWindowRun
{
    bool m_bShown = false;
    bool m_bEnded = false;
    int m_nExitStatus = -1;
    // Why the run did not end by itself: empty when it did.
    std::string m_strHung;
    std::string m_strOut;
    std::string m_strErr;
};

// Everything a failed expectation on a run shows.
std::ostream& operator<<(std::ostream& cOut, const SWindowRun& sRun)
{
    return cOut << sRun.m_strHung << "\nstdout:\n" << sRun.m_strOut << "\nstderr:\n" << sRun.m_strErr;
}

// Starts the program on the display with its settings under strConfig, waits for its window, runs
// fnWhileShown and closes the window.
template <class TAction>
SWindowRun RunWindow(const std::string& strDisplay, const std::string& strConfig,
                     const QStringList& vArguments, TAction fnWhileShown)
{
    QProcess cProcess;
    cProcess.setProcessEnvironment(ProgramEnvironment(strDisplay, strConfig));
    cProcess.start(c_szProgram, vArguments);
    SWindowRun sRun;
    if (!cProcess.waitForStarted(30000))
    {
        sRun.m_strHung = "the program did not start";
        return sRun;
    }
    sRun.m_bShown = dvtest::WaitForWindow(strDisplay, c_szTitle, c_nStepMs);
    fnWhileShown();
    // The close request is sent again until the program ends: a window that Qt makes anew (as it does
    // when the first OpenGL widget joins a shown window) never hears a request sent to the one before.
    QElapsedTimer cWaited;
    cWaited.start();
    while (!sRun.m_bEnded && !cWaited.hasExpired(c_nStepMs))
    {
        dvtest::CloseTopLevelWindows(strDisplay);
        sRun.m_bEnded = cProcess.waitForFinished(c_nAgainMs);
    }
    if (!sRun.m_bEnded)
    {
        sRun.m_strHung = "the program did not end within " + std::to_string(c_nStepMs / 1000) +
                         " s of the first close request; shown: " + ShownTitles(strDisplay);
        cProcess.kill();
        cProcess.waitForFinished(30000);
    }
    sRun.m_nExitStatus = cProcess.exitStatus() == QProcess::NormalExit ? cProcess.exitCode() : -1;
    sRun.m_strOut = cProcess.readAllStandardOutput().toStdString();
    sRun.m_strErr = cProcess.readAllStandardError().toStdString();
    return sRun;
}
} // namespace

TEST(WindowRun, WithoutADocumentTheWindowShowsAndClosingItEndsTheProgram)
{
    dvtest::PrivateXServer cServer;
    ASSERT_FALSE(cServer.Name().empty());
    dvtest::TempDir cDir;
    const SWindowRun sRun = RunWindow(cServer.Name(), cDir.Path(), {}, []() {});
    EXPECT_TRUE(sRun.m_bShown);
    EXPECT_TRUE(sRun.m_bEnded);
    EXPECT_EQ(0, sRun.m_nExitStatus) << sRun;
    EXPECT_NE(std::string::npos, sRun.m_strOut.find("\nReady.\n")) << sRun.m_strOut;
    // The banner's flush tag flushes standard output and shows nothing there.
    EXPECT_EQ(std::string::npos, sRun.m_strOut.find("<flush>")) << sRun.m_strOut;
    EXPECT_EQ(std::string::npos, sRun.m_strOut.find("error")) << sRun.m_strOut;
    EXPECT_EQ(std::string::npos, sRun.m_strOut.find("[ERROR]")) << sRun.m_strOut;
    EXPECT_EQ(std::string::npos, sRun.m_strOut.find("Preferences reset")) << sRun.m_strOut;
}

TEST(WindowRun, TheSampleOpensAndClosingTheWindowEndsTheProgram)
{
    dvtest::PrivateXServer cServer;
    ASSERT_FALSE(cServer.Name().empty());
    dvtest::TempDir cDir;
    const SWindowRun sRun =
        RunWindow(cServer.Name(), cDir.Path(), {QString::fromStdString(c_strSample)}, []() {});
    EXPECT_TRUE(sRun.m_bShown);
    EXPECT_EQ(0, sRun.m_nExitStatus) << sRun;
    EXPECT_EQ(std::string::npos, sRun.m_strOut.find("error")) << sRun.m_strOut;
    EXPECT_EQ(std::string::npos, sRun.m_strOut.find("[ERROR]")) << sRun.m_strOut;
    // The document was remembered as the most recent file.
    const QStringList vRecent =
        QSettings(SettingsFile(cDir.Path()), QSettings::IniFormat).value("recentFileList").toStringList();
    ASSERT_FALSE(vRecent.isEmpty());
    EXPECT_TRUE(vRecent.first().endsWith("sample_tree.dvm")) << vRecent.first().toStdString();
}

// Ctrl, Shift and Alt held while the program starts: every stored setting goes before the preferences
// and the window layout are read, and the console says so.
TEST(WindowRun, CtrlShiftAltHeldAtStartEmptiesTheSettingsAndSaysSo)
{
    dvtest::PrivateXServer cServer;
    ASSERT_FALSE(cServer.Name().empty());
    dvtest::TempDir cDir;
    {
        QSettings cSettings(SettingsFile(cDir.Path()), QSettings::IniFormat);
        cSettings.setValue("preferences/m_nShadowSamples", 3);
        cSettings.setValue("MainWindow/State", QByteArray("not a window state"));
        cSettings.setValue("recentFileList", QStringList{"/a.dvm"});
    }
    std::unique_ptr<dvtest::HeldModifiers> pKeys = std::make_unique<dvtest::HeldModifiers>(
        Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, cServer.Name());
    ASSERT_TRUE(pKeys->IsHeld());
    const SWindowRun sRun = RunWindow(cServer.Name(), cDir.Path(), {}, [&pKeys]() { pKeys.reset(); });
    EXPECT_TRUE(sRun.m_bShown);
    EXPECT_EQ(0, sRun.m_nExitStatus) << sRun;
    // Standard output shows the console's messages as plain text; the tags stay the dock's.
    EXPECT_NE(std::string::npos, sRun.m_strOut.find("\n[WARNING] Preferences reset.\n")) << sRun.m_strOut;
    EXPECT_EQ(std::string::npos, sRun.m_strOut.find("<warning>")) << sRun.m_strOut;
    EXPECT_EQ(std::string::npos, sRun.m_strOut.find("<flush>")) << sRun.m_strOut;
    const QSettings cAfter(SettingsFile(cDir.Path()), QSettings::IniFormat);
    const QStringList vKeys = cAfter.allKeys();
    // The preferences are stored again at close, with their defaults.
    EXPECT_EQ(1, cAfter.value("preferences/m_nShadowSamples", 1).toInt()) << vKeys.join(", ").toStdString();
    EXPECT_FALSE(vKeys.contains("recentFileList")) << vKeys.join(", ").toStdString();
}

// A run that ends without closing its document (killed) leaves its autosaved backup, which the next
// start offers back: closing the question keeps the backup for the start after, Yes opens it.
TEST(WindowRun, AfterACrashTheAutosavedBackupIsOfferedBackAtTheNextStart)
{
    dvtest::PrivateXServer cServer;
    ASSERT_FALSE(cServer.Name().empty());
    dvtest::TempDir cConfig;
    dvtest::TempDir cData;
    const std::string strDocument = cData.WriteFile("oak.dvm", dvtest::ReadFile(c_strSample));
    const QString strBackup = QString::fromStdString(cData.File("~oak.dvk"));
    {
        QSettings cSettings(SettingsFile(cConfig.Path()), QSettings::IniFormat);
        cSettings.setValue("preferences/m_bEnableAutosave", true);
        cSettings.setValue("preferences/m_fAutosaveInterval", 0.1);
    }

    // The first run is killed once its backup is written.
    {
        QProcess cProcess;
        cProcess.setProcessEnvironment(ProgramEnvironment(cServer.Name(), cConfig.Path()));
        cProcess.start(c_szProgram, {QString::fromStdString(strDocument)});
        ASSERT_TRUE(cProcess.waitForStarted(30000));
        ASSERT_TRUE(dvtest::WaitForWindow(cServer.Name(), c_szTitle, c_nStepMs))
            << "shown: " << ShownTitles(cServer.Name());
        // Only a document with changes gets a backup: a click on the trunk in the middle of the tree's view
        // (between the default dock columns of a 1280-pixel window, 420 and 204 pixels wide) selects it and
        // gives the view the keyboard, and Delete takes it. The steps are taken again until a backup comes,
        // since the first ones may reach the window before the document.
        dvtest::XTestPointer cPointer(cServer.Name());
        ASSERT_TRUE(cPointer.IsOpen());
        QElapsedTimer cWaited;
        cWaited.start();
        while (!QFile::exists(strBackup) && !cWaited.hasExpired(c_nStepMs) &&
               cProcess.state() == QProcess::Running)
        {
            cPointer.MoveTo(748, 525);
            cPointer.Press(1);
            cPointer.Release(1);
            EXPECT_TRUE(dvtest::TapKey(cServer.Name(), XK_Delete));
            QElapsedTimer cStep;
            cStep.start();
            while (!cStep.hasExpired(c_nAgainMs) && !QFile::exists(strBackup) &&
                   cProcess.state() == QProcess::Running)
                cProcess.waitForFinished(100);
        }
        // The backup is whole once the console says so, and the settings name it once they are written
        // (on a busy machine that can take well over ten seconds).
        QByteArray aOut;
        cWaited.restart();
        while (!aOut.contains("success.") && !cWaited.hasExpired(c_nStepMs) &&
               cProcess.state() == QProcess::Running)
        {
            cProcess.waitForReadyRead(100);
            aOut += cProcess.readAllStandardOutput();
        }
        cWaited.restart();
        while (QSettings(SettingsFile(cConfig.Path()), QSettings::IniFormat)
                       .value("LastBackupFile")
                       .toString() != strBackup &&
               !cWaited.hasExpired(c_nStepMs) && cProcess.state() == QProcess::Running)
            cProcess.waitForFinished(100);
        const bool bRunning = cProcess.state() == QProcess::Running;
        cProcess.kill();
        cProcess.waitForFinished(30000);
        aOut += cProcess.readAllStandardOutput();
        ASSERT_TRUE(bRunning) << "the first run ended before it was killed:\n" << aOut.toStdString();
        ASSERT_TRUE(aOut.contains("success.")) << "no backup was written:\n" << aOut.toStdString();
    }
    ASSERT_TRUE(QFile::exists(strBackup));
    EXPECT_EQ(
        strBackup,
        QSettings(SettingsFile(cConfig.Path()), QSettings::IniFormat).value("LastBackupFile").toString());

    // The question comes; closing it keeps the backup.
    testing::AssertionResult bAsked = testing::AssertionFailure();
    SWindowRun sRun =
        RunWindow(cServer.Name(), cConfig.Path(), {},
                  [&]()
                  {
                      bAsked =
                          AnswerWindow(cServer.Name(), c_szQuestion,
                                       [&]() { dvtest::CloseTopLevelWindows(cServer.Name(), c_szQuestion); });
                  });
    EXPECT_TRUE(bAsked);
    EXPECT_EQ(0, sRun.m_nExitStatus) << sRun;
    EXPECT_TRUE(QFile::exists(strBackup));

    // It comes again; Yes (the default button, which Return presses) opens the backup, which becomes the
    // most recent file.
    testing::AssertionResult bAnswered = testing::AssertionFailure();
    const auto fnRecent = [&]()
    {
        const QStringList vFiles = QSettings(SettingsFile(cConfig.Path()), QSettings::IniFormat)
                                       .value("recentFileList")
                                       .toStringList();
        return vFiles.isEmpty() ? QString() : vFiles.first();
    };
    sRun = RunWindow(cServer.Name(), cConfig.Path(), {},
                     [&]()
                     {
                         bAnswered = AnswerWindow(
                             cServer.Name(), c_szQuestion,
                             [&]() { dvtest::TypeKeyInWindow(cServer.Name(), c_szQuestion, XK_Return); });
                         // The backup is open (the most recent file) before the window is closed.
                         QElapsedTimer cWaited;
                         cWaited.start();
                         while (bAnswered && fnRecent() != strBackup && !cWaited.hasExpired(c_nStepMs))
                             QThread::msleep(100);
                     });
    EXPECT_TRUE(bAnswered);
    EXPECT_EQ(0, sRun.m_nExitStatus) << sRun;
    EXPECT_EQ(strBackup, fnRecent()) << sRun;
}
