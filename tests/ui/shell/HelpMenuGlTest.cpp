// The Help menu in the real main window: every shown entry opens its configured address through the one
// opener, the help search, the about box and the update check against a local server.
#include "ui/shell/CHelpLinks.h"
#include "ui/shell/MainWindow.h"

#include "tests/support/ModalDialogDriver.h"
#include "tests/support/UrlRecorder.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
// A web server on 127.0.0.1 that answers every request with one body, or keeps silent.
class CLocalServer
{
public:
    // Port 0 lets the system pick a free port, which Address() then reports. Connections are
    // handled by the Qt event loop, so the server answers only while the test lets events run.
    explicit CLocalServer(QByteArray aBody, bool bSilent = false)
        : m_aBody(std::move(aBody)), m_bSilent(bSilent)
    {
        QObject::connect(&m_cServer, &QTcpServer::newConnection, [this]() { Answer(); });
        m_cServer.listen(QHostAddress::LocalHost, 0);
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_cServer.serverPort()); }
    // Counts accepted connections, before a byte of the request is read, so a silent server counts
    // them too.
    int Requests() const { return m_nRequests; }

private:
    // Takes every waiting connection in one go, since several may be pending when the signal
    // arrives.
    void Answer()
    {
        while (QTcpSocket* pSocket = m_cServer.nextPendingConnection())
        {
            ++m_nRequests;
            // The socket stays open without a reply, so the client sees a working connection that
            // never answers rather than a refused one.
            if (m_bSilent)
                continue;
            QObject::connect(pSocket, &QTcpSocket::readyRead,
                             [this, pSocket]()
                             {
                                 // The blank line ends the header of an HTTP request; nothing is
                                 // sent before it is seen.
                                 if (!pSocket->readAll().contains("\r\n\r\n"))
                                     return;
                                 pSocket->write("HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n"
                                                "Content-Length: " +
                                                QByteArray::number(m_aBody.size()) + "\r\n\r\n");
                                 pSocket->write(m_aBody);
                                 // Qt closes the socket only after the written data has gone out,
                                 // so a large body is not cut here.
                                 pSocket->disconnectFromHost();
                             });
        }
    }

    // Owns the accepted sockets as its children, including those a silent server never closes.
    QTcpServer m_cServer;
    QByteArray m_aBody;
    bool m_bSilent;
    int m_nRequests = 0;
};

