/*
 * Builds web addresses from configurable endpoints, maps property owners to help pages, filters
 * which addresses may be opened and judges version replies. The address methods form a chain: a
 * search or page address starts from the manual's root, which goes through Address and Endpoint to
 * the settings store. An unset endpoint travels back up that chain as an empty string, so an empty
 * result means there is nothing to open. The static methods keep no state of their own and need no
 * settings store.
 */
#include "ui/shell/CHelpLinks.h"

#include "framework/OrlPropertyContainer.h"
#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/OrlLight.h"
#include "ui/treewindow/CTreeWindow.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

#include <cstdio>

namespace
{
// Indexed by EEndpoint, so the strings must stay in the enumerators' order. Swapping two would
// make each endpoint read the other's setting, and an enumerator added without a string here would
// leave a null pointer.
const char* const c_apszEndpointKeys[CHelpLinks::ENDPOINT_COUNT] = {
    "documentation", "generalDocumentation", "store", "webSite", "videoChannel", "twitter", "facebook",
    "answers"};

// These three numbers feed both the version comparison and the version text, so the two cannot
// drift apart.
constexpr int c_nMajor = 9;
constexpr int c_nMinor = 5;
constexpr int c_nPatch = 1;

QString OwnerPage(const OrlPropertyContainer* pOwner)
{
    // Must come first, since the fallback at the end calls GetType on the owner.
    if (pOwner == nullptr)
        return QStringLiteral("start");
    // The wind object is a kind of its own before the other display objects.
    if (dynamic_cast<const CFan*>(pOwner) != nullptr)
        return QStringLiteral("fan");
    if (dynamic_cast<const CCollisionObject*>(pOwner) != nullptr)
        return QStringLiteral("collision_object");
    if (dynamic_cast<const CForceObject*>(pOwner) != nullptr)
        return QStringLiteral("force_object");
    if (dynamic_cast<const CTreeWindow*>(pOwner) != nullptr)
        return QStringLiteral("tree_window");
    if (dynamic_cast<const OrlLight*>(pOwner) != nullptr)
        return QStringLiteral("light");
    // A type name "Sky Dome" would give "sky_dome_generator", while "Mesh Generator" gives
    // "mesh_generator" without a second suffix.
    QString strPage = CHelpLinks::Underscored(QString::fromStdString(pOwner->GetType()));
    if (!strPage.contains(QStringLiteral("generator")))
        strPage += QStringLiteral("_generator");
    return strPage;
}
} // namespace

CHelpLinks::CHelpLinks() : m_pSettings(std::make_unique<QSettings>()) {}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the
// complete type to delete it.
CHelpLinks::~CHelpLinks() = default;

QString CHelpLinks::SettingsKey(EEndpoint eEndpoint)
{
    return QStringLiteral("endpoints/") + QString::fromLatin1(c_apszEndpointKeys[eEndpoint]);
}

QString CHelpLinks::Endpoint(EEndpoint eEndpoint) const
{
    // Trimming makes a setting of nothing but blanks count as unset.
    return m_pSettings->value(SettingsKey(eEndpoint)).toString().trimmed();
}

QString CHelpLinks::Address(EEndpoint eEndpoint, const QString& strPath) const
{
    QString strEndpoint = Endpoint(eEndpoint);
    if (strEndpoint.isEmpty() || strPath.isEmpty())
        return strEndpoint;
    // strPath brings its own leading slash, so an endpoint ending in "//" still joins with exactly
    // one.
    while (strEndpoint.endsWith(QLatin1Char('/')))
        strEndpoint.chop(1);
    return strEndpoint + strPath;
}

QString CHelpLinks::ManualAddress() const
{
    return Address(ENDPOINT_DOCUMENTATION, QStringLiteral("/redavev/doku.php"));
}

QString CHelpLinks::PageAddress(const QString& strPageId) const
{
    const QString strRoot = ManualAddress();
    return strRoot.isEmpty() ? QString() : strRoot + QStringLiteral("?id=") + strPageId;
}

