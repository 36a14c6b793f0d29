#pragma once
// The addresses the main window opens and queries: every endpoint (scheme and host) is a setting, empty by
// default, and only the paths and queries added to it are fixed. Also the check of which addresses may be
// opened at all, the help page of a property group and the reading of the update server's version reply.
//
// The addresses are built by an object that its owner (the main window) keeps: it holds one settings
// store open for its lifetime, so that an address costs no file look-up, and it reads the endpoint from
// that store on every address, so that an endpoint changed anywhere in the program (every settings object
// of the process shares the same store) is seen by the next address.

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class OrlPropertyContainer;
class QByteArray;
class QSettings;
class QUrl;

class CHelpLinks
{
public:
    // Opens the application's settings store.
    CHelpLinks();
    ~CHelpLinks();
    CHelpLinks(const CHelpLinks&) = delete;
    CHelpLinks& operator=(const CHelpLinks&) = delete;

    // The endpoints; each is read from the setting "endpoints/" followed by its key.
    enum EEndpoint
    {
        ENDPOINT_DOCUMENTATION,
        ENDPOINT_GENERAL_DOCUMENTATION,
        ENDPOINT_STORE,
        ENDPOINT_WEB_SITE,
        ENDPOINT_VIDEO_CHANNEL,
        ENDPOINT_TWITTER,
        ENDPOINT_FACEBOOK,
        ENDPOINT_ANSWERS,
        ENDPOINT_COUNT
    };

    // The settings key of the endpoint ("endpoints/documentation" and so on).
    static QString SettingsKey(EEndpoint eEndpoint);
    // The endpoint's value as set; empty when the setting is empty or absent.
    QString Endpoint(EEndpoint eEndpoint) const;
    // The endpoint (without its trailing slashes) followed by strPath, or the endpoint as set for an
    // empty path; empty when the endpoint is.
    QString Address(EEndpoint eEndpoint, const QString& strPath) const;

    // The user manual's root ("/redavev/doku.php" on the documentation server).
    QString ManualAddress() const;
    // The manual's page strPageId ("?id=" and the id).
    QString PageAddress(const QString& strPageId) const;
    // The manual's search for strTerms, every blank turned into "+".
    QString SearchAddress(const QString& strTerms) const;

    // The page id and anchor of a property group, "page#anchor": the page by the owner's kind (the type
    // name, lower case and underscored, with "_generator" added, for generators and anything else), the
    // anchor by the group's name, lower case and underscored. Without an owner the page is the manual's
    // root page "start".
    static QString GroupPageId(const OrlPropertyContainer* pOwner, const QString& strGroup);
    // Lower case with every blank turned into an underscore.
    static QString Underscored(const QString& strText);

    // Whether strUrl may be opened: http and https addresses, and file addresses of existing files inside
    // strDataFolder (the installation's data folder). strWhy tells why not.
    static bool MayOpen(const QUrl& cUrl, const QString& strDataFolder, QString& strWhy);

    // The verdicts of a version reply, one per "ver" piece that has a value after it, in reply order: true
    // when the offered version is newer than this program's 9.5.1. The reply is read up to its first NUL
    // byte and split at braces, commas, colons and double quotes; empty pieces are dropped, none trimmed.
    static std::vector<bool> ReadVersionReply(const QByteArray& aReply);
    // Whether the dotted version is newer than 9.5.1; a missing or unreadable part counts as 0.
    static bool IsNewerVersion(const QString& strVersion);

    // The version details: "9.5.1 " (with its trailing blank), the full name " Zerodar 9.5.1 " and the
    // empty name suffix.
    static void GetVersionDetails(std::string& strVersion, std::string& strFullName, std::string& strSuffix);

    // The largest update reply read, and how long the check waits for it.
    static constexpr int c_nMaxReplyBytes = 64 * 1024;
    static constexpr int c_nUpdateTimeoutMs = 10000;

private:
    std::unique_ptr<QSettings> m_pSettings;
};
