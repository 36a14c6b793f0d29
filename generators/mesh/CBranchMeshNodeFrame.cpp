// A branch mesh's frame and its mesh: the node set on its parent (or at the start of the branch it bends
// along), the mesh level chosen for the resolution and level of detail, the mesh placed rigidly or bent
// along the deform parent's spine, the map quad and the sizes the node's children read.
#include "generators/kind/MeshAssetTriangles.h"
#include "generators/kind/SpineInfo.h"
#include "generators/leaf/CLeafMeshNode.h"
#include "generators/mesh/CBranchMeshNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/CSpineVertex.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CVertexEditor.h"
#include "scene/CWindStateMgr.h"

#include "framework/OrlBezierSpline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

namespace
{
// The bounds start swapped, low at the largest float and high at the most negative, so the first
// real value replaces both in a min and max pass.
constexpr float c_fEmptyLow = 3.4028235e38f;
constexpr float c_fEmptyHigh = -3.4028235e38f;

OrlBox3 EmptyBox()
{
    OrlBox3 cBox;
    cBox.m_vecMin = OrlVec3(c_fEmptyLow, c_fEmptyLow, c_fEmptyLow);
    cBox.m_vecMax = OrlVec3(c_fEmptyHigh, c_fEmptyHigh, c_fEmptyHigh);
    return cBox;
}

// Tells a box that holds something from one still as EmptyBox made it. A flat box with equal
// bounds on an axis is valid; the negated comparison also rejects bounds that are not numbers.
bool IsValidBox(const OrlBox3& cBox)
{
    for (int i = 0; i < 3; ++i)
    {
        if (cBox.m_vecMin[i] == c_fEmptyLow || cBox.m_vecMax[i] == c_fEmptyHigh ||
            !(cBox.m_vecMin[i] <= cBox.m_vecMax[i]))
        {
            return false;
        }
    }
    return true;
}

// A frame turned by 90 degrees about its own X axis: from spine space into mesh space.
OrlMatrix3 ToMeshSpace(OrlMatrix3 matFrame)
{
    matFrame.RotateX(90.0f);
    return matFrame;
}

// The colour byte of a channel value: 255 from 1 up, 0 from 0 down, rounded between.
std::uint8_t ChannelByte(float fValue)
{
    return CLeafMeshNode::ColorByte(fValue);
}

// Channel 0 is the lowest byte and channel 3 the highest: for 0xFF102030 channel 0 is 0x30 and
// channel 3 is 0xFF.
std::uint8_t ByteOf(std::uint32_t uiColor, int nChannel)
{
    return static_cast<std::uint8_t>((uiColor >> (8 * nChannel)) & 0xFFu);
}

// The mesh's real-size factor for level nLevel.
float RealSizeFactor(const SMeshInfo& sMesh, int nLevel)
{
    // A unitized mesh takes the scale of the chosen level; otherwise level 0's scale serves all
    // levels, so that switching levels does not change the size. The level must exist.
    const SMeshInfo::SLod& sLevel = sMesh.m_vLods[static_cast<std::size_t>(nLevel)];
    return sMesh.m_bUnitized ? sLevel.m_fOrigScale : sMesh.m_vLods[0].m_fOrigScale;
}
} // namespace

// The vertex-colour inputs of one mesh pass: per channel the value, its curves and the parent's offset.
struct CBranchMeshNode::SColorInputs
{
    // GatherColorInputs fills this once per mesh pass, and the vertex loop then reads it without
    // asking the parent or the records again. The defaults stand for no vertex colours and no
    // offsets.
    bool m_bVertexColors = false;
    Dravolith::EWindMode m_eWindMode = Dravolith::ENGINE;
    float m_afValues[3] = {0.0f, 0.0f, 0.0f};
    float m_afOffsets[3] = {0.0f, 0.0f, 0.0f};
    CLeafMeshNode::SProfileCurves m_asCurves[3];
    // The parent's colour at the node, for the vertex-colour wind mode.
    OrlVec3 m_vecParentColor{0.0f, 0.0f, 0.0f};

    // Packs red, green and blue from the lowest byte up with alpha fixed at 255, where fX is the
    // place on the profile curves.
    std::uint32_t Color(float fX) const
    {
        std::uint32_t uiColor = 0xFF000000u;
        for (int c = 0; c < 3; ++c)
        {
            // A value of 0 gives the offset whatever the curve: the curve is not evaluated.
            const float fCurve = m_afValues[c] != 0.0f ? m_asCurves[c].Evaluate(fX) * m_afValues[c] : 0.0f;
            // The sum is clamped before it becomes a byte: a value of 0.5 with a curve result of
            // 0.8 and an offset of 0.7 gives 1.1, held at 1.
            const float fValue = std::min(1.0f, std::max(0.0f, fCurve + m_afOffsets[c]));
            uiColor |= static_cast<std::uint32_t>(ChannelByte(fValue)) << (8 * c);
        }
        return uiColor;
    }
    std::uint32_t ParentColor() const
    {
        std::uint32_t uiColor = 0xFF000000u;
        for (int c = 0; c < 3; ++c)
        {
            uiColor |= static_cast<std::uint32_t>(ChannelByte(m_vecParentColor[c])) << (8 * c);
        }
        return uiColor;
    }
};

