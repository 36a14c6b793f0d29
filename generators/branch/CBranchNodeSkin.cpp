// The branch skin pass: the two entry points (LOD 0 and the lower LODs), the per-LOD builder with its
// fixed stage order, the split and feature decisions taken before the rings, and the stages that act
// here: the join of an extension to its parent's end, the sink and the UV-tile step.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/SpineInfo.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include "geometry/CVertexEditor.h"
#include "geometry/SkinParallel.h"

#include "framework/CRandom.h"

#include <string>
#include <vector>

namespace
{
// The UV-mapping tiling style that lays every assigned material out as patches.
constexpr int c_nTilingPatchwork = 2;

OrlVec3 HalfSumNormalized(const OrlVec3& vecA, const OrlVec3& vecB)
{
    OrlVec3 vec = (vecA + vecB) * 0.5f;
    // Opposite vectors cancel out. Their zero sum is returned as it is, because it has no
    // direction to normalize.
    if (vec.Dot(vec) != 0.0f)
    {
        vec.Normalize();
    }
    return vec;
}

void ReportSkinMessage(CNode& cNode, CBranchNode::ESkinMessage eMessage)
{
    cNode.ReportNewMessage(static_cast<EMessage>(eMessage));
}

// Restores the node's weld data when ComputeBranch leaves, on every path.
class CWeldDataSubstitute
{
public:
    // Puts the caller's weld data into the node's slot for the duration of a build. A null
    // substitute leaves the slot alone, and the destructor then does nothing either.
    CWeldDataSubstitute(std::unique_ptr<CBranchNode::SWeldData>& pSlot, CBranchNode::SWeldData* pSubstitute)
        : m_pSlot(pSlot), m_bActive(pSubstitute != nullptr)
    {
        if (m_bActive)
        {
            // The node's own data is moved aside first, because reset would otherwise delete it.
            m_pKept = std::move(m_pSlot);
            m_pSlot.reset(pSubstitute);
        }
    }
    ~CWeldDataSubstitute()
    {
        if (m_bActive)
        {
            // The substitute belongs to the caller.
            static_cast<void>(m_pSlot.release());
            m_pSlot = std::move(m_pKept);
        }
    }
    CWeldDataSubstitute(const CWeldDataSubstitute&) = delete;
    CWeldDataSubstitute& operator=(const CWeldDataSubstitute&) = delete;

private:
    std::unique_ptr<CBranchNode::SWeldData>& m_pSlot;
    std::unique_ptr<CBranchNode::SWeldData> m_pKept;
    bool m_bActive;
};

// The LOD positions of every ring vertex of sLod become the ring's sample position (bToSample) or the
// vertex's own position, in the branch skin and, where the index lies inside it, the blend skin.
void SetRingLodPositions(CBranchNode::SLod& sLod, bool bToSample)
{
    CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
    CSkin& cBlend = sLod.m_cGeometry.m_cBlendSkin;
    for (const CSpineVertex& sSample : sLod.m_cGeometry.m_vSamples)
    {
        for (int j = 0; j < sSample.m_nBranchVertexCount; ++j)
        {
            // Computed in 64 bits so that start plus offset cannot overflow, and a ring without a
            // valid start can be recognised by its negative index.
            const long long nIndex = static_cast<long long>(sSample.m_nBranchVertexStart) + j;
            if (nIndex < 0)
            {
                continue;
            }
            const unsigned int uiIndex = static_cast<unsigned int>(nIndex);
            if (uiIndex < cSkin.GetNumVertices())
            {
                CSkinVertex& cVertex = cSkin.GetVertices()[uiIndex];
                cVertex.m_vecLodPosition = bToSample ? sSample.m_vPosition : cVertex.m_vecPosition;
            }
            // The blend skin is indexed with the same ring numbers but may be shorter, so it has
            // its own bounds test.
            if (uiIndex < cBlend.GetNumVertices())
            {
                CSkinVertex& cVertex = cBlend.GetVertices()[uiIndex];
                cVertex.m_vecLodPosition = bToSample ? sSample.m_vPosition : cVertex.m_vecPosition;
            }
        }
    }
}
} // namespace

