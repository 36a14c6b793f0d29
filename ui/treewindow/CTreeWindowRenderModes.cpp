// The tree window's render modes: the menu of the shipped and the user's ".fx" files (the ribbon's
// Render button and the right-click menu's "Render mode" sub-menu), the Ctrl+digit keys, and the choice
// that the model's programs are built from at the next paint.
//
// Names come from the folder listing, so a file the loader could not open again under that name never
// becomes an entry: a name that does not survive the trip through UTF-8 text (the model keeps UTF-8), or
// that the loader refuses as reaching outside the folder (a "\" part "..", a ":"), is left out, and so
// is a folder of such a name. The menu and the keys share the one listing, so that a hint's digit is the
// key that chooses the entry.

#include "ui/treewindow/CTreeWindow.h"

#include "model/tree/CTreeModel.h"
#include "render/display/ShaderSources.h"
#include "render/draw/ModelShaders.h"

#include "framework/OrlFolderListing.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace
{
// The number of shipped top-level modes whose entries show their Ctrl+digit key.
constexpr int c_nHintedModes = 8;
// The first hint number of the user's modes: above the hinted ones, so that none of them shows a key.
constexpr int c_nNoHint = 999;

bool ContainsNoCase(const std::string& strText, const char* pszPart)
{
    std::string strLower = strText;
    std::transform(strLower.begin(), strLower.end(), strLower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return strLower.find(pszPart) != std::string::npos;
}

QString DropLeadingUnderscores(const QString& strName)
{
    int nStart = 0;
    while (nStart < strName.size() && strName[nStart] == QLatin1Char('_'))
        ++nStart;
    return strName.mid(nStart);
}

// The root without its trailing "/", as the loader spells it (not cleaned: "bin/.." is left to the file
// system, as the loader leaves it).
QString Root(const QString& strFolder)
{
    QString strRoot = strFolder;
    while (strRoot.size() > 1 && strRoot.endsWith(QLatin1Char('/')))
        strRoot.chop(1);
    return strRoot;
}

// One listed entry that a mode name can be made of: the listing's bytes are the name's.
struct SNamedEntry
{
    std::string m_strName;
    QString m_strText;
    bool m_bFolder = false;
};

// The entries of a folder inside a root whose names can name a mode: its files that are modes and its
// folders, in listing order. strPrefix is the folder's path relative to the root, with a trailing "/"
// (empty at the top level).
std::vector<SNamedEntry> ListNamedEntries(const QString& strFolder, const std::string& strPrefix)
{
    std::vector<SNamedEntry> vEntries;
    for (const SOrlFolderEntry& sEntry : OrlListFolder(strFolder.toStdString(), false))
    {
        SNamedEntry sNamed;
        sNamed.m_strName = sEntry.m_strPath;
        sNamed.m_strText = QString::fromStdString(sEntry.m_strPath);
        sNamed.m_bFolder = sEntry.m_bFolder;
        if (sNamed.m_strText.toStdString() != sNamed.m_strName ||
            !ModelShaders::IsSafeRenderModeName(strPrefix + sNamed.m_strName))
            continue;
        if (!sNamed.m_bFolder && !CTreeWindow::IsRenderModeFile(sNamed.m_strText))
            continue;
        vEntries.push_back(std::move(sNamed));
    }
    return vEntries;
}
} // namespace

QString CTreeWindow::ShippedRenderModeFolder()
{
    return QString::fromStdString(SShaderFolders::FromApplication().RenderModeFolder());
}

QString CTreeWindow::UserRenderModeFolder()
{
    const SShaderFolders sFolders = SShaderFolders::FromApplication();
    // Without a data location there is no user folder (rather than one at the file system's root).
    return sFolders.m_strUser.empty() ? QString() : QString::fromStdString(sFolders.UserRenderModeFolder());
}

bool CTreeWindow::IsRenderModeFile(const QString& strFileName)
{
    const int nDot = strFileName.lastIndexOf(QLatin1Char('.'));
    return nDot >= 0 && strFileName.mid(nDot + 1).compare(QLatin1String("fx"), Qt::CaseInsensitive) == 0;
}

QString CTreeWindow::RenderModeFolderLabel(const QString& strFolderName)
{
    const QString strLabel = DropLeadingUnderscores(strFolderName);
    return CTreeWindow::MenuText(strLabel.isEmpty() ? strFolderName : strLabel);
}

QString CTreeWindow::RenderModeLabel(const QString& strFileName)
{
    const int nDot = strFileName.lastIndexOf(QLatin1Char('.'));
    const QString strStem = nDot >= 0 ? strFileName.left(nDot) : strFileName;
    QString strLabel = DropLeadingUnderscores(strStem);
    // A name of underscores alone keeps them, so that its entry has a text.
    if (strLabel.isEmpty())
        return CTreeWindow::MenuText(strStem);
    strLabel.replace(QLatin1Char('_'), QLatin1Char(' '));
    return CTreeWindow::MenuText(strLabel);
}

void CTreeWindow::FillMenuWithRenderMode(QMenu* pMenu)
{
    if (pMenu == nullptr)
        return;
    FillMenuWithRenderModeRecursive(pMenu, false, QString());
    FillMenuWithRenderModeRecursive(pMenu, true, QString());
}

void CTreeWindow::FillMenuWithRenderModeRecursive(QMenu* pMenu, bool bUser, const QString& strFolder)
{
    if (pMenu == nullptr)
        return;
    const QString strRoot = Root(bUser ? UserRenderModeFolder() : ShippedRenderModeFolder());
    if (strRoot.isEmpty())
        return;
    const bool bTopLevel = strFolder.isEmpty();

    // A sub-folder is named by its path relative to the root; one outside the root (which no menu asks
    // for) adds nothing, since its modes would have no names the loader could find them by.
    QString strRelative;
    if (!bTopLevel)
    {
        strRelative = QDir(QDir::cleanPath(QDir(strRoot).absolutePath()))
                          .relativeFilePath(QDir::cleanPath(QDir(strFolder).absolutePath()));
        if (strRelative == QLatin1String("."))
            strRelative.clear();
        else if (QDir::isAbsolutePath(strRelative) ||
                 !ModelShaders::IsSafeRenderModeName(strRelative.toStdString()))
            return;
    }
    const QString strPath = strRelative.isEmpty() ? strRoot : strRoot + QLatin1Char('/') + strRelative;
    if (!QDir(strPath).exists())
        return;
    const std::string strPrefix = strRelative.isEmpty() ? std::string() : strRelative.toStdString() + "/";

    const std::vector<SNamedEntry> vEntries = ListNamedEntries(strPath, strPrefix);
    const std::string& strCurrent = GetModel().GetRenderMode();
    bool bSeparatorBeforeMode = bTopLevel && bUser;
    int nHint = bUser ? c_nNoHint : 1;
    for (const SNamedEntry& sEntry : vEntries)
    {
        if (sEntry.m_bFolder)
            continue;
        QString strLabel = RenderModeLabel(sEntry.m_strText);
        if (nHint <= c_nHintedModes && bTopLevel)
            strLabel += QStringLiteral("\tCtrl+") + QString::number(nHint++);
        const std::string strName = strPrefix + sEntry.m_strName;
        QAction* pAction = new QAction(strLabel, pMenu);
        pAction->setCheckable(true);
        pAction->setData(QString::fromStdString(strName));
        pAction->setChecked(strName == strCurrent);
        connect(pAction, &QAction::triggered, this, &CTreeWindow::SlotSetRenderMode);
        if (bSeparatorBeforeMode)
        {
            pMenu->addSeparator();
            bSeparatorBeforeMode = false;
        }
        pMenu->addAction(pAction);
    }

    bool bSeparatorBeforeFolder = bTopLevel;
    for (const SNamedEntry& sEntry : vEntries)
    {
        const QString strSub = strPath + QLatin1Char('/') + sEntry.m_strText;
        if (!sEntry.m_bFolder || !QDir(strSub).exists())
            continue;
        if (bSeparatorBeforeFolder)
        {
            pMenu->addSeparator();
            bSeparatorBeforeFolder = false;
        }
        QMenu* pSubMenu = pMenu->addMenu(RenderModeFolderLabel(sEntry.m_strText));
        FillMenuWithRenderModeRecursive(pSubMenu, bUser, strSub);
    }
}

void CTreeWindow::SlotNewRenderModeMenu()
{
    QMenu cMenu;
    FillMenuWithRenderMode(&cMenu);
    const QAction* pChosen = m_fnExecMenu ? m_fnExecMenu(cMenu) : cMenu.exec(QCursor::pos());
    if (pChosen != nullptr)
        return;
    // Dismissing the menu reloads the current mode's files, so that an edited mode shows at once.
    GetModel().m_bShadersNeedLoading = true;
    Redraw();
}

void CTreeWindow::SlotSetRenderMode()
{
    const QAction* pAction = qobject_cast<const QAction*>(sender());
    if (pAction == nullptr)
        return;
    ApplyRenderMode(pAction->data().toString().toStdString(), true);
}

void CTreeWindow::RenderModeKeyCombo(int nIndex)
{
    if (nIndex < 0)
        return;
    const QString strRoot = Root(ShippedRenderModeFolder());
    if (strRoot.isEmpty())
        return;
    int nMode = 0;
    for (const SNamedEntry& sEntry : ListNamedEntries(strRoot, std::string()))
    {
        if (sEntry.m_bFolder)
            continue;
        if (nMode++ == nIndex)
        {
            ApplyRenderMode(sEntry.m_strName, false);
            return;
        }
    }
}

void CTreeWindow::ApplyRenderMode(const std::string& strName, bool bRefreshDisplayLists)
{
    CTreeModel& cModel = GetModel();
    cModel.SetRenderMode(strName);
    // The alpha states read the same name.
    cModel.m_strRenderModeName = strName;
    const bool bOldLightmap = cModel.m_bLightmap;
    cModel.m_bScribed = ContainsNoCase(strName, "_scribed");
    cModel.m_bLightmap = ContainsNoCase(strName, "_lightmap");
    if (cModel.m_bLightmap != bOldLightmap)
    {
        cModel.m_bUnwrapStale = cModel.m_bLightmap;
        cModel.NeedsCompute();
        if (bRefreshDisplayLists)
        {
            cModel.m_bDisplayListsDirty = true;
            cModel.m_bClearDisplayLists = true;
        }
    }
    cModel.m_bShadersNeedLoading = true;
    Redraw();
}

QString CTreeWindow::MenuText(QString strText)
{
    strText.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return strText.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString CTreeWindow::MenuText(const std::string& strText)
{
    return MenuText(QString::fromStdString(strText));
}