namespace
{
// Unpacks in the same byte order that Color and ParentColor pack, alpha last.
void WriteColor(CSkinVertex& sVertex, std::uint32_t uiColor)
{
    for (int c = 0; c < 4; ++c)
    {
        sVertex.m_aucColor[c] = ByteOf(uiColor, c);
    }
}
} // namespace

void CBranchMeshNode::GatherColorInputs(SColorInputs& sInputs) const
{
    CNodeModelHost* pModel = GetModelHost();
    sInputs.m_bVertexColors = pModel != nullptr && pModel->ComputeVertexColors();
    sInputs.m_eWindMode = pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::ENGINE;
    CNode* pParent = GetNodeParent();
    // The parent's colour is wrapped in a lambda because it is needed in two cases only, and
    // looking it up can mean a search on the parent's mesh. Without a parent it is black.
    const auto ParentColor = [&]()
    {
        auto* pSelf = const_cast<CBranchMeshNode*>(this);
        return pParent != nullptr
                   ? pParent->GetVertexColorFromPosition(pSelf->GetAdjustedPosition(), m_nAnchorIndex,
                                                         m_bExtension.load(), m_vecStartPosition)
                   : OrlVec3(0.0f, 0.0f, 0.0f);
    };
    if (sInputs.m_bVertexColors)
    {
        const int anValues[3] = {REC_RED_VALUE, REC_GREEN_VALUE, REC_BLUE_VALUE};
        const int anStyles[3] = {REC_RED_STYLE, REC_GREEN_STYLE, REC_BLUE_STYLE};
        bool bOffsets = false;
        int anStyle[3];
        for (int c = 0; c < 3; ++c)
        {
            sInputs.m_afValues[c] = RecordFloat(anValues[c]);
            anStyle[c] = RecordEnumeration(anStyles[c]);
            // Style 1 adds the parent's colour to a channel. One such channel is enough to fetch
            // the parent's colour, which is then shared by the channels that want it; the others
            // keep an offset of 0.
            bOffsets = bOffsets || anStyle[c] == 1;
            sInputs.m_asCurves[c].m_pGenerator = dvkind::GeneratorProfileCurve(m_pGenerator, anValues[c]);
            sInputs.m_asCurves[c].m_pNode = m_acOffsetProperties[anValues[c]].GetNodeCurve(m_vEdits);
        }
        if (bOffsets)
        {
            const OrlVec3 vecParent = ParentColor();
            for (int c = 0; c < 3; ++c)
            {
                sInputs.m_afOffsets[c] = anStyle[c] == 1 ? vecParent[c] : 0.0f;
            }
        }
    }
    else if (sInputs.m_eWindMode == Dravolith::ENGINE)
    {
        sInputs.m_vecParentColor = ParentColor();
    }
}

// --- Frame ---------------------------------------------------------------------------------------------

void CBranchMeshNode::ComputeFrame()
{
    // Everything the last computation left is dropped first, so an early return leaves a node with
    // no mesh, no weld result and an invalid position rather than stale data.
    Clear(m_sLod);
    m_bValidPosition.store(false);
    m_bHasSkin.store(false);
    m_bWeldAttempted = false;
    m_bWeldFailed = false;
    m_uiStolenPolygons = 0;
    m_fNodeSize = 0.0f;
    m_fDeformationStartOffset = 0.0f;
    m_cRayCast.End();
    m_pDeformParent = nullptr;

    CNode* pParent = GetNodeParent();
    m_pDeformParent = pParent != nullptr ? pParent->GetDeformParent() : nullptr;
    // A bent mesh begins where its deform parent begins, with no sink or rotation of its own. This
    // orientation is provisional: ComputeDeformedMesh replaces it with the frame of the first
    // spine sample.
    if (m_pDeformParent != nullptr)
    {
        m_vecStartPosition = m_pDeformParent->GetStartPosition();
        m_matStartOrientation = m_pDeformParent->m_matStartOrientation;
        m_matMeshOrientation = m_matStartOrientation;
        m_bValidPosition.store(true);
        return;
    }
    // The start position and orientation must be fetched before the sink and the rotations below,
    // which build on them. On failure the position stays marked invalid.
    if (!FetchStartData(nullptr, nullptr))
    {
        return;
    }
    const float fDepth = GetEffectiveSink();
    // The sink runs against the local Z axis without an anchor and against the local Y axis on
    // one. It is turned by the start orientation, so a depth of 0.2 on an anchor moves the node
    // 0.2 along its negative Y.
    const OrlVec3 vecSink = m_nAnchorIndex < 0 ? OrlVec3(0.0f, 0.0f, -fDepth) : OrlVec3(0.0f, -fDepth, 0.0f);
    m_vecStartPosition = m_vecStartPosition + m_matStartOrientation * vecSink;
    // The rotations go into a copy, leaving the start orientation as fetched. The records hold
    // fractions of a turn, 0.25 being 90 degrees, and the X, Y, Z order is part of the result
    // since turns do not commute.
    m_matMeshOrientation = m_matStartOrientation;
    m_matMeshOrientation.RotateX(RecordFloat(REC_ROTATE_X) * 360.0f);
    m_matMeshOrientation.RotateY(RecordFloat(REC_ROTATE_Y) * 360.0f);
    m_matMeshOrientation.RotateZ(RecordFloat(REC_ROTATE_Z) * 360.0f);
    m_bValidPosition.store(true);
}

