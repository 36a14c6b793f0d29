// The fin's skin pass and its skin builder. A fin's mesh stands on its x-z plane with y up;
// each vertex is scaled, displaced by noise, folded and curled in mesh space, oriented by the orientation
// style, then mapped onto the parent: x around it, z along it (one anchor query), and raised by its height
// above the surface that a ray from outside finds under the anchor (one ray query). A vertex whose ray
// misses (by more than a hair) fails the whole fin, which then reports it and draws nothing.
#include "generators/branch/CBranchNode.h"
#include "generators/card/CFinNode.h"
#include "generators/leaf/CLeafMeshNode.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/STimelineData.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "generators/kind/AxisTurns.h"
#include "generators/kind/KindVectors.h"
#include "generators/kind/SeasonMaterials.h"
#include "generators/kind/SkinVertexColumns.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CVertexEditor.h"
#include "scene/CRayCast.h"

#include "framework/CNoise.h"
#include "framework/CRandom.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlOrthoNormalize.h"
#include "framework/OrlPrimitives.h"
#include "scene/CWindStateMgr.h"

#include <embree3/rtcore.h>

#include <xmmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using dvkind::Normalized;
using dvkind::TurnedAbout;
constexpr float c_fTwoPi = 6.2831855f;
constexpr float c_fDegrees = 57.295776f;
// 1 / 2π: the radius of a fold or curl of one turn per unit.
constexpr float c_fTurnRadius = 0.15915494f;
// The along scale's allowance for the bark's circumference being wider than the spine's radius says.
constexpr float c_fAlongAllowance = 1.18f;
// The ray starts this many parent radii out from the anchor.
constexpr float c_fRayStart = 3.0f;
// How near a ray that misses must pass the parent's skin to take its nearest point, as a share of the
// ray's way in to the anchor.
constexpr float c_fGrazingReach = 1e-5f;
// The mesh id of the model's default geometry and of "no material".
constexpr int c_nDefaultGeometry = -3;
constexpr int c_nNoMaterial = -9;

// A channel value as a colour byte, clamped first: the mesh's share may push a channel past 1 or below 0,
// which must neither wrap nor spill into the next channel.
std::uint8_t ChannelByte(float fValue)
{
    return CLeafMeshNode::ColorByte(fValue);
}
// The nine entries of four matrices side by side, entry k of matrix j in lane j of m_av[k].
struct SMatrices4
{
    __m128 m_av[9];
};

// Four matrices as lanes (LoadBlocks4).
SMatrices4 Lanes(const OrlMatrix3& m0, const OrlMatrix3& m1, const OrlMatrix3& m2, const OrlMatrix3& m3)
{
    SMatrices4 s;
    const float* const apfBlocks[4] = {m0.Data(), m1.Data(), m2.Data(), m3.Data()};
    LoadBlocks4(apfBlocks, s.m_av);
    return s;
}

// One matrix in every lane.
SMatrices4 Lanes(const OrlMatrix3& m)
{
    SMatrices4 s;
    for (int k = 0; k < 9; ++k)
    {
        s.m_av[k] = _mm_set1_ps(m[k]);
    }
    return s;
}

// OrlMatrix3 times OrlVec3 in each lane, with its sums in its order. Always inline: the frame pass takes
// nine of these for every four vertices, where a call would store and load every lane.
__attribute__((always_inline)) inline dvcolumns::SVec4x3 Times(const SMatrices4& s,
                                                               const dvcolumns::SVec4x3& v)
{
    const __m128* m = s.m_av;
    return {_mm_add_ps(_mm_add_ps(_mm_mul_ps(m[0], v.x), _mm_mul_ps(m[3], v.y)), _mm_mul_ps(m[6], v.z)),
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(m[1], v.x), _mm_mul_ps(m[4], v.y)), _mm_mul_ps(m[7], v.z)),
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(m[2], v.x), _mm_mul_ps(m[5], v.y)), _mm_mul_ps(m[8], v.z))};
}

// What the skin builder keeps of each vertex between its passes.
struct SMapped
{
    // The vertex shaped and oriented in mesh space, its deformation turn, its tangent (mirrored with the
    // fin), its height in the mesh and its distance value, and the ripple profile at its height and at
    // its distance value.
    OrlVec3 m_vecMesh;
    OrlMatrix3 m_matTurn;
    OrlVec3 m_vecTangent;
    float m_fHeight = 0.0f;
    float m_fDistance = 0.0f;
    float m_fRippleAtHeight = 1.0f;
    float m_fRippleAtDistance = 1.0f;
};

// The words of what a mesh level's shape in mesh space is worked out from besides the level's points: the
// mirroring, the scale, the noise (amount, seed, scale and the revisions of its curves), the fold (with
// its curves' revisions), the curl, the ripple curves' revisions and the orientation turn, each float by
// its bits. Inputs that a shape
// does not read (the noise's without an amount, the fold curves without a fold) are zero, so that fins
// that differ only in them share a shape.
struct SShapeKey
{
    static constexpr int c_nWords = 31;
    std::uint32_t m_auiWords[c_nWords] = {};

    bool operator==(const SShapeKey& sOther) const
    {
        return std::memcmp(m_auiWords, sOther.m_auiWords, sizeof(m_auiWords)) == 0;
    }
};

std::uint32_t Bits(float f)
{
    std::uint32_t ui = 0;
    std::memcpy(&ui, &f, sizeof(ui));
    return ui;
}

SShapeKey ShapeKey(const CFinNode::SDNA& sDna, bool bDeform, const OrlMatrix3& O)
{
    SShapeKey sKey;
    std::uint32_t* p = sKey.m_auiWords;
    const auto Add64 = [&p](std::uint64_t ui)
    {
        *p++ = static_cast<std::uint32_t>(ui);
        *p++ = static_cast<std::uint32_t>(ui >> 32);
    };
    *p++ = sDna.m_bFlipped ? 1u : 0u;
    for (const float f : sDna.m_afScale)
    {
        *p++ = Bits(f);
    }
    *p++ = Bits(sDna.m_fNoiseAmount);
    if (sDna.m_fNoiseAmount != 0.0f)
    {
        *p++ = static_cast<std::uint32_t>(sDna.m_nNoiseSeed);
        *p++ = Bits(sDna.m_fNoiseScale);
        Add64(OrlBezierSpline::RevisionOf(sDna.m_sNoiseCurves.m_pNode));
        Add64(OrlBezierSpline::RevisionOf(sDna.m_sNoiseCurves.m_pGenerator));
    }
    else
    {
        p += 6;
    }
    *p++ = bDeform ? 1u : 0u;
    *p++ = Bits(sDna.m_fFold);
    if (bDeform && sDna.m_fFold != 0.0f)
    {
        Add64(OrlBezierSpline::RevisionOf(sDna.m_sFoldCurves.m_pNode));
        Add64(OrlBezierSpline::RevisionOf(sDna.m_sFoldCurves.m_pGenerator));
    }
    else
    {
        p += 4;
    }
    *p++ = Bits(sDna.m_fCurl);
    Add64(OrlBezierSpline::RevisionOf(sDna.m_sRippleCurves.m_pNode));
    Add64(OrlBezierSpline::RevisionOf(sDna.m_sRippleCurves.m_pGenerator));
    for (int k = 0; k < 9; ++k)
    {
        *p++ = Bits(O[k]);
    }
    return sKey;
}

// The points of a level that its shape reads, as kept with a shape: position, normal, binormal and
// tangent (side by side in the point) and the distance value (0 past the level's distance values).
struct SShapeSource
{
    static constexpr int c_nVectorWords = 12;
    float m_af[c_nVectorWords + 1];
};
static_assert(offsetof(SMeshAssetVertex, m_vecTangent) + sizeof(OrlVec3) ==
                  SShapeSource::c_nVectorWords * sizeof(float),
              "a point's four vectors lie side by side from its start");

