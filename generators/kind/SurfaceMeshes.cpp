/*
 * Carries a surface mesh from the choice of its level to a finished skin, and then serves the
 * children, drawing and export from that skin. A level number is chosen from the resolution and
 * looked up with SurfaceMesh and SurfaceMeshLevel, either of which can answer null.
 * LayOutMeshLevel copies wind and colour out of the SSurfaceLayout into each vertex, so
 * ParentSurfaceValues has to fill them in beforehand, while ApplySurfaceVertexEdits works on the
 * vertices already laid. AnchorFrame reads triangle corners from the skin and weights from the
 * mesh level, so both must belong to the same level. The ray casts run against a caster stored in
 * the surface's node, not in the node being placed.
 */
#include "generators/kind/SurfaceMeshes.h"
#include "generators/kind/KindVectors.h"

#include "generators/kind/MeshAnchors.h"
#include "generators/kind/MeshLevels.h"

#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"
#include "model/node/SLocation.h"

#include "assets/CAssets.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/CVertexEditor.h"
#include "scene/CRayCast.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <memory>

#include <xmmintrin.h>

namespace dvkind
{
namespace
{
// Reported by AnchorFrame both for an index outside the level's list and for an anchor whose
// triangle yields no corners in the skin.
constexpr EMessage c_eAnchorOutOfBounds = static_cast<EMessage>(62);
constexpr EMessage c_eVertexEditsLost = static_cast<EMessage>(103);

// A vector in the first three of four lanes (the fourth 0), and back.
__m128 Lanes(const OrlVec3& vec)
{
    return _mm_setr_ps(vec.x, vec.y, vec.z, 0.0f);
}
OrlVec3 Vector(__m128 vecLanes)
{
    // _mm_store_ps needs an address aligned to 16 bytes, which a plain float array does not
    // promise.
    alignas(16) float afLanes[4];
    _mm_store_ps(afLanes, vecLanes);
    return OrlVec3(afLanes[0], afLanes[1], afLanes[2]);
}

// A frame's columns in lanes: its product with a vector takes, lane by lane, the very sums the frame's own
// product does (column 0 × x + column 1 × y, then + column 2 × z), three lanes at once.
struct SFrameLanes
{
    explicit SFrameLanes(const OrlMatrix3& mat)
    {
        // The nine floats lie column after column, so m[3] to m[5] are column 1 and not the second
        // row.
        const float* m = mat.m_afData;
        m_avecColumns[0] = _mm_setr_ps(m[0], m[1], m[2], 0.0f);
        m_avecColumns[1] = _mm_setr_ps(m[3], m[4], m[5], 0.0f);
        m_avecColumns[2] = _mm_setr_ps(m[6], m[7], m[8], 0.0f);
    }
    __m128 Times(__m128 vec) const
    {
        const __m128 x = _mm_shuffle_ps(vec, vec, _MM_SHUFFLE(0, 0, 0, 0));
        const __m128 y = _mm_shuffle_ps(vec, vec, _MM_SHUFFLE(1, 1, 1, 1));
        const __m128 z = _mm_shuffle_ps(vec, vec, _MM_SHUFFLE(2, 2, 2, 2));
        // Keep the grouping of the additions: float sums depend on their order, and another
        // grouping could differ in the last bits from the frame's own product.
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m_avecColumns[0], x), _mm_mul_ps(m_avecColumns[1], y)),
                          _mm_mul_ps(m_avecColumns[2], z));
    }
    __m128 m_avecColumns[3];
};

} // namespace