// --- Mesh level ----------------------------------------------------------------------------------------

int CBranchMeshNode::GetMeshIndex(const SMeshInfo* pMesh, float fValue)
{
    // Without a profile curve the resolution counts as full; with one, the model's resolution is
    // mapped through the curve, using 1 when there is no model.
    float fResolution = 1.0f;
    if (OrlBezierSpline* pProfile = dvkind::GeneratorProfileCurve(m_pGenerator, REC_MESH_LOD))
    {
        CNodeModelHost* pModel = GetModelHost();
        fResolution = pProfile->Evaluate(pModel != nullptr ? pModel->GetResolution() : 1.0f, nullptr);
    }
    // The host is asked only when there is a generator; a node without one is not treated as a
    // topological leaf.
    const bool bTopologicalLeaf = m_pGenerator != nullptr && GetHost()->IsTopologicalLeaf();
    return ChooseMeshIndex(pMesh, fResolution, RecordInt(REC_MESH_LOD_OFFSET), bTopologicalLeaf, fValue);
}

int CBranchMeshNode::ChooseMeshIndex(const SMeshInfo* pMesh, float fResolution, int nOffset,
                                     bool bTopologicalLeaf, float fValue)
{
    // A mesh without levels is no mesh; only a mesh of other than three levels may be knocked out at draft
    // resolution. The rest of the choice is the leaf mesh's.
    if (pMesh != nullptr && pMesh->m_vLods.empty())
    {
        pMesh = nullptr;
    }
    const bool bKnockOut = pMesh != nullptr && pMesh->m_vLods.size() != 3;
    return CLeafMeshNode::ChooseMeshIndex(pMesh, bKnockOut, bTopologicalLeaf, fResolution, nOffset, fValue);
}

// --- Mesh passes -----------------------------------------------------------------------------------------

float CBranchMeshNode::NodeSizeFor(float fRealSize, bool bLock)
{
    CNode* pParent = GetNodeParent();
    const float fParentSize = pParent != nullptr ? pParent->GetSize() : 0.0f;
    // A locked node takes its size from the parent alone; its scale, percentage and real size are
    // ignored.
    if (bLock)
    {
        return fParentSize * m_fGroupSizeFactor;
    }
    // For a parent of size 4 at 0.5 percent-of-parent, a scale and size scalar of 1, a real size
    // of 3 and a group factor of 2, the result is (2 + 3) * 2 = 10.
    const float m = RecordFloat(REC_SCALE) * GetEffectiveSizeScalar() * fRealSize;
    return (fParentSize * RecordFloat(REC_PERCENT_OF_PARENT) + m) * m_fGroupSizeFactor;
}

