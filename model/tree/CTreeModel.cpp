/*
 * Builds a tree model, owns its objects and releases them. The constructor seeds the random
 * source, makes the default geometry, assets, node templates and start node, and registers the
 * lookup through which generator lists find their generators. Objects enter later through the Add
 * methods, which store raw pointers in lists that the model owns; Clear and the destructor delete
 * them, calling OnDelete first. The tree-wide switches store a flag, mark what has to be computed
 * again and ask for a redraw. A force added by name is also announced to the generators, which
 * receive the complete force list.
 */
#include "model/tree/CTreeModel.h"

#include "model/base/UniqueName.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/BlendMasks.h"
#include "model/node/CNode.h"
#include "model/services/CModelRuleScript.h"
#include "model/services/CModelViewNotices.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "scene/CAxis.h"
#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/CGeneratorList.h"
#include "scene/CMeshQueries.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"
#include "scene/OrlLight.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>

namespace
{
// Ownership moves from the unique_ptr to the list, whose entries are deleted later by hand. Null
// is not stored, so DeleteAll can call through the entries without a test.
template <typename T>
T* Adopt(std::vector<T*>& vList, std::unique_ptr<T> pObject)
{
    if (pObject == nullptr)
    {
        return nullptr;
    }
    vList.push_back(pObject.release());
    return vList.back();
}

template <typename T>
void DeleteAll(std::vector<T*>& vList)
{
    // OnDelete runs while the object is still whole; in its destructor the derived parts would
    // already be going.
    for (T* pObject : vList)
    {
        pObject->OnDelete();
        delete pObject;
    }
    vList.clear();
}

// Appends pObject to vList unless it is there already, named uniquely from strBaseName among the list.
template <typename T>
T* AdoptNamed(std::vector<T*>& vList, T* pObject, const std::string& strBaseName)
{
    // An object already in the list keeps its name and place and is returned like a new one. The
    // test also keeps DeleteAll from meeting the same pointer twice.
    if (pObject == nullptr || std::find(vList.begin(), vList.end(), pObject) != vList.end())
    {
        return pObject;
    }
    // The name is chosen before the object joins the list, so the search does not meet the
    // object's own old name.
    pObject->SetName(UniqueName(strBaseName,
                                [&](const std::string& strCandidate)
                                {
                                    for (const T* pOther : vList)
                                    {
                                        if (pOther->GetName() == strCandidate)
                                            return true;
                                    }
                                    return false;
                                }));
    vList.push_back(pObject);
    return pObject;
}

// A curve of the timeline: a profile curve only, with the preset shape.
CSplineProperty* NewTimelineCurve(const std::string& strName, OrlPropertyContainer* pOwner,
                                  OrlBezierSpline::EPreset ePreset)
{
    // The profile spline has to be allocated before a preset can be selected on it. The caller
    // must delete the curve; the model does so in its destructor.
    auto* pCurve = new CSplineProperty(strName, pOwner);
    pCurve->m_bHasValue = false;
    pCurve->m_bProfileCurve = true;
    pCurve->SetChanged(true);
    pCurve->AllocateProfileSpline()->SelectPreset(ePreset);
    return pCurve;
}

// One default leaf mesh: a unit quad whose vertices come from the table, hanging below its pivot
// (fDirection -1) or standing above it (1).
void BuildDefaultMesh(SMeshInfo& sMesh, float fDirection)
{
    sMesh = SMeshInfo();
    sMesh.m_strName = "Simple leaf";
    sMesh.m_vecWind = OrlVec3(0.0f, fDirection, 0.0f);
    sMesh.m_vecRippleDir = OrlVec3(0.0f, 0.0f, 1.0f);
    sMesh.m_bRippleDirectionIsNormal = true;
    sMesh.m_nOrient = 6;
    sMesh.m_fWeight = 1.0f;
    sMesh.m_fCollisionScale = 1.0f;
    sMesh.m_bUnitized = false;

    // The hanging mesh is the standing one turned upside down, with mirrored texture columns.
    const bool bHanging = fDirection < 0.0f;
    // The tables describe the hanging mesh; the standing one negates x and takes 1 - u. Corner 0
    // hangs at (0.5, 0) with u = 0 and stands at (-0.5, 0) with u = 1, so u is 0 at x = 0.5 in
    // both.
    const float afX[4] = {0.5f, -0.5f, -0.5f, 0.5f};
    const float afY[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float afU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    SMeshInfo::SLod sLod;
    for (int i = 0; i < 4; ++i)
    {
        SMeshAssetVertex sVertex;
        // Changing the sign of x along with that of y makes a half turn, so the corners run
        // counter-clockwise around +z in both meshes and agree with the normal. Flipping y alone
        // would reverse the winding.
        const float x = bHanging ? afX[i] : -afX[i];
        sVertex.m_vecPosition = OrlVec3(x, afY[i] * fDirection, 0.0f);
        sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        sVertex.m_vecBinormal = OrlVec3(0.0f, fDirection, 0.0f);
        sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
        const float u = bHanging ? afU[i] : 1.0f - afU[i];
        sVertex.m_vecTexCoords = OrlVec2(u, afY[i]);
        sVertex.m_vecTexCoords2 = sVertex.m_vecTexCoords;
        sVertex.m_vecUnwrappedTexCoords = sVertex.m_vecTexCoords;
        sVertex.m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
        sLod.m_vVertices.push_back(sVertex);
        // This is the distance from the pivot at the origin: 0.5 for the two corners at y = 0 and
        // the root of 0.25 + 1, about 1.118, for the two far ones.
        sLod.m_vDistanceScales.push_back(sVertex.m_vecPosition.Length());
    }
    // The triangles and the quad describe the same four corners, so a change to the corner order
    // has to be made in both lists and in AdjustDefaultGeometry.
    sLod.m_vTriangles = {0, 1, 2, 0, 2, 3};
    sLod.m_vQuads = {0, 1, 2, 3};
    sLod.m_cExtents = bHanging ? OrlBox3(OrlVec3(-0.5f, -1.0f, 0.0f), OrlVec3(0.5f, 0.0f, 0.0f))
                               : OrlBox3(OrlVec3(-0.5f, 0.0f, 0.0f), OrlVec3(0.5f, 1.0f, 0.0f));
    sLod.m_fOrigScale = 1.0f;
    sLod.m_bValid = true;
    sMesh.m_vLods.push_back(sLod);
}
} // namespace

// These are references, not copies: the models share the lists that dvnode returns, so a mask name
// added through one model is seen by the others.
std::vector<std::string>& CTreeModel::m_vBlendMaskNames = dvnode::BlendMaskNames();
std::vector<std::string>& CTreeModel::m_vBlendMaskFilenames = dvnode::BlendMaskFilenames();

// --- Construction and destruction -----------------------------------------------------------------------

CTreeModel::CTreeModel()
{
    SetName("Tree Model");
    // The one clock read of a new model: every seed it is given from now on follows from it.
    m_cSeedSource = CRandom(static_cast<unsigned int>(CGenerator::SeedTime()));
    m_pRuleScript = CModelRuleScript::Create(this);

    // The curve is held twice, by an owning member and by the timeline data that points to the
    // same object. The destructor clears the second pointer before it deletes through the first.
    m_pGrowthCurve = NewTimelineCurve("Growth", this, OrlBezierSpline::PRESET_LINEAR_GROWTH);
    m_sTimelineData.m_pGrowthCurve = m_pGrowthCurve;
    m_pWindCurve = NewTimelineCurve("Wind Strength", this, OrlBezierSpline::PRESET_MAX);
    m_sTimelineData.m_pWindCurve = m_pWindCurve;

    BuildDefaultGeometry();
    RegisterGeneratorListLookup();
    RegisterForceHost();
    RegisterFanHost();
    // The listener is set before the default assets are made, so it is in place for whatever the
    // library reports while making them.
    m_cAssets.SetListener(this);
    // A new document's library starts with the default assets; a document read later replaces them.
    m_cAssets.MakeDefaultAssets();
    InstallMeshQueries();
    BuildNodeTemplateVector();
    AddStartNodeAndGenerator();
    m_uiDrawFlags = 7711;
    m_pLight = new OrlLight;
    m_pLight->SetHost(this);
    m_pFan = new CFan(this);
    m_pAxis = new CAxis(this);

    // The masks are listed in stage order. There are 22: a larger c_nNumRenderStages would give
    // the added stages a mask of 0, a smaller one would not compile. Stages 1, 20 and 21 go into
    // pass 1, the others into pass 0.
    const int anStages[c_nNumRenderStages] = {4,  4,   4,   4,  4,   4,   8,   1,    2, 1,    2,
                                              16, 128, 256, 32, 512, 512, 512, 4096, 2, 1024, 4};
    for (int i = 0; i < c_nNumRenderStages; ++i)
    {
        m_asRenderStages[i].m_nDrawFlagMask = anStages[i];
        m_asRenderStages[i].m_nPass = (i == 1 || i == 20 || i == 21) ? 1 : 0;
    }
    InitBlendMasks();
}

CTreeModel::~CTreeModel()
{
    // The collision thread is stopped first, so that it is not running while the model's objects
    // are deleted.
    StopCollisionThread();
    delete m_pLight;
    m_pLight = nullptr;
    delete m_pFan;
    m_pFan = nullptr;
    delete m_pAxis;
    m_pAxis = nullptr;
    Clear(true, true);
    m_sTimelineData.m_pGrowthCurve = nullptr;
    m_sTimelineData.m_pWindCurve = nullptr;
    delete m_pGrowthCurve;
    delete m_pWindCurve;
    // Cameras and projectors are not part of Clear; the model releases them last.
    DeleteAll(m_vProjectors);
    DeleteAll(m_vSceneCameras);
    m_pRuleScript.reset();
}

void CTreeModel::RegisterGeneratorListLookup()
{
    CGeneratorList::SLookup sLookup;
    // The explicit return types matter: here they let a pointer and nullptr share one result, and
    // in m_pGuidOf they keep a reference where deduction would return a copy. The lambdas capture
    // nothing, so another model registers the same functions again.
    sLookup.m_pFind = [](const CTreeModel* pModel, const ORL_GUID& cGuid) -> CGenerator*
    {
        for (CGenerator* pGenerator : pModel->GetGenerators())
        {
            if (std::memcmp(&pGenerator->GetGuid(), &cGuid, sizeof(ORL_GUID)) == 0)
            {
                return pGenerator;
            }
        }
        return nullptr;
    };
    sLookup.m_pGuidOf = [](const CGenerator* pGenerator) -> const ORL_GUID& { return pGenerator->GetGuid(); };
    sLookup.m_pSelect = [](CGenerator* pGenerator) { pGenerator->Select(true); };
    CGeneratorList::SetLookup(sLookup);
}

bool CTreeModel::AdoptStartNode(CNode* pStart)
{
    // The first start node stays. On false the model is unchanged and pStart has not been
    // attached.
    if (pStart == nullptr || m_pStartNode != nullptr)
    {
        return false;
    }
    m_pStartNode = pStart;
    AddChild(pStart, true);
    return true;
}

// Objects and templates can be cleared separately. The generated nodes go first, while the
// generators that reach them still exist; the links go next, and the generators after them.
void CTreeModel::Clear(bool bObjects, bool bTemplates)
{
    if (bObjects)
    {
        // Directly, generator by generator: destroying a node orphans its children, never deletes them.
        for (CGenerator* pGenerator : m_vGenerators)
        {
            pGenerator->DeleteGeneratedNodesFast();
        }
        DeleteAll(m_vLinks);
        DeleteAll(m_vGenerators);
        // This list is emptied without deleting, since the generators are deleted through
        // m_vGenerators.
        m_vActiveGenerators.clear();
        DeleteAll(m_vForceObjects);
        DeleteAll(m_vCollisionObjects);
    }
    if (bTemplates)
    {
        for (CNode* pTemplate : m_vNodeTemplates)
        {
            if (pTemplate != nullptr)
            {
                pTemplate->OnDelete();
                delete pTemplate;
            }
        }
        m_vNodeTemplates.clear();
    }
    m_pStartNode = nullptr;
}

// --- Identity and framework hooks --------------------------------------------------------------------------

ORL_GUID CTreeModel::GetClassID() const
{
    return ORL_GUID{0x849E89E6u, 0xEE35u, 0x4914u, {0xA5, 0x55, 0x90, 0x2D, 0xE4, 0x48, 0x39, 0x91}};
}

std::string CTreeModel::GetType() const
{
    return "TreeModel";
}

bool CTreeModel::Advance()
{
    return m_bAdvance;
}

void CTreeModel::Calculate()
{
    OrlDisplayObject::Calculate();
    // A changed growth curve matters only while growth is on. Without a start node there is
    // nothing to invalidate, but the view is still redrawn.
    if (m_sTimelineData.m_bGrowth && m_pGrowthCurve != nullptr && m_pGrowthCurve->HasChanged())
    {
        if (m_pStartNode != nullptr)
        {
            Invalidate();
        }
        ViewNotices().RedrawActiveView();
    }
}

bool CTreeModel::TraversalOverride(unsigned int /*nPass*/, std::vector<OrlDisplayObject*>& /*vObjects*/)
{
    return false;
}

// --- Objects ---------------------------------------------------------------------------------------------

CNode* CTreeModel::GetNodeTemplate(const std::string& strType) const
{
    for (CNode* pTemplate : m_vNodeTemplates)
    {
        if (pTemplate != nullptr && pTemplate->GetType() == strType)
        {
            return pTemplate;
        }
    }
    return nullptr;
}

CNode* CTreeModel::GetNodeTemplate(unsigned int uiIndex) const
{
    if (uiIndex < m_vNodeTemplates.size())
    {
        return m_vNodeTemplates[uiIndex];
    }
    // A bad index is reported on the console, whereas the lookup by type returns null silently for
    // an unknown type.
    OrlPrint("<error>[INTERNAL ERROR - CTreeModel::GetNodeTemplate( )]Node template index out of range (" +
             std::to_string(uiIndex) + " not int [0, " + std::to_string(m_vNodeTemplates.size()) + "))");
    return nullptr;
}

CNode* CTreeModel::AddNodeTemplate(std::unique_ptr<CNode> pTemplate)
{
    return Adopt(m_vNodeTemplates, std::move(pTemplate));
}

CGenerator* CTreeModel::GetTreeGenerator() const
{
    return m_pStartNode != nullptr ? m_pStartNode->GetGenerator() : nullptr;
}

CForceObject* CTreeModel::AddForceObject(std::unique_ptr<CForceObject> pForce)
{
    CForceObject* pAdded = Adopt(m_vForceObjects, std::move(pForce));
    if (pAdded != nullptr)
    {
        pAdded->SetTreeModel(this);
    }
    return pAdded;
}

bool CTreeModel::FindClosestPointOnProjectors(const OrlVec3& vecPoint, OrlVec3& vecOut) const
{
    // Read by the workers of the leaf lighting: every value comes from the forces' compute snapshots.
    bool bFound = false;
    float fBest = FLT_MAX;
    for (const CForceObject* pForce : m_vForceObjects)
    {
        OrlVec3 vecClosest;
        if (!pForce->IsNormalsProjectionEnabledForCompute() || !pForce->ProjectNormal(vecPoint, vecClosest))
        {
            continue;
        }
        const float fDistance = (vecClosest - vecPoint).Length();
        // The strict comparison keeps the first of equal distances: with 3, 2 and 2 the second
        // force wins. vecOut is written only on a hit, so it keeps the caller's value when the
        // result is false.
        if (fDistance < fBest)
        {
            fBest = fDistance;
            vecOut = vecClosest;
            bFound = true;
        }
    }
    return bFound;
}

int CTreeModel::NumProjectors() const
{
    // This counts forces that project normals, not the entries of m_vProjectors. It reads the
    // plain switch, whereas the search above reads the one for compute.
    return static_cast<int>(std::count_if(m_vForceObjects.begin(), m_vForceObjects.end(),
                                          [](const CForceObject* pForce)
                                          { return pForce->IsNormalsProjectionEnabled(); }));
}

CProjector* CTreeModel::AddProjector(std::unique_ptr<CProjector> pProjector)
{
    return Adopt(m_vProjectors, std::move(pProjector));
}

CCollisionObject* CTreeModel::AddCollisionObject(std::unique_ptr<CCollisionObject> pObject)
{
    return Adopt(m_vCollisionObjects, std::move(pObject));
}

CSceneCamera* CTreeModel::AddSceneCamera(std::unique_ptr<CSceneCamera> pCamera)
{
    // An FBX camera shows the sample of this model's timeline frame.
    if (pCamera != nullptr)
        pCamera->SetFrameSource([this]() { return m_sTimelineData.m_uiCurrentFrame; });
    return Adopt(m_vSceneCameras, std::move(pCamera));
}

int CTreeModel::GetSceneCameraIndex(const CSceneCamera* pCamera) const
{
    const auto it = std::find(m_vSceneCameras.begin(), m_vSceneCameras.end(), pCamera);
    // The -1 for an unknown camera fits GetSceneCamera, which answers a negative index with null.
    return it == m_vSceneCameras.end() ? -1 : static_cast<int>(it - m_vSceneCameras.begin());
}

CSceneCamera* CTreeModel::GetSceneCamera(int nIndex) const
{
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_vSceneCameras.size()
               ? m_vSceneCameras[static_cast<std::size_t>(nIndex)]
               : nullptr;
}

bool CTreeModel::HasRules() const
{
    return m_pRuleScript != nullptr && m_pRuleScript->HasSource();
}

const ORL_GUID& CTreeModel::GetRuleScriptGuid()
{
    // The identifier is created on first request and then kept. A flag marks it as set, so a value
    // given through SetRuleScriptGuid is not replaced by a created one, whatever it contains.
    if (!m_bRuleScriptGuidSet)
    {
        SetRuleScriptGuid(OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->CreateUuid()
                                                             : ORL_GUID());
    }
    return m_cRuleScriptGuid;
}

void CTreeModel::SetRuleScriptGuid(const ORL_GUID& cGuid)
{
    m_cRuleScriptGuid = cGuid;
    m_bRuleScriptGuidSet = true;
}

void CTreeModel::GeneratorsChanged()
{
    for (CProjector* pProjector : m_vProjectors)
    {
        pProjector->RefreshGeneratorProperties();
    }
}

std::string CTreeModel::UniqueCameraName(const std::string& strName) const
{
    return UniqueName(strName,
                      [&](const std::string& strCandidate)
                      {
                          for (const CSceneCamera* pCamera : m_vSceneCameras)
                          {
                              if (pCamera->GetName() == strCandidate)
                                  return true;
                          }
                          return false;
                      });
}

// --- Tree-wide switches ------------------------------------------------------------------------------------

void CTreeModel::SetUseQuadsOnBranchesAndCaps(bool bUse)
{
    m_bUseQuadsOnBranchesAndCaps = bUse;
    Invalidate();
    ViewNotices().RedrawActiveView();
}

void CTreeModel::SetUseQuadsOnFrondsAndMeshes(bool bUse)
{
    // The default leaf mesh is changed before the invalidation, so that a rebuild finds the new
    // quad list.
    AdjustDefaultGeometry(bUse);
    m_bUseQuadsOnFrondsAndMeshes = bUse;
    Invalidate();
    ViewNotices().RedrawActiveView();
}

void CTreeModel::SetUseQuadsOnSubdivision(bool bUse)
{
    m_bUseQuadsOnSubdivision = bUse;
    // Unlike the two switches above, this one marks the start node's frame and asks for a compute
    // instead of calling Invalidate.
    if (m_pStartNode != nullptr)
    {
        m_pStartNode->MarkFrameAsDirty();
    }
    NeedsCompute();
    ViewNotices().RedrawActiveView();
}

void CTreeModel::Embarquerate()
{
    if (m_pStartNode != nullptr)
    {
        m_pStartNode->Embarquerate();
    }
    m_bDisplayListsDirty = true;
    m_bClearDisplayLists = true;
    ViewNotices().RedrawActiveView();
}

// --- Forces, projectors and asset lists ------------------------------------------------------------------

CForceObject* CTreeModel::AddForce(CForceObject* pForce, const std::string& strBaseName)
{
    if (pForce == nullptr)
    {
        return nullptr;
    }
    // A force that is already listed keeps its name and settings, but the notifications below
    // still run for it.
    if (std::find(m_vForceObjects.begin(), m_vForceObjects.end(), pForce) == m_vForceObjects.end())
    {
        pForce->SetTreeModel(this);
        pForce->SetName(UniqueForceName(strBaseName, nullptr));
        pForce->SetLodData(m_sLodData.m_nNumLods);
        m_vForceObjects.push_back(pForce);
    }
    MeshAssetsChanged(true, false, true);
    MaterialAssetsChanged(true, false, true);
    UpdateForcesOnGenerators();
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // The selection is left alone during loading, so forces that arrive with a document do not
    // change it.
    if (pApp != nullptr && !pApp->IsLoading() && !pApp->IsArtDirectorShowing())
    {
        pApp->SelectAll(false, false);
        pForce->Select(true);
        pApp->SelectionChanged(false);
    }
    return pForce;
}

CProjector* CTreeModel::AddProjector(CProjector* pProjector, const std::string& strBaseName)
{
    // Unlike the overload that takes a unique_ptr, this one gives the projector a unique name and
    // accepts one that is already listed.
    return AdoptNamed(m_vProjectors, pProjector, strBaseName);
}

void CTreeModel::UpdateForcesOnGenerators()
{
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->UpdateForces(m_vForceObjects);
    }
}

// --- Default geometry --------------------------------------------------------------------------------------

void CTreeModel::BuildDefaultGeometry()
{
    BuildDefaultMesh(m_sDefaultLeafMesh, -1.0f);
    BuildDefaultMesh(m_sDefaultMesh, 1.0f);
}

void CTreeModel::AdjustDefaultGeometry(bool bQuads)
{
    if (m_sDefaultLeafMesh.m_vLods.empty())
    {
        return;
    }
    std::vector<int>& vQuads = m_sDefaultLeafMesh.m_vLods[0].m_vQuads;
    // The list is emptied for both settings and refilled with the indices that BuildDefaultMesh
    // uses, so turning quads off and on again gives back the starting state.
    vQuads.clear();
    if (bQuads)
    {
        vQuads = {0, 1, 2, 3};
    }
}