// Answers the level to build, with 0 the finest, or -2 for no level at all. Meshes of exactly
// three levels, and missing meshes, follow a fixed rule; other counts spread the resolution evenly
// over the levels they have.
int ChooseSurfaceMeshLevel(const SMeshInfo* pMesh, bool bTopologicalLeaf, float fResolution, int nOffset,
                           float fX)
{
    // A mesh without levels counts as missing from here on, which also keeps nLast below from
    // becoming -1.
    if (pMesh != nullptr && pMesh->m_vLods.empty())
    {
        pMesh = nullptr;
    }
    if (pMesh == nullptr || pMesh->m_vLods.size() == 3)
    {
        // With no offset, a product fResolution * fX of 1 gives 0.75 and so level 0, 0.5 gives
        // 1.75 and level 1, and 0 gives 2.75 and level 2. An offset can push the number past 2,
        // hence the cap below.
        const int nLevel = nOffset + static_cast<int>(2.75f - 2.0f * fResolution * fX);
        if (nLevel <= 0)
        {
            return 0;
        }
        return ThreeLevelsDown(pMesh, nLevel >= 2 ? 2 : 1);
    }
    // Only meshes with another number of levels than three come this far, so a leaf at resolution
    // 0 still gets a level from a three-level mesh.
    if (fResolution <= 0.0f && bTopologicalLeaf)
    {
        return -2;
    }
    const int nLast = static_cast<int>(pMesh->m_vLods.size()) - 1;
    const float f = static_cast<float>(nLast);
    // Runs from the last level at product 0 to level 0 at product 1, rounded to the nearest. With
    // five levels f is 4: a product of 0.5 gives -2 + 4 + 0.5 = 2.5, so level 2, and a product of
    // 0 gives 4.5, so level 4. A positive offset can exceed the last level, which the min below
    // catches.
    int nLevel = nOffset + static_cast<int>(fResolution * fX * (0.0f - f) + f + 0.5f);
    return DownToVertices(*pMesh, std::min(nLevel, nLast));
}

// Reads the resolution off the record's profile curve at the model's resolution, or at 1 without a
// model. fDefault answers when there is no generator, the record is not a spline property, or its
// profile has not been allocated yet.
float SurfaceMeshResolution(const CNode& cNode, int nRecord, float fDefault)
{
    const CGenerator* pGenerator = cNode.m_pGenerator;
    auto* pCurve =
        pGenerator != nullptr
            ? dynamic_cast<CSplineProperty*>(
                  CNode::HostOf(pGenerator)->GetDerivedProperty(static_cast<unsigned int>(nRecord)))
            : nullptr;
    OrlBezierSpline* pProfile = pCurve != nullptr ? pCurve->GetProfileSpline() : nullptr;
    if (pProfile == nullptr)
    {
        return fDefault;
    }
    const CNodeModelHost* pModel = cNode.GetModelHost();
    return pProfile->Evaluate(pModel != nullptr ? pModel->GetResolution() : 1.0f, nullptr);
}

// Allocates the profile that SurfaceMeshResolution looks for. A profile already present is kept,
// so calling this again does not lose an edited curve.
void MakeResolutionCurve(const CGenerator* pGenerator, int nRecord)
{
    if (pGenerator == nullptr)
    {
        return;
    }
    auto* pCurve = dynamic_cast<CSplineProperty*>(
        CNode::HostOf(pGenerator)->GetDerivedProperty(static_cast<unsigned int>(nRecord)));
    if (pCurve != nullptr && pCurve->GetProfileSpline() == nullptr)
    {
        pCurve->AllocateProfileSpline();
    }
}

// Ids of 0 and below never reach the assets. A mesh that is returned has at least one level.
const SMeshInfo* SurfaceMesh(const CNode& cNode, int nMeshId)
{
    CNodeModelHost* pModel = cNode.GetModelHost();
    if (pModel == nullptr || nMeshId <= 0)
    {
        return nullptr;
    }
    const SMeshInfo* pMesh = pModel->GetAssets()->GetMesh(static_cast<unsigned int>(nMeshId));
    return pMesh != nullptr && !pMesh->m_vLods.empty() ? pMesh : nullptr;
}

// Negative levels, such as the -2 of ChooseSurfaceMeshLevel, give null; they are tested before the
// cast, which would turn them into huge indices. The result points into the mesh's own list and is
// good only while that list stays unchanged.
const SMeshInfo::SLod* SurfaceMeshLevel(const SMeshInfo* pMesh, int nLevel)
{
    if (pMesh == nullptr || nLevel < 0 || static_cast<std::size_t>(nLevel) >= pMesh->m_vLods.size())
    {
        return nullptr;
    }
    return &pMesh->m_vLods[static_cast<std::size_t>(nLevel)];
}

// The surface is the weld parent of the node's parent, taken as its edit skin 0 at level 0. Fewer
// than three indices make no triangle, so there is nothing to cast against.
const CRayCast* SurfaceCaster(CNode& cNode)
{
    CNode* pParent = cNode.GetNodeParent();
    CNode* pSurface = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    CSkin* pSkin = pSurface != nullptr ? pSurface->GetEditSkin(0, 0) : nullptr;
    if (pSkin == nullptr || pSkin->GetNumIndices() < 3)
    {
        return nullptr;
    }
    // The caster is a member of the surface node: the pointer returned is not the caller's to
    // delete and ends with that node.
    pSurface->m_cRayCast.Start(pSkin);
    return &pSurface->m_cRayCast;
}

