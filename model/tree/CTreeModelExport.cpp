// The model's hand-over to export: the gathering of the computed geometry into a compiled geometry, the
// complete compute before a command-line export, the lightmap preview's unwrapped coordinates, the
// collision pass in place and the bone rebuild that the export compute runs.

#include "model/tree/CTreeModel.h"

#include "assets/CTextureStreamer.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/CNodeChildren.h"
#include "model/services/CExportServices.h"
#include "model/services/CLodDrawServices.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/CStartNode.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeBuffer.h"
#include "geometry/CTreeGeometry.h"
#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/OrlLight.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <string>
#include <utility>

namespace
{
// Texture-map flags: reload the map's file, rebuild its texture.
constexpr unsigned int c_uiMapReload = 0x1u;
constexpr unsigned int c_uiMapRebuildTexture = 0x4u;

// The ambient-occlusion quality of the model's own light, as the visibility-lookup type.
int AoQuality(CTreeModel* pModel)
{
    OrlLight* pLight = pModel->GetLight();
    return pLight != nullptr ? pLight->GetAoQuality() : 0;
}

// The visibility lookup at the light's ambient-occlusion quality, then the ambient occlusion.
void RenderAmbientOcclusion(CTreeModel* pModel)
{
    CLodDrawServices& cDraw = LodDrawServices();
    cDraw.RenderVisibilityLookup(pModel, AoQuality(pModel));
    cDraw.ComputeAmbientOcclusion(pModel);
}

// Answers the compiled geometry's questions about nodes and generators when batches follow the node
// hierarchy. Stateless, so one instance serves every geometry.
class CModelNodeHierarchy : public CTreeGeometry::INodeHierarchy
{
public:
    CNode* GetParentNode(CNode* pNode) const override
    {
        return pNode != nullptr ? pNode->GetNodeParent() : nullptr;
    }
    bool IsStartNode(CNode* pNode) const override { return pNode != nullptr && pNode->IsStartNode(); }
    std::string GetGeneratorName(CGenerator* pGenerator) const override
    {
        return pGenerator != nullptr ? pGenerator->GetName() : std::string("UNKNOWN");
    }
    CGenerator* GetNodeGenerator(CNode* pNode) const override
    {
        return pNode != nullptr ? pNode->GetGenerator() : nullptr;
    }
    bool GetNodePlacement(CNode* pNode, OrlVec3& vecPosition, OrlMatrix3& mtxFrame) const override
    {
        if (pNode == nullptr)
            return false;
        vecPosition = pNode->GetStartPosition();
        mtxFrame = pNode->m_matStartOrientation;
        return true;
    }
    // Only the skin's address is compared with the generator's records, so a record that still names a
    // skin since gone is harmless.
    const CTreeBuffer* GetSkinBuffer(CGenerator* pGenerator, const CSkin* pSkin, int nLod) const override
    {
        if (pGenerator == nullptr || pSkin == nullptr)
            return nullptr;
        for (const int nLevel : {std::max(nLod, 0), 0})
        {
            unsigned int uiFirst = 0;
            unsigned int uiEnd = 0;
            const CTreeBuffer* pFound = pGenerator->FindSkinBuffer(pSkin, nLevel, uiFirst, uiEnd);
            if (pFound != nullptr && uiFirst == pSkin->GetBufferFirstIndex() &&
                uiEnd == pSkin->GetBufferEndIndex())
                return pFound;
        }
        return nullptr;
    }
};

const CModelNodeHierarchy g_cNodeHierarchy;
} // namespace

void CTreeModel::GatherExportData(CTreeGeometry& cGeometry, EGatherOcclusion eOcclusion)
{
    // The pass rewrites skins: wait for it to end (without asking it to stop).
    m_cCollisionThread.Stop();
    if (m_bWindAnchorDirty)
    {
        ComputeWindAnchor();
    }
    cGeometry.SetNodeHierarchy(&g_cNodeHierarchy);
    cGeometry.m_nModelLodCount = GetNumLods();
    int nLods = 1;
    if (cGeometry.m_sOptions.GameMode &&
        cGeometry.m_sOptions.GroupingLod != SExportOptions::GROUPING_LOD_HIGHEST_ONLY)
    {
        // The level data's own count: one below 1 (which the settings never give) gathers no level.
        nLods = m_sLodData.m_nNumLods;
        if (eOcclusion == EGatherOcclusion::RENDERED)
        {
            RenderAmbientOcclusion(this);
        }
        if (nLods > 1)
        {
            MakeLodsIfNecessary(true);
        }
    }
    std::deque<CNode*> dqQueue;
    for (int nLod = 0; nLod < nLods; ++nLod)
    {
        cGeometry.m_sOptions.GatherLod = nLod;
        if (m_pStartNode != nullptr)
        {
            dqQueue.push_back(m_pStartNode);
        }
        while (!dqQueue.empty())
        {
            CNode* pNode = dqQueue.front();
            dqQueue.pop_front();
            pNode->GatherExportData(cGeometry);
            dvnode::ForEachChildNode(*pNode, [&](CNode& cChild) { dqQueue.push_back(&cChild); });
        }
        for (CGenerator* pGenerator : m_vGenerators)
        {
            CNode* pTemplate = pGenerator->GetTemplateNode();
            if (pTemplate != nullptr && pTemplate->IsBatched())
            {
                pGenerator->GatherExportData(cGeometry);
            }
        }
        for (CForceObject* pForce : m_vForceObjects)
        {
            pForce->GatherExportData(cGeometry);
        }
    }
    for (CCollisionObject* pObject : m_vCollisionObjects)
    {
        STreeGeometryCollision sCollision;
        bool bCapsule = false;
        pObject->GetInfo(sCollision.m_vecPosition, sCollision.m_fRadius, bCapsule, sCollision.m_vecPosition2,
                         sCollision.m_strUserData);
        if (!bCapsule)
        {
            sCollision.m_vecPosition2 = sCollision.m_vecPosition;
        }
        cGeometry.AddCollisionObject(sCollision);
    }
}

