// A branch mesh's skin pass: the season's material and the mesh picked among its meshes, the group size,
// the mesh pass with the weighted triangles, map quad and weld, or the placeholder box; the lower levels
// of detail with the fade into nothing; the skins the model draws; bones handed down to the children.
#include "generators/branch/CBranchNode.h"
#include "generators/mesh/CBranchMeshNode.h"

#include "model/node/CNodeChildren.h"
#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CBone.h"
#include "geometry/CSkinVertex.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"

// Rebuilds level 0 and the choices behind it: materials, mesh, group size factor and node size,
// then the mesh, its map skin and the weld. The state is reset first, so an early return leaves no
// skin from an earlier pass. m_bHasSkin turns true only once a real mesh or the placeholder is in
// m_sLod.
void CBranchMeshNode::ComputeSkin()
{
    m_cStitchSkin.Clear();
    m_cMapSkin.Clear();
    m_vLowerLods.clear();
    m_bHasSkin.store(false);
    m_uiStolenPolygons = 0;
    m_bUsesGenerationAnchors = false;
    m_bWeldAttempted = false;
    if (!m_bValidPosition.load())
    {
        return;
    }
    CNodeModelHost* pModel = GetModelHost();
    int nMaterial = 0;
    int nMesh = 0;
    // Yields the material and possibly a mesh number with it; nMesh is only a starting value for
    // the pick below.
    m_acOffsetProperties[REC_MATERIAL].GetAsSeasonMaterial(this, REC_MATERIAL, m_vEdits,
                                                           AltGeneratorVariant(0), AltOffsetVariant(0),
                                                           nMaterial, nMesh, false, nullptr);
    int nRenderMaterial = 0;
    int nUnusedMesh = 0;
    OrlVariant cZero(ORL_INTEGER);
    cZero = 0;
    m_acOffsetProperties[REC_RENDER_MATERIAL].GetAsSeasonMaterial(
        this, REC_RENDER_MATERIAL, m_vEdits, cZero, cZero, nRenderMaterial, nUnusedMesh, true, nullptr);
    m_nMaterialId = nMaterial;
    m_nRenderMaterialId = nRenderMaterial;

    // The generator is seeded from the node's seed and location value, so the same node picks the
    // same mesh on each recompute while its siblings can differ. The draw is scaled to an integer:
    // 0.25 is passed on as 250. Without a model there is nothing to pick from and nMesh stands.
    CRandom cPick(GetCumulativeSeedId() + static_cast<unsigned int>(m_nLocationValue));
    const float r = cPick.GetNext();
    m_nMeshId = pModel != nullptr ? pModel->GetAssets()->GetMaterialAssignedCutout(
                                        nMaterial, nMesh, static_cast<unsigned int>(1000.0f * r))
                                  : nMesh;

    // The factor stays 1 when the option is off, there is no model, the mesh has no levels, or the
    // group's top is not above zero, which also keeps the division below valid.
    m_fGroupSizeFactor = 1.0f;
    if (RecordBool(REC_ADJUST_SIZE_FOR_GROUP) && pModel != nullptr)
    {
        const float Y = pModel->GetAssets()->GetMeshGroupExtentsForMaterial(nMaterial).m_vecMax.y;
        const SMeshInfo* pMesh = pModel->GetAssets()->GetMesh(static_cast<unsigned int>(m_nMeshId));
        if (pMesh != nullptr && !pMesh->m_vLods.empty() && Y > 0.0f)
        {
            // Compares the top of this mesh with the top of its material's group: a mesh reaching
            // 2 in a group reaching 4 gives 0.5, and the profile is read at that ratio.
            const float fRatio = pMesh->m_vLods[0].m_cOrigExtents.m_vecMax.y / Y;
            m_fGroupSizeFactor = RecordProfile(REC_GROUP_SIZE_SCALE, fRatio);
        }
    }
    m_fNodeSize = NodeSizeFor(1.0f, false);

    // Fills level 0 with the placeholder and leaves the node alive with a skin, so it can still be
    // drawn and stitched. Both callers return straight after it, so a placeholder gets no map skin
    // and no weld.
    const auto StandIn = [this]()
    {
        OrlBox3 cBox;
        ComputeStandInMesh(m_sLod.m_cMeshSkin, m_fNodeSize, m_vecStartPosition, m_matMeshOrientation, cBox);
        SetExtents(cBox);
        m_cStitchSkin = m_sLod.m_cMeshSkin;
        m_bWeightedTrianglesReady.store(false);
        m_bHasSkin.store(true);
        m_sLod.m_bDead = false;
    };
    // No material assigned is an ordinary state and gives the placeholder without a message; a
    // material without a usable mesh, tested next, is reported.
    if (nMaterial == 0)
    {
        StandIn();
        return;
    }
    if (m_nMeshId == 0 || m_nMeshId == -1)
    {
        ReportNewMessage(static_cast<EMessage>(MESSAGE_NO_MESH));
        StandIn();
        return;
    }
    if (nMaterial == -9)
    {
        // Unlike the placeholder cases, this takes the node out altogether: the position becomes
        // invalid, the level is cleared and marked dead, and m_bHasSkin stays false.
        m_bValidPosition.store(false);
        Clear(m_sLod);
        ReportNewMessage(static_cast<EMessage>(MESSAGE_NO_SEASON_MATERIAL));
        m_sLod.m_bDead = true;
        return;
    }
    if (m_pDeformParent != nullptr)
    {
        ComputeDeformedMesh(m_sLod, 0.0f);
    }
    else
    {
        ComputeMesh(m_sLod, 0, 0.0f);
    }
    m_bWeightedTrianglesReady.store(false);
    m_bHasSkin.store(true);
    m_sLod.m_bDead = false;
    ComputeMapSkin();
    if (pModel != nullptr && pModel->ComputeVertexColors())
    {
        m_sLod.m_cMeshSkin.PrecomputeComputationData();
    }
    // The weld comes last because it works on the finished level 0 mesh.
    if (RecordBool(REC_WELD_ENABLED))
    {
        Weld(m_sLod);
    }
}