bool CastHitOnSurface(const CRayCast* pCaster, const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
                      CRayCast::SHit& sHit)
{
    // The squared length weeds out zero directions and components that are infinite or not a
    // number. It also refuses extreme lengths: 1e-30 squares to 0 and 1e20 to infinity in a float,
    // so directions are best passed near unit length.
    const float fLength = vecDirection.LengthSquared();
    return pCaster != nullptr && fLength > 0.0f && std::isfinite(fLength) &&
           pCaster->Cast(vecOrigin, vecDirection, FLT_MAX, sHit);
}

void CastManyOnSurface(const CRayCast* pCaster, const std::vector<OrlVec3>& vOrigins,
                       const std::vector<OrlVec3>& vDirections, SSurfaceHits& sHits)
{
    // Origins and directions are taken in pairs, and the surplus of the longer list is ignored.
    const std::size_t uiCount = std::min(vOrigins.size(), vDirections.size());
    // Both buffers grow and never shrink, so one SSurfaceHits can serve many calls without
    // allocating again. Entries from uiCount on are left over from earlier calls and must not be
    // read as results of this one.
    if (sHits.m_vHits.size() < uiCount)
    {
        sHits.m_vHits.resize(uiCount);
    }
    if (sHits.m_uiCapacity < uiCount)
    {
        sHits.m_abHit.reset(new bool[uiCount]);
        sHits.m_uiCapacity = uiCount;
    }
    if (pCaster == nullptr)
    {
        // Without a caster only the flags are written; the hit records keep their old contents, so
        // the flag has to be read first.
        std::fill(sHits.m_abHit.get(), sHits.m_abHit.get() + uiCount, false);
        return;
    }
    pCaster->CastPacket(static_cast<int>(uiCount), vOrigins.data(), vDirections.data(), FLT_MAX,
                        sHits.m_vHits.data(), sHits.m_abHit.get());
}

// On a miss vecPoint and vecNormal keep what the caller had in them.
bool CastOnSurface(const CRayCast* pCaster, const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
                   OrlVec3& vecPoint, OrlVec3& vecNormal)
{
    CRayCast::SHit sHit;
    if (!CastHitOnSurface(pCaster, vecOrigin, vecDirection, sHit))
    {
        return false;
    }
    vecPoint = sHit.m_vecPoint;
    vecNormal = sHit.m_vecNormal;
    return true;
}

// Gives the length that a node's relative scale multiplies. On a branch, or on a parent whose ray
// parent is a branch, that is the node's own m_fRadiusLimit, which therefore has to be set before
// this is called; elsewhere it is the parent's size. Without a parent the 0 leaves
// ComputeSurfaceSkin with the absolute share alone.
float SurfaceSizeBase(CNode& cNode)
{
    CNode* pParent = cNode.GetNodeParent();
    if (pParent == nullptr)
    {
        return 0.0f;
    }
    CNode* pRayParent = pParent->GetRayParent();
    if (pParent->IsBranchNode() || (pRayParent != nullptr && pRayParent->IsBranchNode()))
    {
        return cNode.m_fRadiusLimit;
    }
    return pParent->GetSize();
}

void PackSurfaceColour(const OrlVec3& vecColour, std::uint8_t aucColour[4])
{
    for (int c = 0; c < 3; ++c)
    {
        const float f = vecColour[c];
        // The comparisons come before the conversion so that only values between 0 and 1 are cast;
        // one that is not a number fails both and becomes 0. A channel of 0.5 gives 127.5 + 0.5 =
        // 128.
        aucColour[c] = f >= 1.0f  ? 255
                       : f > 0.0f ? static_cast<std::uint8_t>(static_cast<int>(f * 255.0f + 0.5f))
                                  : 0;
    }
    aucColour[3] = 255;
}