SShapeSource ShapeSource(const SMeshInfo::SLod& sLevel, unsigned int i)
{
    const SMeshAssetVertex& sVertex = sLevel.m_vVertices[i];
    SShapeSource sSource;
    std::memcpy(sSource.m_af, &sVertex.m_vecPosition, SShapeSource::c_nVectorWords * sizeof(float));
    sSource.m_af[SShapeSource::c_nVectorWords] =
        i < sLevel.m_vDistanceScales.size() ? sLevel.m_vDistanceScales[i] : 0.0f;
    return sSource;
}

// Four points of a shape side by side: their deformation turns and their normals, binormals and tangents
// turned by the orientation (the tangents mirrored with the fin), as the frame pass takes them.
struct SColumns4
{
    SMatrices4 m_sTurn;
    dvcolumns::SVec4x3 m_vNormal;
    dvcolumns::SVec4x3 m_vBinormal;
    dvcolumns::SVec4x3 m_vTangent;
};

// A level's shape kept with what it was worked out from. The shape depends on nothing else, so a fin
// whose level and settings match takes it as it is; the points are compared by their bits, so an edited
// mesh never meets a stale shape.
struct SKeptShape
{
    bool m_bHolds = false;
    SShapeKey m_sKey;
    std::vector<SShapeSource> m_vSources;
    std::vector<SMapped> m_vMapped;
    // The points in fours, the last few of a level that is no multiple of four left out.
    std::vector<SColumns4> m_vColumns;

    bool Holds(const SMeshInfo::SLod& sLevel, unsigned int n, const SShapeKey& sKey) const
    {
        if (!m_bHolds || m_vSources.size() != n || !(m_sKey == sKey))
        {
            return false;
        }
        // Each point's words are compared where the level holds them, not through a copy as ShapeSource
        // makes it: the copy's words, just stored one by one, would be read back wider than stored.
        const std::size_t uiDistances = sLevel.m_vDistanceScales.size();
        for (unsigned int i = 0; i < n; ++i)
        {
            const float* pKept = m_vSources[i].m_af;
            const float fDistance = i < uiDistances ? sLevel.m_vDistanceScales[i] : 0.0f;
            if (std::memcmp(&sLevel.m_vVertices[i].m_vecPosition, pKept,
                            SShapeSource::c_nVectorWords * sizeof(float)) != 0 ||
                Bits(fDistance) != Bits(pKept[SShapeSource::c_nVectorWords]))
            {
                return false;
            }
        }
        return true;
    }
};

// The shapes one worker thread keeps: a few, as fins of one generator mirror and turn their mesh by a
// draw of their own; levels too large to keep several of take the first place alone.
struct SKeptShapes
{
    static constexpr int c_nPlaces = 4;
    static constexpr unsigned int c_uiShareVertices = 16384;
    SKeptShape m_asPlaces[c_nPlaces];
    int m_nNext = 0;

    // The place that holds the shape, or null.
    SKeptShape* Find(const SMeshInfo::SLod& sLevel, unsigned int n, const SShapeKey& sKey)
    {
        for (SKeptShape& sPlace : m_asPlaces)
        {
            if (sPlace.Holds(sLevel, n, sKey))
            {
                return &sPlace;
            }
        }
        return nullptr;
    }

    // The place for a new shape of n points: the next in turn, or the first alone for a large level.
    SKeptShape& Take(unsigned int n)
    {
        SKeptShape* pPlace = &m_asPlaces[0];
        if (n > c_uiShareVertices)
        {
            for (int j = 1; j < c_nPlaces; ++j)
            {
                m_asPlaces[j] = SKeptShape();
            }
        }
        else
        {
            pPlace = &m_asPlaces[m_nNext];
            m_nNext = (m_nNext + 1) % c_nPlaces;
        }
        pPlace->m_bHolds = false;
        return *pPlace;
    }
};

// The vertices' spots on the parent (percent along, angle percent around) and the anchors found there:
// positions and frames, each in an array of its own as the parent's many-spot query fills them.
struct SAnchors
{
    std::vector<float> m_vPercents;
    std::vector<float> m_vAngles;
    std::vector<OrlVec3> m_vPositions;
    std::vector<OrlMatrix3> m_vFrames;
    // The direction of the ray under each anchor (the frame's -y), as the rays were cast.
    std::vector<OrlVec3> m_vDirections;
    // A packet's hit points and the numbers of their corners of largest weight in the parent's skin.
    OrlVec3 m_avecHits[8];
    unsigned int m_auiCorners[8];

    void Resize(std::size_t uiCount)
    {
        m_vPercents.resize(uiCount);
        m_vAngles.resize(uiCount);
        m_vPositions.resize(uiCount);
        m_vFrames.resize(uiCount);
        m_vDirections.resize(uiCount);
    }
};

// The values a vertex keeps of its hit's corner in the parent's skin (the builder replaces all others): the
// hit point, which stands for its position, the words of the position's and the normal's w, the pick
// index, the colour (some modes keep some of its bytes) and the extra record's surface values, bone,
// generator values, kept and spine positions and last generator value.
void TakeCorner(const OrlVec3& vecHit, const CSkinVertex& sCorner, const CSkinVertexExtra& sCornerExtra,
                CSkinVertex& sVertex, CSkinVertexExtra& sExtra)
{
    sVertex.m_vecPosition = vecHit;
    sVertex.m_fPositionW = sCorner.m_fPositionW;
    sVertex.m_fNormalW = sCorner.m_fNormalW;
    sVertex.m_uiPickIndex = sCorner.m_uiPickIndex;
    std::memcpy(sVertex.m_aucColor, sCorner.m_aucColor, sizeof(sVertex.m_aucColor));
    sExtra.m_afSurfaceValues[0] = sCornerExtra.m_afSurfaceValues[0];
    sExtra.m_afSurfaceValues[1] = sCornerExtra.m_afSurfaceValues[1];
    sExtra.m_uiBoneID = sCornerExtra.m_uiBoneID;
    for (int k = 0; k < 3; ++k)
    {
        sExtra.m_afGeneratorValues[k] = sCornerExtra.m_afGeneratorValues[k];
    }
    sExtra.m_vecKeptPosition = sCornerExtra.m_vecKeptPosition;
    sExtra.m_vecSpinePosition = sCornerExtra.m_vecSpinePosition;
    sExtra.m_afMoreGeneratorValues[1] = sCornerExtra.m_afMoreGeneratorValues[1];
}

// Asks for the cache lines of uiBytes at p to be written soon: a fin's records are far from the cache when
// its build begins (every fin's skin is written once a round), and the first writes into them, by the
// rays' hits, would each wait for its line.
void PrefetchForWriting(const void* p, std::size_t uiBytes)
{
    const char* pBytes = static_cast<const char*>(p);
    for (std::size_t uiOffset = 0; uiOffset < uiBytes; uiOffset += 64)
    {
        __builtin_prefetch(pBytes + uiOffset, 1, 2);
    }
}

// The ray of a vertex: from three parent radii out of its anchor, inwards along the anchor frame's y.
OrlRay RayUnder(const OrlVec3& vecAnchor, const OrlMatrix3& matAnchor, float fRadius)
{
    return OrlRay(vecAnchor + matAnchor * OrlVec3(0.0f, c_fRayStart * fRadius, 0.0f),
                  matAnchor * OrlVec3(0.0f, -1.0f, 0.0f));
}

// Whether a spot lies off its parent's ends (below its start or past its tip), where the anchor stands at
// the end and the rays run in the plane of the end's edge.
bool OffTheEnds(float fPercent)
{
    return fPercent < 0.0f || fPercent > 1.0f;
}

