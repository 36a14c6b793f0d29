/*
 * Builds the drawable body of a proxy node and hands it to the renderer. ComputeSkin is the entry:
 * it goes through ComputeGeometry to ComputeMesh or ComputeSpike, which write already placed
 * vertices into m_cSkin, and then sets the cull radius, the collision weight and the extents.
 * ComputeFrame has to run first, because the vertices are built from its m_vecStartPosition and
 * m_matStartOrientation. FillTreeBuffers and GetRenderedSkins read the finished skin, and the
 * culled, pruned, deleted and hidden states decide whether the node takes part.
 */
#include "generators/mesh/CProxyNode.h"

#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/SPropertyRec.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlConsole.h"
#include "framework/OrlMathConstants.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// The proxy's node: its records, its frame (turned and sunk) and its skin, a spike or a copy of a mesh
// asset, and how it is drawn.

namespace
{
using namespace dvkind;

// The rows and the REC_ indices come from the same record list, so row i describes record i. The
// property order below uses these indices too: its leading 3 is REC_ROTATION_UP. Inserting a
// record shifts the numbers after it.
const SKindRecordRow c_aRows[] = {DV_PROXY_RECORDS(DV_KIND_RECORD_ROW)};

// The rotations first, then the geometry, the collision switch and the three collision scales.
constexpr int c_anPropertyOrder[] = {3, 4, 5, 0, 1, 2, 9, 6, 7, 8};

// The render stage and core mark of proxies in the generator's buffers.
constexpr int c_nStageProxy = 18;
constexpr int c_nCoreProxy = 2;

// One axis is enough to make the box empty: a coordinate still at its extreme start value, or a
// minimum above its maximum. A box of a single point, with minimum equal to maximum, is not empty.
bool BoxIsEmpty(const OrlBox3& cBox)
{
    return cBox.m_vecMin.x == FLT_MAX || cBox.m_vecMin.y == FLT_MAX || cBox.m_vecMin.z == FLT_MAX ||
           cBox.m_vecMax.x == -FLT_MAX || cBox.m_vecMax.y == -FLT_MAX || cBox.m_vecMax.z == -FLT_MAX ||
           cBox.m_vecMin.x > cBox.m_vecMax.x || cBox.m_vecMin.y > cBox.m_vecMax.y ||
           cBox.m_vecMin.z > cBox.m_vecMax.z;
}
} // namespace

// --- Identity ------------------------------------------------------------------------------------------

ORL_GUID CProxyNode::ClassId()
{
    return ORL_GUID{0xA63CC6A5u, 0xA286u, 0x48AEu, {0x9E, 0xFD, 0x0B, 0x12, 0xE2, 0xB8, 0xB3, 0x0F}};
}

ORL_GUID CProxyNode::GeneratorGuid()
{
    return ORL_GUID{0x03612FE7u, 0xAE31u, 0x43AAu, {0xB8, 0x87, 0x56, 0x36, 0xB7, 0x17, 0xEB, 0xC3}};
}

const char* CProxyNode::TypeName()
{
    return "Proxy";
}

const dvkind::SMeshKindTraits& CProxyNode::MeshTraits()
{
    // No lightmap records and no collections; the material copy finds no "Leaves:Type" and does nothing.
    static const dvkind::SMeshKindTraits s_sTraits = {{0.0f, 0.0f, 0.0f, 0.0f},
                                                      "/../app_data/generator_proxy.tga",
                                                      1,
                                                      "Leaves:Type",
                                                      nullptr,
                                                      0,
                                                      false,
                                                      false};
    return s_sTraits;
}

DV_KIND_ROWS_AND_ORDER(CProxyNode, c_aRows, c_anPropertyOrder, "ProxyNode")

void CProxyNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {"Random Seeds:Skin"}, c_aRows);
    // Runs after FillTables because it takes the record count from the tables.
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}

CProxyNode::CProxyNode() = default;

CProxyNode::~CProxyNode() = default;

// --- Simple answers ------------------------------------------------------------------------------------

bool CProxyNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                    OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                    OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                    float& /*fRadiusLimit*/, CNode::SWeldHints* /*pHints*/,
                                    unsigned int /*uiSeedId*/, CGenerator* /*pChildGenerator*/,
                                    bool /*bFlag*/)
{
    // Returns without writing the output references, so a caller has to look at the result before
    // using them.
    return false;
}