void CTreeModel::ExportCompute(CTreeWindow* pWindow, EDrawnAfterExport eDrawn)
{
    // A pass still running from an earlier compute would read the nodes this compute rewrites.
    StopCollisionThread();
    m_bDrawnAfterExport = eDrawn == EDrawnAfterExport::DRAWN;
    // A model that is not drawn after the export never shows its textures: what the export draws (the
    // ambient occlusion) takes the placeholders it finds before a streamed texture arrives, and no
    // picture is read or prepared for a view; one drawn again streams them again.
    m_cAssets.GetStreamer().SetStreaming(m_bDrawnAfterExport);
    CExportServices& cExport = ExportServices();
    if (pWindow != nullptr)
    {
        m_nTransparencyStyle = cExport.GetTransparencyStyle(pWindow, m_nTransparencyStyle);
    }
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->MakeOpenGLCurrent();
    }
    cExport.LoadShaders(this);
    // The ambient occlusion, which the exported files carry, is drawn: without a context (a command line
    // without a display) the export has none, and says so.
    if (!CTreeBuffer::HasCurrentContext() && AoQuality(this) > 0)
    {
        OrlPrint("Note: without an OpenGL context this export has no ambient occlusion.\n");
    }
    SetupAnimationShaderVariables(true);
    cExport.SetMaterialMapFlags(this, c_uiMapReload | c_uiMapRebuildTexture);

    // An export needs every generator finished now.
    ComputeToEnd();
    ComputeExtra();
    ClearDisplayListsNow();
    CreateVertexBuffers(0, false);

    RunCollisionHere();

    UpdateStats();
    RenderAmbientOcclusion(this);
}

bool CTreeModel::RenderBuffersHoldVertices() const
{
    return m_bDrawnAfterExport || CollisionTestsBranches() || HasSeveralLevelsOfDetail();
}

bool CTreeModel::GenerateUnwrappedUVs(bool /*bFlag*/)
{
    {
        SExportOptions sOptions;
        sOptions.GameMode = true;
        sOptions.GroupingLod = SExportOptions::GROUPING_LOD_HIGHEST_ONLY;
        CTreeGeometry cGeometry(this, sOptions, &m_cAssets,
                                static_cast<Dravolith::EWindMode>(m_cWindStateMgr.GetMode()));
        GatherExportData(cGeometry);
        cGeometry.PreProcessMaterials(nullptr);

        const auto* pStart = dynamic_cast<const CStartNode*>(GetStartNode());
        m_nLightmapResolution = pStart != nullptr ? pStart->GetLightmapResolution() : 128;
        int nResolution = m_nLightmapResolution;
        cGeometry.ComputeLightmapUVs(nResolution);
        m_vecLightmapTexCoords = std::move(cGeometry.m_vecLightmapTexCoords);
        m_vecLightmapOwners = std::move(cGeometry.m_vecLightmapOwners);
        ++m_uiLightmapLayoutGeneration;
        m_nLightmapResolutionUsed = nResolution;
        m_nLightmapDisplaySize = (pStart != nullptr ? pStart->GetLightmapDisplayScale() : 1) * nResolution;
    }
    m_bUnwrapStale = false;
    m_bClearDisplayLists = true;
    for (CForceObject* pForce : m_vForceObjects)
    {
        pForce->SetMeshDisplayListStale(true);
    }
    return true;
}

void CTreeModel::MarkGeneratorsForFinishingWalks()
{
    auto fnKindIsWalked = [](const CGenerator* pGenerator)
    {
        const CNode* pTemplate = pGenerator->GetTemplateNode();
        return pTemplate == nullptr || pTemplate->BuildsBonesOrWindAnchor();
    };
    std::vector<CGenerator*> vDescendants;
    for (CGenerator* pGenerator : m_vGenerators)
    {
        bool bInWalks = fnKindIsWalked(pGenerator);
        if (!bInWalks)
        {
            vDescendants.clear();
            GetAllDescendantsOf(pGenerator, vDescendants);
            bInWalks = std::any_of(vDescendants.begin(), vDescendants.end(), fnKindIsWalked);
        }
        pGenerator->m_bInFinishingWalks = bInWalks;
    }
}

void CTreeModel::ComputeExtra()
{
    MarkGeneratorsForFinishingWalks();
    BuildBones();
}

void CTreeModel::BuildBones()
{
    if (m_sDegradation.m_bActive)
    {
        return;
    }
    m_vBones.resize(1);
    m_vBones[0] = CBone();
    CBone::m_uiNextID = 1;
    if (m_pStartNode != nullptr)
    {
        const OrlBox3& cExtents = GetExtents();
        const float fTopZ = cExtents.IsValid() ? cExtents.m_vecMax.z : 0.0f;
        const bool bGrassWind = m_pFan != nullptr && m_pFan->IsGrassWind();
        m_pStartNode->ComputeExtra(&m_vBones[0], fTopZ, bGrassWind);
    }
    CBone& cRoot = m_vBones[0];
    cRoot.ComputeMassWithChildren();
    cRoot.ComputeNumChildren();
    cRoot.ComputeDepth(0);
}