// --- LOD 0 ---------------------------------------------------------------------------------------------------

void CBranchNode::ComputeSkin()
{
    const CSpineOrderPass cSpineOrder(*this);
    // The skin operations open their teams with the model's compute thread count.
    const dvskin::CLoopThreads cLoopThreads(LoopThreadCount());
    // The flag stays false until ComputeBranch has finished the LOD 0 rings, so a pass that ends
    // early leaves the node marked as having no skin.
    m_bHasSkin.store(false);
    m_bFirstSpotSmaller = false;
    // Displacement by UV area is decided anew by every build: a changed mapping or source must not keep it.
    m_bDisplaced = false;
    // A decorator takes a separate path and returns at once, so the material, UV-tile and growth
    // steps below do not run for it.
    if (RecordBool(REC_DECORATOR_ENABLED))
    {
        ComputeAsDecorator(m_cLod0, 0);
        return;
    }
    if (m_vSpine.empty())
    {
        ClearBranchData();
    }
    else
    {
        m_nInheritedMaterialSlot = -10;

        // The branch's own material is the season material of the frame pass; a branch without one takes
        // its weld parent's, anew at every pass.
        m_uiMaterialId = static_cast<std::uint32_t>(std::max(m_nMaterial, 0));
        CNode* pParent = GetNodeParent();
        CNode* pWeldParent = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
        // The cast further down relies on the IsBranchNode test made here.
        if (m_uiMaterialId == 0 && pWeldParent != nullptr && pWeldParent->IsBranchNode())
        {
            auto* pBranchParent = static_cast<CBranchNode*>(pWeldParent);
            m_uiMaterialId = pBranchParent->InheritBranchMaterial(pBranchParent->GetBranchMaterialIndex(),
                                                                  m_nInheritedMaterialSlot);
        }

        // UV-tile data: kept, created or dropped by the tiling style (and, for an extension, by whether
        // its parent is cut into tiles).
        const int nStyle = RecordInt(REC_UV_TILING_STYLE);
        const int nOverride = RecordEnumeration(REC_UV_OVERRIDE_V_FOR_EXTENSIONS);
        const bool bExtension = m_bExtension.load();
        bool bWanted = nStyle > 0;
        // An extension without a tiling style of its own still needs tile data when its parent is
        // cut into tiles, unless the V override is set.
        if (bExtension && !bWanted && nOverride <= 0 && pWeldParent != nullptr)
        {
            bWanted = pWeldParent->ExtensionsRequireSeams();
        }
        if (bWanted)
        {
            // Existing data is reused, so what it holds survives a rebuild. The cut list is only
            // resized to one entry per LOD, with at least one when there is no model.
            if (m_pUvCutData == nullptr)
            {
                m_pUvCutData = NewUvTileData();
            }
            m_pUvCutData->m_bTipFirst = false;
            const CNodeModelHost* pModel = GetModelHost();
            m_pUvCutData->m_vCuts.resize(
                static_cast<std::size_t>(std::max(1, pModel != nullptr ? pModel->GetNumLods() : 1)));
            // An extension lays out patches only with the V override set; otherwise it is tiled
            // without patches even when its own style asks for them.
            m_pUvCutData->m_bPatchwork = nStyle == c_nTilingPatchwork && !(bExtension && nOverride <= 0);
        }
        else
        {
            m_pUvCutData.reset();
            m_pDetachedUvDrops.reset();
        }

        if (m_bValidPosition.load())
        {
            SampleSpine(m_cLod0, 0.0f);
            // SampleSpine can itself clear the position flag, so it is tested a second time before
            // anything is built on the samples.
            if (!m_bValidPosition.load())
            {
                ClearBranchData();
            }
            else
            {
                SGeometry& sGeometry = m_cLod0.m_cGeometry;
                if (!m_bGrowing && m_pGrowth != nullptr)
                {
                    // The samples of the full-grown branch are the reference from which
                    // GetFrameForLength takes the full length. They are stored before
                    // ComputeBranch because the sink moves the sample positions, and a growing
                    // pass must not replace them with a shorter spine.
                    m_pGrowth->m_vSamples = sGeometry.m_vSamples;
                }
                if (m_bSubDivision)
                {
                    ComputeCubicSpine();
                }
                m_fLength = sGeometry.m_fLength;
                // Visibility below one half drops the skins only. The samples remain, so sizes and
                // children that rely on the spine still find it.
                m_cLod0.m_bDead = RecordFloat(REC_SKIN_VISIBILITY) < 0.5f;
                if (m_cLod0.m_bDead)
                {
                    sGeometry.m_cSkin.Clear();
                    sGeometry.m_cBlendSkin.Clear();
                }
                else
                {
                    ComputeBranch(m_cLod0, 0.0f, 0, nullptr);
                }
                // The model keeps no occlusion setting of its own: occlusion read with a document is
                // put back and kept.
                sGeometry.m_cSkin.ClearAmbientOcclusion(true, false);
                sGeometry.m_cBlendSkin.ClearAmbientOcclusion(true, false);
                if (!m_bGrowing && m_pGrowth != nullptr && m_bWelded && m_pWeldData != nullptr)
                {
                    const int nWeld = m_pWeldData->m_nWeldSamples;
                    // The weld sample count is used as an index, so it is checked against the
                    // spine: with 3 weld samples the axis ends at sample 3, which a spine of only
                    // three samples does not have.
                    if (nWeld >= 0 && static_cast<std::size_t>(nWeld) < sGeometry.m_vSamples.size())
                    {
                        m_pGrowth->m_vecWeldAxis =
                            sGeometry.m_vSamples[static_cast<std::size_t>(nWeld)].m_vPosition -
                            m_pGrowth->m_vecStartPosition;
                    }
                }
                if (m_bSubDivision)
                {
                    BuildSubDFaces();
                }
                if (m_cSkinBox.IsValid())
                {
                    SetExtents(m_cSkinBox);
                }
            }
        }
    }
    // Set on every path but the decorator's, including those that cleared the branch, so the
    // growth data also records a failed build.
    if (m_pGrowth != nullptr)
    {
        m_pGrowth->m_bValidAtFullGrowth = IsValid(false);
    }
}