// Rewrites the skin's triangles, quads, vertices and extras from the mesh level. Vertices keep
// their order and number even when triangles are dropped, so vertex i of the skin is vertex i of
// the level. cExtents is only expanded, never reset, so the caller decides whether it starts
// empty.
void LayOutMeshLevel(CSkin& cSkin, const SMeshInfo::SLod& sLevel, const SSurfaceLayout& sLayout,
                     OrlBox3& cExtents)
{
    const unsigned int uiVertices = static_cast<unsigned int>(sLevel.m_vVertices.size());
    const auto Names = [uiVertices](int n) { return n >= 0 && static_cast<unsigned int>(n) < uiVertices; };
    const auto InRange = [&Names](const int* pFirst, int nCount)
    {
        // Triangles (three corners) are by far the most asked for.
        return nCount == 3 ? Names(pFirst[0]) && Names(pFirst[1]) && Names(pFirst[2])
                           : std::all_of(pFirst, pFirst + nCount, Names);
    };
    // Triangles that name a vertex the level lacks (a damaged asset) are dropped whole.
    const std::size_t uiTriangles = sLevel.m_vTriangles.size() / 3;
    // Counting first lets the index array be sized exactly before it is filled.
    std::size_t uiKept = 0;
    for (std::size_t t = 0; t < uiTriangles; ++t)
    {
        uiKept += InRange(&sLevel.m_vTriangles[3 * t], 3) ? 1 : 0;
    }
    cSkin.SetNumVertices(uiVertices);
    cSkin.SetNumIndices(static_cast<unsigned int>(3 * uiKept));
    unsigned int* pIndices = cSkin.GetIndices();
    for (std::size_t t = 0, k = 0; t < uiTriangles; ++t)
    {
        const int* c = &sLevel.m_vTriangles[3 * t];
        // When the count found nothing to drop, every triangle has already passed and the second
        // test is skipped.
        if (uiKept == uiTriangles || InRange(c, 3))
        {
            pIndices[k++] = static_cast<unsigned int>(c[0]);
            pIndices[k++] = static_cast<unsigned int>(c[1]);
            pIndices[k++] = static_cast<unsigned int>(c[2]);
        }
    }
    std::vector<unsigned int> vQuads;
    if (sLayout.m_bQuads)
    {
        // The bound leaves out an incomplete last quad: of ten entries, those at 0 and 4 start
        // quads and the last two are ignored.
        for (std::size_t i = 0; i + 3 < sLevel.m_vQuads.size(); i += 4)
        {
            if (InRange(&sLevel.m_vQuads[i], 4))
            {
                for (int k = 0; k < 4; ++k)
                {
                    vQuads.push_back(
                        static_cast<unsigned int>(sLevel.m_vQuads[i + static_cast<std::size_t>(k)]));
                }
            }
        }
    }
    // Covers quads that were not asked for as well as a level whose quads were all dropped or
    // absent.
    if (vQuads.empty())
    {
        cSkin.ClearQuadIndices(true);
    }
    else
    {
        cSkin.SetNumQuadIndices(static_cast<unsigned int>(vQuads.size()));
        std::copy(vQuads.begin(), vQuads.end(), cSkin.GetQuadIndices());
    }
    // Taken only after SetNumVertices, since the loop writes uiVertices entries through each
    // pointer.
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pExtras = cSkin.GetExtras();
    const SFrameLanes sFrame(sLayout.m_matFrame);
    const __m128 vecSize = _mm_set1_ps(sLayout.m_fSize);
    const __m128 vecPosition = Lanes(sLayout.m_vecPosition);
    const __m128 vecOffset = Lanes(sLayout.m_vecOffset);
    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        const SMeshAssetVertex& sSource = sLevel.m_vVertices[i];
        CSkinVertex& v = pVertices[i];
        // Size first, then the frame, then the two shifts, so the offset is neither scaled nor
        // turned. With size 2, an unturned frame, position (10, 0, 0) and offset (0, 0, -1), a
        // source vertex at (1, 0, 0) lands on (12, 0, -1).
        const OrlVec3 p = Vector(_mm_add_ps(
            _mm_add_ps(sFrame.Times(_mm_mul_ps(Lanes(sSource.m_vecPosition), vecSize)), vecPosition),
            vecOffset));
        v.m_vecPosition = p;
        v.m_fPositionW = 1.0f;
        // Directions take the frame alone, without size or shift, and are not normalized
        // afterwards: they keep their length only as long as the frame is a pure rotation.
        v.m_vecNormal = Vector(sFrame.Times(Lanes(sSource.m_vecNormal)));
        v.m_vecBinormal = Vector(sFrame.Times(Lanes(sSource.m_vecBinormal)));
        v.m_fBinormalW = 0.0f;
        v.m_vecTangent = Vector(sFrame.Times(Lanes(sSource.m_vecTangent)));
        v.m_fU = sSource.m_vecTexCoords.x;
        v.m_fV = sSource.m_vecTexCoords.y;
        v.m_fWindExtraX = 0.0f;
        v.m_fWindExtraY = 0.0f;
        v.m_fWindExtraZ = 0.0f;
        // The level-of-detail position starts on the vertex itself, so the vertex has nowhere to
        // shrink to until ComputeSurfaceLevel gives level 0 another point.
        v.m_vecLodPosition = p;
        v.m_fLodValue = 1.0f;
        v.m_sWindData = sLayout.m_sWind;
        // The anchor is the layout's position without the offset, the same for the whole mesh.
        v.m_vecAnchor = sLayout.m_vecPosition;
        std::copy(sLayout.m_aucColour, sLayout.m_aucColour + 4, v.m_aucColor);
        CSkinVertexExtra& e = pExtras[i];
        e.m_afSurfaceValues[0] = sSource.m_vecTexCoords.x;
        e.m_afSurfaceValues[1] = sSource.m_vecTexCoords.y;
        e.m_vecAmbientOcclusion = OrlVec4(0.0f, 0.0f, 0.0f, 1.0f);
        e.m_afInterpolatedValues[0] = 0.0f;
        e.m_afInterpolatedValues[1] = 0.0f;
        e.m_vecVelocity = OrlVec3(0.0f, 0.0f, 0.0f);
        e.m_afExtraTexCoords[0] = sSource.m_vecUnwrappedTexCoords.x;
        e.m_afExtraTexCoords[1] = sSource.m_vecUnwrappedTexCoords.y;
        e.m_afMoreGeneratorValues[0] = 1.0f;
        e.m_vecKeptPosition = p;
        e.m_vecSpinePosition = sLayout.m_vecPosition;
        cExtents.ExpandAround(p);
    }
}