// The anchor of every spot; false when a spot finds no place on the parent. A branch parent answers all
// spots in one many-spot query, which gives each spot the bits of its own single query; other parents
// answer one spot at a time.
bool FindAnchors(CNode* pParent, unsigned int n, CNode::SWeldHints* pHints, CGenerator* pGenerator,
                 SAnchors& sAnchors)
{
    if (auto* pBranch = dynamic_cast<CBranchNode*>(pParent))
    {
        return pBranch->ComputeAnchorPoints(n, sAnchors.m_vPercents.data(), sAnchors.m_vAngles.data(),
                                            sAnchors.m_vPositions.data(), sAnchors.m_vFrames.data(), pHints,
                                            pGenerator);
    }
    for (unsigned int i = 0; i < n; ++i)
    {
        OrlMatrix3 matAttachment(true);
        float fStart = 0.0f;
        float fLimit = 0.0f;
        if (!pParent->ComputeAnchorPoint(sAnchors.m_vPercents[i], sAnchors.m_vAngles[i], -1,
                                         sAnchors.m_vPositions[i], sAnchors.m_vFrames[i], matAttachment,
                                         fStart, fLimit, pHints, 0, pGenerator, false))
        {
            return false;
        }
    }
    return true;
}

// The caster of a branch parent's level-0 skin, started as its welding children start it; null for any
// other parent, which answers each ray itself.
const CRayCast* ParentCaster(CNode* pParent)
{
    auto* pBranch = dynamic_cast<CBranchNode*>(pParent);
    if (pBranch == nullptr || pBranch->m_bSubDivision)
    {
        return nullptr;
    }
    CSkin* pSkin = pBranch->GetEditSkin(0, 0);
    if (pSkin == nullptr || pSkin->GetNumIndices() < 3)
    {
        return nullptr;
    }
    pBranch->m_cRayCast.Start(pSkin);
    return &pBranch->m_cRayCast;
}

// Casts the ray under every anchor onto the parent, writing the surface's values at the hit into the
// vertices and extras and each ray's direction into the anchors; false when a ray misses. A branch
// parent's rays go eight at a time through its caster (always in such packets, so that the hits do not
// depend on how a fin is computed), each hit taking the values that the builder keeps of its triangle's
// corner of largest weight (TakeCorner): the builder replaces every value that a weld interpolates (frame,
// texture and LOD values, the extras' interpolated pairs) and most others, so none is worked out and the
// others are not copied; a ray of a branch parent that misses its skin by a hair takes the skin's point
// nearest to it, as does a ray off the parent's ends that passes the skin by a hair and hits its far side.
// Other parents answer one ray at a time.
bool CastUnderAnchors(CNode* pParent, float fRadius, float fLodFraction, SAnchors& sAnchors, unsigned int n,
                      CSkinVertex* pVertices, CSkinVertexExtra* pExtras)
{
    const CRayCast* pCaster = ParentCaster(pParent);
    if (pCaster == nullptr)
    {
        for (unsigned int i = 0; i < n; ++i)
        {
            int nIndex = 0;
            const OrlRay cRay = RayUnder(sAnchors.m_vPositions[i], sAnchors.m_vFrames[i], fRadius);
            sAnchors.m_vDirections[i] = cRay.m_vecDirection;
            if (!pParent->RayIntersects(cRay, fLodFraction, pVertices[i], pExtras[i], 0, -1.0f, nullptr,
                                        nIndex))
            {
                return false;
            }
        }
        return true;
    }
    // The hits land in the fin's own records: a lane's ray id is its place in the packet of eight. One
    // packet serves every ray of the fin: Embree writes only a lane's far distance and hit, so what
    // SetWeldLane sets besides the ray's ends stays as it set it, and a full packet then takes its lanes'
    // origins, directions and far distances four lanes at a time, with RayUnder's arithmetic in each lane.
    // The rays of a packet start side by side over the parent and run alike: the caster's coherent packets
    // walk its scene with them together.
    alignas(32) RTCRayHit8 sRays{};
    int aiValid[8];
    for (int nLane = 0; nLane < 8; ++nLane)
    {
        CRayCast::SetWeldLane(sRays, nLane, OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f),
                              static_cast<unsigned int>(nLane));
        aiValid[nLane] = 1;
    }
    const __m128 vZero = _mm_setzero_ps();
    const dvcolumns::SVec4x3 vOut{vZero, _mm_set1_ps(c_fRayStart * fRadius), vZero};
    const dvcolumns::SVec4x3 vDown{vZero, _mm_set1_ps(-1.0f), vZero};
    const __m128 vFar = _mm_set1_ps(std::numeric_limits<float>::max());
    // The parent's skin is read only: its writable accessors would clear its kept-positions mark.
    const CSkin& cParentSkin = *pCaster->GetSkin();
    const CSkinVertex* pParentVertices = cParentSkin.GetVertices();
    const CSkinVertexExtra* pParentExtras = cParentSkin.GetExtras();
    const OrlVec3* pPositions = sAnchors.m_vPositions.data();
    const OrlMatrix3* pFrames = sAnchors.m_vFrames.data();
    OrlVec3* pDirections = sAnchors.m_vDirections.data();
    for (unsigned int uiFirst = 0; uiFirst < n; uiFirst += 8)
    {
        const unsigned int uiLanes = std::min(8u, n - uiFirst);
        // The records of the packet after the next come in while this one is cast (the first two were
        // asked for before the anchors).
        if (uiFirst + 16 < n)
        {
            const unsigned int uiAhead = std::min(8u, n - uiFirst - 16);
            PrefetchForWriting(pVertices + uiFirst + 16, uiAhead * sizeof(CSkinVertex));
            PrefetchForWriting(pExtras + uiFirst + 16, uiAhead * sizeof(CSkinVertexExtra));
        }
        if (uiLanes == 8)
        {
            for (unsigned int uiLane = 0; uiLane < 8; uiLane += 4)
            {
                const unsigned int i = uiFirst + uiLane;
                const SMatrices4 sA = Lanes(pFrames[i], pFrames[i + 1], pFrames[i + 2], pFrames[i + 3]);
                const dvcolumns::SVec4x3 vOrigin =
                    dvcolumns::Add(dvcolumns::Columns(pPositions[i], pPositions[i + 1], pPositions[i + 2],
                                                      pPositions[i + 3]),
                                   Times(sA, vOut));
                const dvcolumns::SVec4x3 vDirection = Times(sA, vDown);
                _mm_store_ps(sRays.ray.org_x + uiLane, vOrigin.x);
                _mm_store_ps(sRays.ray.org_y + uiLane, vOrigin.y);
                _mm_store_ps(sRays.ray.org_z + uiLane, vOrigin.z);
                _mm_store_ps(sRays.ray.dir_x + uiLane, vDirection.x);
                _mm_store_ps(sRays.ray.dir_y + uiLane, vDirection.y);
                _mm_store_ps(sRays.ray.dir_z + uiLane, vDirection.z);
                _mm_store_ps(sRays.ray.tfar + uiLane, vFar);
                // The directions from the lanes, not read back from the packet over its wide stores.
                dvcolumns::Rows(vDirection, pDirections + i);
            }
        }
        else
        {
            // The last packet: its lanes one by one, the lanes past the fin's rays left empty.
            for (unsigned int uiLane = 0; uiLane < 8; ++uiLane)
            {
                if (uiLane < uiLanes)
                {
                    const OrlRay cRay =
                        RayUnder(pPositions[uiFirst + uiLane], pFrames[uiFirst + uiLane], fRadius);
                    CRayCast::SetWeldLane(sRays, static_cast<int>(uiLane), cRay.m_vecOrigin,
                                          cRay.m_vecDirection, uiLane);
                    pDirections[uiFirst + uiLane] = cRay.m_vecDirection;
                }
                else
                {
                    CRayCast::SetEmptyWeldLane(sRays, static_cast<int>(uiLane));
                    aiValid[uiLane] = 0;
                }
            }
        }
        bool bAll = pCaster->CastCoherentCornerIndexBatch8(aiValid, sRays, sAnchors.m_avecHits,
                                                           sAnchors.m_auiCorners, uiLanes);
        // A ray that passes the parent's skin by a hair (along the edge of a welded base, say) takes the
        // skin's point nearest to it on its way in to the anchor: whether a grazing ray meets the last
        // triangle is rounding's choice, which a scaling of the scene would change. A ray that slips past
        // the edge that way and hits the far side of the parent, beyond its anchor, is taken back to the
        // edge as well; only a spot off the parent's ends runs in the plane of an edge, so only its rays
        // are asked.
        const float fLength = c_fRayStart * fRadius;
        for (unsigned int uiLane = 0; uiLane < uiLanes; ++uiLane)
        {
            const bool bMissed = sAnchors.m_auiCorners[uiLane] == CRayCast::c_uiNoCorner;
            if (!bMissed && !OffTheEnds(sAnchors.m_vPercents[uiFirst + uiLane]))
            {
                continue;
            }
            const OrlVec3 vecOrigin(sRays.ray.org_x[uiLane], sRays.ray.org_y[uiLane],
                                    sRays.ray.org_z[uiLane]);
            const OrlVec3 vecDirection(sRays.ray.dir_x[uiLane], sRays.ray.dir_y[uiLane],
                                       sRays.ray.dir_z[uiLane]);
            if (!bMissed && !((sAnchors.m_avecHits[uiLane] - vecOrigin).Dot(vecDirection) > fLength))
            {
                continue;
            }
            OrlVec3 vecNearest;
            unsigned int uiNearest = CRayCast::c_uiNoCorner;
            if (pCaster->NearestToSegment(vecOrigin, vecOrigin + vecDirection * fLength,
                                          c_fGrazingReach * fLength, vecNearest, uiNearest))
            {
                sAnchors.m_avecHits[uiLane] = vecNearest;
                sAnchors.m_auiCorners[uiLane] = uiNearest;
            }
        }
        if (!bAll)
        {
            bAll = std::none_of(sAnchors.m_auiCorners, sAnchors.m_auiCorners + uiLanes,
                                [](unsigned int uiCorner) { return uiCorner == CRayCast::c_uiNoCorner; });
        }
        // Every lane's corner is asked of the memory before any is read.
        for (unsigned int uiLane = 0; uiLane < uiLanes; ++uiLane)
        {
            const unsigned int uiCorner = sAnchors.m_auiCorners[uiLane];
            if (uiCorner != CRayCast::c_uiNoCorner)
            {
                const auto* pCorner = reinterpret_cast<const char*>(&pParentVertices[uiCorner]);
                const auto* pCornerExtra = reinterpret_cast<const char*>(&pParentExtras[uiCorner]);
                __builtin_prefetch(pCorner + offsetof(CSkinVertex, m_fPositionW));
                __builtin_prefetch(pCorner + offsetof(CSkinVertex, m_fNormalW));
                __builtin_prefetch(pCorner + offsetof(CSkinVertex, m_uiPickIndex));
                __builtin_prefetch(pCorner + sizeof(CSkinVertex) - 1);
                __builtin_prefetch(pCornerExtra);
                __builtin_prefetch(pCornerExtra + offsetof(CSkinVertexExtra, m_afGeneratorValues));
                __builtin_prefetch(pCornerExtra + sizeof(CSkinVertexExtra) - 1);
            }
        }
        for (unsigned int uiLane = 0; uiLane < uiLanes; ++uiLane)
        {
            const unsigned int uiCorner = sAnchors.m_auiCorners[uiLane];
            if (uiCorner != CRayCast::c_uiNoCorner)
            {
                TakeCorner(sAnchors.m_avecHits[uiLane], pParentVertices[uiCorner], pParentExtras[uiCorner],
                           pVertices[uiFirst + uiLane], pExtras[uiFirst + uiLane]);
            }
        }
        if (!bAll)
        {
            return false;
        }
    }
    return true;
}
} // namespace