// --- Lower LODs ----------------------------------------------------------------------------------------------

void CBranchNode::ComputeLodSkin(int nLod, float fLodFraction, bool bCheckParentLod,
                                 const OrlVec3& /*vecPoint*/, float /*fA*/, float /*fB*/, bool bCopyToLodData)
{
    // Sampling a lower LOD can clear the position flag, which belongs to the whole node. Every
    // exit therefore puts back the value found here; a new return must do the same.
    const bool bValidOnEntry = m_bValidPosition.load();
    CNode* pParent = GetNodeParent();

    if (RecordBool(REC_DECORATOR_ENABLED))
    {
        SLod* pCurrent = GetLod(nLod);
        SLod* pPrevious = GetLod(nLod - 1);
        // A decorator writes the blend targets of the LOD above, so it needs both records and
        // cannot run for LOD 0.
        if (nLod < 1 || pCurrent == nullptr || pPrevious == nullptr)
        {
            m_bValidPosition.store(bValidOnEntry);
            return;
        }
        const bool bParentDead = pParent != nullptr && pParent->IsLodDead(nLod);
        ComputeAsDecorator(*pCurrent, nLod);
        // When the LOD above has no triangles there is nothing to blend from, and the dead flag
        // keeps its value.
        if (pPrevious->m_cGeometry.m_cSkin.GetNumIndices() != 0)
        {
            pCurrent->m_bDead = bParentDead;
            if (!pPrevious->m_bDead)
            {
                // With the parent gone at this LOD, the rings above shrink onto their spine points
                // so that the decorator closes up as it fades. Otherwise their target is their own
                // position and they stand still.
                SetRingLodPositions(*pPrevious, bParentDead);
            }
        }
        m_bValidPosition.store(bValidOnEntry);
        return;
    }

    if (nLod == 0)
    {
        // The blend skin's first rings take the branch skin's first ring as their lower-LOD position.
        SGeometry& sGeometry = m_cLod0.m_cGeometry;
        if (m_bWelded && m_pWeldData != nullptr && m_pWeldData->m_nWeldSamples > 1)
        {
            CSkin& cSkin = sGeometry.m_cSkin;
            CSkin& cBlend = sGeometry.m_cBlendSkin;
            const int nLast =
                std::min<int>(m_pWeldData->m_nWeldSamples, static_cast<int>(sGeometry.m_vSamples.size()));
            // The first ring is skipped because it is the target. Vertex j of each weld ring is
            // aimed at vertex j of the branch skin, which relies on the first ring starting at
            // index 0 there.
            for (int i = 1; i < nLast; ++i)
            {
                const CSpineVertex& sSample = sGeometry.m_vSamples[static_cast<std::size_t>(i)];
                for (int j = 0; j < sSample.m_nBranchVertexCount; ++j)
                {
                    const long long nIndex = static_cast<long long>(sSample.m_nBranchVertexStart) + j;
                    if (nIndex < 0 || nIndex >= cBlend.GetNumVertices() ||
                        static_cast<unsigned int>(j) >= cSkin.GetNumVertices())
                    {
                        continue;
                    }
                    cBlend.GetVertices()[nIndex].m_vecLodPosition = cSkin.GetVertices()[j].m_vecPosition;
                }
            }
        }
        m_bValidPosition.store(bValidOnEntry);
        return;
    }

    SLod* pRecord = GetLod(nLod);
    if (pRecord == nullptr)
    {
        // The node holds no record for this LOD: it stays as a dead, empty LOD.
        m_bValidPosition.store(bValidOnEntry);
        return;
    }
    SLod& sRecord = *pRecord;
    SLod* pAbove = GetLod(nLod - 1);
    // Gives the LOD above its blend targets: the spine positions when the branch disappears at
    // this LOD, so it collapses, or its own positions when it lives on. The tile skins of that LOD
    // hold separate vertices and must follow, or they would part from the branch.
    const auto CopyToAbove = [this, pAbove, nLod](bool bSpinePositions)
    {
        if (pAbove == nullptr || pAbove->m_bDead)
        {
            return;
        }
        const auto Copy = [bSpinePositions](CSkin& cSkin)
        {
            if (bSpinePositions)
            {
                cSkin.CopySpinePosToLodData();
            }
            else
            {
                cSkin.CopyPosToLodData();
            }
        };
        Copy(pAbove->m_cGeometry.m_cSkin);
        Copy(pAbove->m_cGeometry.m_cBlendSkin);
        const std::size_t uiAbove = static_cast<std::size_t>(nLod - 1);
        if (m_pUvCutData != nullptr && uiAbove < m_pUvCutData->m_vCuts.size())
        {
            for (CSkin& cTileSkin : m_pUvCutData->m_vCuts[uiAbove].m_vSkins)
            {
                Copy(cTileSkin);
            }
        }
    };

    // A parent that is no stitch node, or is dead at this LOD, takes this branch with it. The
    // geometry is cleared in either case, but the dead flag and the blend targets are set only
    // when the caller asks for LOD data.
    if (bCheckParentLod && pParent != nullptr && (!pParent->IsStitchNode() || pParent->IsLodDead(nLod)))
    {
        sRecord.m_cGeometry.m_vSamples.clear();
        sRecord.m_cGeometry.m_cSkin.Clear();
        sRecord.m_cGeometry.m_cBlendSkin.Clear();
        if (bCopyToLodData)
        {
            sRecord.m_bDead = true;
            CopyToAbove(true);
        }
        m_bValidPosition.store(bValidOnEntry);
        return;
    }

    SampleSpine(sRecord, fLodFraction);
    // No samples means no branch at this LOD. Old skins are cleared so that nothing from an
    // earlier build stays visible.
    if (sRecord.m_cGeometry.m_vSamples.empty())
    {
        sRecord.m_bDead = true;
        sRecord.m_cGeometry.m_cSkin.Clear();
        sRecord.m_cGeometry.m_cBlendSkin.Clear();
        m_bValidPosition.store(bValidOnEntry);
        return;
    }

    std::unique_ptr<SWeldData> pLodWeld;
    if (m_bWelded && m_pWeldData != nullptr)
    {
        // A lower LOD gets a weld ring of its own, kept here so that the node's LOD 0 weld data is
        // not overwritten. ComputeBranch only borrows it, so it must outlive that call.
        pLodWeld = std::make_unique<SWeldData>();
        FakeAWeldRing(*pLodWeld, nLod, fLodFraction);
    }
    ComputeBranch(sRecord, fLodFraction, nLod, pLodWeld.get());
    if (bCopyToLodData)
    {
        // The targets are copied once this LOD is built and known to be alive.
        sRecord.m_bDead = false;
        CopyToAbove(false);
    }
    // Lower LODs carry no blend skin.
    sRecord.m_cGeometry.m_cBlendSkin.Clear();
    m_bValidPosition.store(bValidOnEntry);
}