// Takes over wind, and colour when asked for, from the parent at the node's place on it. Without a
// parent the layout keeps the values the caller gave it; without bVertexColours the same holds for
// the colour.
void ParentSurfaceValues(CNode& cNode, bool bVertexColours, SSurfaceLayout& sLayout)
{
    CNode* pParent = cNode.GetNodeParent();
    if (pParent == nullptr)
    {
        return;
    }
    const float fPercent = cNode.GetAdjustedPosition();
    const bool bExtension = cNode.m_bExtension.load();
    if (bVertexColours)
    {
        PackSurfaceColour(pParent->GetVertexColorFromPosition(fPercent, cNode.m_nAnchorIndex, bExtension,
                                                              cNode.m_vecStartPosition),
                          sLayout.m_aucColour);
    }
    int nCount = 0;
    sLayout.m_sWind =
        pParent->GetBranchWindData(fPercent, cNode.m_nAnchorIndex, cNode.m_uiSeedId, nCount, bExtension);
}

// Replays the user's edits on the skin just laid. It must follow each LayOutMeshLevel, which
// writes every vertex anew and so wipes out earlier edits.
void ApplySurfaceVertexEdits(CNode& cNode, CSkin& cSkin, int nLod)
{
    CVertexEditor* pEditor = cNode.GetVertexEditor(0, nLod, true);
    if (pEditor == nullptr)
    {
        return;
    }
    // A true answer is only reported: whatever the editor still holds is applied below, moves
    // before rotations.
    if (pEditor->InitFromSkin(&cNode, &cSkin, 0, nLod))
    {
        cNode.ReportNewMessage(c_eVertexEditsLost);
    }
    pEditor->ApplyEditsToSkin();
    pEditor->ApplyRotateEditsToSkin();
}

void FillAnchorLocations(CNode& cNode, const SMeshInfo::SLod& sLevel, std::vector<SLocation>& vLocations,
                         CGenerator* pChild, unsigned int uiSeed, float fFirst, float fLast, int nGroup)
{
    AppendLevelAnchorLocations(vLocations, sLevel, &cNode, pChild, uiSeed, fFirst, fLast, nGroup);
}

