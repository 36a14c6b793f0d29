// Runs the built program's window as a person does, each run on an X server of its own: it shows its
// window, and closing the window (as a window manager's close button does) ends it with status 0.
#include "tests/support/TempDir.h"
#include "tests/support/XTestInput.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QThread>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
const char* const c_szProgram = DV_PROGRAM;
const std::string c_strSample = std::string(DV_SAMPLES_DIR) + "/sample_tree.dvm";
const char* const c_szTitle = "Dravolith Zerodar";

// The program's settings file under a configuration folder.
QString SettingsFile(const std::string& strConfig)
{
    return QString::fromStdString(strConfig) + "/Ekt, Inc./DravolithRedavev9.conf";
}

struct SWindowRun
{
    bool m_bShown = false;
    bool m_bEnded = false;
    int m_nExitStatus = -1;
    std::string m_strOut;
    std::string m_strErr;
};

// Starts the program on the display with its settings under strConfig, waits for its window, runs
// fnWhileShown and closes the window.
template <class TAction>
SWindowRun RunWindow(const std::string& strDisplay, const std::string& strConfig,
                     const QStringList& vArguments, TAction fnWhileShown)
{
    QProcessEnvironment cEnvironment = QProcessEnvironment::systemEnvironment();
    cEnvironment.insert("DISPLAY", QString::fromStdString(strDisplay));
    cEnvironment.insert("XDG_CONFIG_HOME", QString::fromStdString(strConfig));
    cEnvironment.remove("QT_QPA_PLATFORM");
    const QString strAsan = cEnvironment.value("ASAN_OPTIONS");
    cEnvironment.insert("ASAN_OPTIONS", (strAsan.isEmpty() ? QString() : strAsan + ":") + "detect_leaks=0");
    QProcess cProcess;
    cProcess.setProcessEnvironment(cEnvironment);
    cProcess.start(c_szProgram, vArguments);
    SWindowRun sRun;
    if (!cProcess.waitForStarted(30000))
        return sRun;
    sRun.m_bShown = dvtest::WaitForWindow(strDisplay, c_szTitle, 60000);
    fnWhileShown();
    // The close request is sent again until the program ends: a window that Qt makes anew (as it does
    // when the first OpenGL widget joins a shown window) never hears a request sent to the one before.
    for (int i = 0; i < 30 && sRun.m_bShown && !sRun.m_bEnded; ++i)
    {
        dvtest::CloseTopLevelWindows(strDisplay);
        sRun.m_bEnded = cProcess.waitForFinished(2000);
    }
    if (!sRun.m_bEnded)
        sRun.m_bEnded = cProcess.waitForFinished(sRun.m_bShown ? 1000 : 60000);
    if (!sRun.m_bEnded)
    {
        cProcess.kill();
        cProcess.waitForFinished(5000);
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
    EXPECT_EQ(0, sRun.m_nExitStatus) << sRun.m_strOut << sRun.m_strErr;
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
    EXPECT_EQ(0, sRun.m_nExitStatus) << sRun.m_strOut << sRun.m_strErr;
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
    EXPECT_EQ(0, sRun.m_nExitStatus) << sRun.m_strOut << sRun.m_strErr;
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
        QProcessEnvironment cEnvironment = QProcessEnvironment::systemEnvironment();
        cEnvironment.insert("DISPLAY", QString::fromStdString(cServer.Name()));
        cEnvironment.insert("XDG_CONFIG_HOME", QString::fromStdString(cConfig.Path()));
        cEnvironment.remove("QT_QPA_PLATFORM");
        const QString strAsan = cEnvironment.value("ASAN_OPTIONS");
        cEnvironment.insert("ASAN_OPTIONS",
                            (strAsan.isEmpty() ? QString() : strAsan + ":") + "detect_leaks=0");
        QProcess cProcess;
        cProcess.setProcessEnvironment(cEnvironment);
        cProcess.start(c_szProgram, {QString::fromStdString(strDocument)});
        ASSERT_TRUE(cProcess.waitForStarted(30000));
        ASSERT_TRUE(dvtest::WaitForWindow(cServer.Name(), c_szTitle, 60000));
        // Only a document with changes gets a backup: a click on the trunk in the middle of the tree's view
        // (between the default dock columns of a 1280-pixel window, 420 and 204 pixels wide) selects it and
        // gives the view the keyboard, and Delete takes it. The steps are taken again until a backup comes,
        // since the first ones may reach the window before the document.
        dvtest::XTestPointer cPointer(cServer.Name());
        ASSERT_TRUE(cPointer.IsOpen());
        for (int i = 0; i < 600 && !QFile::exists(strBackup); ++i)
        {
            if (i % 50 == 0)
            {
                cPointer.MoveTo(748, 525);
                cPointer.Press(1);
                cPointer.Release(1);
                EXPECT_TRUE(dvtest::TapKey(cServer.Name(), XK_Delete));
            }
            cProcess.waitForFinished(100);
        }
        // The backup is whole once the console says so, and the settings name it once they are written
        // (on a busy machine that can take well over ten seconds).
        for (int i = 0; i < 600 && !cProcess.readAllStandardOutput().contains("success."); ++i)
            cProcess.waitForReadyRead(100);
        for (int i = 0; i < 600 && QSettings(SettingsFile(cConfig.Path()), QSettings::IniFormat)
                                           .value("LastBackupFile")
                                           .toString() != strBackup;
             ++i)
            cProcess.waitForFinished(100);
        cProcess.kill();
        cProcess.waitForFinished(10000);
    }
    ASSERT_TRUE(QFile::exists(strBackup));
    EXPECT_EQ(
        strBackup,
        QSettings(SettingsFile(cConfig.Path()), QSettings::IniFormat).value("LastBackupFile").toString());

    // The question comes; closing it keeps the backup.
    bool bAsked = false;
    SWindowRun sRun =
        RunWindow(cServer.Name(), cConfig.Path(), {},
                  [&]() { bAsked = dvtest::WaitForWindow(cServer.Name(), "Backup File Detected", 30000); });
    EXPECT_TRUE(bAsked);
    EXPECT_EQ(0, sRun.m_nExitStatus) << sRun.m_strOut << sRun.m_strErr;
    EXPECT_TRUE(QFile::exists(strBackup));

    // It comes again; Yes opens the backup, which becomes the most recent file.
    bool bAnswered = false;
    sRun = RunWindow(cServer.Name(), cConfig.Path(), {},
                     [&]()
                     {
                         if (dvtest::WaitForWindow(cServer.Name(), "Backup File Detected", 30000))
                             bAnswered =
                                 dvtest::TypeKeyInWindow(cServer.Name(), "Backup File Detected", XK_Return);
                         // The backup is open (the most recent file) before the window is closed.
                         for (int i = 0; i < 200; ++i)
                         {
                             const QStringList vFiles =
                                 QSettings(SettingsFile(cConfig.Path()), QSettings::IniFormat)
                                     .value("recentFileList")
                                     .toStringList();
                             if (!vFiles.isEmpty() && vFiles.first() == strBackup)
                                 break;
                             QThread::msleep(100);
                         }
                     });
    EXPECT_TRUE(bAnswered);
    EXPECT_EQ(0, sRun.m_nExitStatus) << sRun.m_strOut << sRun.m_strErr;
    const QStringList vRecent =
        QSettings(SettingsFile(cConfig.Path()), QSettings::IniFormat).value("recentFileList").toStringList();
    ASSERT_FALSE(vRecent.isEmpty());
    EXPECT_EQ(strBackup, vRecent.first());
}
