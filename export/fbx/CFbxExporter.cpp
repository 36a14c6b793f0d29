#include "export/fbx/CFbxExporter.h"

#include "export/core/CExportManager.h"
#include "export/core/CExportTransaction.h"
#include "export/core/ExportMaterials.h"
#include "export/core/ExportSceneInfo.h"
#include "export/core/GameMaterialFile.h"
#include "export/fbx/CFbxSaveFileOutput.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSaveFile.h"
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"
#include "geometry/CTreeGeometry.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"
#include "platform/fbx/Fbx.h"

#include <cmath>
#include <memory>

using namespace fbxsdk;

namespace
{
// Destroys the writer object of an export on every path.
struct SExporterGuard
{
    FbxExporter* m_pExporter = nullptr;
    ~SExporterGuard()
    {
        if (m_pExporter)
            m_pExporter->Destroy();
    }
};

// The axis systems of the "FBXAxis" choices; null for the geometry's own (Z up) and unknown choices.
const FbxAxisSystem* TargetAxisSystem(int nAxis)
{
    switch (nAxis)
    {
        case SExportOptions::FBX_AXIS_MAYA_Y_UP:
            return &FbxAxisSystem::MayaYUp;
        case SExportOptions::FBX_AXIS_MAYA_Z_UP:
            return &FbxAxisSystem::MayaZUp;
        case SExportOptions::FBX_AXIS_LIGHTWAVE:
            return &FbxAxisSystem::Lightwave;
        case SExportOptions::FBX_AXIS_MOTIONBUILDER:
            return &FbxAxisSystem::Motionbuilder;
        case SExportOptions::FBX_AXIS_OPENGL:
            return &FbxAxisSystem::OpenGL;
        case SExportOptions::FBX_AXIS_DIRECTX:
            return &FbxAxisSystem::DirectX;
        default:
            return nullptr;
    }
}

FbxSystemUnit UnitOfIndex(int nIndex)
{
    switch (nIndex)
    {
        case 0:
            return FbxSystemUnit::km;
        case 1:
            return FbxSystemUnit::m;
        case 2:
            return FbxSystemUnit::cm;
        case 3:
            return FbxSystemUnit::Mile;
        case 4:
            return FbxSystemUnit::Yard;
        case 6:
            return FbxSystemUnit::Inch;
        default:
            return FbxSystemUnit::Foot;
    }
}
} // namespace

CTreeGeometryFBXExporter::CTreeGeometryFBXExporter() : m_bGame(false) {}

CTreeGeometryFBXExporter::CTreeGeometryFBXExporter(bool bGame) : m_bGame(bGame) {}

CTreeGeometryFBXExporter::~CTreeGeometryFBXExporter() = default;

void CTreeGeometryFBXExporter::SetupCombinedDialog(std::set<SExportOptions::EExportProperties>& setShown)
{
    AddTransformOptions(setShown);
    AddAnimatedSceneOptions(setShown);
    using E = SExportOptions::EExportProperties;
    for (E e : {E::IncludeBones, E::FBXAxis, E::FBXCacheFormat, E::FBXCacheCompatible,
                E::FBXCacheFilePerFrame, E::FBXBonesSmooth})
        setShown.insert(e);
}

bool CTreeGeometryFBXExporter::ExportFile()
{
    bool bResult = false;
    if (m_pGeometry)
    {
        const SExportOptions& sOptions = m_pGeometry->m_sOptions;
        // A game scene is static: no animation option is read.
        m_bAnimate = !m_bGame && (sOptions.AnimationGrowth || sOptions.AnimationWind);
        m_uiProgress = 0;
        const int nBatches = std::max(1, m_pGeometry->m_sRootBatch.CountBatches());
        m_uiProgressTotal = static_cast<std::uint32_t>(std::max(1, m_pGeometry->m_nFrameCount) * nBatches);
        m_pManager = FbxManager::Create();
        if (m_pManager)
        {
            m_pScene = FbxScene::Create(m_pManager, "");
            if (m_pScene)
                bResult = WriteScene();
            m_pManager->Destroy();
        }
    }
    // The transaction dropped the files of a failed export; the cache folders it made go with them.
    if (!bResult)
        RemoveMadeFolders();
    m_vCaches.clear();
    m_vNormalStores.clear();
    m_vPointStores.clear();
    m_vCorners.clear();
    m_pTargetAxes = nullptr;
    m_vMadeFolders.clear();
    m_setCacheNames.clear();
    m_pManager = nullptr;
    m_pScene = nullptr;
    m_pSkeletonRoot = nullptr;
    m_mapMaterials.clear();
    m_mapBones.clear();
    return bResult;
}

