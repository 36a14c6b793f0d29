// The mesh pane's mesh files: meshes added from chosen or dropped files, a level pointed at a typed,
// browsed or dropped file, the search for the lower levels' files beside the first level's, reload,
// export of a level as OBJ, and the drag of the shown mesh.
#include "ui/assets/AssetMeshPaneForm.h"
#include "ui/assets/CAssetMeshPane.h"

#include "ui/assets/AssetPaneTools.h"
#include "ui/assets/COpenGLPreview.h"

#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

namespace
{
// A file counts as a level's candidate only with one of these endings; MatchesLodPattern compares
// them with letter case ignored, so "BODY.OBJ" passes too.
const char* const c_apszLodExtensions[5] = {".dvh", ".obj", ".dvr", ".fbx", ".xml"};

// The folder of a path: up to and including its last separator, empty without one.
std::string FolderOf(const std::string& strPath)
{
    // Both separators are searched for, and the one found stays in the result, so folder plus file
    // name gives the path back character for character. FindLodFilesIn depends on this when it
    // compares paths.
    const size_t uiSlash = strPath.find_last_of("/\\");
    return uiSlash == std::string::npos ? std::string() : strPath.substr(0, uiSlash + 1);
}

// The path without the extension of its file name (a '.' in a folder name is not one).
std::string WithoutExtension(const std::string& strPath)
{
    const size_t uiStart = FolderOf(strPath).size();
    const size_t uiDot = strPath.find_last_of('.');
    // "C:/v1.2/body" comes back unchanged because its last dot lies before uiStart, while
    // "C:/v1.2/body.obj" gives "C:/v1.2/body".
    return uiDot == std::string::npos || uiDot < uiStart ? strPath : strPath.substr(0, uiDot);
}

QString WithoutTrailingDigits(QString strText)
{
    while (!strText.isEmpty() && strText.back().isDigit())
        strText.chop(1);
    return strText;
}

// Whether the text, its trailing digits taken away, really ends in "lod" (letter case ignored); the
// text without digits and "lod" in strStem.
bool EndsInLod(const QString& strText, QString& strStem)
{
    // "tank_LOD0" is trimmed to "tank_LOD" and gives the stem "tank_". "tank2" is trimmed to
    // "tank" and fails. "lod1" succeeds with an empty stem, which the caller has to handle.
    const QString strTrimmed = WithoutTrailingDigits(strText);
    if (strTrimmed.size() < 3 || !strTrimmed.endsWith(QLatin1String("lod"), Qt::CaseInsensitive))
        return false;
    // The stem is written only on success; after a false result the caller's string is as it was.
    strStem = strTrimmed.left(strTrimmed.size() - 3);
    return true;
}

// Whether a folder entry matches one of the search's patterns: the stem, anything, a mesh extension.
bool MatchesLodPattern(const QString& strName, const QString& strStem)
{
    if (!strName.startsWith(strStem, Qt::CaseInsensitive))
        return false;
    for (const char* pszExtension : c_apszLodExtensions)
    {
        // The length test keeps the stem and the extension from sharing characters: with the stem
        // "a.obj", the name "a.obj" both starts and ends correctly, but its 5 characters are fewer
        // than the 9 needed.
        const QLatin1String strExtension(pszExtension);
        if (strName.size() >= strStem.size() + strExtension.size() &&
            strName.endsWith(strExtension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
} // namespace

// Walks vNames in the given order and looks only at matching entries that come after strPath
// itself; the first two whose names end in "lod" plus optional digits become the results. With the
// stem "tank_" and the entries tank_lod0.obj, tank_lod1.obj, tank_lod2.obj, a search from the
// first yields the other two. Results that are not found stay empty, and nothing is found if
// strPath is not among the entries.
void CAssetMeshPane::FindLodFilesIn(const std::string& strPath, const std::vector<std::string>& vNames,
                                    std::string& strLod1, std::string& strLod2)
{
    strLod1.clear();
    strLod2.clear();
    const QString strBase = QString::fromStdString(dvassets::AssetNameOf(strPath));
    QString strStem;
    if (!EndsInLod(strBase, strStem))
        strStem = strBase;
    // An empty stem would take every mesh file of the folder.
    if (strStem.isEmpty())
        return;
    const std::string strFolder = FolderOf(strPath);
    bool bSeen = false;
    for (const std::string& strName : vNames)
    {
        const QString strEntry = QString::fromStdString(strName);
        if (!MatchesLodPattern(strEntry, strStem))
            continue;
        const std::string strEntryPath = strFolder + strName;
        if (!bSeen)
        {
            // The comparison is exact, letter case and separators included. The entry that sets
            // the flag is skipped as well, so the first level's own file is never returned as a
            // lower level.
            bSeen = strEntryPath == strPath;
            continue;
        }
        QString strUnused;
        // The pattern only checks the stem and the extension, so "tank_old.obj" gets this far for
        // the stem "tank_" and is dropped here.
        if (!EndsInLod(QString::fromStdString(WithoutExtension(strName)), strUnused))
            continue;
        if (strLod1.empty())
            strLod1 = strEntryPath;
        else
        {
            strLod2 = strEntryPath;
            return;
        }
    }
}

// Lists the folder on disk and leaves the choice to FindLodFilesIn, which works on names alone.
// Symbolic links are left out of the listing, so a first level that is itself a link finds no
// lower levels.
void CAssetMeshPane::FindLodFiles(const std::string& strPath, std::string& strLod1, std::string& strLod2)
{
    const std::string strFolder = FolderOf(strPath);
    const QDir cFolder(strFolder.empty() ? QStringLiteral(".") : QString::fromStdString(strFolder));
    // By name, letter case ignored: the order of an unsorted listing is the file system's own (a hash on
    // many), which would make a level's file be taken or not by chance.
    const QStringList vEntries = cFolder.entryList(
        QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    std::vector<std::string> vNames;
    vNames.reserve(static_cast<size_t>(vEntries.size()));
    for (const QString& strEntry : vEntries)
        vNames.push_back(strEntry.toStdString());
    // strPath is passed on as it came, without the "." used for listing, so a bare file name still
    // equals its entry and the results are bare names too.
    FindLodFilesIn(strPath, vNames, strLod1, strLod2);
}

bool CAssetMeshPane::IsMeshFileName(const std::string& strPath)
{
    const std::string strName = strPath.substr(FolderOf(strPath).size());
    const size_t uiDot = strName.find_last_of('.');
    const QString strPattern =
        "*." + (uiDot == std::string::npos ? QString()
                                           : QString::fromStdString(strName.substr(uiDot + 1)).toLower());
    // The extension was lowered but the filter is not, so "BODY.OBJ" is looked up as "*.obj" and
    // the filter's patterns have to be in lower case.
    return QString::fromLatin1(g_strMeshLoadFilter).contains(strPattern);
}

QMimeData* CAssetMeshPane::MakeDragData(int nIndex, int nId)
{
    return dvassets::NewAssetDragData("DV_Mesh", dvassets::AssetDragBytes(2, nIndex, nId));
}

// Takes the path in a level's file field into the mesh. Typing, Browse and a drop on a target all
// arrive here, so the check, the undo entry and the loading are written once.
void CAssetMeshPane::Filename()
{
    const int nLod = SenderLod();
    CAssets::SMesh* pMesh = CurrentMesh();
    if (m_bUpdating || nLod < 0 || pMesh == nullptr || nLod >= static_cast<int>(pMesh->m_vLods.size()))
        return;
    const std::string strPath = FileField(nLod)->text().toStdString();
    if (CAssets::CheckFilenameForXML(strPath))
    {
        // The undo entry has to precede both the new path and the cleared embedded flag, so that
        // one undo step brings back the two together.
        AddToUndo("load mesh");
        pMesh->m_vLods[static_cast<size_t>(nLod)].m_strFilename = strPath;
        // The flag is true only while Browse sends its chosen file, after the user agreed to lose
        // the embedded data.
        if (m_bGiveUpEmbedded)
            pMesh->m_bEmbedded = false;
        if (nLod == 0 && Ask(tr("Attempt to find associated LOD meshes?")))
        {
            // The mesh is looked up again: the question's event loop may have changed the library.
            pMesh = CurrentMesh();
            if (pMesh == nullptr)
                return;
            std::string astrFound[2];
            FindLodFiles(strPath, astrFound[0], astrFound[1]);
            for (size_t i = 0; i < 2; ++i)
            {
                // The results go to levels 1 and 2, so the record must hold three levels. A level
                // for which nothing was found keeps its present file.
                if (!astrFound[i].empty())
                    pMesh->m_vLods[i + 1].m_strFilename = astrFound[i];
            }
        }
        Assets()->LoadMesh(pMesh, nLod);
        EndEdit();
        ShowLod(nLod);
    }
    m_pUi->m_pwPreview->SetMesh(nullptr, false, -1);
    UpdateControls();
}

// Asks for a file and hands it to Filename through the file field. The question and the file
// dialog both run events, so the mesh is looked up again after each and finally compared by its
// ID; a pointer kept across them could point into a list that has since moved.
void CAssetMeshPane::Browse()
{
    CAssets::SMesh* pMesh = CurrentMesh();
    const int nLod = SenderLod();
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (m_bUpdating || pMesh == nullptr || nLod < 0 || pApp == nullptr)
        return;
    const int nId = pMesh->m_nId;
    const bool bEmbedded = pMesh->m_bEmbedded;
    if (bEmbedded &&
        !Ask(tr("Loading a file will delete this asset's embedded data.\n\nDo you wish to continue?")))
        return;
    ShowLod(nLod);
    pMesh = CurrentMesh();
    const std::string strStart = pMesh != nullptr && nLod < static_cast<int>(pMesh->m_vLods.size())
                                     ? pMesh->m_vLods[nLod].m_strFilename
                                     : "";
    const std::string strChosen = pApp->GetOpenFilenameAt(this, "Open Mesh", g_strMeshLoadFilter, strStart);
    // Nothing changes unless a file was chosen for the mesh the question was about; the embedded data
    // are given up only then, inside the file's undo entry.
    pMesh = CurrentMesh();
    if (strChosen.empty() || pMesh == nullptr || pMesh->m_nId != nId)
        return;
    // Filename has to run inside SendEditingFinished, because the flag is cleared straight
    // afterwards. Left set, it would make a later typed path drop embedded data without a
    // question.
    m_bGiveUpEmbedded = bEmbedded;
    FileField(nLod)->setText(QString::fromStdString(strChosen));
    FileField(nLod)->SendEditingFinished();
    m_bGiveUpEmbedded = false;
}

// Reads the level again from the path it already has. Neither the path nor the embedded flag
// changes here, and no undo entry is added.
void CAssetMeshPane::Reload()
{
    const int nLod = SenderLod();
    CAssets::SMesh* pMesh = CurrentMesh();
    if (m_bUpdating || nLod < 0 || pMesh == nullptr)
        return;
    Assets()->LoadMesh(pMesh, nLod);
    m_pUi->m_pwPreview->SetMesh(nullptr, false, -1);
    UpdateControls();
    EndEdit();
    ShowLod(nLod);
}

// Writes one level as OBJ and, on success, makes the written file the level's own. The ID is kept
// across the save dialog, so a mesh that took the shown one's place meanwhile is not exported
// under the chosen name.
void CAssetMeshPane::Export()
{
    const int nLod = SenderLod();
    CAssets::SMesh* pMesh = CurrentMesh();
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (m_bUpdating || nLod < 0 || pMesh == nullptr || nLod >= static_cast<int>(pMesh->m_vLods.size()) ||
        pApp == nullptr)
        return;
    const int nId = pMesh->m_nId;
    // A level read from "body.fbx" is proposed as "body.obj"; a level without a file takes the
    // mesh's name.
    std::string strProposed = WithoutExtension(pMesh->m_vLods[static_cast<size_t>(nLod)].m_strFilename);
    if (strProposed.empty())
        strProposed = pMesh->m_strName;
    const std::string strChosen =
        pApp->GetSaveFilename("Save Mesh", "Wavefront object (*.obj);;", strProposed + ".obj");
    pMesh = CurrentMesh();
    if (strChosen.empty() || pMesh == nullptr || pMesh->m_nId != nId)
        return;
    SMeshInfo::SLod& sLod = pMesh->m_vLods[static_cast<size_t>(nLod)];
    if (!CAssets::SaveMesh(*pMesh, sLod, strChosen, false))
    {
        // The level keeps the file it was read from; the library said on the console why.
        QMessageBox::warning(
            window(), QString(),
            tr("The mesh could not be written to %1.").arg(QString::fromStdString(strChosen)));
        return;
    }
    sLod.m_strFilename = strChosen;
    // A mesh that refers to files is loaded again now that a level's path has changed; an embedded
    // one keeps the data it holds.
    if (!pMesh->m_bEmbedded)
        Assets()->LoadMesh(pMesh, -1);
    UpdateControls();
}

void CAssetMeshPane::AddSpecial()
{
    m_pUi->m_pwAddSpecial->setDown(false);
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (Assets() == nullptr || pApp == nullptr)
        return;
    // Each chosen file gets its own undo entry and its own search for lower levels.
    AddMeshes(pApp->GetOpenFilenames(this, "Open Mesh", g_strMeshLoadFilter), true);
}

// Makes one new mesh per accepted file. With bStepPerFile each file has its own undo entry and its
// lower levels are searched for; without it the batch shares one entry and each file fills only
// level 0. Empty and refused paths are passed over, but a file named twice gives two meshes.
void CAssetMeshPane::AddMeshes(const std::vector<std::string>& vFiles, bool bStepPerFile)
{
    CAssets* pAssets = Assets();
    if (pAssets == nullptr)
        return;
    int nLastIndex = -1;
    for (const std::string& strFile : vFiles)
    {
        if (strFile.empty() || !CAssets::CheckFilenameForXML(strFile))
            continue;
        // nLastIndex is still -1 until a file is accepted, so a batch of three files with the
        // first refused records one entry, just before the second, and a batch with none accepted
        // records nothing.
        if (bStepPerFile || nLastIndex == -1)
            AddToUndo("add mesh");
        const unsigned int uiIndex = pAssets->MakeNewMesh(dvassets::AssetNameOf(strFile), -1);
        // The reference is fetched after MakeNewMesh and lives for one pass only, since the next
        // new mesh may move the records.
        CAssets::SMesh& sMesh = pAssets->Meshes()[uiIndex];
        nLastIndex = static_cast<int>(uiIndex);
        sMesh.m_vLods[0].m_strFilename = strFile;
        if (bStepPerFile)
        {
            std::string astrFound[2];
            FindLodFiles(strFile, astrFound[0], astrFound[1]);
            for (size_t i = 0; i < 2; ++i)
            {
                if (!astrFound[i].empty())
                    sMesh.m_vLods[i + 1].m_strFilename = astrFound[i];
            }
        }
        pAssets->LoadMesh(&sMesh, -1);
    }
    if (nLastIndex == -1)
        return;
    pAssets->ComputeMapping();
    // The combo box has to be filled again before the new mesh's index can be selected in it.
    UpdateControls();
    m_pUi->m_pwNameCombo->setCurrentIndex(nLastIndex);
    FinishAdding(2, pAssets->Meshes()[static_cast<size_t>(nLastIndex)].m_nId);
}

void CAssetMeshPane::Drag()
{
    const CAssets::SMesh* pMesh = CurrentMesh();
    if (m_bUpdating || pMesh == nullptr)
        return;
    m_pUi->m_pwDrag->setDown(false);
    dvassets::RunAssetDrag(this, MakeDragData(m_nCurrentMesh, pMesh->m_nId));
}

// One file that fails IsMeshFileName refuses the whole drag; returning without accepting is the
// refusal.
void CAssetMeshPane::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (Assets() == nullptr || pEvent->mimeData() == nullptr || !pEvent->mimeData()->hasUrls())
        return;
    for (const QUrl& cUrl : pEvent->mimeData()->urls())
    {
        if (!IsMeshFileName(cUrl.toLocalFile().toStdString()))
            return;
    }
    pEvent->acceptProposedAction();
}

// Passes drags over watched child widgets to the pane's own handlers. The event is rebuilt in the
// pane's coordinates, handled as if it had hit the pane, and the answer is copied back to the
// original. Watched widgets must lie inside the pane, as mapTo needs an ancestor.
bool CAssetMeshPane::eventFilter(QObject* pObject, QEvent* pEvent)
{
    const QEvent::Type eType = pEvent->type();
    auto* pWidget = qobject_cast<QWidget*>(pObject);
    if (pWidget == nullptr ||
        (eType != QEvent::DragEnter && eType != QEvent::DragMove && eType != QEvent::Drop))
        return CAssetPane::eventFilter(pObject, pEvent);
    // One cast serves the three types, because Qt's drag enter and drag move events both derive
    // from QDropEvent.
    auto* pDrop = static_cast<QDropEvent*>(pEvent);
    const QPoint cAt = pWidget->mapTo(this, pDrop->pos());
    if (eType == QEvent::Drop)
    {
        QDropEvent cDrop(cAt, pDrop->possibleActions(), pDrop->mimeData(), pDrop->mouseButtons(),
                         pDrop->keyboardModifiers());
        dropEvent(&cDrop);
        pDrop->setAccepted(cDrop.isAccepted());
        if (cDrop.isAccepted())
            pDrop->setDropAction(cDrop.dropAction());
        // True ends the event here, so the child does not also handle the drop, as a text field
        // would by inserting the dropped text.
        return true;
    }
    QDragEnterEvent cEnter(cAt, pDrop->possibleActions(), pDrop->mimeData(), pDrop->mouseButtons(),
                           pDrop->keyboardModifiers());
    // Moves are judged by dragEnterEvent as well. It only ever accepts, so the flag must start out
    // false for a refusal to show.
    cEnter.setAccepted(false);
    dragEnterEvent(&cEnter);
    pDrop->setAccepted(cEnter.isAccepted());
    if (cEnter.isAccepted())
        pDrop->acceptProposedAction();
    return true;
}

// Points a level of the shown mesh at the first dropped file, or adds the files as new meshes. On
// a target an embedded mesh is left alone, and further files are ignored. A drop on a target while
// no mesh is shown adds meshes as the free area does.
void CAssetMeshPane::dropEvent(QDropEvent* pEvent)
{
    if (Assets() == nullptr || pEvent->mimeData() == nullptr)
        return;
    const QList<QUrl> vUrls = pEvent->mimeData()->urls();
    // The target: a file field or the preview under the pointer, else the pane's free area.
    int nTargetLod = -1;
    bool bOnTarget = false;
    // childAt gives the innermost widget, which may be a part of a field or of the preview, so its
    // parents are tried up to the pane.
    for (QWidget* pWidget = childAt(pEvent->pos()); pWidget != nullptr && pWidget != this;
         pWidget = pWidget->parentWidget())
    {
        for (int nLod = 0; nLod < 3; ++nLod)
        {
            if (pWidget == FileField(nLod))
            {
                nTargetLod = nLod;
                bOnTarget = true;
            }
        }
        if (pWidget == m_pUi->m_pwPreview)
        {
            nTargetLod = m_pUi->m_pwLodCombo->currentIndex();
            bOnTarget = true;
        }
        if (bOnTarget)
            break;
    }
    const CAssets::SMesh* pMesh = CurrentMesh();
    if (bOnTarget && pMesh != nullptr)
    {
        const std::string strPath =
            vUrls.isEmpty() ? std::string() : vUrls.front().toLocalFile().toStdString();
        // The level is checked too: over the preview it comes from the combo box, whose index is
        // -1 when nothing is selected.
        if (!pMesh->m_bEmbedded && !strPath.empty() && CAssets::CheckFilenameForXML(strPath) &&
            nTargetLod >= 0 && nTargetLod < 3)
        {
            FileField(nTargetLod)->setText(QString::fromStdString(strPath));
            FileField(nTargetLod)->SendEditingFinished();
        }
    }
    else
    {
        std::vector<std::string> vFiles;
        // A URL that is not a local file turns into an empty string, which AddMeshes passes over.
        for (const QUrl& cUrl : vUrls)
            vFiles.push_back(cUrl.toLocalFile().toStdString());
        AddMeshes(vFiles, false);
    }
    pEvent->acceptProposedAction();
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawActiveDisplaySystem();
}
