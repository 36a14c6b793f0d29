// Model document files: saving (also autosave, with assets and for engine exports), numbered saves, the
// statistics of a file, and loading with the fixes for documents of earlier versions.

#include "model/document/CTreeDocument.h"

#include "assets/CAssets.h"
#include "model/document/CDocumentLoadIndex.h"
#include "model/document/DocumentVersion.h"
#include "model/document/TreeDocumentNotices.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/services/CExportServices.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/SModelStats.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "platform/file/OrlReadFile.h"
#include "scene/OrlLight.h"

#include <QFile>

#include <cerrno>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <system_error>

namespace
{
bool IsAutoSaving()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && pApp->IsAutoSaving();
}

// Whether the root's "Nodes" list holds a tree node of a tree generator of the "Generators" list; the
// cursor is back on the root afterwards.
bool HasTreeNode(OrlXMLInterface* pXml)
{
    std::set<std::string> setTreeGenerators;
    pXml->MoveToRootNode();
    if (pXml->MoveToChildNode("Generators"))
    {
        for (bool bMore = pXml->MoveToFirstChildNode(); bMore; bMore = pXml->MoveToNextSibling())
        {
            if (pXml->GetNodeName() == "Generator" &&
                pXml->ReadStringAttribute("Type", std::string()) == "Tree")
            {
                setTreeGenerators.insert(pXml->ReadString("GUID", std::string()));
            }
        }
    }
    pXml->MoveToRootNode();
    bool bFound = false;
    if (pXml->MoveToChildNode("Nodes"))
    {
        for (bool bMore = pXml->MoveToFirstChildNode(); bMore && !bFound; bMore = pXml->MoveToNextSibling())
        {
            bFound = pXml->GetNodeName() == "Node" &&
                     pXml->ReadStringAttribute("Type", std::string()) == "Tree" &&
                     setTreeGenerators.count(pXml->ReadString("GeneratorGUID", std::string())) != 0;
        }
    }
    pXml->MoveToRootNode();
    return bFound;
}

// Where the file name of a path begins: after its last "/" or "\\".
std::size_t FileNameStart(const std::string& strPath)
{
    const std::size_t uiSlash = strPath.find_last_of("/\\");
    return uiSlash == std::string::npos ? 0 : uiSlash + 1;
}

} // namespace

// --- Saving ----------------------------------------------------------------------------------------------

bool CTreeDocument::SaveCopy(const std::string& strPath, bool bExportData)
{
    if (strPath.empty())
    {
        return false;
    }
    m_bSavingCopy = true;
    const bool bSaved = SaveFile(strPath, false, bExportData);
    m_bSavingCopy = false;
    return bSaved;
}

bool CTreeDocument::SaveFile(const std::string& strPath, bool bWithAssets, bool bExportData)
{
    const bool bAutoSaving = IsAutoSaving();
    m_bSaveWithAssets = bWithAssets;
    m_bSaveExportData = bExportData;
    if (!bAutoSaving)
    {
        for (const std::string& strMesh : m_cModel.GetAssets()->GetUnreconciledMeshes())
        {
            OrlPrint("<warning>Unembedded mesh data detected: " + strMesh + "\n");
        }
    }
    std::string strTarget = strPath;
    if (!bAutoSaving && strTarget.empty())
    {
        strTarget = m_strFilename;
    }
    bool bSaved = false;
    if (!strTarget.empty() && CheckWorkingLock())
    {
        m_bSaving = true;
        SetPathToFileFolder(strTarget);
        // Written and saved without being read: kept in deferred form, its blocks as their bytes, and
        // written out from that form.
        OrlMasterXMLInterface cXml;
        InitializeXML(&cXml, true);
        ReleaseWorkingLock();
        // Smart save stays as the caller set it (SetSmartSave); the node tree computes its skip marks.
        cXml.m_bSmartSave = m_bSmartSave;
        const std::string strThumbnail = bAutoSaving ? std::string() : ViewNotices().RenderThumbnail();
        if (bExportData)
        {
            m_strTextureSaveFormat = ExportServices().GetTextureSaveFormat(m_strTextureSaveFormat);
        }
        // A save under a name writes the name the document has once it is saved there (Save as gives
        // the new file's name, without a change mark); autosaves and copies keep the document's own.
        const std::string strOwnName = GetName();
        const bool bRenames = !bAutoSaving && !m_bSavingCopy;
        if (bRenames)
        {
            SetName(WindowNameOf(strTarget, false));
        }
        SaveDocumentContents(&cXml, strThumbnail);
        if (bRenames)
        {
            SetName(strOwnName);
        }
        std::string strFile = strTarget;
        for (char& c : strFile)
        {
            if (c == '\\')
            {
                c = '/';
            }
        }
        bSaved = cXml.SaveDataToFile(strFile, m_cModel.CompressSaveFile());
        m_strPathToApp.clear();
    }
    if (bSaved && !bAutoSaving && !m_bSavingCopy)
    {
        SetCurrentFilename(strTarget);
        MarkSavePoint();
        SetWindowName();
        // The held copies keep the values the generators have: the files a save with assets copied
        // beside the document are neither copied again nor named by the copies' bare names.
        m_bSaveWithAssets = false;
        for (CGenerator* pGenerator : m_cModel.GetGenerators())
        {
            HoldProperties(pGenerator);
        }
        PackHeldProperties();
    }
    else if (!bSaved && !bAutoSaving)
    {
        OrlPrint("<alert>There was an error saving to the file [" + strTarget + "]\n");
    }
    m_bSaving = false;
    m_bSaveWithAssets = false;
    m_bSaveExportData = false;
    m_bSmartSave = false;
    if (bWithAssets)
    {
        ViewNotices().SelectionChanged(false);
    }
    return bSaved;
}