namespace
{
// The mesh of the node's id and the chosen level; false (level empty) for no mesh or no level.
bool SetupLevel(const SMeshInfo* pMesh, int nLevel, CSkin& cSkin, bool bQuads)
{
    // This range check is what lets the callers index the level after a true result. On false the
    // skin has not been touched, so the caller has to empty it.
    if (pMesh == nullptr || nLevel < 0 || static_cast<std::size_t>(nLevel) >= pMesh->m_vLods.size())
    {
        return false;
    }
    const SMeshInfo& sMesh = *pMesh;
    const SMeshInfo::SLod& sLevel = pMesh->m_vLods[static_cast<std::size_t>(nLevel)];
    const unsigned int uiVertices = static_cast<unsigned int>(sLevel.m_vVertices.size());
    // Triangles naming vertices past the level (a damaged asset) are dropped whole.
    std::vector<unsigned int> vIndices;
    vIndices.reserve(sLevel.m_vTriangles.size());
    const std::size_t uiDropped =
        dvkind::ForEachLevelTriangle(sLevel.m_vTriangles, uiVertices,
                                     [&vIndices](unsigned int a, unsigned int b, unsigned int c)
                                     {
                                         vIndices.push_back(a);
                                         vIndices.push_back(b);
                                         vIndices.push_back(c);
                                     });
    dvkind::WarnDroppedTriangles("mesh", sMesh.m_strName, uiDropped, nLevel);
    // Skin vertices keep the order and count of the asset's vertices, even those no remaining
    // triangle uses. Both mesh passes rely on this when they pair vertex i of the level with
    // vertex i of the skin.
    cSkin.SetNumVertices(uiVertices);
    cSkin.CopyIndices(vIndices);
    // The level's quads beside the triangles when the model keeps them, none otherwise.
    const unsigned int uiQuads = bQuads ? static_cast<unsigned int>(sLevel.m_vQuads.size()) : 0u;
    cSkin.SetNumQuadIndices(uiQuads);
    unsigned int* pQuads = cSkin.GetQuadIndices();
    for (unsigned int i = 0; i < uiQuads; ++i)
    {
        pQuads[i] = dvkind::LevelQuadCorner(sLevel.m_vQuads[i], uiVertices);
    }
    return true;
}

// Shared per-vertex values of both passes.
void FillCommonVertex(CSkinVertex& w, CSkinVertexExtra& x, const SMeshAssetVertex& v,
                      const OrlVec3& vecAnchor)
{
    // The defaults must come first, as they would overwrite the values set below. Position, frame,
    // wind and colour are left to the calling pass.
    CSkinVertex::SetDefaultValues(&w);
    CSkinVertexExtra::SetDefaultValues(&x);
    w.m_fPositionW = 1.0f;
    w.m_fBinormalW = 0.0f;
    w.m_fU = v.m_vecTexCoords.x;
    w.m_fV = v.m_vecTexCoords.y;
    w.m_fWindExtraX = 0.0f;
    w.m_fWindExtraY = 0.0f;
    w.m_fWindExtraZ = 0.0f;
    w.m_fLodValue = 1.0f;
    w.m_vecAnchor = vecAnchor;
    x.m_afSurfaceValues[0] = w.m_fU;
    x.m_afSurfaceValues[1] = w.m_fV;
    x.m_vecAmbientOcclusion = OrlVec4(0.0f, 0.0f, 0.0f, 1.0f);
    x.m_afInterpolatedValues[0] = 0.0f;
    x.m_afInterpolatedValues[1] = 0.0f;
    x.m_vecVelocity = OrlVec3(0.0f, 0.0f, 0.0f);
    x.m_afExtraTexCoords[0] = v.m_vecTexCoords2.x;
    x.m_afExtraTexCoords[1] = v.m_vecTexCoords2.y;
}

// The point raised a little when it would sit on the world origin.
OrlVec3 AwayFromOrigin(OrlVec3 vecPoint, float fSize)
{
    // The limit and the lift are both a thousandth of the size: at size 10, a point closer than
    // 0.01 to the origin is raised by 0.01 in Z.
    if (vecPoint.Length() < 0.001f * fSize)
    {
        vecPoint.z += 0.001f * fSize;
    }
    return vecPoint;
}

// The vertex at its placed point (raised off the origin where it would sit on it), with the asset vertex's
// normal, binormal and tangent turned by the frame.
void PlaceVertex(CSkinVertex& w, const SMeshAssetVertex& v, const OrlMatrix3& matFrame,
                 const OrlVec3& vecPlaced, float fSize)
{
    // The LOD position keeps the exact point, while the drawn position may be raised off the
    // origin.
    w.m_vecLodPosition = vecPlaced;
    w.m_vecPosition = AwayFromOrigin(vecPlaced, fSize);
    w.m_vecNormal = matFrame * v.m_vecNormal;
    w.m_vecBinormal = matFrame * v.m_vecBinormal;
    w.m_vecTangent = matFrame * v.m_vecTangent;
}
} // namespace

// Leaves the level without geometry and the extents as an empty box, which makes GetSize and
// GetRadialSize return 0. With bStitchSkin the stitch skin becomes empty as well; otherwise it is
// left as it was.
void CBranchMeshNode::EmptyMesh(SLod& sLod, bool bStitchSkin)
{
    Clear(sLod);
    SetExtents(EmptyBox());
    if (bStitchSkin)
    {
        m_cStitchSkin = sLod.m_cMeshSkin;
    }
}

const SMeshInfo* CBranchMeshNode::MeshAsset(CNodeModelHost* pModel) const
{
    // A returned mesh implies a model, which is why the passes use pModel freely once they have a
    // mesh.
    return pModel != nullptr ? pModel->GetAssets()->GetMesh(static_cast<unsigned int>(m_nMeshId)) : nullptr;
}

