// What a computed branch hands on: export chunks and bones to the compiled geometry, skins to its
// generator's render buffers, index runs to the leaf-collision pass, and its materials and collections to
// the model's asset checks.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/NodeExportChunk.h"
#include "generators/kind/TMeshNodeKind.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include "scene/CForceObject.h"
#include "scene/SSkinChunk.h"

#include "geometry/CTreeBuffer.h"
#include "geometry/CTreeGeometry.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <vector>

namespace
{
// Render stages of the branch skins.
constexpr int c_nStageSkin = 0;
// The stage number goes to the host with each contribution. The blend skin has a stage of its own
// because its material comes from the weld parent, not from this node.
constexpr int c_nStageBlend = 1;
// Takes the place of c_nStageSkin when the skin type is spine-only; only the uncut, unsubdivided
// path of FillTreeBuffers uses it.
constexpr int c_nStageSpineOnly = 2;

// The material of the blend skin: what the weld parent of pParent gives for its own branch material.
int BlendMaterial(CNode* pParent)
{
    // A missing parent and a parent without a weld parent both end in material 0, so callers may
    // pass null.
    CNode* pWeldParent = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    if (pWeldParent == nullptr)
    {
        return 0;
    }
    int nMaterial = 0;
    pWeldParent->InheritMaterialId(pWeldParent->GetBranchMaterialIndex(), nMaterial);
    return nMaterial;
}
} // namespace

// The chunks and bones handed over hold pointers into this node's LOD records and skins, not
// copies, so those must stay in place for as long as the geometry uses them. Bones are added for a
// visible node even when it is not selected for export or yields no chunk.
void CBranchNode::GatherExportData(CTreeGeometry& cGeometry)
{
    // A gathering that releases the skins is the model's last reader: no child welds to this one again.
    if (cGeometry.ReleasesSkins())
    {
        // This comes before the visibility and LOD checks so that a hidden node drops its runs
        // too. The atomic store lets another thread load the pointer at the same time; one that
        // already holds the runs keeps them alive until it lets go.
        std::atomic_store(&m_pWeldRuns, std::shared_ptr<const CSkinRayRuns>());
    }
    if (!IsVisible(false))
    {
        return;
    }
    const int nLod = cGeometry.m_sOptions.GatherLod;
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr)
    {
        return;
    }
    SGeometry& sGeometry = pLod->m_cGeometry;
    if (dvkind::SelectedForExport(*this, cGeometry))
    {
        STreeGeometryChunk sBase = dvkind::NodeExportChunk(*this);
        sBase.m_pLodRecord = &sGeometry;

        // The clamp keeps a negative LOD from turning into a huge index when cast to an unsigned
        // type: -1 becomes cut 0. GetLod above still gets the unclamped value.
        const std::size_t uiCut = static_cast<std::size_t>(std::max(0, nLod));
        if (m_pUvCutData != nullptr)
        {
            // An LOD beyond the last cut adds no chunks, but its bones still go out at the end.
            if (uiCut < m_pUvCutData->m_vCuts.size())
            {
                SUvCutData::SCut& sCut = m_pUvCutData->m_vCuts[uiCut];
                // One chunk for each of the cut's skins that holds indices, with the cut's material for that
                // skin or, where the cut names none, the fallback's.
                const auto AddCutSkins =
                    [&](std::vector<CSkin>& vSkins, const auto& vMaterials, const auto& Fallback)
                {
                    for (std::size_t k = 0; k < vSkins.size(); ++k)
                    {
                        CSkin& cCutSkin = vSkins[k];
                        if (cCutSkin.GetNumIndices() == 0)
                        {
                            continue;
                        }
                        STreeGeometryChunk sChunk = sBase;
                        sChunk.m_eGeometryType = GEOMETRY_BRANCHES;
                        // With three skins and two materials, k = 0 and k = 1 take the cut's own
                        // entries and k = 2 calls Fallback. As it is a callable, the weld parent
                        // is asked only when an entry is missing.
                        sChunk.m_nMaterial = k < vMaterials.size() ? vMaterials[k].m_nMaterialId : Fallback();
                        sChunk.m_pSkin = &cCutSkin;
                        AssignBoneID(&sGeometry, &cCutSkin, nullptr);
                        cGeometry.AddChunk(sChunk);
                    }
                };
                AddCutSkins(sCut.m_vSkins, sCut.m_vPartMaterials,
                            [this] { return static_cast<int>(m_uiMaterialId); });
                AddCutSkins(sCut.m_vBlendSkins, sCut.m_vBlendMaterials,
                            [this] { return BlendMaterial(GetNodeParent()); });
            }
        }
        else
        {
            if (nLod != 0 && !RecordBool(REC_DECORATOR_ENABLED))
            {
                // The bones of LOD 0 replace this LOD's own, except on a decorator. This has to
                // come before AssignBoneID and the AddBone loop: both work from this vector, and
                // replacing it later could leave the geometry with stale bone addresses.
                sGeometry.m_vBones = m_cLod0.m_cGeometry.m_vBones;
            }
            // The plain skin decides whether there is a chunk at all, even when the subdivided
            // skin is the one exported below.
            if (!pLod->m_bDead && sGeometry.m_cSkin.GetNumIndices() > 0 &&
                RecordEnumeration(REC_SKIN_TYPE) != SKIN_SPINE_ONLY)
            {
                STreeGeometryChunk sChunk = sBase;
                sChunk.m_nMaterial = static_cast<int>(m_uiMaterialId);
                if (m_bSubDivision && m_pSubDData != nullptr)
                {
                    sChunk.m_eGeometryType = GEOMETRY_SUBDIV_BRANCHES;
                    sChunk.m_pSkin = &m_pSubDData->m_cSubDivSkin;
                }
                else
                {
                    sChunk.m_eGeometryType = GEOMETRY_BRANCHES;
                    sChunk.m_pSkin = &sGeometry.m_cSkin;
                }
                CNode* pParent = GetNodeParent();
                // Here the blend skin travels in the same chunk as the main skin, while a cut's
                // blend skins each get a chunk of their own.
                if (sGeometry.m_cBlendSkin.GetNumVertices() > 0 && pParent != nullptr)
                {
                    sChunk.m_pBlendSkin = &sGeometry.m_cBlendSkin;
                    sChunk.m_nBlendMaterial = BlendMaterial(pParent);
                }
                AssignBoneID(&sGeometry, sChunk.m_pSkin, sChunk.m_pBlendSkin);
                cGeometry.AddChunk(sChunk);
            }
        }
    }
    for (const CBone& cBone : sGeometry.m_vBones)
    {
        // The address of the vector element itself is passed on, so the loop variable must stay a
        // reference; a copy would leave a dangling pointer.
        cGeometry.AddBone(&cBone, this);
    }
}

void CBranchNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool /*bForce*/)
{
    // The generator empties its buffers before it refills them, so a node contributes on every fill it is
    // asked for; m_bBuffersFilled only records that it did.
    if (!ContributesToBuffers(nSlot, nSlotCount))
    {
        return;
    }
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr || pLod->m_bDead)
    {
        return;
    }
    SGeometry& sGeometry = pLod->m_cGeometry;
    const bool bDecorator = RecordBool(REC_DECORATOR_ENABLED);
    // A decorator reports no bones, so only its vertices can make it count as non-empty below.
    const unsigned int uiBones = bDecorator ? 0u : static_cast<unsigned int>(sGeometry.m_vBones.size());
    const unsigned int uiMaterial = m_uiMaterialId;
    const auto Contribute =
        [&](int nStage, int nRecord, unsigned int uiMaterialId, CSkin* pSkin, unsigned int uiBoneCount)
    {
        if (pSkin != nullptr)
        {
            pSkin->SetProcessingValues(m_cSkinBox);
        }
        GetHost()->ContributeSkinToBuffer(nStage, nBuffer, nRecord, nLod, nSlot, uiMaterialId, pSkin, 0,
                                          uiBoneCount, 0);
    };

    // Subdivision is tested before the cuts, so a node that has both fills its buffers from the
    // subdivided skin alone.
    if (m_bSubDivision && m_pSubDData != nullptr)
    {
        CSkin& cSubDiv = m_pSubDData->m_cSubDivSkin;
        if (uiBones > 0 || cSubDiv.GetNumVertices() > 0)
        {
            Contribute(c_nStageSkin, REC_MATERIALS_BRANCH, uiMaterial, &cSubDiv, uiBones);
        }
        else
        {
            // An empty skin still makes a contribution, with a null skin and no bones, so the host
            // is given this node's stage and material all the same.
            Contribute(c_nStageSkin, REC_MATERIALS_BRANCH, uiMaterial, nullptr, 0);
        }
        m_bBuffersFilled = true;
        return;
    }

    if (m_pUvCutData != nullptr)
    {
        UvCutsFillTreeBuffers(nBuffer, nLod, nSlot, 0);
        m_bBuffersFilled = true;
        return;
    }

    // The blend skin lies on the weld parent: a decorator's is its grandparent's.
    CNode* pBlendParent = GetNodeParent();
    if (bDecorator && pBlendParent != nullptr)
    {
        // The grandparent may be null; bBlend is then false and the blend skin is left out.
        pBlendParent = pBlendParent->GetNodeParent();
    }
    const bool bBlend = sGeometry.m_cBlendSkin.GetNumVertices() > 0 && pBlendParent != nullptr;
    if (uiBones > 0 || sGeometry.m_cSkin.GetNumVertices() > 0)
    {
        const int nStage =
            RecordEnumeration(REC_SKIN_TYPE) == SKIN_SPINE_ONLY ? c_nStageSpineOnly : c_nStageSkin;
        const int nRecord = m_bExtension.load() ? REC_MATERIALS_EXTENSION : REC_MATERIALS_BRANCH;
        Contribute(nStage, nRecord, uiMaterial, &sGeometry.m_cSkin, uiBones);
        if (bBlend)
        {
            // The bones were already reported with the main skin, so the blend skin passes 0. With
            // 12 bones the two calls report 12 and 0, not 24.
            Contribute(c_nStageBlend, REC_MATERIALS_BRANCH,
                       static_cast<unsigned int>(BlendMaterial(pBlendParent)), &sGeometry.m_cBlendSkin, 0);
        }
    }
    else
    {
        // A blend skin can hold vertices while the main skin is empty; it is contributed first,
        // followed by the null entry for the main skin.
        if (bBlend)
        {
            Contribute(c_nStageBlend, REC_MATERIALS_BRANCH,
                       static_cast<unsigned int>(BlendMaterial(pBlendParent)), &sGeometry.m_cBlendSkin, 0);
        }
        Contribute(c_nStageSkin, REC_MATERIALS_BRANCH, uiMaterial, nullptr, 0);
    }
    m_bBuffersFilled = true;
}