// --- The per-LOD builder -------------------------------------------------------------------------------------

void CBranchNode::ComputeBranch(SLod& sLod, float fLodFraction, int nLodIndex, SWeldData* pWeld)
{
    // Must come first: every stage below reads m_pWeldData, and the early return near the end
    // relies on the destructor to restore it.
    const CWeldDataSubstitute cWeld(m_pWeldData, pWeld);
    SGeometry& sGeometry = sLod.m_cGeometry;
    CSkin& cSkin = sGeometry.m_cSkin;
    CNode* pParent = GetNodeParent();
    const bool bLod0 = &sLod == &m_cLod0;
    const CNodeModelHost* pModel = GetModelHost();

    STexCoordValues sValues;
    FillBaseTexCoordValues(sValues);
    // The order matters here. The number of spots depends on the U tile count just filled in, and
    // the feature decision depends on the number of spots. Both are settled before any ring is
    // laid.
    ComputeNumExtensionSpots(sValues);
    CheckForFeatures(sLod, nLodIndex);
    if (m_pUvCutData != nullptr)
    {
        UvAdjustLengthSamples(sValues, sLod, nLodIndex);
    }
    ComputeBranchRings(sLod, fLodFraction, nLodIndex, sValues);
    const bool bParentShapesExtensions = pParent != nullptr && pParent->ExtensionsRequireShapingAndHandling();
    if (bParentShapesExtensions)
    {
        ShapeExtension(sLod);
    }
    // The conversion belongs to the node and not to a LOD, so only the LOD 0 build completes it,
    // once its rings exist.
    if (m_pHandDrawn != nullptr && m_pHandDrawn->m_bPendingConversion && bLod0)
    {
        CompleteConversionToHandDrawn();
    }
    ComputeBranchTexCoords(sLod, sValues, false, false);
    if (m_pUvCutData != nullptr && !m_pUvCutData->m_bPatchwork)
    {
        UvApplyVTolerance(sLod);
    }
    // Dropped at every build, since only a split fills it again. ApplySink takes a null pointer
    // here as no extension spines to move.
    sLod.m_pExtensionSpines.reset();
    if (m_nNumExtensionSpots == 2)
    {
        ComputeTwoExtensionSpots(sLod, sValues);
    }
    if (m_bSubDivision && m_pSubDData != nullptr && !m_pSubDData->m_vTakenVertices.empty())
    {
        ComputeBottomV();
    }
    // Normals come before the triangles and the vertex edits. ApplyVertexEdits computes them again
    // when edits have moved the surface.
    ComputeBranchNormals(sLod);
    const bool bQuads = m_bSubDivision || (pModel != nullptr && pModel->UseQuadsOnBranchesAndCaps());
    if (!bQuads)
    {
        cSkin.ClearQuadIndices(true);
    }
    if (sLod.m_bHasFeatures)
    {
        ComputeFeatureTriangles(sLod, nLodIndex, fLodFraction);
    }
    else
    {
        ComputeBranchTriangles(sLod);
        ApplyVertexEdits(0, cSkin, nLodIndex, true, sLod);
    }
    // A surface with features has no regular ring grid, so its quads are gathered from the
    // finished triangles. A plain branch builds them directly from its rings.
    if (bQuads)
    {
        if (sLod.m_bHasFeatures)
        {
            cSkin.Quadify();
        }
        else
        {
            ComputeBranchQuads(sLod);
        }
    }
    // Mirroring turns the faces inside out, so their winding is reversed once the triangles and
    // quads are in place. A branch with features does not take this step.
    if (m_bMirrored.load() && !sLod.m_bHasFeatures)
    {
        cSkin.ReverseWinding();
    }
    // Comes after the normals and edits, because the join averages the finished normals of both
    // rings. A parent that shapes its extensions itself had ShapeExtension called earlier instead.
    if (m_bExtension.load() && !bParentShapesExtensions)
    {
        JoinExtensionToParent(sLod, nLodIndex);
    }
    if (bLod0)
    {
        m_bHasSkin.store(true);
    }
    // The blend skin is made after the join and the edits and has an edit set of its own, number
    // 1, applied without computing the branch normals again. A branch no longer welded loses an
    // old blend skin here.
    if (m_bWelded)
    {
        if (sLod.m_bHasFeatures)
        {
            ComputeFeaturesBlendSkin(sLod);
        }
        else
        {
            ComputeBlendSkin(sLod);
        }
        ApplyVertexEdits(1, sGeometry.m_cBlendSkin, nLodIndex, false, sLod);
    }
    else
    {
        sGeometry.m_cBlendSkin.Clear();
    }
    // An extension has just taken its first ring from the parent's end, so sinking it would pull
    // it away from that ring again.
    if (!m_bExtension.load())
    {
        ApplySink(sLod, fLodFraction);
    }
    // Tiling comes last among the skin stages, so the tiles are cut from vertices that are already
    // joined and sunk. When it fails, the tile data is detached and the branch finishes without
    // it; ComputeBottomSpine runs on both paths.
    if (m_pUvCutData != nullptr && !ApplyUvTiles(sLod, nLodIndex))
    {
        ReportSkinMessage(*this, MSG_TILE_MATERIAL_MISMATCH);
        DetachUvTileData();
        ComputeBottomSpine(sLod);
        return;
    }
    ComputeBottomSpine(sLod);
}