// Drives a real main window by its actions, its search field and its update check. What would go
// to the browser is read from a UrlRecorder instead.
class HelpMenu : public dvtest::MainWindowTest
{
protected:
    // The caller owns the window. It is made active because Qt gives keyboard focus only within
    // the active window, which the search tests depend on. A failed wait is reported with EXPECT,
    // as ASSERT cannot be used in a function that returns a value.
    static std::unique_ptr<MainWindow> ShownWindow()
    {
        auto pWindow = std::make_unique<MainWindow>(true, false);
        QApplication::setActiveWindow(pWindow.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
        return pWindow;
    }
    static void SetEndpoint(CHelpLinks::EEndpoint eEndpoint, const QString& strValue)
    {
        QSettings().setValue(CHelpLinks::SettingsKey(eEndpoint), strValue);
    }
    // The window's help-search field with the keyboard focus; null when there is none.
    static QLineEdit* FocusedSearchField(MainWindow& cWindow)
    {
        // The caller must check for null before typing; the tests do so with ASSERT_NE.
        QLineEdit* pField = cWindow.GetSearchHelpEdit();
        if (pField != nullptr)
            pField->setFocus();
        return pField;
    }
    // Types szTerms into the field and presses Return.
    static void Search(QLineEdit& cField, const char* szTerms)
    {
        // Empty terms send no key, so only Return reaches the field.
        QTest::keyClicks(&cField, szTerms);
        QTest::keyClick(&cField, Qt::Key_Return);
    }
    // Keeps the order of opening and any repeats, so comparing the list also checks how often
    // something was opened.
    static QStringList Opened(const dvtest::UrlRecorder& cRecorder)
    {
        QStringList vUrls;
        for (const QUrl& cUrl : cRecorder.Urls())
            vUrls.append(cUrl.toString());
        return vUrls;
    }
    // Runs an update check against the server; the verdict boxes are answered as they come and their
    // titles returned in order.
    static QStringList CheckAgainst(MainWindow& cWindow, const CLocalServer& cServer)
    {
        // Each server has its own port, so the endpoint is written anew for every check.
        SetEndpoint(CHelpLinks::ENDPOINT_STORE, cServer.Address());
        // The key's return is the sign that the check has ended. Left over from an earlier check,
        // it would end the wait at once.
        QSettings().remove("LastUpdate");
        QStringList vTitles;
        // A modal box runs its own event loop, in which this timer still fires; without it the
        // first box would block the test. It is declared after vTitles, so it is gone before the
        // list its handler writes to.
        QTimer cAnswer;
        cAnswer.setInterval(10);
        QObject::connect(&cAnswer, &QTimer::timeout,
                         [&vTitles]()
                         {
                             if (QDialog* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                             {
                                 // A box that is not on screen is passed over, so its title is not
                                 // recorded while it is hidden.
                                 if (!pDialog->isVisible())
                                     return;
                                 vTitles.append(pDialog->windowTitle());
                                 pDialog->reject();
                             }
                         });
        cAnswer.start();
        cWindow.CheckForUpdates();
        // The 20 s limit lies above the check's usual 10 s time-out, so even an unanswered check
        // can finish within it.
        EXPECT_TRUE(dvtest::WaitUntil([]() { return QSettings().contains("LastUpdate"); }, 20000));
        return vTitles;
    }
};
} // namespace

TEST_F(HelpMenu, EveryShownEntryOpensExactlyItsConfiguredAddress)
{
    SetEndpoint(CHelpLinks::ENDPOINT_DOCUMENTATION, "https://docs.test");
    SetEndpoint(CHelpLinks::ENDPOINT_STORE, "https://store.test");
    SetEndpoint(CHelpLinks::ENDPOINT_WEB_SITE, "https://home.test/");
    SetEndpoint(CHelpLinks::ENDPOINT_VIDEO_CHANNEL, "https://video.test/channel");
    SetEndpoint(CHelpLinks::ENDPOINT_TWITTER, "https://birds.test/maker");
    SetEndpoint(CHelpLinks::ENDPOINT_FACEBOOK, "https://faces.test/maker");
    SetEndpoint(CHelpLinks::ENDPOINT_ANSWERS, "https://answers.test/engine");
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    // Holds hidden entries as well as shown ones. Endpoints with a path of their own are expected
    // unchanged, while the store, forum and manual entries add a fixed path to theirs.
    const std::map<QAction*, QString> mapExpected = {
        {cWindow.actionUser_manual, "https://docs.test/redavev/doku.php"},
        {cWindow.actionVideo_tutorials, "https://video.test/channel"},
        {cWindow.actionShop_for_tree_models_2, "https://store.test/dravolith-store"},
        {cWindow.actionSupport_for_UE4_integration_issues, "https://answers.test/engine"},
        {cWindow.actionSupport_for_modeling_issues, "https://home.test/forum/"},
        {cWindow.actionFollow_us_on_Twitter_2, "https://birds.test/maker"},
        {cWindow.actionYouTube_channel_2, "https://video.test/channel"},
        {cWindow.actionFacebook_2, "https://faces.test/maker"},
        {cWindow.actionWebSite, "https://home.test/"},
    };
    for (QAction* pAction : cWindow.menuHelp->actions())
    {
        // The about entry opens a modal box rather than an address and has its own test.
        if (pAction->isSeparator() || !pAction->isVisible() ||
            pAction == cWindow.actionAbout_Dravolith_Redavev)
            continue;
        EXPECT_TRUE(pAction->isEnabled()) << pAction->objectName().toStdString();
        const auto itExpected = mapExpected.find(pAction);
        // An entry added to the menu and shown there must also be added to the map, or the test
        // stops here.
        ASSERT_NE(mapExpected.end(), itExpected) << pAction->objectName().toStdString() << " has no command";
        // A new recorder for each entry, so one that opens nothing, or opens twice, cannot be
        // covered by its neighbours.
        dvtest::UrlRecorder cRecorder;
        pAction->trigger();
        EXPECT_EQ(QStringList{itExpected->second}, Opened(cRecorder)) << pAction->objectName().toStdString();
    }
    // The hidden entries run their commands as well.
    for (const auto& [pAction, strUrl] : mapExpected)
    {
        dvtest::UrlRecorder cRecorder;
        pAction->trigger();
        EXPECT_EQ(QStringList{strUrl}, Opened(cRecorder)) << pAction->objectName().toStdString();
    }
}

TEST_F(HelpMenu, WithoutConfiguredAddressesTheEntriesOpenNothing)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::UrlRecorder cRecorder;
    for (QAction* pAction : {cWindow.actionUser_manual, cWindow.actionVideo_tutorials, cWindow.actionWebSite,
                             cWindow.actionFacebook_2, cWindow.actionFollow_us_on_Twitter_2})
        pAction->trigger();
    // Called directly, so the search command is covered too, without typing into the field.
    cWindow.SearchHelp();
    EXPECT_TRUE(cRecorder.Urls().isEmpty());
}