void CBranchNode::CollisionRuns(unsigned int uiFirst, unsigned int uiEnd, bool bQuads,
                                std::vector<std::pair<unsigned int, unsigned int>>& vRuns)
{
    // The run length is a multiple of the primitive size, 25 quads or 33 triangles, so no
    // primitive is split between runs as long as uiFirst lies on a primitive boundary.
    const unsigned int uiRun = bQuads ? 100u : 99u;
    for (unsigned int i = uiFirst; i < uiEnd; i += uiRun)
    {
        // Runs are half-open and the last may be short: 0 to 250 with triangles gives [0, 99),
        // [99, 198) and [198, 250). An empty range gives none.
        vRuns.emplace_back(i, std::min(uiEnd, i + uiRun));
    }
}

void CBranchNode::BuildCollisionChunks(std::vector<SSkinChunk>& vChunks)
{
    const CSkin& cSkin = m_cLod0.m_cGeometry.m_cSkin;
    unsigned int uiFirst = 0;
    unsigned int uiEnd = 0;
    // FindSkinBuffer looks the skin up by address and sets uiFirst and uiEnd to its index range.
    // Without a generator the lookup is skipped and no branch chunks are made.
    const CTreeBuffer* pBuffer =
        m_pGenerator != nullptr ? GetHost()->FindSkinBuffer(&cSkin, 0, uiFirst, uiEnd) : nullptr;
    if (IsValid(true) && pBuffer != nullptr)
    {
        const CNodeModelHost* pModel = GetModelHost();
        const bool bQuadRuns = pModel != nullptr && pModel->UseQuadsOnBranchesAndCaps();
        // Vertices and indices both come from what the buffer draws, so the indices always name the
        // vertices they were drawn with.
        const CSkinVertex* pVertices = pBuffer->GetVertexData();
        const std::vector<unsigned int>& vIndices = pBuffer->GetIndices();
        const unsigned int uiVertices = pBuffer->NumVertices();
        // The range is cut to the indices the buffer really holds, since the loop below reads
        // vIndices without further checks.
        uiEnd = std::min(uiEnd, static_cast<unsigned int>(vIndices.size()));
        std::vector<std::pair<unsigned int, unsigned int>> vRuns;
        if (pVertices != nullptr && uiFirst < uiEnd)
        {
            CollisionRuns(uiFirst, uiEnd, bQuadRuns, vRuns);
        }
        for (const std::pair<unsigned int, unsigned int>& sRun : vRuns)
        {
            OrlBox3 cBox;
            for (unsigned int i = sRun.first; i < sRun.second; ++i)
            {
                // An index past the vertex count is left out of the box rather than read out of
                // bounds.
                if (vIndices[i] < uiVertices)
                {
                    cBox.ExpandAround(pVertices[vIndices[i]].m_vecPosition);
                }
            }
            SSkinChunk sChunk;
            sChunk.m_uiFirstIndex = sRun.first;
            sChunk.m_uiEndIndex = sRun.second;
            sChunk.m_vecMin = cBox.m_vecMin;
            sChunk.m_vecMax = cBox.m_vecMax;
            sChunk.m_pVertices = pVertices;
            // This points at the start of the whole index array, and the run's first and end
            // indices count from there: run [198, 250) starts at m_pIndices[198]. Vertices and
            // indices are borrowed from the buffer, so a chunk is valid only while the buffer
            // keeps its storage.
            sChunk.m_pIndices = vIndices.data();
            sChunk.m_uiNumVertices = uiVertices;
            sChunk.m_bQuads = pBuffer->m_nPrimitiveType == CTreeBuffer::c_nQuads;
            sChunk.m_pNode = this;
            vChunks.push_back(sChunk);
        }
    }
    // The base class adds its chunks in every case, even when the branch itself added none.
    CNode::BuildCollisionChunks(vChunks);
}