void CBranchNode::ApplyVertexEdits(int nSkin, CSkin& cSkin, int nLodIndex, bool bRecomputeNormals, SLod& sLod)
{
    CVertexEditor* pEditor = GetVertexEditor(nSkin, nLodIndex, false);
    if (pEditor == nullptr)
    {
        return;
    }
    // A true result means the stored edits no longer fit this skin, which is reported before the
    // edits are applied.
    if (pEditor->InitFromSkin(this, &cSkin, nSkin, nLodIndex))
    {
        ReportSkinMessage(*this, MSG_VERTEX_EDITS_LOST);
    }
    pEditor->ApplyEditsToSkin();
    // Moved vertices change the surface, so normals are computed between the two kinds of edit.
    // After the rotations they would overwrite the normals just turned.
    if (bRecomputeNormals)
    {
        ComputeBranchNormals(sLod);
    }
    pEditor->ApplyRotateEditsToSkin();
}

// --- Decisions taken before the rings ------------------------------------------------------------------------

void CBranchNode::ComputeNumExtensionSpots(const STexCoordValues& sValues)
{
    m_nNumExtensionSpots = 1;
    if (m_bBroken)
    {
        return;
    }
    const float fChance = RecordFloat(REC_SPLITS_CHANCE);
    // A chance of 0 leaves before the warnings below, so a branch that cannot split reports
    // nothing.
    if (fChance == 0.0f)
    {
        return;
    }
    // The generator is seeded from the record at every call, so each LOD and each rebuild makes
    // the same draw. With a chance of 0.3, a draw of 0.25 splits the branch and one of 0.35 does
    // not.
    CRandom cRandom(static_cast<unsigned int>(RecordInt(REC_SPLITS_SEED)));
    if (fChance > cRandom.GetNext())
    {
        m_nNumExtensionSpots = 2;
    }
    // Reported whenever splitting is enabled, even if the draw left this branch whole, so the
    // message follows from the settings and not from luck. The same holds for the sub-division
    // check below.
    if (sValues.m_fUTileCount < 2.0f && fChance > 0.0f)
    {
        ReportSkinMessage(*this, MSG_SPLIT_ONE_U_TILE);
        m_nNumExtensionSpots = 1;
    }
    if (m_bSubDivision)
    {
        ReportSkinMessage(*this, MSG_SPLIT_SUBD);
        m_nNumExtensionSpots = 1;
    }
}