std::string CTreeDocument::NextIncrementalName(const std::string& strPath)
{
    const std::size_t uiName = FileNameStart(strPath);
    const std::size_t uiDot = strPath.find_last_of('.');
    const bool bDot = uiDot != std::string::npos && uiDot >= uiName;
    const std::string strExtension = bDot ? strPath.substr(uiDot + 1) : std::string();
    std::string strBase = bDot ? strPath.substr(0, uiDot) : strPath;
    const std::size_t uiUnderscore = strBase.find_last_of('_');
    if (uiUnderscore == std::string::npos || uiUnderscore < uiName)
    {
        return strBase + "_001." + strExtension;
    }
    const std::string strDigits = strBase.substr(uiUnderscore + 1);
    if (strDigits.find_first_not_of("0123456789") != std::string::npos)
    {
        return strBase + "_001." + strExtension;
    }
    // The digits count up as decimal text, so a run of any length carries without overflow; at least
    // three digits are written.
    std::string strNumber = strDigits.empty() ? std::string("0") : strDigits;
    int nIndex = static_cast<int>(strNumber.size()) - 1;
    for (; nIndex >= 0; --nIndex)
    {
        if (strNumber[static_cast<std::size_t>(nIndex)] != '9')
        {
            ++strNumber[static_cast<std::size_t>(nIndex)];
            break;
        }
        strNumber[static_cast<std::size_t>(nIndex)] = '0';
    }
    if (nIndex < 0)
    {
        strNumber.insert(0, 1, '1');
    }
    const std::size_t uiFirst = strNumber.find_first_not_of('0');
    strNumber = uiFirst == std::string::npos ? std::string("0") : strNumber.substr(uiFirst);
    if (strNumber.size() < 3)
    {
        strNumber.insert(0, 3 - strNumber.size(), '0');
    }
    return strBase.substr(0, uiUnderscore + 1) + strNumber + "." + strExtension;
}

bool CTreeDocument::SaveIncremental()
{
    bool bSaved = false;
    if (m_strFilename.empty())
    {
        OrlPrint("<alert>Cannot save incremental version with no current save file.\n");
    }
    else
    {
        const std::string strNext = NextIncrementalName(m_strFilename);
        if (QFile::exists(QString::fromStdString(strNext)))
        {
            OrlPrint("<alert>Incremented file already exists. File not saved.\n");
        }
        else
        {
            bSaved = SaveFile(strNext, false, false);
            if (bSaved)
            {
                m_bModified = false;
            }
        }
    }
    SetWindowName();
    return bSaved;
}