const SMeshInfo::SLod& CBranchMeshNode::TakeMeshLevel(const SMeshInfo& sMesh, int nLevel)
{
    const SMeshInfo::SLod& sLevel = sMesh.m_vLods[static_cast<std::size_t>(nLevel)];
    // The flag is raised here but not lowered, so one level with oriented anchors is enough to set
    // it. The caller must have checked nLevel.
    if (!sLevel.m_vOrientedAnchors.empty())
    {
        m_bUsesGenerationAnchors = true;
    }
    return sLevel;
}

void CBranchMeshNode::ComputeMesh(SLod& sLod, int nLod, float fLodPercent)
{
    OrlBox3 cBox = EmptyBox();
    CNodeModelHost* pModel = GetModelHost();
    const SMeshInfo* pMesh = MeshAsset(pModel);
    m_uiStolenPolygons = 0;
    if (pMesh == nullptr || pMesh->m_vLods.empty())
    {
        EmptyMesh(sLod, false);
        return;
    }
    const_cast<SMeshInfo*>(pMesh)->PrepareForOctree(0);
    // The level depends on the resolution and on the LOD profile at this percentage. An index
    // outside the mesh, such as a knocked out level, makes SetupLevel fail and the node ends up
    // empty, stitch skin included.
    const int nLevel = GetMeshIndex(pMesh, RecordProfile(REC_LOD_MESH_INDEX, fLodPercent));
    if (!SetupLevel(pMesh, nLevel, sLod.m_cMeshSkin, pModel->UseQuadsOnFrondsAndMeshes()))
    {
        EmptyMesh(sLod, true);
        return;
    }
    const SMeshInfo::SLod& sLevel = TakeMeshLevel(*pMesh, nLevel);
    // The size must be known before the vertices are placed, since it scales the asset positions.
    // A rigid mesh passes no lock, so the lock setting has no effect here.
    const float s =
        NodeSizeFor(RecordBool(REC_USE_ACTUAL_SIZE) ? RealSizeFactor(*pMesh, nLevel) : 1.0f, false);
    m_fNodeSize = s;
    SColorInputs sColors;
    GatherColorInputs(sColors);

    m_fMeshHeightLower = c_fEmptyLow;
    m_fMeshHeightUpper = c_fEmptyHigh;
    const OrlMatrix3& O = m_matMeshOrientation;
    const OrlVec3& P = m_vecStartPosition;
    CSkinVertex* pVertices = sLod.m_cMeshSkin.GetVertices();
    CSkinVertexExtra* pExtras = sLod.m_cMeshSkin.GetExtras();
    for (std::size_t i = 0; i < sLevel.m_vVertices.size(); ++i)
    {
        const SMeshAssetVertex& v = sLevel.m_vVertices[i];
        CSkinVertex& w = pVertices[i];
        CSkinVertexExtra& x = pExtras[i];
        FillCommonVertex(w, x, v, P);
        // Scaled first, then turned and moved: a vertex at Z 2 with size 3 has height 6, and the
        // height range is measured here, before the rotation.
        const OrlVec3 p = v.m_vecPosition * s;
        m_fMeshHeightLower = std::min(m_fMeshHeightLower, p.z);
        m_fMeshHeightUpper = std::max(m_fMeshHeightUpper, p.z);
        PlaceVertex(w, v, O, O * p + P, s);
        // A rigid mesh has no course along a spine, so the fraction is fixed at 1. The kept
        // position records the point before any vertex edits are applied.
        x.m_afMoreGeneratorValues[0] = 1.0f;
        x.m_vecKeptPosition = w.m_vecPosition;
        x.m_vecSpinePosition = P;
        cBox.ExpandAround(w.m_vecPosition);
        // The distance scale is the place on the colour curves; vertices beyond the end of the
        // list count as 0.
        const float d = i < sLevel.m_vDistanceScales.size() ? sLevel.m_vDistanceScales[i] : 0.0f;
        if (sColors.m_bVertexColors)
        {
            WriteColor(w, sColors.Color(d));
        }
        else if (sColors.m_eWindMode == Dravolith::ENGINE)
        {
            WriteColor(w, sColors.ParentColor());
        }
        else
        {
            WriteColor(w, 0xFFFFFFFFu);
        }
    }
    SetExtents(cBox);
    // Edits go on after the whole skin has been placed, moves before rotations. The editor is
    // first tied to the fresh skin, and a true result there is reported as lost edits. The extents
    // were taken from the unedited positions.
    if (CVertexEditor* pEditor = GetVertexEditor(0, nLod, true))
    {
        if (pEditor->InitFromSkin(this, &sLod.m_cMeshSkin, 0, nLod))
        {
            ReportNewMessage(static_cast<EMessage>(MESSAGE_VERTEX_EDITS_LOST));
        }
        pEditor->ApplyEditsToSkin();
        pEditor->ApplyRotateEditsToSkin();
    }
    // Copied last, so the stitch skin that anchors are looked up in includes the edits.
    m_cStitchSkin = sLod.m_cMeshSkin;
}