bool CTreeGeometryFBXExporter::WriteScene()
{
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    FbxGlobalSettings& rSettings = m_pScene->GetGlobalSettings();
    if (m_bGame)
    {
        // A static scene keeps the default time mode.
    }
    else if (std::fabs(sOptions.AnimationFPS - 30.0f) < 0.001f)
    {
        rSettings.SetTimeMode(FbxTime::eFrames30);
    }
    else
    {
        rSettings.SetTimeMode(FbxTime::eCustom);
        rSettings.SetCustomFrameRate(sOptions.AnimationFPS);
    }
    rSettings.SetAxisSystem(FbxAxisSystem::Max);
    rSettings.SetSystemUnit(UnitOfIndex(ExportUnitIndex(sOptions.TransformConvertUnit, ExportManHeight())));
    MakeSceneInfo();

    // Animation options that cannot run are refused before anything is written.
    std::string strCacheMessage;
    if (m_bGame)
    {
        m_bCaches = false;
        // The levels of detail GroupingLod asks for, or a message naming the file.
        if (!ChooseGameLevels(*m_pGeometry, m_strOutputPath))
            return false;
        m_uiProgressTotal = static_cast<std::uint32_t>(std::max(1, m_pGeometry->m_sRootBatch.CountBatches()));
    }
    else if (!CheckCacheOptions(strCacheMessage))
    {
        OrlError("%s \"%s\" was not exported.\n", strCacheMessage.c_str(), m_strOutputPath.c_str());
        return false;
    }

    SExporterGuard sWriter;
    sWriter.m_pExporter = FbxExporter::Create(m_pManager, "");
    if (!sWriter.m_pExporter)
        return false;
    if (m_bGame || sOptions.FBXCacheCompatible)
        sWriter.m_pExporter->SetFileExportVersion("FBX201300", FbxExporter::eNone);
    // A fixed creation time: the clock would make every export's bytes differ.
    sWriter.m_pExporter->SetTimeStamp(SFbxTimeStamp());
    // Arrays are stored uncompressed: compressing them costs most of the export's time.
    sWriter.m_pExporter->SetCompressionLevel(0);
    if (!sWriter.m_pExporter->Initialize(m_strOutputPath.c_str(), -1, nullptr))
    {
        OrlError("%s\n", sWriter.m_pExporter->GetStatus().GetErrorString());
        return false;
    }
    // The file itself first: a target that cannot be written fails before anything else is made.
    CExportTransaction cFiles;
    OrlSaveFile* pFile = cFiles.Open(m_strOutputPath, false);
    if (pFile == nullptr)
        return false;
    if (IsCancelled() || !MakeSceneMaterials(cFiles) || IsCancelled())
        return false;
    CExportManager::Get()->SetProgress("Exporting geometry", 0.0f);

    if (sOptions.IncludeBones && !m_pGeometry->m_mapBones.empty())
    {
        int nRoots = 0;
        for (const auto& [uiId, sBone] : m_pGeometry->m_mapBones)
            nRoots += sBone.m_uiParentId == 0 ? 1 : 0;
        if (nRoots >= 2)
        {
            FbxSkeleton* pAttribute = FbxSkeleton::Create(m_pScene, "");
            pAttribute->SetSkeletonType(FbxSkeleton::eRoot);
            pAttribute->Size.Set(100.0);
            m_pSkeletonRoot = FbxNode::Create(m_pScene, "Root");
            m_pSkeletonRoot->SetNodeAttribute(pAttribute);
            m_pScene->GetRootNode()->AddChild(m_pSkeletonRoot);
        }
        std::set<std::uint32_t> setVisited;
        for (const auto& [uiId, sBone] : m_pGeometry->m_mapBones)
        {
            if (sBone.m_uiParentId == 0)
                MakeBonesRecursive(&sBone, nullptr, nullptr, nullptr, setVisited);
        }
    }

    // A cancelled walk leaves a partial scene, which is not written, so that an older file stays as it was.
    const FbxAxisSystem* pTarget = TargetAxisSystem(sOptions.FBXAxis);
    m_pTargetAxes = pTarget;
    if (!ExportBatches() || IsCancelled())
        return false;

    m_pManager->CreateMissingBindPoses(m_pScene);
    if (pTarget)
        pTarget->DeepConvertScene(m_pScene);
    // The caches' points are converted as the meshes' were.
    if (!WriteCaches(cFiles, pTarget))
        return false;

    CFbxSaveFileOutput cOutput(*pFile);
    if (!sWriter.m_pExporter->Export(m_pScene, cOutput))
    {
        OrlError("%s\n", sWriter.m_pExporter->GetStatus().GetErrorString());
        return false;
    }
    return !IsCancelled() && cFiles.Commit();
}

bool CTreeGeometryFBXExporter::MakeSceneMaterials(CExportTransaction& cFiles)
{
    if (m_bGame)
        return MakeGameMaterials(cFiles);
    // The material side file and the textures beside the file; the materials then name the written
    // textures. The side file takes its place with the scene's file, or not at all.
    if (!ExportMaterials(*m_pGeometry, cFiles, MaterialFilePath(m_strOutputPath), m_strOutputPath, false))
        return false;
    MakeMaterials();
    return true;
}

void CTreeGeometryFBXExporter::MakeSceneInfo()
{
    FbxDocumentInfo* pInfo = FbxDocumentInfo::Create(m_pManager, "SceneInfo");
    pInfo->Original_ApplicationName.Set(FbxString("Dravolith Zerodar"));
    pInfo->Original_ApplicationVersion.Set(FbxString(OrlFormatString("%d.%d.%d %s", 9, 5, 1, "").c_str()));
    CTreeModel* pModel = m_pGeometry->GetModel();
    if (pModel && pModel->GetDocument())
        pInfo->Original_FileName.Set(FbxString(pModel->GetDocument()->GetCurrentFilename().c_str()));
    pInfo->mKeywords = "dravolith";
    std::string strComment;
    for (const auto& [strField, strValue] : ExportTreeInformation(pModel))
        strComment += strField + ": " + strValue + "\n";
    pInfo->mComment = strComment.c_str();
    m_pScene->SetDocumentInfo(pInfo);
}