// Places a child on one anchor of the mesh. A level with any oriented anchors uses that list
// alone, and nAnchor then counts in it, not in the plain list. The corners come from the skin, so
// the child follows the mesh as laid and edited. On failure the outputs are untouched; for an
// oriented anchor fStartDistance and fRadiusLimit also stay as the caller set them.
bool AnchorFrame(CNode& cNode, const CSkin& cSkin, const SMeshInfo::SLod& sLevel, int nAnchor,
                 float fAnglePercent, const OrlMatrix3& matFrame, CGenerator* pChild, OrlVec3& vecPosition,
                 OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                 float& fRadiusLimit)
{
    const bool bOriented = !sLevel.m_vOrientedAnchors.empty();
    const std::size_t uiCount = bOriented ? sLevel.m_vOrientedAnchors.size() : sLevel.m_vAnchors.size();
    unsigned int c[3] = {0, 0, 0};
    // The index is checked before either list is read, and TriangleCorners fills c only as the
    // last condition, so c is used below only after it has succeeded.
    if (nAnchor < 0 || static_cast<std::size_t>(nAnchor) >= uiCount ||
        !TriangleCorners(cSkin,
                         bOriented ? sLevel.m_vOrientedAnchors[static_cast<std::size_t>(nAnchor)].m_nTriangle
                                   : sLevel.m_vAnchors[static_cast<std::size_t>(nAnchor)].m_nTriangle,
                         false, c))
    {
        cNode.ReportNewMessage(c_eAnchorOutOfBounds);
        return false;
    }
    const CSkinVertex* pVertices = cSkin.GetVertices();
    const CSkinVertex& V0 = pVertices[c[0]];
    const CSkinVertex& V1 = pVertices[c[1]];
    const CSkinVertex& V2 = pVertices[c[2]];
    if (!bOriented)
    {
        const SMeshInfo::SAnchor& sAnchor = sLevel.m_vAnchors[static_cast<std::size_t>(nAnchor)];
        OrlVec3 P;
        // This is the overload that works from three corner positions, not a call back into this
        // function; it also sets P.
        OrlMatrix3 matAnchor = dvkind::AnchorFrame(V0.m_vecPosition, V1.m_vecPosition, V2.m_vecPosition,
                                                   sAnchor, fAnglePercent, P);
        vecPosition = P;
        // Copied before the alignment below, so the attachment frame stays as the anchor gave it
        // while matOrientation receives the turned one.
        matAttachmentFrame = matAnchor;
        // Adds the straight line from the node's start to the anchor: a node at distance 5 with
        // the anchor 3 away gives 8.
        fStartDistance = cNode.m_fStartDistance + (P - cNode.m_vecStartPosition).Length();
        fRadiusLimit = 1.0f;
        if (pChild != nullptr && CNode::HostOf(pChild)->UsesMeshAlignment())
        {
            const OrlVec3& w = sAnchor.m_vecWeights2;
            OrlVec3 vecAxis(0.0f, 0.0f, 0.0f);
            // When no axis is found the anchor's own orientation stands.
            if (CNode::HostOf(pChild)->ComputeMeshAlignAxis(
                    vecAxis, Blend(V0.m_vecNormal, V1.m_vecNormal, V2.m_vecNormal, w),
                    Blend(V0.m_vecBinormal, V1.m_vecBinormal, V2.m_vecBinormal, w),
                    Blend(V0.m_vecTangent, V1.m_vecTangent, V2.m_vecTangent, w), matFrame))
            {
                OrientMatrixToVectorAroundAxis(vecAxis, matAnchor * OrlVec3::kUnitZ,
                                               matAnchor * OrlVec3::kUnitY, matAnchor);
            }
        }
        matOrientation = matAnchor;
        return true;
    }
    const SMeshInfo::SOrientedAnchor& sAnchor = sLevel.m_vOrientedAnchors[static_cast<std::size_t>(nAnchor)];
    vecPosition = Blend(V0.m_vecPosition, V1.m_vecPosition, V2.m_vecPosition, sAnchor.m_vecWeights);
    // Builds the triangle's own axes: e1 along the first edge, N its normal, and T in its plane at
    // right angles to e1. Corners (0, 0, 0), (1, 0, 0) and (0, 1, 0) give e1 = X, N = Z and T = Y.
    const OrlVec3 e1 = NormalizedCopy(V1.m_vecPosition - V0.m_vecPosition);
    const OrlVec3 N = NormalizedCopy(e1.Cross(NormalizedCopy(V2.m_vecPosition - V0.m_vecPosition)));
    const OrlVec3 T = NormalizedCopy(N.Cross(e1));
    // The anchor's normal is reversed and brought into the node's frame; R then turns it onto the
    // triangle's normal as it lies in the skin, which edits may have tilted.
    const OrlVec3 u = matFrame * (-sAnchor.m_vecNormal);
    OrlMatrix3 R(true);
    const float fAngle = u.AngleTo(N);
    // Vectors this close have a cross product near zero, which gives no dependable axis, so R is
    // left unturned.
    if (fAngle > 0.001f)
    {
        R = OrlMatrix3::Rotation(NormalizedCopy(u.Cross(N)), fAngle) * R;
    }
    // The side direction is taken after the first turn, because the second one, about N, starts
    // from there. Turning about N lines the side up with T without disturbing the normal just
    // matched.
    const OrlVec3 w = -((R * matFrame) * sAnchor.m_vecSide);
    OrientMatrixToVectorAroundAxis(T, w, N, R);
    OrlMatrix3 matAnchor = (R * matFrame) * sAnchor.m_matOrientation;
    matAnchor.RotateY(-90.0f);
    // Removes the rounding that the chain of products has gathered, so the child gets
    // perpendicular unit axes.
    matAnchor.OrthoNormalize();
    matOrientation = matAnchor;
    matAttachmentFrame = matAnchor;
    return true;
}