// Decides for this LOD whether triangles are cut around extra geometry or follow the rings;
// ComputeBranch picks its triangle, quad and blend stages by the answer. Skin types other than
// polygons never have features.
void CBranchNode::CheckForFeatures(SLod& sLod, int nLodIndex)
{
    sLod.m_bHasFeatures = false;
    if (RecordEnumeration(REC_SKIN_TYPE) != SKIN_POLYGONS)
    {
        return;
    }
    // Extra vertices added by vertex editing are cut into the surface as features.
    std::size_t uiEditCount = 0;
    if (const CVertexEditor* pEditor = GetVertexEditor(0, nLodIndex, false))
    {
        uiEditCount = pEditor->CustomVertices().size();
    }
    bool bPainted = false;
    if (m_pFreeHandData != nullptr)
    {
        const SFreeHandData& sData = *m_pFreeHandData;
        bPainted = sData.m_sPaintVertices.m_pData != nullptr || sData.m_sPaintRed.m_pData != nullptr ||
                   sData.m_sPaintGreen.m_pData != nullptr || sData.m_sPaintBlue.m_pData != nullptr ||
                   sData.m_sPaintDisplacement.m_pData != nullptr;
    }
    bool bFeatures = bPainted;
    // Feature meshes are counted only when painting has not settled the matter and there are no
    // extra edit vertices, which saves the count.
    if (!bFeatures)
    {
        bFeatures = uiEditCount != 0 || CountFeatureMeshVertices(nLodIndex) != 0;
    }
    if (!bFeatures)
    {
        CNode* pParent = GetNodeParent();
        // A snapped parent also calls for a cut surface, even if this branch has nothing of its
        // own to cut in.
        bFeatures = pParent != nullptr && pParent->IsSnapped();
    }
    sLod.m_bHasFeatures = bFeatures;
    // A split and features cannot share a surface. The split wins and the features are dropped
    // with a message.
    if (bFeatures && m_nNumExtensionSpots > 1)
    {
        sLod.m_bHasFeatures = false;
        ReportSkinMessage(*this, MSG_FEATURES_SPLIT);
    }
}