void CProxyNode::Cull(bool bCull)
{
    // The flag is overwritten, not combined: with the switch off, even Cull(true) stores false and
    // so lifts an earlier cull.
    m_bCulled.store(bCull && RecordBool(REC_COLLISION_ALLOW));
}

bool CProxyNode::IsValid(bool bCheckAncestors)
{
    // The generator is tested before its host is asked, so a node without a generator is judged by
    // its own state alone.
    if (!m_bValidPosition.load() || m_bPruned.load() || m_bDeleted.load() || m_bCulled.load() || IsHidden() ||
        (m_pGenerator != nullptr && GetHost()->IsHidden()))
    {
        return false;
    }
    if (!bCheckAncestors)
    {
        return true;
    }
    // One failing ancestor at any height makes the node invalid. The walk ends at the root, whose
    // parent is null.
    for (const CNode* pAncestor = GetNodeParent(); pAncestor != nullptr;
         pAncestor = pAncestor->GetNodeParent())
    {
        if (!pAncestor->IsValidAncestor())
        {
            return false;
        }
    }
    return true;
}

int CProxyNode::MeshId() const
{
    return COffsetProperty::GetAsMesh(AltGeneratorVariant(0), AltOffsetVariant(0));
}

int CProxyNode::MaterialId() const
{
    return m_acOffsetProperties[REC_MESH].GetAsMaterial(m_vEdits);
}

// --- Skin ----------------------------------------------------------------------------------------------

void CProxyNode::ComputeSkin()
{
    // Both flags drop before anything is rebuilt. m_bHasSkin comes back only at the end of
    // ComputeGeometry, and a cleared m_bBuffersFilled makes the next FillTreeBuffers go past its
    // early return without bForce.
    m_bHasSkin.store(false);
    m_bBuffersFilled = false;
    if (m_bValidPosition.load())
    {
        ComputeGeometry();
    }
    else
    {
        // Without a position no geometry is built. ComputeFrame has already cleared the skin when
        // placing failed, and the zero here replaces the radius of an earlier skin.
        m_fBroadCullRadius = 0.0f;
    }
    SetActualExtents();
}

// The frame pass calls this too, at its end, and there it measures the skin as it stands, before
// ComputeSkin rebuilds it.
void CProxyNode::SetActualExtents()
{
    OrlBox3 cBox;
    m_cSkin.AddExtents(cBox);
    SetExtents(cBox);
}

void CProxyNode::ComputeGeometry()
{
    // The size scalar applies to both spike measures: a height of 20 and a radius of 1 with a
    // scalar of 0.5 give 10 and 0.5. ComputeSpike reads the two members, so they are set before it
    // runs.
    const float fScalar = GetEffectiveSizeScalar();
    m_fSize = RecordFloat(REC_SPIKE_HEIGHT) * fScalar;
    m_fSpikeRadius = RecordFloat(REC_SPIKE_RADIUS) * fScalar;
    const int nMesh = MeshId();
    if (nMesh != 0)
    {
        ComputeMesh();
    }
    else
    {
        ComputeSpike();
    }
    OrlBox3 cBox;
    m_cSkin.AddExtents(cBox);
    // An empty box is shrunk to the start position, so the corner distances below come out as 0
    // instead of being measured from extreme coordinates.
    if (BoxIsEmpty(cBox))
    {
        cBox.m_vecMin = m_vecStartPosition;
        cBox.m_vecMax = m_vecStartPosition;
    }
    m_fGlobalCollisionScale = RecordFloat(REC_COLLISION_GLOBAL_SCALE);
    if (nMesh != 0)
    {
        // The radius reaches from the start position to the farthest corner of the box, so it
        // covers a mesh whose origin is not at its centre. If the mesh could not be copied, the
        // box is that of the substitute spike.
        float fFarthest = 0.0f;
        for (int c = 0; c < 8; ++c)
        {
            // The three low bits of c pick minimum or maximum for x, y and z. For example, c = 5
            // has bits 1 and 4 set and gives maximum x, minimum y, maximum z.
            const OrlVec3 vecCorner((c & 1) != 0 ? cBox.m_vecMax.x : cBox.m_vecMin.x,
                                    (c & 2) != 0 ? cBox.m_vecMax.y : cBox.m_vecMin.y,
                                    (c & 4) != 0 ? cBox.m_vecMax.z : cBox.m_vecMin.z);
            fFarthest = std::max(fFarthest, (vecCorner - m_vecStartPosition).Length());
        }
        m_fBroadCullRadius = fFarthest * m_fGlobalCollisionScale;
    }
    else
    {
        m_fBroadCullRadius = m_fSpikeRadius;
    }
    m_fCollisionWeight = RecordFloat(REC_COLLISION_WEIGHT_SCALE);
    // Set last, once the skin, the radius and the weight are all in place.
    m_bHasSkin.store(true);
}