void CBranchMeshNode::ComputeDeformedMesh(SLod& sLod, float fLodPercent)
{
    OrlBox3 cBox = EmptyBox();
    CNodeModelHost* pModel = GetModelHost();
    const SMeshInfo* pMesh = MeshAsset(pModel);
    if (pMesh == nullptr || pMesh->m_vLods.empty() || m_pDeformParent == nullptr)
    {
        EmptyMesh(sLod, false);
        return;
    }
    // Each vertex of a bent mesh carries an anchor of its own in place of one shared by the skin.
    sLod.m_cMeshSkin.SetOwnAnchors(true);
    m_uiStolenPolygons = 0;
    const int nLevel = GetMeshIndex(pMesh, RecordProfile(REC_LOD_MESH_INDEX, fLodPercent));
    if (nLevel < 0 || static_cast<std::size_t>(nLevel) >= pMesh->m_vLods.size())
    {
        EmptyMesh(sLod, true);
        return;
    }
    const SMeshInfo::SLod& sLevel = TakeMeshLevel(*pMesh, nLevel);
    float fLow = 0.0f;
    float fHigh = 0.0f;
    LevelHeights(*pMesh, nLevel, fLow, fHigh);
    const float h = fHigh - fLow;
    const std::vector<CSpineVertex>* pSpine = dvkind::SpineInfoOf(m_pDeformParent, 0, 0).m_pSpine;
    // The height divides the vertex positions below, so a flat mesh is refused, and so is a height
    // that is not a number. Without spine samples there is nothing to bend along.
    if (!(h > 0.0f) || pSpine == nullptr || pSpine->empty())
    {
        EmptyMesh(sLod, false);
        return;
    }
    const std::vector<CSpineVertex>& S = *pSpine;
    // The first sample's frame becomes the node's orientation, replacing the one ComputeFrame took
    // from the deform parent.
    m_matStartOrientation = ToMeshSpace(S[0].m_mFrame);
    m_matMeshOrientation = m_matStartOrientation;
    // The level was checked above, so the result needs no test here.
    SetupLevel(pMesh, nLevel, sLod.m_cMeshSkin, pModel->UseQuadsOnFrondsAndMeshes());
    sLod.m_cMeshSkin.SetOwnAnchors(true);

    const float s = NodeSizeFor(RecordBool(REC_USE_ACTUAL_SIZE) ? RealSizeFactor(*pMesh, nLevel) : 1.0f,
                                RecordBool(REC_LOCK_TO_PARENT));
    m_fNodeSize = s;
    // The start offset along the spine is an absolute length plus a share of the deform parent's
    // size: 0.5 plus 0.1 of a size of 20 gives 2.5.
    const float o = RecordFloat(REC_DEFORMATION_START_ABSOLUTE) +
                    m_pDeformParent->GetSize() * RecordFloat(REC_DEFORMATION_START_PERCENT);
    m_fDeformationStartOffset = o;
    const float r = RecordFloat(REC_RADIAL_SCALE);
    SColorInputs sColors;
    GatherColorInputs(sColors);
    const Dravolith::EWindMode eWindMode = sColors.m_eWindMode;

    m_fMeshHeightLower = c_fEmptyLow;
    m_fMeshHeightUpper = c_fEmptyHigh;
    const std::size_t n = S.size();
    CSkinVertex* pVertices = sLod.m_cMeshSkin.GetVertices();
    CSkinVertexExtra* pExtras = sLod.m_cMeshSkin.GetExtras();
    // The spine values of the last distance: the vertices of one ring of a mesh share them.
    float fLastDistance = 0.0f;
    // Needed for the first vertex, whose distance may be the initial 0 and would otherwise pass
    // for already computed.
    bool bHaveLast = false;
    OrlMatrix3 F;
    OrlVec3 vecSpine;
    SBranchWindData sWind;
    std::uint32_t uiSpineColor = 0;
    float q = 0.0f;
    for (std::size_t i = 0; i < sLevel.m_vVertices.size(); ++i)
    {
        const SMeshAssetVertex& v = sLevel.m_vVertices[i];
        // The asset's Y becomes a distance along the spine: with height 2, size 10 and offset 0.5,
        // a vertex at Y 1 lies at 5.5.
        const float d = v.m_vecPosition.y / h * s + o;
        if (!bHaveLast || !(d == fLastDistance))
        {
            bHaveLast = true;
            fLastDistance = d;
            // The sample to continue straight from, or n when the point lies between two samples.
            std::size_t uiStraight = n;
            std::size_t k = 1;
            // Ahead of the spine's start the mesh runs straight back along the first frame: a
            // distance of -0.5 puts the point half a unit before the first sample, with that
            // sample's wind and colour and a fraction of 0.
            if (d < 0.0f)
            {
                F = ToMeshSpace(S[0].m_mFrame);
                vecSpine = S[0].m_vPosition + F * OrlVec3(0.0f, d, 0.0f);
                sWind = S[0].m_sWindData;
                uiSpineColor = S[0].m_uiColor;
                q = 0.0f;
            }
            else
            {
                // Finds the first sample past the distance. For samples at 0, 1, 2 and 3, a
                // distance of 1.5 stops at k = 2 and is mixed from samples 1 and 2. A distance of
                // 2.5 stops at the last sample and continues straight from sample 2, and 3.5 runs
                // past the end and continues from sample 3.
                while (k < n && !(d < S[k].m_fLength))
                {
                    ++k;
                }
                if (n == 1 || k >= n)
                {
                    uiStraight = n - 1;
                }
                else if (k == n - 1)
                {
                    uiStraight = k - 1;
                }
            }
            if (d >= 0.0f && uiStraight < n)
            {
                // The point moves along the sample's own direction by the distance left over, so
                // the mesh may reach beyond the spine without bending; the fraction is held at 1.
                const CSpineVertex& sFrom = S[uiStraight];
                F = ToMeshSpace(sFrom.m_mFrame);
                vecSpine = sFrom.m_vPosition + F * OrlVec3(0.0f, d - sFrom.m_fLength, 0.0f);
                sWind = sFrom.m_sWindData;
                uiSpineColor = sFrom.m_uiColor;
                q = 1.0f;
            }
            else if (d >= 0.0f)
            {
                const CSpineVertex& A = S[k - 1];
                const CSpineVertex& B = S[k];
                const float fSpan = B.m_fLength - A.m_fLength;
                // Samples at one distance: the later one holds.
                const float t = fSpan > 0.0f ? (d - A.m_fLength) / fSpan : 1.0f;
                OrlMatrix3 M(false);
                // Mixing two frames element by element gives axes that are neither unit length nor
                // square to each other, so the result has to be orthonormalized before it can turn
                // positions and normals.
                for (int e = 0; e < 9; ++e)
                {
                    M[e] = (B.m_mFrame[e] - A.m_mFrame[e]) * t + A.m_mFrame[e];
                }
                M.OrthoNormalize();
                F = ToMeshSpace(M);
                vecSpine = (B.m_vPosition - A.m_vPosition) * t + A.m_vPosition;
                sWind = SBranchWindData::Lerp(A.m_sWindData, B.m_sWindData, t, eWindMode);
                uiSpineColor = 0xFF000000u;
                // Colours are mixed per channel as fractions and packed back: bytes 0 and 255 at t
                // = 0.5 give a value of 0.5. Alpha is set to full, not mixed.
                for (int c = 0; c < 3; ++c)
                {
                    const float fA = static_cast<float>(ByteOf(A.m_uiColor, c)) / 255.0f;
                    const float fB = static_cast<float>(ByteOf(B.m_uiColor, c)) / 255.0f;
                    uiSpineColor |= static_cast<std::uint32_t>(ChannelByte((fB - fA) * t + fA)) << (8 * c);
                }
                // The sample's percentage is kept within 0..1, the range GatherExportData later
                // passes on to find a bone.
                q = std::min(1.0f, std::max(0.0f, (B.m_fPercent - A.m_fPercent) * t + A.m_fPercent));
            }
        }

        CSkinVertex& w = pVertices[i];
        CSkinVertexExtra& x = pExtras[i];
        FillCommonVertex(w, x, v, m_vecStartPosition);
        // Y is zero because the spine point already accounts for it. The radial scale widens the
        // cross section alone: size 10 and radial scale 0.5 turn an X of 1 into 5, while the
        // length is unchanged.
        const OrlVec3 a(v.m_vecPosition.x * s * r, 0.0f, v.m_vecPosition.z * s * r);
        PlaceVertex(w, v, F, F * a + vecSpine, s);
        // Unlike the rigid mesh, a bent one takes its wind from the spine, so it sways with the
        // branch it follows.
        w.m_sWindData = sWind;
        x.m_afMoreGeneratorValues[0] = q;
        x.m_vecKeptPosition = w.m_vecPosition;
        x.m_vecSpinePosition = vecSpine;
        // The height range of the scaled mesh along its own height axis.
        const float fHeight = v.m_vecPosition.z * s;
        m_fMeshHeightLower = std::min(m_fMeshHeightLower, fHeight);
        m_fMeshHeightUpper = std::max(m_fMeshHeightUpper, fHeight);
        if (sColors.m_bVertexColors)
        {
            // The colour curves are read at the asset's own Y, clamped to 0..1, not at the
            // distance along the spine.
            WriteColor(w, sColors.Color(std::min(1.0f, std::max(0.0f, v.m_vecPosition.y))));
        }
        else if (eWindMode == Dravolith::ENGINE)
        {
            WriteColor(w, uiSpineColor | 0xFF000000u);
        }
        else
        {
            WriteColor(w, 0xFFFFFFFFu);
        }
        cBox.ExpandAround(w.m_vecPosition);
    }
    SetExtents(cBox);
    // No vertex edits are applied to a bent mesh; the stitch skin is a copy of the skin as bent.
    m_cStitchSkin = sLod.m_cMeshSkin;
}