QString CHelpLinks::SearchAddress(const QString& strTerms) const
{
    const QString strRoot = ManualAddress();
    if (strRoot.isEmpty())
        return QString();
    QString strJoined = strTerms;
    strJoined.replace(QLatin1Char(' '), QLatin1Char('+'));
    return strRoot + QStringLiteral("?do=search&id=") + strJoined;
}

QString CHelpLinks::Underscored(const QString& strText)
{
    QString strResult = strText.toLower();
    strResult.replace(QLatin1Char(' '), QLatin1Char('_'));
    return strResult;
}

QString CHelpLinks::GroupPageId(const OrlPropertyContainer* pOwner, const QString& strGroup)
{
    return OwnerPage(pOwner) + QLatin1Char('#') + Underscored(strGroup);
}

bool CHelpLinks::MayOpen(const QUrl& cUrl, const QString& strDataFolder, QString& strWhy)
{
    if (!cUrl.isValid() || cUrl.isEmpty())
    {
        strWhy = QStringLiteral("the address is not valid");
        return false;
    }
    const QString strScheme = cUrl.scheme().toLower();
    if (strScheme == QLatin1String("http") || strScheme == QLatin1String("https"))
        return true;
    if (strScheme != QLatin1String("file"))
    {
        strWhy = QStringLiteral("only http, https and local help pages are opened");
        return false;
    }
    // Links and ".." are resolved before the comparison, so that neither leads out of the folder.
    const QString strFolder = QFileInfo(strDataFolder).canonicalFilePath();
    // canonicalFilePath returns an empty string for a path that does not exist, so the empty
    // checks below also refuse missing files and a missing data folder.
    const QString strFile = QFileInfo(cUrl.toLocalFile()).canonicalFilePath();
    // The added slash keeps a sibling such as "data2" from passing as part of "data".
    if (strFolder.isEmpty() || strFile.isEmpty() || !QFileInfo(strFile).isFile() ||
        !strFile.startsWith(strFolder + QLatin1Char('/')))
    {
        strWhy = QStringLiteral("local pages are opened only from the program's data folder");
        return false;
    }
    return true;
}

bool CHelpLinks::IsNewerVersion(const QString& strVersion)
{
    // Empty parts keep their place: "9..2" reads as 9, 0, 2 and not as 9, 2. Parts after the third
    // are ignored.
    const QStringList vParts = strVersion.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    int anParts[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < vParts.size(); ++i)
    {
        bool bNumber = false;
        const int nValue = vParts[i].toInt(&bNumber, 10);
        anParts[i] = bNumber ? nValue : 0;
    }
    // The first differing part decides, compared as numbers: "9.10" is newer because 10 > 5, "10"
    // because 10 > 9, and "9.5.1" itself is not.
    if (anParts[0] != c_nMajor)
        return anParts[0] > c_nMajor;
    if (anParts[1] != c_nMinor)
        return anParts[1] > c_nMinor;
    return anParts[2] > c_nPatch;
}

std::vector<bool> CHelpLinks::ReadVersionReply(const QByteArray& aReply)
{
    const int nEnd = aReply.indexOf('\0');
    const QString strText = QString::fromLatin1(nEnd < 0 ? aReply : aReply.left(nEnd));
    static const QRegularExpression c_cSeparators(QStringLiteral("[{},:\"]"));
    const QStringList vPieces = strText.split(c_cSeparators, Qt::SkipEmptyParts);
    std::vector<bool> vVerdicts;
    // Stopping one piece early keeps the look at i + 1 in range. The reply {"ver":"9.6.0"} splits
    // into "ver" and "9.6.0" and yields one true.
    for (int i = 0; i + 1 < vPieces.size(); ++i)
    {
        if (vPieces[i] == QLatin1String("ver"))
            vVerdicts.push_back(IsNewerVersion(vPieces[i + 1]));
    }
    return vVerdicts;
}

void CHelpLinks::GetVersionDetails(std::string& strVersion, std::string& strFullName, std::string& strSuffix)
{
    char szVersion[64];
    std::snprintf(szVersion, sizeof(szVersion), "%d.%d.%d %s", c_nMajor, c_nMinor, c_nPatch, "");
    strVersion = szVersion;
    strSuffix.clear();
    // Built last, because it reads both strings set above.
    strFullName = strSuffix + " Zerodar " + strVersion;
}
