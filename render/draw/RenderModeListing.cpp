/*
 * Turns a folder tree of ".fx" files into menu entries and a flat list of modes. ListModes trims
 * the root and starts a recursive walk; each level takes its filtered entries from ListEntries and
 * builds two strings side by side, the path that a loader opens and the label that a person reads.
 * Nothing is cached, so each call reads the folders again.
 */
#include "render/draw/RenderModeListing.h"

#include "render/draw/ModelShaders.h"

#include "framework/OrlFolderListing.h"

#include <QDir>

namespace
{
QString DropLeadingUnderscores(const QString& strName)
{
    int nStart = 0;
    while (nStart < strName.size() && strName[nStart] == QLatin1Char('_'))
        ++nStart;
    return strName.mid(nStart);
}

// Goes through one listing twice, so that a folder's own modes come before those of its
// sub-folders. Both prefixes grow with each level: below "_Material" they are "_Material/" and
// "Material / ".
void ListModesUnder(const QString& strFolder, const std::string& strPrefix, const QString& strDisplayPrefix,
                    std::vector<SRenderModeItem>& vModes)
{
    const std::vector<SRenderModeEntry> vEntries = RenderModeListing::ListEntries(strFolder, strPrefix);
    for (const SRenderModeEntry& sEntry : vEntries)
        if (!sEntry.m_bFolder)
            vModes.push_back({strPrefix + sEntry.m_strName,
                              strDisplayPrefix + RenderModeListing::ModeLabel(sEntry.m_strText)});
    for (const SRenderModeEntry& sEntry : vEntries)
    {
        const QString strSub = strFolder + QLatin1Char('/') + sEntry.m_strText;
        if (sEntry.m_bFolder && QDir(strSub).exists())
            ListModesUnder(strSub, strPrefix + sEntry.m_strName + "/",
                           strDisplayPrefix + RenderModeListing::FolderLabel(sEntry.m_strText) +
                               QStringLiteral(" / "),
                           vModes);
    }
}
} // namespace

namespace RenderModeListing
{
bool IsRenderModeFile(const QString& strFileName)
{
    // The last dot decides: "a.b.FX" is a mode, while a file named plain "fx" is not.
    const int nDot = strFileName.lastIndexOf(QLatin1Char('.'));
    return nDot >= 0 && strFileName.mid(nDot + 1).compare(QLatin1String("fx"), Qt::CaseInsensitive) == 0;
}

QString FolderLabel(const QString& strFolderName)
{
    const QString strLabel = DropLeadingUnderscores(strFolderName);
    return strLabel.isEmpty() ? strFolderName : strLabel;
}

QString ModeLabel(const QString& strFileName)
{
    const int nDot = strFileName.lastIndexOf(QLatin1Char('.'));
    const QString strStem = nDot >= 0 ? strFileName.left(nDot) : strFileName;
    QString strLabel = DropLeadingUnderscores(strStem);
    // A name of underscores alone keeps them, so that its entry has a text.
    if (strLabel.isEmpty())
        return strStem;
    strLabel.replace(QLatin1Char('_'), QLatin1Char(' '));
    return strLabel;
}

QString Root(const QString& strFolder)
{
    QString strRoot = strFolder;
    // Stops at one character, so that the file system root "/" is not trimmed to an empty string.
    while (strRoot.size() > 1 && strRoot.endsWith(QLatin1Char('/')))
        strRoot.chop(1);
    return strRoot;
}

std::vector<SRenderModeEntry> ListEntries(const QString& strFolder, const std::string& strPrefix)
{
    std::vector<SRenderModeEntry> vEntries;
    for (const SOrlFolderEntry& sEntry : OrlListFolder(strFolder.toStdString(), false))
    {
        SRenderModeEntry sNamed;
        sNamed.m_strName = sEntry.m_strPath;
        sNamed.m_strText = QString::fromStdString(sEntry.m_strPath);
        sNamed.m_bFolder = sEntry.m_bFolder;
        // The name is checked with its prefix because that whole relative path is what becomes the
        // mode's name.
        if (sNamed.m_strText.toStdString() != sNamed.m_strName ||
            !ModelShaders::IsSafeRenderModeName(strPrefix + sNamed.m_strName))
            continue;
        // Folders skip the extension test, so one without any mode is still an entry.
        if (!sNamed.m_bFolder && !IsRenderModeFile(sNamed.m_strText))
            continue;
        vEntries.push_back(std::move(sNamed));
    }
    return vEntries;
}

std::vector<SRenderModeItem> ListModes(const QString& strRoot)
{
    std::vector<SRenderModeItem> vModes;
    const QString strFolder = Root(strRoot);
    // The empty test comes first because QDir takes an empty path as the current directory, which
    // exists.
    if (!strFolder.isEmpty() && QDir(strFolder).exists())
        ListModesUnder(strFolder, std::string(), QString(), vModes);
    return vModes;
}
} // namespace RenderModeListing