// --- Skin pass -----------------------------------------------------------------------------------------

void CFinNode::ComputeSkin()
{
    m_bHasSkin.store(false);
    CNodeModelHost* pModel = GetModelHost();

    auto [nMaterial, nMesh] = dvkind::SeasonMaterial(*this, REC_TYPE);
    m_nMaterialId = nMaterial;
    CRandom cPick(GetCumulativeSeedId() + static_cast<unsigned int>(m_nLocationValue));
    const float fPick = cPick.GetNext();
    if (nMesh != -1 && nMesh != 0 && nMesh != c_nDefaultGeometry && pModel != nullptr)
    {
        nMesh = pModel->GetAssets()->GetMaterialAssignedCutout(nMaterial, nMesh,
                                                               static_cast<unsigned int>(1000.0f * fPick));
    }
    m_nMeshId = nMesh <= 0 ? c_nDefaultGeometry : nMesh;

    if (nMaterial == c_nNoMaterial)
    {
        m_bValidPosition.store(false);
        Clear(m_sLod0);
    }
    if (m_nRememberedMaterial == -4)
    {
        m_nRememberedMaterial = nMaterial;
    }

    bool bDropped = false;
    bool bHidden = false;
    const float fSeason = GetSeasonPercent(bDropped, bHidden);
    if (m_pGrowth != nullptr)
    {
        m_pGrowth->m_fSeasonPercent = fSeason;
    }
    if (bDropped || bHidden)
    {
        m_bValidPosition.store(false);
        Clear(m_sLod0);
    }
    if (m_bValidPosition.load())
    {
        m_bFlipped = IsFlipped();
        m_sLod0.m_bDead = false;
        ComputeFin(m_nMeshId, m_sLod0, 0, 0.0f, fSeason);
    }
    m_bHasSkin.store(true);
    if (m_pGrowth != nullptr)
    {
        m_pGrowth->m_bValid = IsValid(false);
    }
}

