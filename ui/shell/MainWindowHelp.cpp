// Help: the one opener of every web address and local help page, the manual, the help pages of property
// groups, the help search, the maker's links, the about box and the update check.
#include "ui/shell/CHelpLinks.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/FormBuilder.h"

#include <QAction>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace
{
// Turns help requests into addresses for the desktop to open, and asks the store endpoint whether
// a newer version exists. CHelpLinks builds the addresses; OpenEndpointAddress notes an unset one
// on the console and passes a set one to OpenURLInNativeBrowser, which opens it only if
// CHelpLinks::MayOpen agrees. Links clicked in the dialogs' labels take that same last step. The
// update check is asynchronous: CheckForUpdates sends the request and gathers the body on the
// reply object under these two property names, and SlotUpdateCheckFinished reads it back once the
// reply ends. m_bQuietUpdateCheck carries the caller's choice from one to the other.
const char* const c_pszReplyBody = "dvUpdateBody";
const char* const c_pszReplyCut = "dvUpdateCut";

// Opens the address of one of the maker's sites, with strPath after the site's root.
void OpenSiteEndpoint(MainWindow& cWindow, CHelpLinks::EEndpoint eEndpoint,
                      const QString& strPath = QString())
{
    // The address may come back empty when the endpoint is unset; the endpoint goes along with it
    // so that the console note can name the setting.
    cWindow.OpenEndpointAddress(eEndpoint, cWindow.HelpLinks().Address(eEndpoint, strPath));
}

// The caller owns the dialog and deletes it after exec(); the parent would otherwise keep it until
// the window itself goes. The flags are spelled out so that the title bar has a close button and
// no others.
QDialog* NewFormDialog(QWidget* pParent, const char* pszName, const QString& strTitle, const QSize& cSize)
{
    QDialog* pDialog = dvforms::Named(
        new QDialog(pParent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
        pszName);
    pDialog->setWindowTitle(strTitle);
    pDialog->setWindowIcon(QIcon(QStringLiteral(":/APP_ICON")));
    pDialog->resize(cSize);
    return pDialog;
}

// An empty address gives the bare text instead of a dead link. Only the address is escaped, so
// strText must already be valid rich text. Both values go into one arg() call, which fills the
// markers in a single pass: a percent sequence inside the address, such as %20, is then not taken
// for a marker.
QString Link(const QString& strAddress, const QString& strText)
{
    return strAddress.isEmpty()
               ? strText
               : QStringLiteral("<a href=\"%1\">%2</a>").arg(strAddress.toHtmlEscaped(), strText);
}
} // namespace

// The parent owns the label, while the click handler is tied to the main window, whose
// OpenURLInNativeBrowser does the check.
QLabel* MainWindow::NewLinkLabel(QWidget* pParent, const char* pszName, bool bWrap)
{
    QLabel* pLabel = dvforms::NewNamed<QLabel>(pParent, pszName);
    pLabel->setTextFormat(Qt::RichText);
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pLabel->setWordWrap(bWrap);
    // Links go through the opener, never straight to the desktop.
    pLabel->setOpenExternalLinks(false);
    // Setting the flags outright replaces the label's defaults: links answer to mouse and
    // keyboard, but the text cannot be selected.
    pLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(pLabel, &QLabel::linkActivated, this,
            [this](const QString& strLink) { OpenURLInNativeBrowser(strLink.toStdString()); });
    return pLabel;
}

// Meant to run once, after the actions exist: these are plain connections, so a second run would
// open every page twice per click.
void MainWindow::SetupHelpActions()
{
    connect(actionUser_manual, &QAction::triggered, this, &MainWindow::Help);
    connect(actionVideo_tutorials, &QAction::triggered, this, &MainWindow::SlotVideoTutorials);
    connect(actionAbout_Dravolith_Redavev, &QAction::triggered, this, &MainWindow::SlotAbout);
    connect(actionShop_for_tree_models_2, &QAction::triggered, this, &MainWindow::SlotShopForTrees);
    connect(actionSupport_for_UE4_integration_issues, &QAction::triggered, this, &MainWindow::SlotUE4Issues);
    connect(actionSupport_for_modeling_issues, &QAction::triggered, this, &MainWindow::SlotUE4ModelingIssues);
    connect(actionFollow_us_on_Twitter_2, &QAction::triggered, this, &MainWindow::SlotTwitter);
    connect(actionYouTube_channel_2, &QAction::triggered, this, &MainWindow::SlotYouTube);
    connect(actionFacebook_2, &QAction::triggered, this, &MainWindow::SlotFacebook);
    connect(actionWebSite, &QAction::triggered, this, &MainWindow::SlotWebSite);
    // triggered() carries a checked flag, which a direct connection would hand to CheckForUpdates
    // as bQuiet; the lambda drops it.
    connect(actionCheck_for_updates, &QAction::triggered, this, [this]() { CheckForUpdates(); });
    if (m_pSearchHelpEdit != nullptr)
        connect(m_pSearchHelpEdit, &QLineEdit::returnPressed, this, &MainWindow::SearchHelp);
}

// The path is relative to the program's folder and keeps its ".." step. OpenURLInNativeBrowser
// gives it to MayOpen as the folder of the local help pages.
QString MainWindow::HelpDataFolder() const
{
    return QString::fromStdString(m_strExePath) + QStringLiteral("/../app_data");
}

void MainWindow::OpenURLInNativeBrowser(const std::string& strUrl)
{
    const QString strText = QString::fromStdString(strUrl);
    // The parsed QUrl is both what MayOpen judges and what is opened, so the two cannot differ in
    // how they read the text.
    const QUrl cUrl(strText, QUrl::TolerantMode);
    QString strWhy;
    // On refusal strWhy holds the reason, which goes to the console with the address as it was
    // given; no message box appears.
    if (!CHelpLinks::MayOpen(cUrl, HelpDataFolder(), strWhy))
    {
        PrintToConsole("<warning>Not opened: " + strUrl + " (" + strWhy.toStdString() + ").\n");
        return;
    }
    QDesktopServices::openUrl(cUrl);
}

// nEndpoint is the number of a CHelpLinks::EEndpoint. It serves only the note about an unset
// address; a set address is opened whatever the number is.
void MainWindow::OpenEndpointAddress(int nEndpoint, const QString& strAddress)
{
    if (!strAddress.isEmpty())
    {
        OpenURLInNativeBrowser(strAddress.toStdString());
        return;
    }
    // An endpoint nobody set opens nothing; the console says so once per endpoint and run.
    const unsigned uBit = 1u << nEndpoint;
    // One bit per endpoint: number 3 gives 1u << 3 = 8, so the second request for it finds the bit
    // set and returns silently. The mask has room for endpoint numbers 0 to 31 where unsigned is
    // 32 bits wide.
    if ((m_uEndpointsNoted & uBit) != 0)
        return;
    m_uEndpointsNoted |= uBit;
    PrintToConsole("<note>No address is set under \"" +
                   CHelpLinks::SettingsKey(static_cast<CHelpLinks::EEndpoint>(nEndpoint)).toStdString() +
                   "\": nothing is opened.\n");
}

// Made on first use and kept by the window, so callers may hold the reference for as long as the
// window keeps the object.
const CHelpLinks& MainWindow::HelpLinks()
{
    if (!m_pHelpLinks)
        m_pHelpLinks = std::make_unique<CHelpLinks>();
    return *m_pHelpLinks;
}

void MainWindow::Help()
{
    OpenEndpointAddress(CHelpLinks::ENDPOINT_DOCUMENTATION, HelpLinks().ManualAddress());
}

void MainWindow::ShowHelpPage(const QString& strPageId)
{
    OpenEndpointAddress(CHelpLinks::ENDPOINT_DOCUMENTATION, HelpLinks().PageAddress(strPageId));
}

// The page id is worked out from the owner and the group's name together, so groups of the same
// name can lead to different pages for different owners.
void MainWindow::ShowHelpForPropertyGroup(const OrlPropertyContainer* pOwner, const std::string& strGroup)
{
    ShowHelpPage(CHelpLinks::GroupPageId(pOwner, QString::fromStdString(strGroup)));
}

void MainWindow::SearchHelp()
{
    // The terms are copied before the field is cleared. Without a search field, or with an empty
    // one, the search address is asked for with empty terms.
    QString strTerms;
    if (m_pSearchHelpEdit != nullptr)
    {
        strTerms = m_pSearchHelpEdit->text();
        m_pSearchHelpEdit->clear();
    }
    OpenEndpointAddress(CHelpLinks::ENDPOINT_DOCUMENTATION, HelpLinks().SearchAddress(strTerms));
}

void MainWindow::SlotVideoTutorials()
{
    OpenSiteEndpoint(*this, CHelpLinks::ENDPOINT_VIDEO_CHANNEL);
}

// Shares the video tutorials' endpoint, so one setting serves both menu entries.
void MainWindow::SlotYouTube()
{
    SlotVideoTutorials();
}

void MainWindow::SlotTwitter()
{
    OpenSiteEndpoint(*this, CHelpLinks::ENDPOINT_TWITTER);
}

void MainWindow::SlotFacebook()
{
    OpenSiteEndpoint(*this, CHelpLinks::ENDPOINT_FACEBOOK);
}

void MainWindow::SlotWebSite()
{
    OpenSiteEndpoint(*this, CHelpLinks::ENDPOINT_WEB_SITE);
}

void MainWindow::SlotShopForTrees()
{
    // The same path stands behind the store link in the about box; change both together.
    OpenSiteEndpoint(*this, CHelpLinks::ENDPOINT_STORE, QStringLiteral("/dravolith-store"));
}

void MainWindow::SlotUE4Issues()
{
    OpenSiteEndpoint(*this, CHelpLinks::ENDPOINT_ANSWERS);
}

void MainWindow::SlotUE4ModelingIssues()
{
    OpenSiteEndpoint(*this, CHelpLinks::ENDPOINT_WEB_SITE, QStringLiteral("/forum/"));
}

// Modal: exec() returns when the box is closed, and only then is the dialog deleted, along with
// the widgets parented to it.
void MainWindow::SlotAbout()
{
    QDialog* pDialog =
        NewFormDialog(this, "AboutDialog", QStringLiteral("About Dravolith Zerodar"), QSize(399, 311));
    std::string strVersion, strFullName, strSuffix;
    CHelpLinks::GetVersionDetails(strVersion, strFullName, strSuffix);

    QVBoxLayout* pLayout = new QVBoxLayout(pDialog);
    pLayout->setSpacing(4);
    pLayout->setContentsMargins(4, 4, 4, 4);
    QLabel* pVersion = dvforms::NewNamed<QLabel>(pDialog, "m_pwVersionLabel");
    QFont cVersionFont = pVersion->font();
    cVersionFont.setPointSize(18);
    cVersionFont.setBold(true);
    pVersion->setFont(cVersionFont);
    pVersion->setAlignment(Qt::AlignCenter);
    pVersion->setWordWrap(true);
    // The empty suffix and the version's trailing blank leave two blanks before the bracket.
    pVersion->setText(QString::fromStdString("Dravolith" + strFullName + " (64-bit)"));
    pLayout->addWidget(pVersion);

    QLabel* pText = NewLinkLabel(pDialog, "m_pAboutText", true);
    QFont cTextFont = pText->font();
    cTextFont.setPointSize(9);
    pText->setFont(cTextFont);
    // Both links are passed in one arg() call for the reason given at Link(): the second must not
    // be substituted into the text of the first.
    pText->setText(
        QStringLiteral("<p>Copyright the program's authors. All rights reserved.</p>"
                       "<p>Web site: %1</p><p>Sales and licences: %2</p>"
                       "<p>This program is provided as it is, without warranty of any kind.</p>")
            .arg(Link(HelpLinks().Address(CHelpLinks::ENDPOINT_WEB_SITE, QString()),
                      QStringLiteral("home page")),
                 Link(HelpLinks().Address(CHelpLinks::ENDPOINT_STORE, QStringLiteral("/dravolith-store")),
                      QStringLiteral("store"))));
    pLayout->addWidget(pText, 1);

    QDialogButtonBox* pButtons =
        dvforms::Named(new QDialogButtonBox(QDialogButtonBox::Close, pDialog), "buttonBox");
    connect(pButtons, &QDialogButtonBox::clicked, pDialog, &QDialog::reject);
    pLayout->addWidget(pButtons);

    pDialog->adjustSize();
    // The box ends at its smallest fitting size, so the size passed to NewFormDialog does not
    // last.
    pDialog->resize(pDialog->minimumSizeHint());
    pDialog->exec();
    delete pDialog;
}

void MainWindow::GetVersionDetails(std::string& strVersion, std::string& strFullName, std::string& strSuffix)
{
    CHelpLinks::GetVersionDetails(strVersion, strFullName, strSuffix);
}

// Returns before any answer has arrived. bQuiet silences the error and "no updates" messages but
// not the dialog for updates found. The flag is a member because the answer is handled later, in
// SlotUpdateCheckFinished, which resets it; the early return below has to reset it itself.
void MainWindow::CheckForUpdates(bool bQuiet)
{
    m_bQuietUpdateCheck = bQuiet;
    const QString strAddress =
        HelpLinks().Address(CHelpLinks::ENDPOINT_STORE, QStringLiteral("/?versioninfo"));
    const QUrl cUrl(strAddress);
    const QString strScheme = cUrl.scheme().toLower();
    if (strAddress.isEmpty() || (strScheme != QLatin1String("http") && strScheme != QLatin1String("https")))
    {
        // Nothing is sent to an unset endpoint or one of another scheme (a file would be read).
        if (strAddress.isEmpty())
            OpenEndpointAddress(CHelpLinks::ENDPOINT_STORE, QString());
        else
            PrintToConsole("<warning>No update check: \"" + strAddress.toStdString() +
                           "\" is not an http or https address.\n");
        m_bQuietUpdateCheck = false;
        return;
    }
    if (m_pUpdateNetwork == nullptr)
        m_pUpdateNetwork = new QNetworkAccessManager(this);
    // The manager is reused across checks and the slot disconnects itself when a reply ends, so
    // the connection is made anew here. Qt::UniqueConnection keeps a check started before that
    // from connecting the slot twice.
    connect(m_pUpdateNetwork, &QNetworkAccessManager::finished, this, &MainWindow::SlotUpdateCheckFinished,
            Qt::UniqueConnection);
    QNetworkReply* pReply = m_pUpdateNetwork->get(QNetworkRequest(cUrl));
    // Only the first 64 KiB are kept; a longer reply is cut there and read as it stands.
    connect(pReply, &QNetworkReply::readyRead, pReply,
            [pReply]()
            {
                QByteArray aBody = pReply->property(c_pszReplyBody).toByteArray();
                // The body lives on the reply, so it goes away with it. The read is capped to what
                // is left: with a limit of 65536 and 60000 bytes held, at most 5536 more are
                // taken.
                aBody += pReply->read(CHelpLinks::c_nMaxReplyBytes - aBody.size());
                pReply->setProperty(c_pszReplyBody, aBody);
                // A reply of exactly the limit is not cut; there must be bytes waiting beyond it.
                if (aBody.size() >= CHelpLinks::c_nMaxReplyBytes && pReply->bytesAvailable() > 0)
                {
                    // Set before abort(), because aborting ends the reply with an error and the
                    // finished slot may run inside that call. It needs the mark to tell a cut
                    // reply from a failed one.
                    pReply->setProperty(c_pszReplyCut, true);
                    pReply->abort();
                }
            });
    // A server that keeps silent or trickles its reply is given up after the time-out.
    QTimer::singleShot(m_nUpdateTimeoutMs > 0 ? m_nUpdateTimeoutMs : CHelpLinks::c_nUpdateTimeoutMs, pReply,
                       [pReply]()
                       {
                           if (pReply->isRunning())
                               pReply->abort();
                       });
}

// A reply ended by the time-out counts as an error here, while one cut at the size limit is read
// like a complete one.
void MainWindow::SlotUpdateCheckFinished(QNetworkReply* pReply)
{
    if (m_pUpdateNetwork != nullptr)
        disconnect(m_pUpdateNetwork, &QNetworkAccessManager::finished, this,
                   &MainWindow::SlotUpdateCheckFinished);
    // Deferred, since the reply is still emitting its signal and its properties are read below.
    pReply->deleteLater();
    const bool bCut = pReply->property(c_pszReplyCut).toBool();
    if (pReply->error() != QNetworkReply::NoError && !bCut)
    {
        if (!m_bQuietUpdateCheck)
        {
            // The support address is a setting as the endpoints are.
            const QString strSupport =
                QSettings()
                    .value(QStringLiteral("endpoints/supportEmail"), QStringLiteral("your support contact"))
                    .toString();
            QMessageBox::warning(this, QStringLiteral("Dravolith Updater"),
                                 QStringLiteral("There was an error contacting the update server.\n\nPlease "
                                                "contact ") +
                                     strSupport + QStringLiteral(" for assistance.\n\n"),
                                 QMessageBox::Ok);
        }
    }
    else
    {
        QByteArray aBody = pReply->property(c_pszReplyBody).toByteArray();
        // Takes what arrived after the last readyRead, under the same limit. A cut reply already
        // holds its full share.
        if (!bCut)
            aBody += pReply->read(CHelpLinks::c_nMaxReplyBytes - aBody.size());
        // ReadVersionReply may yield several results, and each gets its own message; an empty
        // result shows nothing at all.
        for (bool bNewer : CHelpLinks::ReadVersionReply(aBody))
        {
            if (bNewer)
                ShowUpdatesFound();
            else if (!m_bQuietUpdateCheck)
                QMessageBox::information(this, QStringLiteral("Updates"),
                                         QStringLiteral("There are no updates available at this time.\n"),
                                         QMessageBox::Ok);
        }
    }
    m_bQuietUpdateCheck = false;
    // Written after every finished request, failed ones included. A check that CheckForUpdates
    // refuses to send does not get here.
    QSettings().setValue(QStringLiteral("LastUpdate"), QDateTime::currentDateTime());
}

// Shown even for a quiet check. The changes link can be followed while the dialog stays open; only
// Yes goes on to the store.
void MainWindow::ShowUpdatesFound()
{
    QDialog* pDialog =
        NewFormDialog(this, "UpdatesFoundDialog", QStringLiteral("Dravolith Updates"), QSize(370, 121));
    QVBoxLayout* pLayout = new QVBoxLayout(pDialog);
    QLabel* pLabel = NewLinkLabel(pDialog, "label", false);
    const QString strChanges = HelpLinks().Address(CHelpLinks::ENDPOINT_GENERAL_DOCUMENTATION,
                                                   QStringLiteral("/doku.php?id=what_s_new"));
    pLabel->setText(
        QStringLiteral(
            "<p>There are updates available for the Dravolith Zerodar. See the "
            "<a href=\"%1\"><span style=\"text-decoration: underline; color:#44aaff;\">Changes</span></a></p>"
            "<p>Do you wish to download them now?</p>")
            .arg(strChanges.toHtmlEscaped()));
    pLayout->addWidget(pLabel);
    QDialogButtonBox* pButtons = dvforms::Named(
        new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, pDialog), "buttonBox");
    connect(pButtons, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    pLayout->addWidget(pButtons);
    // The answer is taken before the dialog is deleted, and the browser is opened only after it
    // has gone.
    const bool bYes = pDialog->exec() == QDialog::Accepted;
    delete pDialog;
    if (bYes)
        OpenSiteEndpoint(*this, CHelpLinks::ENDPOINT_STORE, QStringLiteral("/my-account/"));
}

void MainWindow::SystemInformation()
{
    // The installation carries no system-information program.
    PrintToConsole("<note>System information is not available in this installation.\n");
}