void CProxyNode::ComputeSpike()
{
    m_cSkin.SetNumVertices(4);
    m_cSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 0.0f), false);
    const OrlMatrix3& M = m_matStartOrientation;
    const OrlVec3 X = M * OrlVec3(1.0f, 0.0f, 0.0f);
    const OrlVec3 Y = M * OrlVec3(0.0f, 1.0f, 0.0f);
    const OrlVec3 Z = M * OrlVec3(0.0f, 0.0f, 1.0f);
    // The arrays are fetched after SetNumVertices has sized the skin. The loop then resets each
    // vertex, so nothing from an earlier mesh or spike remains in fields that are not written
    // below.
    CSkinVertex* pVertices = m_cSkin.GetVertices();
    CSkinVertexExtra* pExtras = m_cSkin.GetExtras();
    for (int i = 0; i < 4; ++i)
    {
        pVertices[i] = CSkinVertex();
        pExtras[i] = CSkinVertexExtra();
    }
    for (int i = 0; i < 3; ++i)
    {
        // The base corners lie at 0, -120 and -240 degrees around the node's up axis. With a
        // radius of 1 they are (1, 0), (-0.5, -0.866) and (-0.5, 0.866) along X and Y.
        const float a = -120.0f * static_cast<float>(i) * c_fPi / 180.0f;
        const OrlVec3 vecOut = X * std::cos(a) + Y * std::sin(a);
        pVertices[i].m_vecPosition = m_vecStartPosition + vecOut * m_fSpikeRadius;
        pVertices[i].m_vecNormal = vecOut;
        pVertices[i].m_fU = std::cos(a);
        pVertices[i].m_fV = std::sin(a);
    }
    pVertices[3].m_vecPosition = m_vecStartPosition + Z * m_fSize;
    pVertices[3].m_vecNormal = Z;
    pVertices[3].m_fU = 0.5f;
    pVertices[3].m_fV = 0.5f;
    // Three sides share the tip, vertex 3, and there is no base triangle. Since the corners run by
    // falling angle, the order corner, tip, next corner turns counter-clockwise seen from outside;
    // changing one without the other turns the faces inward.
    m_cSkin.CopyIndices(std::vector<unsigned int>{0, 3, 1, 1, 3, 2, 2, 3, 0});
    m_cSkin.SetNumQuadIndices(0);
}

