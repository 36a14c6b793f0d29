/*
 * Builds, owns and tears down the contents of a model: node templates, generators, links, scene
 * objects, timeline curves and the start node. The constructor makes the templates first, then the
 * tree generator from template 0 and its start node. The Add methods take ownership and hand back
 * borrowed pointers, and destruction goes through Clear and DeleteAll. The switches store a
 * setting, mark the tree as out of date and then ask for a redraw.
 */
#include "model/CTreeModel.h"

#include "model/CGenerator.h"
#include "model/CLink.h"
#include "model/CModelRuleScript.h"
#include "model/CNode.h"
#include "model/CObjectManager.h"
#include "model/CStartNode.h"
#include "model/UniqueName.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlSysApp.h"
#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"

#include <algorithm>
#include <cstdlib>

namespace
{
void RedrawActiveView()
{
    // Without an application object this does nothing, so the callers need no check of their own.
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
    }
}

// The unique-name rule shared by generators and cameras: names holds the names to avoid.

template <typename T>
T* Adopt(std::vector<T*>& vList, std::unique_ptr<T> pObject)
{
    // Null leaves the list unchanged. Otherwise the list takes over the raw pointer, which
    // DeleteAll or Clear deletes later; callers must not delete it.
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
    // OnDelete is called while the object is still whole. It must not add to or remove from vList,
    // which would invalidate this loop.
    for (T* pObject : vList)
    {
        pObject->OnDelete();
        delete pObject;
    }
    vList.clear();
}
} // namespace

// --- Construction and destruction -----------------------------------------------------------------------

CTreeModel::CTreeModel()
{
    SetName("Tree Model");
    m_pRuleScript = CModelRuleScript::Create(this);

    m_pGrowthCurve = new CSplineProperty("Growth", this);
    // The curve counts as changed from the start, so Calculate can pick it up once growth mode is
    // on.
    m_pGrowthCurve->SetChanged(true);
    m_sTimelineData.m_pGrowthCurve = m_pGrowthCurve;
    m_pWindCurve = new CSplineProperty("Wind Strength", this);
    m_pWindCurve->SetChanged(true);
    m_sTimelineData.m_pWindCurve = m_pWindCurve;

    // The templates must come first, because the next call reads m_vNodeTemplates[0].
    BuildNodeTemplateVector();
    AddStartNodeAndGenerator();
    m_pFan = new CFan(this);
}

CTreeModel::~CTreeModel()
{
    delete m_pFan;
    m_pFan = nullptr;
    // Clear leaves projectors and scene cameras alone, so they are deleted separately below.
    Clear(true, true);
    // The timeline data only borrows the curves, so its pointers are reset before the curves are
    // deleted.
    m_sTimelineData.m_pGrowthCurve = nullptr;
    m_sTimelineData.m_pWindCurve = nullptr;
    delete m_pGrowthCurve;
    delete m_pWindCurve;
    DeleteAll(m_vProjectors);
    DeleteAll(m_vSceneCameras);
    m_pRuleScript.reset();
}

void CTreeModel::BuildNodeTemplateVector()
{
    m_vNodeTemplates.push_back(new CStartNode);
}

void CTreeModel::AddStartNodeAndGenerator()
{
    // Needs at least one template. After a Clear with bTemplates the list is empty and must be
    // refilled before this runs.
    CGenerator* pTree = CObjectManager::NewGenerator(this, m_vNodeTemplates[0]);
    // Passing pTree keeps its own name from counting as taken: "Tree" stays "Tree" unless another
    // generator bears it, and then becomes "Tree 2".
    pTree->SetName(UniqueGeneratorName(m_vNodeTemplates[0]->GetGeneratorName(), pTree));
    pTree->SetLevel(0);

    // A separate object from template 0, which stays in the template list and is not part of the
    // node tree.
    auto* pStart = new CStartNode;
    m_pStartNode = pStart;
    AddChild(pStart, true);
    // Node and generator are tied together in both directions before the generator computes the
    // node's values.
    pStart->SetGenerator(pTree);
    pTree->AddNode(pStart);
    pTree->ComputeNodeValues(pStart, false, true);
    pStart->MarkFrameAsDirty();
    NeedsCompute();
}