void CFinNode::ComputeFin(int nMeshId, SLod& sLod, int nLod, float fLodFraction, float fSeasonPercent)
{
    sLod.m_bDead = false;
    Clear(sLod);
    CNodeModelHost* pModel = GetModelHost();
    if (!m_bValidPosition.load() || pModel == nullptr)
    {
        return;
    }
    const SMeshInfo* pMesh = CLeafMeshNode::MeshOf(nMeshId, *pModel);
    if (pMesh == nullptr)
    {
        return;
    }
    // A mesh without levels is no mesh: the fin takes the default geometry.
    if (pMesh->m_vLods.empty())
    {
        nMeshId = c_nDefaultGeometry;
        pMesh = &pModel->GetDefaultMesh();
    }
    CNode* pParent = GetNodeParent();
    const bool bVertexColors = pModel->ComputeVertexColors();
    const Dravolith::EWindMode eWindMode = pModel->GetWindStateMgr().GetMode();
    const bool bGrowing = m_bGrowing && m_pGrowth != nullptr;

    SDNA sDna;
    sDna.m_fSize = RecordFloat(REC_SIZE);
    sDna.m_bQuads = pModel->UseQuadsOnFrondsAndMeshes();
    sDna.m_fAlong = m_fAbsoluteStartPercent + GetCommonOffsetValue(COMMON_POSITION);
    sDna.m_fAround = m_fAngleStartPercent + GetCommonOffsetValue(COMMON_ROTATION);
    sDna.m_fStartAngle = RecordFloat(REC_START_ANGLE);
    sDna.m_fRoll = RecordFloat(REC_ROLL);
    sDna.m_nNoiseSeed = RecordSeed(REC_VERTEX_SEED);
    sDna.m_fNoiseAmount = RecordFloat(REC_VERTEX_AMOUNT);
    sDna.m_sNoiseCurves = Curves(REC_VERTEX_AMOUNT);
    sDna.m_fNoiseScale = RecordFloat(REC_VERTEX_NOISE);
    if (pParent != nullptr)
    {
        int nCount = 0;
        sDna.m_sParentWind = pParent->GetBranchWindData(sDna.m_fAlong, m_nAnchorIndex, m_uiSeedId, nCount,
                                                        m_bExtension.load());
    }
    switch (RecordEnumeration(REC_ORIENTATION_STYLE))
    {
        case STYLE_PEELING_UP:
            sDna.m_bPeeling = true;
            sDna.m_bTurned = true;
            break;
        case STYLE_PEELING_DOWN:
            sDna.m_bPeeling = true;
            break;
        case STYLE_PEELING_UP_AND_DOWN:
        {
            sDna.m_bPeeling = true;
            CRandom cTurn(static_cast<unsigned int>(static_cast<float>(m_uiSeedId) * 17.6f));
            sDna.m_bTurned = cTurn.GetNext() < 0.5f;
            break;
        }
        default:
            break;
    }
    float fCurl = RecordFloat(REC_CURL);
    float fFold = RecordFloat(REC_FOLD);
    const float fSeasonCurl = RecordFloat(REC_SEASON_CURL);
    const float fSeasonFold = RecordFloat(REC_SEASON_FOLD);
    if (fSeasonCurl != 0.0f || fSeasonFold != 0.0f)
    {
        fCurl += fSeasonCurl * Profile(REC_SEASON_CURL, fSeasonPercent);
        fFold += fSeasonFold * Profile(REC_SEASON_FOLD, fSeasonPercent);
    }
    sDna.m_sFoldCurves = Curves(REC_FOLD);
    sDna.m_bFlipped = m_bFlipped;
    sDna.m_fBlend = RecordFloat(REC_BLEND);
    if (bGrowing)
    {
        sDna.m_vecGrowthVector = m_pGrowth->m_vecGrowthVector;
        sDna.m_fGrowthOffset = m_pGrowth->m_bParentTimed
                                   ? m_pGrowth->m_fGrowthAmount
                                   : RecordFloat(REC_GROWTH_SPEED) * pModel->GetTimelineData().m_fLeafRate *
                                         m_pGrowth->m_fGrowthAmount;
    }
    sDna.m_afScale[0] = RecordFloat(REC_SCALE_X);
    sDna.m_afScale[1] = RecordFloat(REC_SCALE_Y);
    sDna.m_afScale[2] = RecordFloat(REC_SCALE_Z);
    sDna.m_fRipple = RecordFloat(REC_RIPPLE);
    sDna.m_sRippleCurves = Curves(REC_RIPPLE);
    sDna.m_fMatchSurface = RecordFloat(REC_MATCH_SURFACE);
    sDna.m_sMatchCurves = Curves(REC_MATCH_SURFACE);
    CRandom cValue(static_cast<unsigned int>(sDna.m_nNoiseSeed) + 47u * GetCumulativeSeedId());
    sDna.m_fRandom = cValue.GetNext();
    sDna.m_pGenerator = m_pGenerator;
    sDna.m_fCollisionWeight = 0.5f;
    sDna.m_pCollisionNode = this;
    if (bVertexColors)
    {
        const int aStyles[3] = {REC_COLOR_RED_STYLE, REC_COLOR_GREEN_STYLE, REC_COLOR_BLUE_STYLE};
        const int aValues[3] = {REC_COLOR_RED_VALUE, REC_COLOR_GREEN_VALUE, REC_COLOR_BLUE_VALUE};
        for (int c = 0; c < 3; ++c)
        {
            sDna.m_abOffsetFromParent[c] = RecordEnumeration(aStyles[c]) == 1;
            sDna.m_afColorValues[c] = RecordFloat(aValues[c]);
            sDna.m_asColorCurves[c] = Curves(aValues[c]);
        }
        sDna.m_fMeshContribution = RecordFloat(REC_COLOR_MESH_CONTRIBUTION);
        sDna.m_sContributionCurves = Curves(REC_COLOR_MESH_CONTRIBUTION);
    }

    // The mesh level; the default geometry keeps the material's aspect ratio.
    int nMeshLod = GetMeshIndex(pMesh, Profile(REC_LOD_MESH_INDEX, fLodFraction));
    const float fAspect = pModel->GetAssets()->GetMaterialAspectRatio(m_nMaterialId, -10);
    if (nMeshLod == -2)
    {
        pMesh = &pModel->GetDefaultMesh();
        nMeshLod = 0;
        sDna.m_afScale[0] *= fAspect;
    }
    else if (nMeshId == c_nDefaultGeometry)
    {
        sDna.m_afScale[0] *= fAspect;
    }
    CSkin& cSkin = sLod.m_cSkin;
    CLeafMeshNode::SetupSkinForMesh(cSkin, *pMesh, nMeshLod, sDna.m_bQuads, m_bFlipped);

    float fParentSize = pParent != nullptr ? pParent->GetSize() : 0.0f;
    float fRadius = m_fRadiusLimit;
    if (!bGrowing)
    {
        if (m_pGrowth != nullptr)
        {
            m_pGrowth->m_fSize = sDna.m_fSize;
            m_pGrowth->m_fStartAngle = sDna.m_fStartAngle;
            m_pGrowth->m_fRoll = sDna.m_fRoll;
            m_pGrowth->m_fRadius = fRadius;
            m_pGrowth->m_fParentSize = fParentSize;
        }
    }
    else
    {
        SGrowthRecord& sGrowth = *m_pGrowth;
        const float p = sGrowth.m_fGrowthPercent;
        sDna.m_fAlong = sGrowth.m_fGrowthStartPercent;
        sDna.m_fSize *= Profile(REC_GROWTH_SIZE, p);
        const float b = RecordFloat(REC_GROWTH_ORIENTATION) + sGrowth.m_fStartAngle;
        const float t = Profile(REC_GROWTH_ORIENTATION, p);
        sDna.m_fStartAngle = b + (sDna.m_fStartAngle - b) * t;
        fCurl += sGrowth.m_fGrowthCurl;
        fFold += sGrowth.m_fGrowthFold;
        const SGrowthProgress sProgress =
            pParent != nullptr ? pParent->GetGrowthProgress() : SGrowthProgress();
        fParentSize = sGrowth.m_fParentSize * (sProgress.m_bHasData ? sProgress.m_fRadiusScale : 1.0f);
    }
    sDna.m_fCurl = fCurl;
    sDna.m_fFold = fFold;

    OrlBox3 cBox;
    cSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 0.0f), false);
    cSkin.SetOwnAnchors(true);
    const bool bFailed = ComputeSkinFromMesh(
        pMesh, pParent, fRadius, fParentSize, m_pWeldHints.get(), 0, cSkin, fLodFraction, nMeshLod, sDna,
        cBox, bVertexColors, eWindMode, bGrowing, bGrowing ? m_pGrowth->m_fGrowthPercent : 0.0f);
    if (bFailed)
    {
        ReportNewMessage(static_cast<EMessage>(c_nFailedToAttach));
        Clear(sLod);
        if (nLod == 0)
        {
            m_bValidPosition.store(false);
        }
        return;
    }
    if (nLod == 0)
    {
        m_vecStartPosition = cBox.IsValid() ? cBox.Center() : OrlVec3(0.0f, 0.0f, 0.0f);
        SetExtents(cBox);
    }
    const float fPuffiness = RecordFloat(REC_PUFFINESS);
    if (fPuffiness > 0.0f && cSkin.GetNumVertices() > 0)
    {
        CLeafMeshNode::ComputePuffiness(fPuffiness, &cSkin, 0, cSkin.GetNumVertices());
    }
    if (CVertexEditor* pEditor = GetVertexEditor(0, nLod, true))
    {
        if (pEditor->InitFromSkin(this, &cSkin, 0, nLod))
        {
            ReportNewMessage(static_cast<EMessage>(103));
        }
        pEditor->ApplyEditsToSkin();
        pEditor->ApplyRotateEditsToSkin();
    }
}

// --- Skin builder --------------------------------------------------------------------------------------

