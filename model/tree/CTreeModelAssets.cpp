// The model's side of asset changes: the four notifications that hand the library's fresh lists to the
// generators, the start node's tree and the force objects, mark what must be recomputed and redraw.

#include "model/tree/CTreeModel.h"

#include "scene/CForceObject.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlSysApp.h"

namespace
{
void HandToGenerators(const std::vector<CGenerator*>& vGenerators, bool bGenerators,
                      const std::vector<SAssetInfo>& vAssets,
                      void (CGenerator::*pfnChanged)(const std::vector<SAssetInfo>&))
{
    if (!bGenerators)
        return;
    for (CGenerator* pGenerator : vGenerators)
        (pGenerator->*pfnChanged)(vAssets);
}

// The notices one kind of asset list is handed on with: the generators', the start node's (through its
// whole tree) and the force objects' (none for a kind the forces do not take).
struct SAssetListNotices
{
    void (CGenerator::*m_pfnGenerator)(const std::vector<SAssetInfo>&);
    void (CNode::*m_pfnStartNode)(const std::vector<SAssetInfo>&, bool);
    void (CForceObject::*m_pfnForce)(const std::vector<SAssetInfo>&);
};

// Hands the fresh list to the model's generators, its start node's tree and its force objects, in that
// order, each only when its flag asks for it.
void HandOn(const CTreeModel& cModel, const std::vector<SAssetInfo>& vAssets,
            const SAssetListNotices& sNotices, bool bGenerators, bool bStartNode, bool bForces)
{
    HandToGenerators(cModel.GetGenerators(), bGenerators, vAssets, sNotices.m_pfnGenerator);
    CNode* pStartNode = cModel.GetStartNode();
    if (bStartNode && pStartNode != nullptr)
        (pStartNode->*sNotices.m_pfnStartNode)(vAssets, true);
    if (bForces && sNotices.m_pfnForce != nullptr)
        for (CForceObject* pForce : cModel.GetForceObjects())
            (pForce->*sNotices.m_pfnForce)(vAssets);
}

void Redraw()
{
    ViewNotices().RedrawPropertyBars(false, false);
    ViewNotices().RedrawActiveView();
}
} // namespace

void CTreeModel::MaterialAssetsChanged(bool bGenerators, bool bStartNode, bool bForces)
{
    m_bClearDisplayLists = true;
    std::vector<SAssetInfo> vAssets;
    m_cAssets.GetMaterialAssets(vAssets);
    HandOn(*this, vAssets,
           {&CGenerator::MaterialAssetsChanged, &CNode::MaterialAssetsChanged,
            &CForceObject::MaterialAssetsChanged},
           bGenerators, bStartNode, bForces);
    Redraw();
}

void CTreeModel::MeshAssetsChanged(bool bGenerators, bool bStartNode, bool bForces)
{
    m_bClearDisplayLists = true;
    // The combined levels come first, so that whoever reads a mesh's geometry while taking the new list
    // sees them.
    m_cAssets.UpdateMeshCombinedLODs();
    std::vector<SAssetInfo> vAssets;
    m_cAssets.GetMeshAssets(vAssets);
    HandOn(*this, vAssets,
           {&CGenerator::MeshAssetsChanged, &CNode::MeshAssetsChanged, &CForceObject::MeshAssetsChanged},
           bGenerators, bStartNode, bForces);
    Invalidate();
    Redraw();
}

void CTreeModel::MaskAssetsChanged(bool bGenerators, bool /*bStartNode*/, bool /*bRedraw*/)
{
    m_bClearDisplayLists = true;
    std::vector<SAssetInfo> vAssets;
    m_cAssets.GetMaskAssets(vAssets);
    HandToGenerators(m_vGenerators, bGenerators, vAssets, &CGenerator::MaskAssetsChanged);
    if (m_pStartNode != nullptr)
    {
        m_pStartNode->MaskAssetsChanged();
        Invalidate();
    }
    Redraw();
}

void CTreeModel::RoughnessAssetsChanged(bool bGenerators, bool bStartNode, bool /*bRedraw*/)
{
    m_bClearDisplayLists = true;
    std::vector<SAssetInfo> vAssets;
    m_cAssets.GetRoughnessAssets(vAssets);
    HandOn(*this, vAssets, {&CGenerator::RoughnessAssetsChanged, &CNode::RoughnessAssetsChanged, nullptr},
           bGenerators, bStartNode, false);
    Invalidate();
    Redraw();
}

void CTreeModel::HandAssetListsTo(CGenerator& cGenerator)
{
    std::vector<SAssetInfo> vAssets;
    m_cAssets.GetMaterialAssets(vAssets);
    cGenerator.MaterialAssetsChanged(vAssets);
    m_cAssets.GetRoughnessAssets(vAssets);
    cGenerator.RoughnessAssetsChanged(vAssets);
    m_cAssets.UpdateMeshCombinedLODs();
    m_cAssets.GetMeshAssets(vAssets);
    cGenerator.MeshAssetsChanged(vAssets);
}

void CTreeModel::GeneratorJoined(CGenerator& cGenerator)
{
    m_bClearDisplayLists = true;
    m_bDisplayListsDirty = true;
    HandAssetListsTo(cGenerator);
    cGenerator.MarkAsDirty();
    BreakQuantizedCompute();
    NeedsCompute();
    Redraw();
}

float CTreeModel::GetCompositeRoughness(int nSource, int nMaterialId, float fU, float fV) const
{
    return m_cAssets.GetCompositeRoughness(nSource, nMaterialId, fU, fV);
}

bool CTreeModel::ApplyMaterialAsset(unsigned int uiMaterialId, bool /*bAlternate*/, bool /*bFirst*/,
                                    bool /*bSecond*/, bool /*bThird*/)
{
    return m_cAssets.ApplyMaterial(static_cast<int>(uiMaterialId));
}

void CTreeModel::ApplyBranchPassThroughMaterial()
{
    m_cAssets.ApplyBranchPassThroughMaterial();
}

bool CTreeModel::MaterialAssetHasDetailTextures(int nMaterialId) const
{
    return m_cAssets.MaterialAssetHasDetailTextures(nMaterialId);
}

void CTreeModel::InitOpenGL()
{
    m_cAssets.InitOpenGL();
    m_bOpenGLInitialized = true;
    m_bShadersNeedLoading = true;
    // The wind starts where the program's clock stands, as if it had blown since the start.
    const float fNow =
        OrlSysApp::m_pOrlSysApp != nullptr ? static_cast<float>(OrlSysApp::m_pOrlSysApp->GetTime()) : 0.0f;
    m_cWindStateMgr.Preroll(0.0f, fNow, 0.2f);
}

void CTreeModel::SetLightDrawValues(const float afAo[4], const float afGround[4], bool bFlipBacksideNormals)
{
    SMaterialDrawState& sState = m_cAssets.DrawState();
    for (int i = 0; i < 4; ++i)
    {
        sState.m_afAoValues[i] = afAo[i];
        sState.m_afGroundValues[i] = afGround[i];
    }
    sState.m_bFlipBacksideNormals = bFlipBacksideNormals;
}
