/*
 * Opens an FBX file through the SDK and turns it into a Z-up, triangulated scene from which mesh
 * levels are filled. The constructor makes the manager, scene and importer, and LoadFile uses up
 * the importer, while the manager keeps the scene until the destructor. m_nStatus gates each step,
 * so a call made too early returns without effect. Choosing a stack sets the layer, the span and
 * the time; moving to a frame then clamps to that span, and FillMeshData reads the resulting layer
 * and time.
 */
#include "assets/SceneContext.h"

#include "assets/CFbxMeshFill.h"

#include "framework/OrlSysApp.h"

#include "platform/fbx/Fbx.h"

#include <algorithm>
#include <climits>
#include <map>

using namespace fbxsdk;

namespace
{
// The format must hold exactly one %s, which receives the file name. Without an application object
// the message is dropped.
void Report(const char* pFormat, const std::string& strFile)
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->PrintToConsole(pFormat, strFile.c_str());
}

// Camera nodes below pNode, each before its children, children in index order.
void FillCameraArrayRecursive(FbxNode* pNode, FbxArray<FbxNode*>& rCameras)
{
    if (!pNode)
        return;
    const FbxNodeAttribute* pAttribute = pNode->GetNodeAttribute();
    if (pAttribute && pAttribute->GetAttributeType() == FbxNodeAttribute::eCamera)
        rCameras.Add(pNode);
    for (int i = 0; i < pNode->GetChildCount(); ++i)
        FillCameraArrayRecursive(pNode->GetChild(i), rCameras);
}
} // namespace

void InitializeSdkObjects(FbxManager*& rManager, FbxScene*& rScene)
{
    // Both references are written before the first return, so the caller can test them whatever
    // they held before.
    rManager = FbxManager::Create();
    rScene = nullptr;
    if (!rManager)
        return;
    FbxIOSettings* pSettings = FbxIOSettings::Create(rManager, "IOSRoot");
    rManager->SetIOSettings(pSettings);
    rScene = FbxScene::Create(rManager, "My Scene");
}

void DestroySdkObjects(FbxManager* pManager, bool)
{
    if (pManager)
        pManager->Destroy();
}

SceneContext::SceneContext(const char* pFileName, int nWindowWidth, int nWindowHeight, bool bFlag)
    : m_strFileName(pFileName ? pFileName : ""), m_bFlag(bFlag), m_nWindowWidth(nWindowWidth),
      m_nWindowHeight(nWindowHeight)
{
    InitializeSdkObjects(m_pSdkManager, m_pScene);
    if (!m_pSdkManager)
        return;
    if (!m_pScene)
    {
        // Nothing can be read without a scene; the caller sees status 0 and reports the file.
        Report("<error>Unable to create an FBX scene for [%s].\n", m_strFileName);
        return;
    }
    m_pImporter = FbxImporter::Create(m_pSdkManager, "");
    FbxIOPluginRegistry* pRegistry = m_pSdkManager->GetIOPluginRegistry();
    int nFormat = -1;
    // An undetected format is not yet a failure: the binary FBX reader is tried, and Initialize
    // decides whether the file opens.
    if (!pRegistry->DetectReaderFileFormat(m_strFileName.c_str(), nFormat))
        nFormat = pRegistry->FindReaderIDByDescription("FBX binary (*.fbx)");
    if (m_pImporter->Initialize(m_strFileName.c_str(), nFormat, nullptr))
        m_nStatus = 1;
    else
        m_strError = m_pImporter->GetStatus().GetErrorString();
}

// The name strings are deleted one by one because this object owns them. The camera nodes belong
// to the scene and go with the manager, so their array is only emptied.
SceneContext::~SceneContext()
{
    for (FbxString* pName : m_vAnimStackNames)
        delete pName;
    m_vAnimStackNames.Clear();
    DestroySdkObjects(m_pSdkManager, true);
    m_vCameraNodes.Clear();
}