namespace
{
// Vertex i's shape in mesh space: mirrored for a flipped fin, scaled, noised along its normal, folded
// across and curled along (with the turn the fold and curl give its frame), then turned by the fin's
// orientation O; and its ripple profiles.
void ShapeVertex(const SMeshInfo::SLod& sLevel, unsigned int i, const CFinNode::SDNA& sDna, bool bDeform,
                 const OrlMatrix3& O, const OrlMatrix3& R4, const CNoise& cNoise, SKeptShape& sShape)
{
    const float N = sDna.m_fNoiseScale;
    const float F = sDna.m_fFold;
    const float kappa = sDna.m_fCurl;
    const SMeshAssetVertex& sSource = sLevel.m_vVertices[i];
    sShape.m_vSources[i] = ShapeSource(sLevel, i);
    SMapped& sMapped = sShape.m_vMapped[i];
    sMapped.m_fDistance = i < sLevel.m_vDistanceScales.size() ? sLevel.m_vDistanceScales[i] : 0.0f;
    OrlVec3 p = sSource.m_vecPosition;
    sMapped.m_fHeight = std::fabs(p.y);
    sMapped.m_vecTangent = sSource.m_vecTangent;
    OrlMatrix3& V = sMapped.m_matTurn;
    V = OrlMatrix3(true);
    if (sDna.m_bFlipped)
    {
        p.x = -p.x;
        sMapped.m_vecTangent.x = -sMapped.m_vecTangent.x;
    }
    p = OrlVec3(p.x * sDna.m_afScale[0], p.y * sDna.m_afScale[1], p.z * sDna.m_afScale[2]);
    if (sDna.m_fNoiseAmount != 0.0f)
    {
        const float a = sDna.m_sNoiseCurves.Evaluate(sMapped.m_fDistance);
        const float s =
            cNoise.m_cFastNoise.GetNoise(N * p.x + 1000.0f, N * p.y + 1000.0f, N * p.z + 1000.0f) *
            cNoise.m_fAmplitude;
        p = p + sSource.m_vecNormal * (s * sDna.m_fNoiseAmount * a);
    }
    if (bDeform && F != 0.0f)
    {
        const float fAcross = std::fabs(p.x);
        const float c = sDna.m_sFoldCurves.Evaluate(fAcross);
        const float fTheta = c_fTwoPi * fAcross * F;
        const float r = c_fTurnRadius / F;
        const float z0 = p.z;
        // p.x exactly 0 folds the way the negative side does.
        const bool bPositive = p.x > 0.0f;
        const OrlVec3 q((bPositive ? r : -r) * std::sin(fTheta), p.y, r * (1.0f - std::cos(fTheta)));
        const float fPhi = (bPositive ? -fTheta : fTheta) * c_fDegrees * c;
        const float kz = bPositive ? 0.95f : 1.0f;
        p = p + (q - p) * c;
        V.RotateY(fPhi);
        p = p + V * OrlVec3(0.0f, 0.0f, kz * z0);
    }
    if (bDeform && kappa != 0.0f)
    {
        const float w = std::fabs(p.y);
        const float fTheta = c_fTwoPi * w * kappa;
        const float r = c_fTurnRadius / kappa;
        const bool bPositive = p.y > 0.0f;
        const OrlVec3 P =
            R4 * OrlVec3(p.x, (bPositive ? r : -r) * std::sin(fTheta), r * (1.0f - std::cos(fTheta)));
        const float fAlpha = -45.0f * kappa + (bPositive ? fTheta : -fTheta) * c_fDegrees;
        const OrlVec3 Q = TurnedAbout(OrlMatrix3(true), 0, fAlpha) * OrlVec3(0.0f, 0.0f, p.z);
        p = p + (P + Q - p) * w;
        V.RotateX(fAlpha * w);
    }
    sMapped.m_vecMesh = O * p;
    sMapped.m_fRippleAtHeight = sDna.m_sRippleCurves.Evaluate(sMapped.m_fHeight);
    sMapped.m_fRippleAtDistance = sDna.m_sRippleCurves.Evaluate(sMapped.m_fDistance);
}

// The shaped points in fours as the frame pass reads them, their vectors turned by the orientation already
// (its first turn, the same in every fin of the shape).
void ShapeColumns(const SMeshInfo::SLod& sLevel, unsigned int n, const OrlMatrix3& O, SKeptShape& sShape)
{
    const SMatrices4 sO = Lanes(O);
    const std::vector<SMeshAssetVertex>& vSources = sLevel.m_vVertices;
    const std::vector<SMapped>& vShaped = sShape.m_vMapped;
    sShape.m_vColumns.resize(n / 4);
    for (unsigned int i = 0; i + 4 <= n; i += 4)
    {
        SColumns4& sColumns = sShape.m_vColumns[i / 4];
        sColumns.m_sTurn = Lanes(vShaped[i].m_matTurn, vShaped[i + 1].m_matTurn, vShaped[i + 2].m_matTurn,
                                 vShaped[i + 3].m_matTurn);
        sColumns.m_vNormal =
            Times(sO, dvcolumns::Columns(vSources[i].m_vecNormal, vSources[i + 1].m_vecNormal,
                                         vSources[i + 2].m_vecNormal, vSources[i + 3].m_vecNormal));
        sColumns.m_vBinormal =
            Times(sO, dvcolumns::Columns(vSources[i].m_vecBinormal, vSources[i + 1].m_vecBinormal,
                                         vSources[i + 2].m_vecBinormal, vSources[i + 3].m_vecBinormal));
        sColumns.m_vTangent =
            Times(sO, dvcolumns::Columns(vShaped[i].m_vecTangent, vShaped[i + 1].m_vecTangent,
                                         vShaped[i + 2].m_vecTangent, vShaped[i + 3].m_vecTangent));
    }
}

// Each vertex's spot on the parent (its percent along and angle around), four at a time with the one-vertex
// arithmetic in each lane and the rest one by one.
void SpotVertices(const std::vector<SMapped>& vMapped, unsigned int n, const OrlMatrix3& RZ, float fHalf,
                  float k, float g, const CFinNode::SDNA& sDna, SAnchors& sAnchors)
{
    const SMatrices4 sRZ = Lanes(RZ);
    const __m128 vHalf = _mm_set1_ps(fHalf);
    const __m128 vSign = _mm_set1_ps(-0.0f);
    const __m128 vK = _mm_set1_ps(k);
    const __m128 vG = _mm_set1_ps(g);
    const __m128 vAlong = _mm_set1_ps(sDna.m_fAlong);
    const __m128 vAround = _mm_set1_ps(sDna.m_fAround);
    unsigned int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const dvcolumns::SVec4x3 P1 = dvcolumns::Columns(vMapped[i].m_vecMesh, vMapped[i + 1].m_vecMesh,
                                                         vMapped[i + 2].m_vecMesh, vMapped[i + 3].m_vecMesh);
        const dvcolumns::SVec4x3 Q2 =
            Times(sRZ, dvcolumns::SVec4x3{_mm_mul_ps(_mm_xor_ps(P1.x, vSign), vHalf), _mm_mul_ps(P1.z, vHalf),
                                          _mm_setzero_ps()});
        _mm_storeu_ps(sAnchors.m_vPercents.data() + i,
                      _mm_add_ps(vAlong, _mm_mul_ps(_mm_mul_ps(Q2.y, vK), vG)));
        _mm_storeu_ps(sAnchors.m_vAngles.data() + i, _mm_add_ps(vAround, Q2.x));
    }
    for (; i < n; ++i)
    {
        const OrlVec3& P1 = vMapped[i].m_vecMesh;
        const OrlVec3 Q2 = RZ * OrlVec3(-P1.x * fHalf, P1.z * fHalf, 0.0f);
        sAnchors.m_vPercents[i] = sDna.m_fAlong + Q2.y * k * g;
        sAnchors.m_vAngles[i] = sDna.m_fAround + Q2.x;
    }
}