void CTreeModel::Clear(bool bObjects, bool bTemplates)
{
    if (bObjects)
    {
        // Directly, generator by generator: destroying a node orphans its children, never deletes them.
        for (CGenerator* pGenerator : m_vGenerators)
        {
            pGenerator->DeleteGeneratedNodesFast();
        }
        // The generated nodes are gone by now; the links go next, ahead of the generators they
        // connect.
        DeleteAll(m_vLinks);
        DeleteAll(m_vGenerators);
        m_vActiveGenerators.clear();
        DeleteAll(m_vForceObjects);
        DeleteAll(m_vCollisionObjects);
    }
    if (bTemplates)
    {
        // Templates are deleted without an OnDelete call, unlike the objects that go through
        // DeleteAll.
        for (CNode* pTemplate : m_vNodeTemplates)
        {
            delete pTemplate;
        }
        m_vNodeTemplates.clear();
    }
    // From here GetTreeGenerator returns null and Calculate no longer invalidates, until
    // AddStartNodeAndGenerator sets a new start node.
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
    // A changed growth curve matters only in growth mode. The redraw is requested even when there
    // is no start node to invalidate.
    if (m_sTimelineData.m_bGrowth && m_pGrowthCurve != nullptr && m_pGrowthCurve->HasChanged())
    {
        if (m_pStartNode != nullptr)
        {
            Invalidate();
        }
        RedrawActiveView();
    }
}

bool CTreeModel::TraversalOverride(unsigned int /*nPass*/, std::vector<OrlDisplayObject*>& /*vObjects*/)
{
    return false;
}

// --- Objects ---------------------------------------------------------------------------------------------

CNode* CTreeModel::GetNodeTemplate(const std::string& strType) const
{
    // The first match wins, so a later template of the same type can be reached only by its index.
    for (CNode* pTemplate : m_vNodeTemplates)
    {
        if (pTemplate->GetType() == strType)
        {
            return pTemplate;
        }
    }
    return nullptr;
}

CNode* CTreeModel::GetNodeTemplate(unsigned int uiIndex) const
{
    return uiIndex < m_vNodeTemplates.size() ? m_vNodeTemplates[uiIndex] : nullptr;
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
    return Adopt(m_vForceObjects, std::move(pForce));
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
    return Adopt(m_vSceneCameras, std::move(pCamera));
}

int CTreeModel::GetSceneCameraIndex(const CSceneCamera* pCamera) const
{
    const auto it = std::find(m_vSceneCameras.begin(), m_vSceneCameras.end(), pCamera);
    // The iterator distance is the index. The -1 for an unknown camera can be passed on to
    // GetSceneCamera, which answers it with null.
    return it == m_vSceneCameras.end() ? -1 : static_cast<int>(it - m_vSceneCameras.begin());
}

CSceneCamera* CTreeModel::GetSceneCamera(int nIndex) const
{
    // The sign is tested before the cast to an unsigned type. With three cameras, 0 to 2 are
    // valid, while -1 and 3 give null.
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_vSceneCameras.size()
               ? m_vSceneCameras[static_cast<std::size_t>(nIndex)]
               : nullptr;
}

bool CTreeModel::HasRules() const
{
    return m_pRuleScript != nullptr && m_pRuleScript->HasSource();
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
                          // Every camera in the list counts, with no exception for one being
                          // renamed: a listed camera's current name is already taken.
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
    RedrawActiveView();
}

void CTreeModel::SetUseQuadsOnFrondsAndMeshes(bool bUse)
{
    m_bUseQuadsOnFrondsAndMeshes = bUse;
    Invalidate();
    RedrawActiveView();
}

void CTreeModel::SetUseQuadsOnSubdivision(bool bUse)
{
    m_bUseQuadsOnSubdivision = bUse;
    // Only the start node's frame is marked dirty here, and the compute is requested explicitly
    // instead of through Invalidate.
    if (m_pStartNode != nullptr)
    {
        m_pStartNode->MarkFrameAsDirty();
    }
    NeedsCompute();
    RedrawActiveView();
}

void CTreeModel::Embarquerate()
{
    if (m_pStartNode != nullptr)
    {
        m_pStartNode->Embarquerate();
    }
    // Both display-list flags are set before the redraw is requested, so that the redraw can
    // already see them.
    m_bDisplayListsDirty = true;
    m_bClearDisplayLists = true;
    RedrawActiveView();
}

void CTreeModel::KillControlPoints(CNode* /*pNode*/, bool /*bForce*/)
{
    // The model holds no control-point objects yet, so there is nothing to remove.
}