// --- Stages that act here ------------------------------------------------------------------------------------

void CBranchNode::JoinExtensionToParent(SLod& sLod, int nLodIndex)
{
    // Closes the seam between an extension and the end of its parent at the same LOD. It copies
    // the positions of the parent's last ring, vertex by vertex, and makes the shading agree. It
    // can write into the parent's skin, so that skin must be finished and not rebuilt at the same
    // time.
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr)
    {
        return;
    }
    const dvkind::SSpineInfo sParent = dvkind::SpineInfoOf(pParent, m_nExtensionSpotIndex, nLodIndex);
    std::vector<CSpineVertex>* pParentSamples = sParent.m_pSpine;
    CSkin* pParentSkin = sParent.m_pSkin;
    const int nSpots = pParent->GetNumExtensionSpots();
    std::vector<CSpineVertex>& vOwnSamples = sLod.m_cGeometry.m_vSamples;
    if (pParentSamples == nullptr || pParentSamples->empty() || pParentSkin == nullptr || vOwnSamples.empty())
    {
        return;
    }
    const CSpineVertex& sParentLast = pParentSamples->back();
    const CSpineVertex& sOwnFirst = vOwnSamples.front();
    const int nCount = sParentLast.m_nBranchVertexCount;
    // Vertices are paired by their number in the ring, so rings of different counts cannot be
    // joined and are left as they are.
    if (nCount <= 0 || nCount != sOwnFirst.m_nBranchVertexCount)
    {
        return;
    }
    CSkin& cOwn = sLod.m_cGeometry.m_cSkin;
    // Held in 64 bits so that the range checks below cannot overflow.
    const long long nOwnStart = sOwnFirst.m_nBranchVertexStart;
    const long long nParentStart = sParentLast.m_nBranchVertexStart;
    // Both rings must lie inside their skins.
    if (nOwnStart < 0 || nParentStart < 0 || nOwnStart + nCount > cOwn.GetNumVertices() ||
        nParentStart + nCount > pParentSkin->GetNumVertices())
    {
        return;
    }
    for (int k = 0; k < nCount; ++k)
    {
        CSkinVertex& cMine = cOwn.GetVertices()[nOwnStart + k];
        CSkinVertex& cTheirs = pParentSkin->GetVertices()[nParentStart + k];
        cMine.m_vecPosition = cTheirs.m_vecPosition;
        cMine.m_vecLodPosition = cTheirs.m_vecLodPosition;
        // Where two spot circles touch, the other child joins the same parent vertex: only read it.
        if (m_bSiblingExtensions.load() || (nSpots > 1 && (k == 0 || k == nCount - 1)))
        {
            cMine.m_vecNormal = cTheirs.m_vecNormal;
            cMine.m_vecBinormal = cTheirs.m_vecBinormal;
            cMine.m_vecTangent = cTheirs.m_vecTangent;
            continue;
        }
        // A lone extension writes the mean of both directions to both sides, so the light runs
        // smoothly over the seam.
        cMine.m_vecNormal = cTheirs.m_vecNormal = HalfSumNormalized(cMine.m_vecNormal, cTheirs.m_vecNormal);
        cMine.m_vecTangent = cTheirs.m_vecTangent =
            HalfSumNormalized(cMine.m_vecTangent, cTheirs.m_vecTangent);
        cMine.m_vecBinormal = cTheirs.m_vecBinormal =
            HalfSumNormalized(cMine.m_vecBinormal, cTheirs.m_vecBinormal);
    }
}