TEST_F(HelpMenu, TheSearchFieldJoinsWordsWithPlusAndAnEmptyFieldStillSearches)
{
    SetEndpoint(CHelpLinks::ENDPOINT_DOCUMENTATION, "https://docs.test");
    auto pWindow = ShownWindow();
    QLineEdit* pField = FocusedSearchField(*pWindow);
    ASSERT_NE(nullptr, pField);
    dvtest::UrlRecorder cRecorder;
    Search(*pField, "leaf mesh");
    // The field must be empty after a search: the next call types nothing, and leftover words
    // would be searched for again.
    EXPECT_TRUE(pField->text().isEmpty());
    Search(*pField, "");
    EXPECT_EQ((QStringList{"https://docs.test/redavev/doku.php?do=search&id=leaf+mesh",
                           "https://docs.test/redavev/doku.php?do=search&id="}),
              Opened(cRecorder));
}

// The window keeps its settings store open; an endpoint changed while it runs is what the next
// search typed into the field goes to, and a removed one sends nothing.
TEST_F(HelpMenu, AnEndpointChangedWhileTheWindowRunsIsSeenByTheNextSearch)
{
    SetEndpoint(CHelpLinks::ENDPOINT_DOCUMENTATION, "https://docs.test");
    auto pWindow = ShownWindow();
    QLineEdit* pField = FocusedSearchField(*pWindow);
    ASSERT_NE(nullptr, pField);
    dvtest::UrlRecorder cRecorder;
    // The same word is typed three times, so only the endpoint can make the results differ. The
    // list below has two entries because the third search, after the removal, opens nothing.
    Search(*pField, "bark");
    SetEndpoint(CHelpLinks::ENDPOINT_DOCUMENTATION, "https://mirror.test/");
    Search(*pField, "bark");
    QSettings().remove(CHelpLinks::SettingsKey(CHelpLinks::ENDPOINT_DOCUMENTATION));
    Search(*pField, "bark");
    EXPECT_EQ((QStringList{"https://docs.test/redavev/doku.php?do=search&id=bark",
                           "https://mirror.test/redavev/doku.php?do=search&id=bark"}),
              Opened(cRecorder));
}

TEST_F(HelpMenu, TheOpenerRefusesOtherSchemesAndFilesOutsideTheDataFolderAndOpensTheWindHelpPage)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    // Cleaned of its "..", this is the plain path of the data folder beside the program's own
    // folder.
    const QString strData = QDir::cleanPath(QString::fromStdString(cWindow.GetExePath()) + "/../app_data");
    const QString strWindPage = strData + "/Docs/wind-games.html";
    // The page must exist beforehand; otherwise the one address meant to pass would fail for a
    // reason unrelated to the opener's rules.
    ASSERT_TRUE(QFileInfo::exists(strWindPage));
    dvtest::UrlRecorder cRecorder;
    cWindow.OpenURLInNativeBrowser("ftp://files.test/page");
    cWindow.OpenURLInNativeBrowser("file:///etc/passwd");
    // Starts with the data folder's path but steps out of it through "..".
    cWindow.OpenURLInNativeBrowser("file://" + strData.toStdString() + "/../CMakeCache.txt");
    // This path holds ".." too, yet ends inside the data folder, so it must open: the place
    // reached decides, not the way it is written.
    cWindow.OpenURLInNativeBrowser("file://" + cWindow.GetExePath() + "/../app_data/Docs/wind-games.html");
    // The property bar has its own entry point, and it must refuse a script address as well.
    cWindow.OpenPropertyBarUrl("javascript:alert(1)");
    // Five requests, one opening. ASSERT is needed because the first element is read next.
    ASSERT_EQ(1, cRecorder.Urls().size());
    // Canonical paths are compared because the same file may be reached through ".." or a symbolic
    // link.
    EXPECT_EQ(QFileInfo(strWindPage).canonicalFilePath(),
              QFileInfo(cRecorder.Urls()[0].toLocalFile()).canonicalFilePath());
}

