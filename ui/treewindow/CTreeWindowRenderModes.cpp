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
#include "render/draw/RenderModeListing.h"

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
    const QString strRoot =
        RenderModeListing::Root(bUser ? UserRenderModeFolder() : ShippedRenderModeFolder());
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

    const std::vector<SRenderModeEntry> vEntries = RenderModeListing::ListEntries(strPath, strPrefix);
    const std::string& strCurrent = GetModel().GetRenderMode();
    bool bSeparatorBeforeMode = bTopLevel && bUser;
    int nHint = bUser ? c_nNoHint : 1;
    for (const SRenderModeEntry& sEntry : vEntries)
    {
        if (sEntry.m_bFolder)
            continue;
        QString strLabel = CTreeWindow::MenuText(RenderModeListing::ModeLabel(sEntry.m_strText));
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
    for (const SRenderModeEntry& sEntry : vEntries)
    {
        const QString strSub = strPath + QLatin1Char('/') + sEntry.m_strText;
        if (!sEntry.m_bFolder || !QDir(strSub).exists())
            continue;
        if (bSeparatorBeforeFolder)
        {
            pMenu->addSeparator();
            bSeparatorBeforeFolder = false;
        }
        QMenu* pSubMenu =
            pMenu->addMenu(CTreeWindow::MenuText(RenderModeListing::FolderLabel(sEntry.m_strText)));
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
    const QString strRoot = RenderModeListing::Root(ShippedRenderModeFolder());
    if (strRoot.isEmpty())
        return;
    int nMode = 0;
    for (const SRenderModeEntry& sEntry : RenderModeListing::ListEntries(strRoot, std::string()))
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