void CBranchNode::ApplySink(SLod& sLod, float fLodFraction)
{
    // Needs two samples because the direction is read from the second one. A zero amount leaves
    // the skin untouched and raises no messages.
    const float fAmount = GetEffectiveSink();
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    if (fAmount == 0.0f || vSamples.size() < 2)
    {
        return;
    }
    // Both messages only inform; the sink is carried out all the same.
    if (m_bHitObstruction)
    {
        ReportSkinMessage(*this, MSG_SINK_COLLISION);
    }
    if (m_bWelded && m_pWeldData != nullptr)
    {
        ReportSkinMessage(*this, MSG_WELD_AND_SINK);
    }
    // The offset points along the z axis of the second sample's frame with the sink amount as its
    // length. The whole branch moves by this one vector, so its shape does not change.
    const OrlVec3 vecOffset = vSamples[1].m_mFrame * OrlVec3(0.0f, 0.0f, fAmount);
    sLod.m_cGeometry.m_cSkin.Sink(vecOffset);
    sLod.m_cGeometry.m_cBlendSkin.Sink(vecOffset);
    // The samples move with the skin, otherwise children and blend targets placed from the spine
    // would float off the surface. The split spines below follow for the same reason.
    for (CSpineVertex& sSample : vSamples)
    {
        sSample.m_vPosition = sSample.m_vPosition - vecOffset;
    }
    if (sLod.m_pExtensionSpines != nullptr)
    {
        for (std::vector<CSpineVertex>& vSpine : *sLod.m_pExtensionSpines)
        {
            for (CSpineVertex& sSample : vSpine)
            {
                sSample.m_vPosition = sSample.m_vPosition - vecOffset;
            }
        }
    }
    // The node has one skin box for all LODs. Only the build at fraction 0 of a full-grown branch
    // moves it; shifting it again for each lower LOD would carry it away from the skin.
    if (!m_bGrowing && fLodFraction == 0.0f && m_cSkinBox.IsValid())
    {
        m_cSkinBox.m_vecMin = m_cSkinBox.m_vecMin - vecOffset;
        m_cSkinBox.m_vecMax = m_cSkinBox.m_vecMax - vecOffset;
    }
}