TEST_F(HelpMenu, AboutShowsTheVersion)
{
    auto pWindow = ShownWindow();
    QString strVersion;
    QString strName;
    // Set up before the action is triggered, because the modal box holds up trigger() until
    // something closes it.
    dvtest::ModalDialogDriver<QDialog> cDriver(
        [&](QDialog& cDialog)
        {
            strName = cDialog.objectName();
            // Without the label the text stays empty and the comparison at the end fails, rather
            // than a null pointer being read here.
            if (QLabel* pLabel = cDialog.findChild<QLabel*>("m_pwVersionLabel"))
                strVersion = pLabel->text();
            cDialog.reject();
        });
    pWindow->actionAbout_Dravolith_Redavev->trigger();
    // Tells a box that never came from one with the wrong content.
    EXPECT_TRUE(cDriver.Acted());
    EXPECT_EQ("AboutDialog", strName);
    // The comparison is exact, including the two blanks before the bracket.
    EXPECT_EQ("Dravolith Zerodar 9.5.1  (64-bit)", strVersion);
}

TEST_F(HelpMenu, TheUpdateCheckReadsOnlyTheVersionWithinItsBounds)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    {
        CLocalServer cServer(R"({"ver":"9.5.2"})");
        EXPECT_EQ(QStringList{"Dravolith Updates"}, CheckAgainst(cWindow, cServer));
    }
    {
        // The running version itself brings the "Updates" box; the extra name after it changes
        // nothing.
        CLocalServer cServer(R"({"ver":"9.5.1","name":"x"})");
        EXPECT_EQ(QStringList{"Updates"}, CheckAgainst(cWindow, cServer));
    }
    {
        // Without a version no box appears, but the reply time is still written, which is what
        // ends the wait in CheckAgainst.
        CLocalServer cServer(R"({"name":"9.6"})");
        EXPECT_TRUE(CheckAgainst(cWindow, cServer).isEmpty());
    }
    {
        // Each version piece brings its own box in reply order: 10 is newer, 9 is not.
        CLocalServer cServer(R"({"ver":"10","ver":"9"})");
        EXPECT_EQ((QStringList{"Dravolith Updates", "Updates"}), CheckAgainst(cWindow, cServer));
    }
    {
        // A 1 MiB reply is cut at 64 KiB: the version at its start is read, the one beyond the cut is not.
        QByteArray aBody = R"({"ver":"9.5.1","pad":")";
        // The filler alone is 1,048,576 bytes, so the second version lies far beyond the 65,536
        // that are read. Were it read, a second box would follow for version 10.
        aBody += QByteArray(1024 * 1024, 'x');
        aBody += R"(","ver":"10"})";
        CLocalServer cServer(aBody);
        EXPECT_EQ(QStringList{"Updates"}, CheckAgainst(cWindow, cServer));
    }
    {
        // A silent server is given up after the time-out, shortened here from its 10 s, with the warning.
        CLocalServer cServer(QByteArray(), true);
        cWindow.SetUpdateCheckTimeout(300);
        EXPECT_EQ(QStringList{"Dravolith Updater"}, CheckAgainst(cWindow, cServer));
        // The request did reach the server, so the warning comes from its silence and not from a
        // failed connection.
        EXPECT_EQ(1, cServer.Requests());
        cWindow.SetUpdateCheckTimeout(0);
    }
    // An empty endpoint sends nothing and writes no reply time; so does one of another scheme.
    for (const char* pszEndpoint : {"", "file:///etc"})
    {
        SetEndpoint(CHelpLinks::ENDPOINT_STORE, pszEndpoint);
        // The checks above have written this key, so it must go before its absence can mean
        // anything.
        QSettings().remove("LastUpdate");
        cWindow.CheckForUpdates();
        // Gives work queued by the check a chance to run before the key is looked for.
        QApplication::processEvents();
        EXPECT_FALSE(QSettings().contains("LastUpdate")) << pszEndpoint;
    }
}