// Each vertex's normal, binormal and tangent turned from the mesh onto its anchor, four vertices at a time
// in lanes and the last few one by one, written into the vertices in place; and the packed surface
// direction of every vertex, worked out four at a time with the frames.
void OrientVertices(const SMeshInfo::SLod& sLevel, unsigned int n, const SKeptShape& sShape,
                    const OrlMatrix3& O, const OrlMatrix3& RY, const SAnchors& sAnchors,
                    std::vector<float>& vPacked, CSkinVertex* pVertices)
{
    const auto Orient = [&](const OrlVec3& v, const OrlMatrix3& V, const OrlMatrix3& matAnchor)
    { return RY * (V * (matAnchor * (O * v))); };
    const SMatrices4 sRY = Lanes(RY);
    const std::vector<SMeshAssetVertex>& vSources = sLevel.m_vVertices;
    const std::vector<SMapped>& vMapped = sShape.m_vMapped;
    const std::vector<OrlMatrix3>& vFrames = sAnchors.m_vFrames;
    unsigned int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const SColumns4& sColumns = sShape.m_vColumns[i / 4];
        const SMatrices4 sA = Lanes(vFrames[i], vFrames[i + 1], vFrames[i + 2], vFrames[i + 3]);
        const __m128 vZero = _mm_setzero_ps();
        _mm_storeu_ps(vPacked.data() + i, dvcolumns::PackNormalized(Times(
                                              sA, dvcolumns::SVec4x3{vZero, vZero, _mm_set1_ps(1.0f)})));
        const auto Orient4 = [&](const dvcolumns::SVec4x3& v)
        { return Times(sRY, Times(sColumns.m_sTurn, Times(sA, v))); };
        dvcolumns::StoreFrames(pVertices + i, Orient4(sColumns.m_vNormal), Orient4(sColumns.m_vBinormal),
                               Orient4(sColumns.m_vTangent));
    }
    for (; i < n; ++i)
    {
        vPacked[i] = PackNormalizedFloat(vFrames[i] * OrlVec3(0.0f, 0.0f, 1.0f));
        const OrlMatrix3& V = vMapped[i].m_matTurn;
        pVertices[i].m_vecNormal = Orient(vSources[i].m_vecNormal, V, vFrames[i]);
        pVertices[i].m_vecBinormal = Orient(vSources[i].m_vecBinormal, V, vFrames[i]);
        pVertices[i].m_vecTangent = Orient(vMapped[i].m_vecTangent, V, vFrames[i]);
    }
}

// The vertex's frame turned toward the surface's up (vecUp) by the match-surface amount at height y0.
void MatchSurface(CSkinVertex& sVertex, const OrlVec3& vecUp, float y0, const CFinNode::SDNA& sDna)
{
    OrlVec3 vecNormal = sVertex.m_vecNormal;
    OrlVec3 vecBinormal = sVertex.m_vecBinormal;
    OrlVec3 vecTangent = sVertex.m_vecTangent;
    const OrlVec3 s = Normalized(vecUp);
    const float m = sDna.m_fMatchSurface * sDna.m_sMatchCurves.Evaluate(y0);
    vecNormal = Normalized(vecNormal + (s - vecNormal) * m);
    if (!sDna.m_bFlipped)
    {
        vecBinormal = Normalized(vecNormal.Cross(vecTangent));
        vecTangent = Normalized(vecBinormal.Cross(vecNormal));
    }
    else
    {
        vecBinormal = Normalized(vecNormal.Cross(vecTangent * -1.0f));
        vecTangent = Normalized(vecBinormal.Cross(vecNormal * -1.0f));
    }
    sVertex.m_vecNormal = vecNormal;
    sVertex.m_vecBinormal = vecBinormal;
    sVertex.m_vecTangent = vecTangent;
}

// The vertex's colour: the colour curves over the parent's colour under it (aucHitColor) and the mesh's
// contribution, or the engine's ripple word and the parent's colour, or white.
void SetFinColor(CSkinVertex& sVertex, const SMeshAssetVertex& sSource, const SMapped& sMapped,
                 const std::uint8_t aucHitColor[3], const CFinNode::SDNA& sDna, bool bVertexColors,
                 Dravolith::EWindMode eWindMode)
{
    const float fDistance = sMapped.m_fDistance;
    if (bVertexColors)
    {
        for (int c = 0; c < 3; ++c)
        {
            const float fBase =
                sDna.m_abOffsetFromParent[c] ? static_cast<float>(aucHitColor[c]) / 255.0f : 0.0f;
            float fValue = std::clamp(
                sDna.m_asColorCurves[c].Evaluate(fDistance) * sDna.m_afColorValues[c] + fBase, 0.0f, 1.0f);
            const float mc = sDna.m_fMeshContribution;
            if (mc > 0.0f)
            {
                const float fMesh =
                    sDna.m_sContributionCurves.Evaluate(fDistance) * (&sSource.m_vecColor.x)[c];
                fValue = fValue + (fMesh - fValue) * mc;
            }
            sVertex.m_aucColor[c] = ChannelByte(fValue);
        }
    }
    else if (eWindMode == Dravolith::ENGINE)
    {
        sVertex.m_aucColor[0] =
            ChannelByte(std::clamp(sMapped.m_fRippleAtDistance * sDna.m_fRipple, 0.0f, 1.0f));
        sVertex.m_aucColor[1] = aucHitColor[1];
        sVertex.m_aucColor[2] = aucHitColor[2];
    }
    else
    {
        sVertex.m_aucColor[0] = sVertex.m_aucColor[1] = sVertex.m_aucColor[2] = 255;
    }
    sVertex.m_aucColor[3] = 255;
}

// Vertex i raised from its hit on the parent by its height (H the fin's height scale), with its surface
// match, texture coordinates, wind words, colour and extra record. Gives its position.
OrlVec3 RaiseVertex(unsigned int i, const SMeshInfo::SLod& sLevel, const SMapped& sMapped,
                    const SAnchors& sAnchors, float fPacked, float H, const CFinNode::SDNA& sDna,
                    bool bVertexColors, Dravolith::EWindMode eWindMode, CSkinVertex& sVertex,
                    CSkinVertexExtra& sExtra)
{
    const SMeshAssetVertex& sSource = sLevel.m_vVertices[i];
    const float y0 = sMapped.m_fHeight;
    const OrlVec3& P1 = sMapped.m_vecMesh;
    sVertex.m_vecAnchor = sAnchors.m_vPositions[i];
    const OrlVec3& vecDirection = sAnchors.m_vDirections[i];
    const OrlVec3 vecHit = sVertex.m_vecPosition;
    const std::uint8_t aucHitColor[3] = {sVertex.m_aucColor[0], sVertex.m_aucColor[1], sVertex.m_aucColor[2]};
    const OrlVec3 vecUp = vecDirection * -1.0f;
    const OrlVec3 vecPosition = vecHit + vecUp * (P1.y * H);
    // Word by word: the vector whole would go through memory in two parts and come back as one.
    sVertex.m_vecPosition.x = vecPosition.x;
    sVertex.m_vecPosition.y = vecPosition.y;
    sVertex.m_vecPosition.z = vecPosition.z;

    if (sDna.m_fMatchSurface != 0.0f)
    {
        MatchSurface(sVertex, vecUp, y0, sDna);
    }
    sVertex.m_fU = sSource.m_vecTexCoords.x;
    sVertex.m_fV = sSource.m_vecTexCoords.y;

    const float fRippleProfile = sMapped.m_fRippleAtHeight;
    if (eWindMode == Dravolith::SDK)
    {
        sVertex.m_fWindExtraX = std::clamp(fRippleProfile * sDna.m_fRipple, 0.0f, 1.0f);
        sVertex.m_fWindExtraY = 0.0f;
        sVertex.m_fWindExtraZ = 0.0f;
    }
    else
    {
        sVertex.m_fWindExtraZ = y0;
        // The surface direction, packed with the one packing of unit directions.
        sVertex.m_fWindExtraX = fPacked;
        sVertex.m_fWindExtraY = fRippleProfile * std::fabs(sVertex.m_fU - 0.5f) * 2.0f * sDna.m_fRipple;
    }
    sVertex.m_fLodValue = 1.0f;
    sVertex.m_fBinormalW = sDna.m_fRandom;
    sVertex.m_sWindData = sDna.m_sParentWind;
    SetFinColor(sVertex, sSource, sMapped, aucHitColor, sDna, bVertexColors, eWindMode);

    sExtra.m_vecAmbientOcclusion = OrlVec4(0.0f, 0.0f, 0.0f, 1.0f);
    sExtra.m_afInterpolatedValues[0] = 0.0f;
    sExtra.m_afInterpolatedValues[1] = 0.0f;
    OrlVec3 vecGrowth = sDna.m_vecGrowthVector;
    if (sDna.m_fGrowthOffset > 0.0f)
    {
        vecGrowth = vecGrowth + Normalized(vecPosition - vecHit) * sDna.m_fGrowthOffset;
    }
    sExtra.m_vecVelocity = vecGrowth;
    sExtra.m_afExtraTexCoords[0] = sSource.m_vecUnwrappedTexCoords.x;
    sExtra.m_afExtraTexCoords[1] = sSource.m_vecUnwrappedTexCoords.y;
    sExtra.m_afMoreGeneratorValues[0] = sDna.m_fCollisionWeight;
    sVertex.m_vecLodPosition = vecPosition;
    return vecPosition;
}
} // namespace