void CBranchMeshNode::ComputeMapSkin()
{
    // Builds a unit quad in texture space, with the coordinates stored in both the vertices and
    // the extras; positions keep their defaults. Its two triangles share the edge between corners
    // 0 and 2.
    m_cMapSkin.Clear();
    m_cMapSkin.SetNumVertices(4);
    const float afUv[4][2] = {{1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    CSkinVertex* pVertices = m_cMapSkin.GetVertices();
    CSkinVertexExtra* pExtras = m_cMapSkin.GetExtras();
    for (int i = 0; i < 4; ++i)
    {
        CSkinVertex::SetDefaultValues(&pVertices[i]);
        CSkinVertexExtra::SetDefaultValues(&pExtras[i]);
        pVertices[i].m_fU = afUv[i][0];
        pVertices[i].m_fV = afUv[i][1];
        pExtras[i].m_afSurfaceValues[0] = afUv[i][0];
        pExtras[i].m_afSurfaceValues[1] = afUv[i][1];
    }
    m_cMapSkin.CopyIndices(std::vector<unsigned int>{0, 1, 2, 0, 2, 3});
}

// Takes the Y range from the level's stored extents and scans the vertices when those are
// inverted, as in an empty box. A level without vertices gives 0 and 0, a height that
// ComputeDeformedMesh refuses.
void CBranchMeshNode::LevelHeights(const SMeshInfo& sMesh, int nLevel, float& fLow, float& fHigh)
{
    const SMeshInfo::SLod& sLevel = sMesh.m_vLods[static_cast<std::size_t>(nLevel)];
    fLow = sLevel.m_cExtents.m_vecMin.y;
    fHigh = sLevel.m_cExtents.m_vecMax.y;
    if (fLow <= fHigh)
    {
        return;
    }
    fLow = 0.0f;
    fHigh = 0.0f;
    for (std::size_t i = 0; i < sLevel.m_vVertices.size(); ++i)
    {
        const float y = sLevel.m_vVertices[i].m_vecPosition.y;
        // The first vertex sets both bounds, so the starting zeros cannot widen the range: heights
        // 3 and 5 give 3..5, not 0..5.
        fLow = i == 0 ? y : std::min(fLow, y);
        fHigh = i == 0 ? y : std::max(fHigh, y);
    }
}

// --- Sizes ---------------------------------------------------------------------------------------------

float CBranchMeshNode::GetSize()
{
    // The longest side of the extents times the child scale: sides 2, 3 and 8 at 0.5 give 4.
    // Extents that were never filled give 0 instead of a huge negative number.
    const OrlBox3& cBox = GetExtents();
    if (!IsValidBox(cBox))
    {
        return 0.0f;
    }
    const OrlVec3 d = cBox.m_vecMax - cBox.m_vecMin;
    return RecordFloat(REC_CHILD_RELATIVE_SCALE) * std::max(d.x, std::max(d.y, d.z));
}

float CBranchMeshNode::RadialSideOf(const OrlBox3& cBox)
{
    // Of three different sides the shortest is returned: 4, 1 and 9 give 1.
    const OrlVec3 d = cBox.m_vecMax - cBox.m_vecMin;
    if (d.x < d.y && d.x < d.z)
    {
        return d.x;
    }
    if (d.x > d.y && d.y < d.z)
    {
        return d.y;
    }
    return d.z;
}

float CBranchMeshNode::GetRadialSize()
{
    const OrlBox3& cBox = GetExtents();
    if (!IsValidBox(cBox))
    {
        return 0.0f;
    }
    // A quarter of the chosen side stands for the radius: a side of 2 at a child scale of 1 gives
    // 0.5.
    return RecordFloat(REC_CHILD_RELATIVE_SCALE) * 0.25f * RadialSideOf(cBox);
}

float CBranchMeshNode::GetArea()
{
    // The area is that of the node's own mesh skin; the blend skin is not counted, and an emptied
    // mesh has no triangles to add.
    return m_sLod.m_cMeshSkin.ComputeSurfaceArea();
}