// ComputeSkin empties m_vLowerLods, so the levels have to be prepared again after it and before
// ComputeLodSkin fills them.
void CBranchMeshNode::PrepareForLods(int nCount)
{
    dvkind::PrepareLevels(m_sLod, m_vLowerLods, nCount);
}

// Finishes one level. Level 0 keeps the mesh from ComputeSkin and is only marked dead or alive; a
// lower level is built anew at fLodPercent. Level 0 has to be handled before level 1, whose dead
// case reads level 0's m_bDead.
void CBranchMeshNode::ComputeLodSkin(int nLod, float fLodPercent, bool bDead, const OrlVec3& vecCollapse,
                                     float /*fFirst*/, float /*fSecond*/, bool /*bFlag*/)
{
    const int g = GetLodGroup();
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr)
    {
        return;
    }
    const CSkin& cLevel0 = m_sLod.m_cMeshSkin;
    // An empty level 0, or one whose first vertex has a zero normal, makes whichever level was
    // asked for dead, so nothing is built from it.
    if (cLevel0.GetNumVertices() == 0 || cLevel0.GetVertices()[0].m_vecNormal == OrlVec3(0.0f, 0.0f, 0.0f))
    {
        pLod->m_bDead = true;
        return;
    }
    if (nLod == 0)
    {
        if (bDead)
        {
            pLod->m_bDead = true;
            return;
        }
    }
    else
    {
        // The lower levels rebuild the mesh; level 0's node size, extents and stitch skin stay.
        const float fSize = m_fNodeSize;
        const OrlBox3 cExtents = GetExtents();
        const unsigned int uiStolen = m_uiStolenPolygons;
        CSkin cStitch = m_cStitchSkin;
        if (m_pDeformParent != nullptr)
        {
            ComputeDeformedMesh(*pLod, fLodPercent);
            if (RecordBool(REC_WELD_ENABLED))
            {
                Weld(*pLod);
            }
        }
        else
        {
            ComputeMesh(*pLod, nLod, fLodPercent);
        }
        // Put back before the dead test, so that a dead level also leaves the node's shared values
        // as level 0 set them.
        m_fNodeSize = fSize;
        SetExtents(cExtents);
        m_uiStolenPolygons = uiStolen;
        m_cStitchSkin = std::move(cStitch);
        if (bDead)
        {
            pLod->m_bDead = true;
            // With level 1 dead there is no next mesh to blend to, so level 0 gets targets to
            // shrink into: the one point vecCollapse for LOD group 2, otherwise each vertex's own
            // spine position. Deeper dead levels leave level 0 alone.
            if (nLod == 1 && !m_sLod.m_bDead)
            {
                CSkinVertex* pVertices = m_sLod.m_cMeshSkin.GetVertices();
                const CSkinVertexExtra* pExtras = m_sLod.m_cMeshSkin.GetExtras();
                for (unsigned int i = 0; i < m_sLod.m_cMeshSkin.GetNumVertices(); ++i)
                {
                    pVertices[i].m_vecLodPosition = g == 2 ? vecCollapse : pExtras[i].m_vecSpinePosition;
                }
                // A deformed mesh in group 0 also has its blend skin collapsed, so that it shrinks
                // along with the mesh.
                if (m_pDeformParent != nullptr && g == 0)
                {
                    CSkinVertex* pBlend = m_sLod.m_cBlendSkin.GetVertices();
                    const CSkinVertexExtra* pBlendExtras = m_sLod.m_cBlendSkin.GetExtras();
                    for (unsigned int i = 0; i < m_sLod.m_cBlendSkin.GetNumVertices(); ++i)
                    {
                        pBlend[i].m_vecLodPosition = pBlendExtras[i].m_vecSpinePosition;
                    }
                }
            }
            return;
        }
    }
    pLod->m_bDead = false;
    pLod->m_cMeshSkin.CopyPosToLodData();
    pLod->m_cBlendSkin.CopyPosToLodData();
}