void CBranchNode::CollisionKill()
{
    m_bCollisionKilled = true;
    // Only the LOD 0 skins are zeroed here, the same LOD whose skin BuildCollisionChunks looks up.
    m_cLod0.m_cGeometry.m_cSkin.ZeroForCollision();
    m_cLod0.m_cGeometry.m_cBlendSkin.ZeroForCollision();
    CNode::CollisionKill();
}

bool CBranchNode::MaSelfCollides()
{
    for (SForceOffsetProperty& sLink : m_vForceOffsetProperties)
    {
        // The null test must come first, as the link is asked about its state only once it is
        // known to have a force.
        if (sLink.m_pForce == nullptr || !sLink.IsEnabledForCompute(this, false))
        {
            continue;
        }
        // The set is made anew for each link, so the result is true only if a single enabled force
        // lists this node's generator among its own.
        std::set<CGenerator*> setSources;
        sLink.m_pForce->GetGeneratorList().GetGenerators(setSources);
        if (setSources.count(m_pGenerator) != 0)
        {
            return true;
        }
    }
    return false;
}

void CBranchNode::ReportExtraAssets(std::set<int>& setMaterials, std::set<int>& /*setMeshes*/,
                                    std::set<int>& /*setMasks*/, std::set<int>& /*setRoughness*/)
{
    // Drops kept from tile data that a failed cut detached count as well.
    const SUvCutData* pDrops = m_pUvCutData != nullptr ? m_pUvCutData.get() : m_pDetachedUvDrops.get();
    if (pDrops == nullptr)
    {
        return;
    }
    for (const SUvAwareMaterial& sMaterial : pDrops->m_vDropMaterials)
    {
        // The set is added to and not cleared, so a caller can gather several nodes into it;
        // repeated ids collapse into one.
        setMaterials.insert(sMaterial.m_nMaterialId);
    }
}

void CBranchNode::ReportCollectionsContributedTo(std::set<int>& setCollections)
{
    dvkind::ReportGeneratorCollections(*this, setCollections);
    CNode::ReportCollectionsContributedTo(setCollections);
}

void CBranchNode::InsertBranchSkins(std::set<CSkin*>& setSkins)
{
    // Only the main skin of LOD 0 is inserted, not its blend skin. The node keeps ownership, and
    // the set holds a plain address.
    setSkins.insert(&m_cLod0.m_cGeometry.m_cSkin);
}