bool SceneContext::LoadFile()
{
    // Status 1 exists only between a successful open and the first import, so a second call stops
    // here and never reaches the importer, which is null by then.
    if (m_nStatus != 1)
        return false;
    if (!m_pImporter->Import(m_pScene))
    {
        // The error text has to be copied before the importer that holds it is destroyed.
        m_strError = m_pImporter->GetStatus().GetErrorString();
        m_nStatus = 0;
        m_pImporter->Destroy();
        m_pImporter = nullptr;
        return false;
    }
    m_nStatus = 2;

    if (m_pScene->GetGlobalSettings().GetAxisSystem() != FbxAxisSystem::MayaZUp)
        FbxAxisSystem::MayaZUp.ConvertScene(m_pScene);
    m_pScene->FillAnimStackNameArray(m_vAnimStackNames);
    m_vCameraNodes.Clear();
    FillCameraArrayRecursive(m_pScene->GetRootNode(), m_vCameraNodes);

    FbxGeometryConverter cConverter(m_pSdkManager);
    // The triangles replace the original polygons in the scene. A false result only causes a
    // warning, and loading goes on.
    if (!cConverter.Triangulate(m_pScene, true, false))
        Report("<warning>FBX file [%s] holds polygons that could not be cut into triangles cleanly; they "
               "were fanned.\n",
               m_strFileName);

    // Vertex caches live in files beside the scene, which this reader neither converts nor opens: their
    // deformers are switched off, so the caches neither deform meshes nor widen the timeline.
    for (int i = 0; i < m_pScene->GetSrcObjectCount<FbxVertexCacheDeformer>(); ++i)
        m_pScene->GetSrcObject<FbxVertexCacheDeformer>(i)->Active.Set(false);

    m_pImporter->Destroy();
    m_pImporter = nullptr;
    return true;
}

void SceneContext::FillMeshData(SMeshInfo::SLod* pLod)
{
    if (m_nStatus < 2 || !pLod)
        return;
    FbxPose* pPose = m_nPoseIndex >= 0 ? m_pScene->GetPose(m_nPoseIndex) : nullptr;
    // The last '#' counts: "scene.fbx#Body" gives "Body", and "a#b.fbx#Arm" gives "Arm". Without
    // one the name stays empty, which selects all meshes.
    const std::size_t uiHash = pLod->m_strFilename.rfind('#');
    const std::string strMeshName =
        uiHash == std::string::npos ? std::string() : pLod->m_strFilename.substr(uiHash + 1);
    FbxAMatrix cIdentity;
    FillMeshDataRecursive(m_pScene->GetRootNode(), m_cCurrentTime, m_pCurrentAnimLayer, cIdentity, pPose,
                          pLod, strMeshName);
    // One map serves the whole walk over the anchor nodes and starts empty on each call.
    std::map<std::string, int> mapMaterialGroups;
    FillMeshAnchorPointsRecursive(m_pScene->GetRootNode(), m_cCurrentTime, cIdentity, pPose, pLod,
                                  mapMaterialGroups);
}

bool SceneContext::SetCurrentAnimStack(int nIndex)
{
    if (m_nStatus < 2 || nIndex < 0 || nIndex >= m_vAnimStackNames.GetCount())
        return false;
    // The index counts in the name array that LoadFile filled; the stack itself is then looked up
    // by that name.
    const FbxString* pName = m_vAnimStackNames[nIndex];
    FbxAnimStack* pStack = m_pScene->FindSrcObject<FbxAnimStack>(pName->Buffer());
    if (!pStack)
        return false;
    m_pCurrentAnimLayer = pStack->GetSrcObject<FbxAnimLayer>(0);
    m_pScene->SetCurrentAnimationStack(pStack);

    FbxTimeSpan cSpan;
    if (const FbxTakeInfo* pTake = m_pScene->GetTakeInfo(pName->Buffer()))
        cSpan = pTake->mLocalTimeSpan;
    else
        m_pScene->GetGlobalSettings().GetTimelineDefaultTimeSpan(cSpan);
    // With the cache times at their initial extremes, min and max return the take's own start and
    // stop.
    m_cStart = std::min(cSpan.GetStart(), m_cCacheStart);
    m_cStop = std::max(cSpan.GetStop(), m_cCacheStop);
    m_cCurrentTime = m_cStart;
    m_nStatus = 2;
    return true;
}

bool SceneContext::SetCurrentCamera(const char* pName)
{
    if (!pName || m_nStatus < 2)
        return false;
    // The name is not compared with m_vCameraNodes here, so true does not mean that such a camera
    // exists.
    m_pScene->GetGlobalSettings().SetDefaultCamera(pName);
    m_nStatus = 2;
    return true;
}

void SceneContext::GoToTimelineFrame(std::int64_t nFrame)
{
    if (m_nStatus < 2)
        return;
    // Frames beyond what a frame number holds stay at the near end of its range, not wrapped to the far.
    const int nCut = static_cast<int>(std::clamp<std::int64_t>(nFrame, INT_MIN, INT_MAX));
    m_cCurrentTime.SetTime(0, 0, 0, nCut, 0, FbxTime::eDefaultMode);
    // With a span from frame 10 to 50, frame 5 becomes 10 and frame 80 becomes 50. The span comes
    // from SetCurrentAnimStack, so choose the stack first; choosing it later also resets the time
    // to the start.
    if (m_cCurrentTime < m_cStart)
        m_cCurrentTime = m_cStart;
    else if (m_cCurrentTime > m_cStop)
        m_cCurrentTime = m_cStop;
    m_nStatus = 2;
}