// bIncludeHidden overrides only hiding, of the node or of its generator; culled, pruned and
// deleted nodes add nothing either way. The pointers lead into this node's own levels, and
// ComputeSkin clears the lower ones, so they must not be kept across a recompute.
void CBranchMeshNode::GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden)
{
    if (IsCulled() || m_bPruned.load() || m_bDeleted.load())
    {
        return;
    }
    if ((IsHidden() || (m_pGenerator != nullptr && GetHost()->IsHidden())) && !bIncludeHidden)
    {
        return;
    }
    SLod* pLod = GetLod(nLod);
    if (pLod != nullptr && !pLod->m_bDead)
    {
        vSkins.push_back(&pLod->m_cMeshSkin);
    }
}

// Adds level 0 without testing whether it is hidden, culled or dead; callers that need those tests
// use GetRenderedSkins.
void CBranchMeshNode::GetLodSkins(std::vector<CSkin*>& vSkins)
{
    vSkins.push_back(&m_sLod.m_cMeshSkin);
}

// A mesh deformed along a branch adds no bones here: each child is attached to the branch bone at
// its own position. With any other parent, or none, the cast gives null and the base handles the
// children.
void CBranchMeshNode::ComputeExtra(CBone* pBone, float fValue, bool bFlag)
{
    if (m_pGenerator != nullptr && GetHost()->IsExcludedFromCompute())
    {
        return;
    }
    auto* pBranch = dynamic_cast<CBranchNode*>(m_pDeformParent);
    if (pBranch == nullptr)
    {
        CNode::ComputeExtra(pBone, fValue, bFlag);
        return;
    }
    std::vector<CBone>& vBones = pBranch->m_cLod0.m_cGeometry.m_vBones;
    std::vector<std::pair<CNode*, CBone*>> vChildren;
    dvnode::ForEachChildNode(*this,
                             [&](CNode& cChild)
                             {
                                 // A stitch node continues from the end of the mesh and takes the
                                 // bone at 1.0; another child at 0.4 takes the one found for 0.4.
                                 // When none is found, the bone handed in is used.
                                 const float p = cChild.IsStitchNode() ? 1.0f : cChild.GetAdjustedPosition();
                                 const CBone* pFound = CBranchNode::FindBoneForPercent(vBones, p);
                                 vChildren.emplace_back(
                                     &cChild, pFound != nullptr ? const_cast<CBone*>(pFound) : pBone);
                             });
    // The pairs hold pointers into the branch's m_vBones, so that vector must not grow or shrink
    // while the children run.
    for (const std::pair<CNode*, CBone*>& pairChild : vChildren)
    {
        pairChild.first->ComputeExtra(pairChild.second, fValue, bFlag);
    }
}

// Passes the question up to the parent node, whose bones the mesh follows; a node without a parent
// answers 0.
int CBranchMeshNode::GetBoneIDForPercent(float fPercent, int nIndex)
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetBoneIDForPercent(fPercent, nIndex) : 0;
}