bool CFinNode::ComputeSkinFromMesh(const SMeshInfo* pMesh, CNode* pParent, float fRadius, float fParentSize,
                                   CNode::SWeldHints* pHints, unsigned int uiFirstVertex, CSkin& cSkin,
                                   float fLodFraction, int nMeshLod, SDNA& sDna, OrlBox3& cBox,
                                   bool bVertexColors, Dravolith::EWindMode eWindMode, bool bGrowing,
                                   float fGrowthPercent)
{
    cBox.MakeEmpty();
    if (pMesh == nullptr || nMeshLod < 0 || static_cast<std::size_t>(nMeshLod) >= pMesh->m_vLods.size())
    {
        return false;
    }
    const SMeshInfo::SLod& sLevel = pMesh->m_vLods[static_cast<std::size_t>(nMeshLod)];
    const unsigned int n = static_cast<unsigned int>(sLevel.m_vVertices.size());
    if (n == 0)
    {
        return false;
    }
    if (static_cast<std::size_t>(uiFirstVertex) + n > cSkin.GetNumVertices())
    {
        return true;
    }
    const bool bDeform = sDna.m_fCurl != 0.0f || sDna.m_fFold != 0.0f;
    const float k = fParentSize > 0.0f ? fRadius * c_fTwoPi * c_fAlongAllowance / fParentSize : 1.0f;

    OrlMatrix3 O(true);
    if (!sDna.m_bPeeling)
    {
        O.RotateX(sDna.m_fStartAngle * 180.0f);
    }
    else
    {
        if (sDna.m_bTurned)
        {
            O.RotateY(180.0f);
        }
        O.RotateX(sDna.m_fStartAngle * 180.0f - 90.0f);
    }
    const OrlMatrix3 RZ = TurnedAbout(OrlMatrix3(true), 2, sDna.m_fRoll * 180.0f);
    const OrlMatrix3 RY = TurnedAbout(OrlMatrix3(true), 1, sDna.m_fRoll * 180.0f);
    const float fHalf = 0.5f * sDna.m_fSize;
    const float H = fRadius * c_fTwoPi * fHalf;
    const float g = bGrowing ? fGrowthPercent : 1.0f;

    CNoise cNoise(2, 0.8f);
    cNoise.m_cFastNoise.SetSeed(sDna.m_nNoiseSeed);
    OrlMatrix3 R4(true);
    R4.Rotate(OrlVec3::kUnitX, -45.0f * sDna.m_fCurl);

    CSkinVertex* pVertices = cSkin.GetVertices() + uiFirstVertex;
    CSkinVertexExtra* pExtras = cSkin.GetExtras() + uiFirstVertex;
    bool bFailed = pParent == nullptr;

    // First every vertex's shape and its spot on the parent, then the anchors of all spots, then the rays
    // under all anchors (in packets through a branch parent's caster), then each vertex from its hit.
    // The shape in mesh space depends only on the level and the shaping settings, not on the fin's place:
    // a shape kept from an earlier fin of this thread is taken whole.
    thread_local SKeptShapes t_sShapes;
    thread_local SAnchors t_sAnchors;
    // The packed surface direction of every vertex, worked out four at a time with the frames.
    thread_local std::vector<float> t_vPacked;
    t_vPacked.resize(n);
    t_sAnchors.Resize(n);
    const SShapeKey sKey = ShapeKey(sDna, bDeform, O);
    SKeptShape* pShape = bFailed ? nullptr : t_sShapes.Find(sLevel, n, sKey);
    if (!bFailed && pShape == nullptr)
    {
        pShape = &t_sShapes.Take(n);
        pShape->m_vSources.resize(n);
        pShape->m_vMapped.resize(n);
    }
    if (!bFailed && !pShape->m_bHolds)
    {
        for (unsigned int i = 0; i < n; ++i)
        {
            ShapeVertex(sLevel, i, sDna, bDeform, O, R4, cNoise, *pShape);
        }
        ShapeColumns(sLevel, n, O, *pShape);
        pShape->m_sKey = sKey;
        pShape->m_bHolds = true;
    }
    const std::vector<SMapped>& vMapped = bFailed ? t_sShapes.m_asPlaces[0].m_vMapped : pShape->m_vMapped;
    if (!bFailed)
    {
        SpotVertices(vMapped, n, RZ, fHalf, k, g, sDna, t_sAnchors);
        // The first two packets' records come in while the anchors are worked out, each later one two
        // packets ahead of its cast.
        PrefetchForWriting(pVertices, std::min(n, 16u) * sizeof(CSkinVertex));
        PrefetchForWriting(pExtras, std::min(n, 16u) * sizeof(CSkinVertexExtra));
        bFailed = !FindAnchors(pParent, n, pHints, sDna.m_pGenerator, t_sAnchors);
    }
    if (!bFailed)
    {
        bFailed = !CastUnderAnchors(pParent, fRadius, fLodFraction, t_sAnchors, n, pVertices, pExtras);
    }
    if (!bFailed)
    {
        OrientVertices(sLevel, n, *pShape, O, RY, t_sAnchors, t_vPacked, pVertices);
        // The box of the raised positions, as cBox.ExpandAround would grow it from empty: a lane's minimum
        // (maximum) takes the point's word only when it is below (above) it.
        __m128 vMin = _mm_set1_ps(FLT_MAX);
        __m128 vMax = _mm_set1_ps(-FLT_MAX);
        for (unsigned int i = 0; i < n; ++i)
        {
            const OrlVec3 vecPosition = RaiseVertex(i, sLevel, vMapped[i], t_sAnchors, t_vPacked[i], H, sDna,
                                                    bVertexColors, eWindMode, pVertices[i], pExtras[i]);
            const __m128 vPosition = _mm_setr_ps(vecPosition.x, vecPosition.y, vecPosition.z, 0.0f);
            vMin = _mm_min_ps(vPosition, vMin);
            vMax = _mm_max_ps(vPosition, vMax);
        }
        alignas(16) float afMin[4];
        alignas(16) float afMax[4];
        _mm_store_ps(afMin, vMin);
        _mm_store_ps(afMax, vMax);
        cBox = OrlBox3(OrlVec3(afMin[0], afMin[1], afMin[2]), OrlVec3(afMax[0], afMax[1], afMax[2]));
        return false;
    }
    cBox.MakeEmpty();
    for (unsigned int i = 0; i < n; ++i)
    {
        CSkinVertex::SetDefaultValues(&pVertices[i]);
        CSkinVertexExtra::SetDefaultValues(&pExtras[i]);
        cBox.ExpandAround(pVertices[i].m_vecPosition);
    }
    return true;
}