void DrawSurfaceExtras(CNode& cNode, CSkin* pSkin, bool bChildren, int nLod, EHintFlags eHints,
                       const OrlCameraDescription* pCamera)
{
    // A culled, pruned or deleted node returns before the children are reached, whereas a hidden
    // or unselected one merely loses its own frames.
    if (cNode.m_bCulled.load() || cNode.m_bPruned.load() || cNode.m_bDeleted.load())
    {
        return;
    }
    const CGenerator* pGenerator = cNode.GetGenerator();
    const bool bHidden = cNode.IsHidden() || (pGenerator != nullptr && CNode::HostOf(pGenerator)->IsHidden());
    const bool bSelected =
        cNode.IsSelected() || (pGenerator != nullptr && CNode::HostOf(pGenerator)->IsSelected());
    const CNodeModelHost* pModel = cNode.GetModelHost();
    if (!bHidden && bSelected && pModel != nullptr &&
        (pModel->GetDrawFlags() & CNodeModelHost::c_uiDrawFrames) != 0 && pSkin != nullptr)
    {
        pSkin->DrawExtras(1.0f, false, nullptr, false, 1.0f);
    }
    if (bChildren)
    {
        // The qualified name calls the base version directly. A plain call would go to the kind's
        // override, which leads back here, and would never end.
        cNode.CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}

// Adds at most one chunk for the node. When only the selection is exported, either the node or its
// generator has to be selected; an invisible node or a skin without indices adds nothing.
void GatherSurfaceChunk(CNode& cNode, CTreeGeometry& cGeometry, CSkin* pSkin, int nMaterial)
{
    CGenerator* pGenerator = cNode.GetGenerator();
    if (cGeometry.m_sOptions.GroupingOnlySelected && !cNode.IsSelected() &&
        (pGenerator == nullptr || !CNode::HostOf(pGenerator)->IsSelected()))
    {
        return;
    }
    if (!cNode.IsVisible(false) || pSkin == nullptr || pSkin->GetNumIndices() == 0)
    {
        return;
    }
    const std::uint32_t uiBone = static_cast<std::uint32_t>(
        cNode.GetBoneIDForPercent(cNode.m_fAbsoluteStartPercent, static_cast<int>(cNode.m_uiSeedId)));
    // The bone is written into the skin itself, ahead of AddChunk, so that the chunk already
    // refers to a skin with its bone set.
    pSkin->SetBoneID(uiBone);
    STreeGeometryChunk sChunk;
    sChunk.m_pNode = &cNode;
    sChunk.m_pParentNode = cNode.GetNodeParent();
    sChunk.m_pGenerator = pGenerator;
    sChunk.m_eGeometryType = GEOMETRY_BRANCHES;
    sChunk.m_nSubIndex = 1;
    sChunk.m_nMaterial = nMaterial;
    // The chunk holds a pointer and no copy of the vertices, so the skin must outlive whatever
    // reads the chunk through it.
    sChunk.m_pSkin = pSkin;
    sChunk.m_fUnwrapValue = 1.0f;
    cGeometry.AddChunk(sChunk);
}
} // namespace dvkind