void CProxyNode::ComputeMesh()
{
    CNodeModelHost* pModel = GetModelHost();
    const CAssets* pAssets = pModel != nullptr ? pModel->GetAssets() : nullptr;
    const SMeshInfo* pMesh =
        pAssets != nullptr ? pAssets->GetMesh(static_cast<unsigned int>(MeshId())) : nullptr;
    // A missing mesh or an empty first level falls back to the spike, so the node still has
    // something to show.
    if (pMesh == nullptr || pMesh->m_vLods.empty() || pMesh->m_vLods.front().m_vTriangles.empty())
    {
        ComputeSpike();
        return;
    }
    const SMeshInfo::SLod& sLevel = pMesh->m_vLods.front();
    // Only whole triangles whose corners the level has are copied: a damaged asset draws what is sound.
    const std::size_t uiVertices = sLevel.m_vVertices.size();
    std::vector<unsigned int> vIndices;
    vIndices.reserve(sLevel.m_vTriangles.size());
    // The condition t + 2 < size drops an incomplete last triangle: with 7 indices the loop takes
    // t = 0 and t = 3, and the seventh index is left out.
    for (std::size_t t = 0; t + 2 < sLevel.m_vTriangles.size(); t += 3)
    {
        const int* pCorners = &sLevel.m_vTriangles[t];
        if (pCorners[0] < 0 || pCorners[1] < 0 || pCorners[2] < 0 ||
            static_cast<std::size_t>(pCorners[0]) >= uiVertices ||
            static_cast<std::size_t>(pCorners[1]) >= uiVertices ||
            static_cast<std::size_t>(pCorners[2]) >= uiVertices)
        {
            continue;
        }
        vIndices.insert(vIndices.end(),
                        {static_cast<unsigned int>(pCorners[0]), static_cast<unsigned int>(pCorners[1]),
                         static_cast<unsigned int>(pCorners[2])});
    }
    if (vIndices.empty())
    {
        ComputeSpike();
        return;
    }
    // ComputeMesh applies the size scalar itself, since m_fSize and m_fSpikeRadius describe the
    // spike only.
    const float fScale = sLevel.m_fOrigScale * GetEffectiveSizeScalar();
    // The level's vertices are all copied, even those that no kept triangle uses, so the asset's
    // indices stay right without renumbering.
    m_cSkin.SetNumVertices(static_cast<unsigned int>(uiVertices));
    m_cSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 0.0f), false);
    m_cSkin.CopyIndices(vIndices);
    m_cSkin.SetNumQuadIndices(0);
    const OrlMatrix3& M = m_matStartOrientation;
    CSkinVertex* pVertices = m_cSkin.GetVertices();
    CSkinVertexExtra* pExtras = m_cSkin.GetExtras();
    for (std::size_t i = 0; i < uiVertices; ++i)
    {
        const SMeshAssetVertex& sSource = sLevel.m_vVertices[i];
        CSkinVertex& cVertex = pVertices[i];
        cVertex = CSkinVertex();
        pExtras[i] = CSkinVertexExtra();
        // Scale comes first, then the turn, then the move to the start position. The normal,
        // binormal and tangent below are only turned, because they are directions.
        cVertex.m_vecPosition = m_vecStartPosition + M * (sSource.m_vecPosition * fScale);
        cVertex.m_vecNormal = M * sSource.m_vecNormal;
        cVertex.m_vecBinormal = M * sSource.m_vecBinormal;
        cVertex.m_vecTangent = M * sSource.m_vecTangent;
        cVertex.m_fU = sSource.m_vecTexCoords.x;
        cVertex.m_fV = sSource.m_vecTexCoords.y;
        cVertex.m_fWindExtraX = 0.0f;
        cVertex.m_sWindData = SBranchWindData();
        pExtras[i].m_vecAmbientOcclusion = OrlVec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

// --- Drawing -------------------------------------------------------------------------------------------

void CProxyNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce)
{
    // Once to a fill: not again while the generator still holds the skin, again after it emptied its buffers.
    unsigned int uiFirst = 0;
    unsigned int uiEnd = 0;
    if (m_bBuffersFilled && !bForce && m_pGenerator != nullptr &&
        GetHost()->FindSkinBuffer(&m_cSkin, nLod, uiFirst, uiEnd) != nullptr)
    {
        return;
    }
    if (m_bCulled.load() || !ContributesToBuffers(nSlot, nSlotCount))
    {
        return;
    }
    // Uses the extents that ComputeSkin stored, so the skin pass has to be done before the buffers
    // are filled.
    m_cSkin.SetProcessingValues(GetExtents());
    GetHost()->ContributeSkinToBuffer(c_nStageProxy, nBuffer, c_nCoreProxy, nLod, nSlot,
                                      static_cast<unsigned int>(std::max(MaterialId(), 0)), &m_cSkin, 1, 0,
                                      0);
    // Set only after the skin was really contributed; the early return for a culled node leaves
    // the flag as it was.
    m_bBuffersFilled = true;
}

void CProxyNode::GetRenderedSkins(int /*nLod*/, std::vector<CSkin*>& vSkins, bool bForce)
{
    // These states hold even with bForce, which overrides hiding only.
    if (m_bCulled.load() || m_bPruned.load() || m_bDeleted.load())
    {
        return;
    }
    if ((IsHidden() || (m_pGenerator != nullptr && GetHost()->IsHidden())) && !bForce)
    {
        return;
    }
    // The list receives a pointer to the node's own member: the node keeps ownership, and the
    // pointer is good only while the node lives.
    vSkins.push_back(&m_cSkin);
}