bool CTreeDocument::GetFileStats(const std::string& strPath, int& nTotal, OrlBox3& cBounds)
{
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromFile(strPath) || cXml.GetRootNodeName() != "Dravolith")
    {
        return false;
    }
    cXml.MoveToRootNode();
    if (!cXml.MoveToChildNode("Statistics"))
    {
        return false;
    }
    nTotal = cXml.ReadInt("TotalTriangles", 0);
    cBounds = OrlBox3();
    if (cXml.MoveToChildNode("Bounds"))
    {
        cBounds.m_vecMin =
            OrlVec3(cXml.ReadFloatAttribute("MinX", 0.0f), cXml.ReadFloatAttribute("MinY", 0.0f),
                    cXml.ReadFloatAttribute("MinZ", 0.0f));
        cBounds.m_vecMax =
            OrlVec3(cXml.ReadFloatAttribute("MaxX", 0.0f), cXml.ReadFloatAttribute("MaxY", 0.0f),
                    cXml.ReadFloatAttribute("MaxZ", 0.0f));
    }
    return true;
}

// --- Loading ---------------------------------------------------------------------------------------------

bool CTreeDocument::LoadFile(const std::string& strPath, bool /*bAsNew*/, bool* /*pOutFlag*/,
                             bool bComputeOff)
{
    const std::size_t uiDot = strPath.find_last_of('.');
    if (uiDot != std::string::npos && strPath.compare(uiDot + 1, std::string::npos, "dvr") == 0)
    {
        ShowDVRWarning();
        return false;
    }
    if (!CheckWorkingLock())
    {
        OrlPrint("<alert>File [" + strPath + "] cannot be loaded while another load or save is under way.\n");
        return false;
    }
    // Nothing of the model changes for a file that cannot be opened; the system's reason (missing,
    // no permission, a folder or a pipe) is the message.
    std::string strReason;
    long long nSize = 0;
    const int nFile = OrlOpenRegularFile(strPath, strReason, nSize);
    if (nFile < 0)
    {
        OrlPrint("<alert>Cannot read \"" + strPath + "\": " + strReason + ".\n");
        ReleaseWorkingLock();
        return false;
    }
    OrlCloseFile(nFile);
    m_bLoading = true;
    m_bActualFileLoad = true;
    const auto Finish = [this](bool bResult)
    {
        m_strPathToApp.clear();
        ReleaseWorkingLock();
        if (!bResult)
        {
            m_bLoading = false;
            m_bActualFileLoad = false;
        }
        return bResult;
    };
    SetPathToFileFolder(strPath);
    // Generators are made before their seeds are read: a seed that the document lacks is the same on
    // every read, never the clock's.
    m_cModel.SeedFromGenerators(true);
    if (bComputeOff && !m_cModel.IsComputeOff())
    {
        m_cModel.ToggleCompute();
    }
    // The XML interface reads and writes numbers the same under every locale: the process-wide locale,
    // which worker threads read, is left alone.
    auto pXml = std::make_unique<OrlMasterXMLInterface>();
    if (!pXml->LoadDataFromFile(strPath))
    {
        OrlPrint("<alert>" + pXml->GetLastError() + ".\n");
        return Finish(false);
    }
    pXml->MoveToRootNode();

    // The header.
    const bool bRecoverWind = pXml->ReadBool("RecoverWindFromV8", true);
    const std::string strVersion = pXml->ReadStringAttribute("VersionString", std::string());
    if (!strVersion.empty() && FileVersionIsNewer(strVersion))
    {
        OrlPrint("<alert>File [" + strPath +
                 "] was created in a newer version of Dravolith and may not load correctly.\n");
    }
    const float fSceneUnit = pXml->ReadFloat("SceneUnitScale", -1.0f);
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && !pApp->IsGuiSuppressed() && fSceneUnit > 0.0f &&
        std::fabs(fSceneUnit - pApp->GetManHeight()) >= 0.0001f)
    {
        ViewNotices().WarnAboutSceneUnit(fSceneUnit, pApp->GetManHeight());
    }

    // Only a model document with a tree node replaces the model.
    const char* szFault = nullptr;
    if (pXml->GetRootNodeName() != "Dravolith")
    {
        szFault = "its root element is not <Dravolith>";
    }
    else if (!pXml->MoveToChildNode("Window"))
    {
        szFault = "it has no <Window> element";
    }
    else if (!HasTreeNode(pXml.get()))
    {
        szFault = "its <Nodes> hold no tree node of a tree generator";
    }
    if (szFault != nullptr)
    {
        OrlPrint("<alert>File [" + strPath + "] is not a valid Dravolith file: " + szFault + ".\n");
        return Finish(false);
    }
    m_fSceneUnitScale = fSceneUnit;

    std::map<ORL_GUID, CNode*> mapNodes;
    g_pGuidNodeMap = &mapNodes;
    m_mapLoadLosses.clear();
    m_cModel.Clear(true, false);
    pXml->MoveToRootNode();
    pXml->MoveToChildNode("Window");
    LoadObject(pXml.get(), true, true, nullptr);
    pXml->MoveToRootNode();
    SaveLoadGenerateCollisionDialog(pXml.get(), false);
    SaveLoadDrawFlags(pXml.get(), false);
    SaveLoadQuickSave(pXml.get(), false);
    pXml->MoveToRootNode();
    if (pXml->MoveToChildNode("Statistics"))
    {
        if (pXml->MoveToChildNode("Bounds"))
        {
            OrlBox3& cBox = m_cModel.m_sStats.m_cExtents;
            cBox = OrlBox3();
            cBox.m_vecMin =
                OrlVec3(pXml->ReadFloatAttribute("MinX", 0.0f), pXml->ReadFloatAttribute("MinY", 0.0f),
                        pXml->ReadFloatAttribute("MinZ", 0.0f));
            cBox.m_vecMax =
                OrlVec3(pXml->ReadFloatAttribute("MaxX", 0.0f), pXml->ReadFloatAttribute("MaxY", 0.0f),
                        pXml->ReadFloatAttribute("MaxZ", 0.0f));
        }
        pXml->MoveToRootNode();
    }
    for (const char* szSingle : {"Light", "Fan", "Assets", "RuleScript"})
    {
        if (pXml->MoveToChildNode(szSingle))
        {
            LoadObject(pXml.get(), true, true, nullptr);
            pXml->MoveToRootNode();
        }
    }
    if (pXml->MoveToChildNode("DVE"))
    {
        m_strTextureSaveFormat = pXml->ReadString("TextureSaveFormat", "PNG");
        pXml->MoveToRootNode();
    }

    m_mapLoadedGenerators.clear();
    const bool bIndexStarted = BeginReadIndex();
    for (std::size_t uiPass = 0; uiPass < std::size(c_aPasses); ++uiPass)
    {
        pXml->MoveToRootNode();
        if (!pXml->MoveToChildNode(c_aPasses[uiPass]))
        {
            continue;
        }
        for (bool bMore = pXml->MoveToFirstChildNode(); bMore; bMore = pXml->MoveToNextSibling())
        {
            if (pXml->GetNodeName() == c_aPassObject[uiPass])
            {
                LoadObject(pXml.get(), false, true, nullptr);
            }
            else
            {
                ++m_mapLoadLosses["elements of another kind in an object list"];
            }
        }
    }
    pXml->MoveToRootNode();
    EndReadIndex(bIndexStarted);
    m_mapLoadedGenerators.clear();
    SetCurrentFilename(strPath);
    g_pGuidNodeMap = nullptr;
    ReportLoadLosses();
    if (NeedToFixFrondCollision820(strVersion))
    {
        m_cModel.HandleFrondCollisionPriorTo820();
    }
    pXml->ReportDamagedValues();
    pXml.reset();
    Finish(true);

    m_cModel.HandleGeneratorCollapsedDeleteBug();
    // What is added to the model from now on follows from the seeds it holds.
    m_cModel.SeedFromGenerators(false);
    m_cModel.UpdateForcesOnGenerators();
    // The model's global lighting follows the light's loaded values.
    if (OrlLight* pLight = m_cModel.GetLight())
    {
        pLight->ComputeGlobalLighting();
    }
    // The steps recorded so far name objects of the model that the file replaced.
    ClearUndoRedo(true, true);
    m_setUndoObjects.clear();
    ClearSelectionUndoRedo();
    MarkSavePoint();
    SetWindowName();
    m_cModel.ClearNeedsCompute();
    dvdocument::AnnounceNewGenerators(m_cModel);
    m_cModel.UpdateAnythingIsolated();
    m_cModel.ConvertCollections();
    if (bRecoverWind)
    {
        m_cModel.RecoverWindFromV8();
    }
    ViewNotices().SelectionChanged(false);
    // Room for every generator's copy at once: filing thousands would otherwise grow the table many times.
    m_mapHeldProperties.reserve(m_mapHeldProperties.size() + m_cModel.GetGenerators().size());
    for (CGenerator* pGenerator : m_cModel.GetGenerators())
    {
        HoldProperties(pGenerator);
    }
    PackHeldProperties();
    m_bLoading = false;
    m_bActualFileLoad = false;
    return true;
}
