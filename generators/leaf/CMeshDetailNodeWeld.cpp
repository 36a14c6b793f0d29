// Attaching a mesh detail to its parent's surface. Sinking: the mesh moves along the detail's -Y axis
// until its open edges (or the vertices a colour channel marks) no longer stand above the surface, less
// the attach offset; then each vertex near the surface blends its normal, its vertex alpha (the LOD value
// the blended stage reads) and its position towards the surface, and takes the wind and colour of the
// surface triangle under it. Wrapping: each vertex's distance from the attachment line becomes an angle
// around the parent's axis, and the vertex is put onto the surface found there.
//
// Every ray goes into the caster of the surface the detail lies on (shared with its siblings, read only);
// a ray without a direction is no ray and misses.
#include "generators/leaf/CMeshDetailNode.h"

#include "generators/kind/KindVectors.h"
#include "generators/kind/SurfaceMeshes.h"
#include "generators/mesh/CBranchMeshNode.h"

#include "model/node/CNodeHost.h"

#include "geometry/CSkinVertex.h"
#include "scene/CWindStateMgr.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
using dvkind::Normalized;

float Clamp01(float f)
{
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

// The vertices at the ends of the level's open edges (used by one triangle only), ascending. Each edge is
// filed under its smaller index, so that counting the uses of an edge looks only at the few edges of one
// vertex (counted in a table by the larger index, cleared again after each vertex); triangles naming a
// vertex the level lacks count for nothing.
std::vector<unsigned int> OpenEdgeVertices(const SMeshInfo::SLod& sLevel)
{
    const std::size_t uiVertices = sLevel.m_vVertices.size();
    const std::vector<int>& vTriangles = sLevel.m_vTriangles;
    const auto Valid = [uiVertices](const int* t)
    {
        return t[0] >= 0 && t[1] >= 0 && t[2] >= 0 && static_cast<std::size_t>(t[0]) < uiVertices &&
               static_cast<std::size_t>(t[1]) < uiVertices && static_cast<std::size_t>(t[2]) < uiVertices;
    };
    // Edges per smaller index, then their larger indices grouped by it.
    std::vector<unsigned int> vStart(uiVertices + 1, 0);
    const auto ForEachEdge = [&](auto&& fEdge)
    {
        for (std::size_t i = 0; i + 2 < vTriangles.size(); i += 3)
        {
            const int* t = &vTriangles[i];
            if (!Valid(t))
            {
                continue;
            }
            const auto a = static_cast<unsigned int>(t[0]);
            const auto b = static_cast<unsigned int>(t[1]);
            const auto c = static_cast<unsigned int>(t[2]);
            fEdge(std::min(a, b), std::max(a, b));
            fEdge(std::min(a, c), std::max(a, c));
            fEdge(std::min(b, c), std::max(b, c));
        }
    };
    ForEachEdge([&vStart](unsigned int uiLow, unsigned int) { ++vStart[uiLow + 1]; });
    for (std::size_t i = 0; i < uiVertices; ++i)
    {
        vStart[i + 1] += vStart[i];
    }
    std::vector<unsigned int> vHigh(vStart[uiVertices]);
    {
        std::vector<unsigned int> vFill(vStart.begin(), vStart.end() - 1);
        ForEachEdge([&](unsigned int uiLow, unsigned int uiHigh) { vHigh[vFill[uiLow]++] = uiHigh; });
    }
    std::vector<char> vOpen(uiVertices, 0);
    std::vector<unsigned int> vUses(uiVertices, 0);
    for (std::size_t uiLow = 0; uiLow < uiVertices; ++uiLow)
    {
        const unsigned int* pFirst = vHigh.data() + vStart[uiLow];
        const unsigned int* pEnd = vHigh.data() + vStart[uiLow + 1];
        for (const unsigned int* p = pFirst; p != pEnd; ++p)
        {
            ++vUses[*p];
        }
        for (const unsigned int* p = pFirst; p != pEnd; ++p)
        {
            if (vUses[*p] == 1)
            {
                vOpen[uiLow] = 1;
                vOpen[*p] = 1;
            }
        }
        for (const unsigned int* p = pFirst; p != pEnd; ++p)
        {
            vUses[*p] = 0;
        }
    }
    std::vector<unsigned int> vVertices;
    for (std::size_t i = 0; i < uiVertices; ++i)
    {
        if (vOpen[i] != 0)
        {
            vVertices.push_back(static_cast<unsigned int>(i));
        }
    }
    return vVertices;
}

// Blends the normal towards the target by t, kept of unit length.
void BlendNormal(OrlVec3& vecNormal, const OrlVec3& vecTarget, float t)
{
    vecNormal = Normalized(vecNormal + (vecTarget - vecNormal) * t);
}

// A colour byte's value 0..1 (the byte over 255), one entry a byte.
struct SByteValues
{
    constexpr SByteValues() : m_afValue()
    {
        for (int n = 0; n < 256; ++n)
        {
            m_afValue[n] = static_cast<float>(n) / 255.0f;
        }
    }
    float m_afValue[256];
};
constexpr SByteValues c_sByteValues;

// The wind record and colour of the surface triangle hit, at the hit's corner weights (1 - u - v, u, v).
void TakeSurfaceValues(const CRayCast& cCaster, const CRayCast::SHit& sHit, Dravolith::EWindMode eMode,
                       CSkinVertex& cVertex)
{
    const CSkin* pSkin = cCaster.GetSkin();
    if (pSkin == nullptr || sHit.m_nIndex < 0 ||
        static_cast<std::int64_t>(sHit.m_nIndex) + 2 >= static_cast<std::int64_t>(pSkin->GetNumIndices()))
    {
        return;
    }
    const unsigned int* pIndices = pSkin->GetIndices();
    const unsigned int a = pIndices[sHit.m_nIndex];
    const unsigned int b = pIndices[sHit.m_nIndex + 1];
    const unsigned int c = pIndices[sHit.m_nIndex + 2];
    if (a >= pSkin->GetNumVertices() || b >= pSkin->GetNumVertices() || c >= pSkin->GetNumVertices())
    {
        return;
    }
    const CSkinVertex* pVertices = pSkin->GetVertices();
    const float w0 = 1.0f - sHit.m_fU - sHit.m_fV;
    cVertex.m_sWindData = CSkinVertex::BaryWind(&pVertices[a], &pVertices[b], &pVertices[c],
                                                OrlVec3(w0, sHit.m_fU, sHit.m_fV), eMode);
    for (int k = 0; k < 4; ++k)
    {
        const float* afByte = c_sByteValues.m_afValue;
        const float f = afByte[pVertices[a].m_aucColor[k]] * w0 +
                        afByte[pVertices[b].m_aucColor[k]] * sHit.m_fU +
                        afByte[pVertices[c].m_aucColor[k]] * sHit.m_fV;
        const int n = static_cast<int>(f * 255.0f + 0.5f);
        cVertex.m_aucColor[k] = static_cast<std::uint8_t>(std::min(255, std::max(0, n)));
    }
}
} // namespace

struct CMeshDetailNode::SOpenEdgeCache
{
    // A level as it was found: its place and the place and sizes of its lists, so that a level made
    // again elsewhere is not taken for it.
    struct SEntry
    {
        const SMeshInfo::SLod* m_pLevel = nullptr;
        const int* m_pTriangles = nullptr;
        std::size_t m_uiTriangleIndices = 0;
        std::size_t m_uiVertices = 0;
        std::shared_ptr<const std::vector<unsigned int>> m_pOpen;

        bool Is(const SMeshInfo::SLod& sLevel) const
        {
            return m_pLevel == &sLevel && m_pTriangles == sLevel.m_vTriangles.data() &&
                   m_uiTriangleIndices == sLevel.m_vTriangles.size() &&
                   m_uiVertices == sLevel.m_vVertices.size();
        }
    };
    std::mutex m_cMutex;
    std::vector<SEntry> m_vEntries;
};

void CMeshDetailNode::SOpenEdgeCacheRelease::operator()(SOpenEdgeCache* pCache) const
{
    delete pCache;
}

void CMeshDetailNode::ResetOpenEdgeCache()
{
    if (m_pOpenEdges == nullptr)
    {
        m_pOpenEdges.reset(new SOpenEdgeCache);
        return;
    }
    std::lock_guard<std::mutex> cGuard(m_pOpenEdges->m_cMutex);
    m_pOpenEdges->m_vEntries.clear();
}

std::vector<unsigned int> CMeshDetailNode::LevelOpenEdges(const SMeshInfo::SLod& sLevel) const
{
    const CNode* pTemplate = m_pGenerator != nullptr ? GetHost()->GetTemplateNode() : nullptr;
    const auto* pDetail = dynamic_cast<const CMeshDetailNode*>(pTemplate);
    SOpenEdgeCache* pCache = pDetail != nullptr ? pDetail->m_pOpenEdges.get() : nullptr;
    if (pCache == nullptr)
    {
        return OpenEdgeVertices(sLevel);
    }
    {
        std::lock_guard<std::mutex> cGuard(pCache->m_cMutex);
        for (const SOpenEdgeCache::SEntry& sEntry : pCache->m_vEntries)
        {
            if (sEntry.Is(sLevel))
            {
                return *sEntry.m_pOpen;
            }
        }
    }
    // Found outside the lock: two details that need the same level at once both find it.
    SOpenEdgeCache::SEntry sNew;
    sNew.m_pLevel = &sLevel;
    sNew.m_pTriangles = sLevel.m_vTriangles.data();
    sNew.m_uiTriangleIndices = sLevel.m_vTriangles.size();
    sNew.m_uiVertices = sLevel.m_vVertices.size();
    sNew.m_pOpen = std::make_shared<const std::vector<unsigned int>>(OpenEdgeVertices(sLevel));
    std::lock_guard<std::mutex> cGuard(pCache->m_cMutex);
    const auto itFound =
        std::find_if(pCache->m_vEntries.begin(), pCache->m_vEntries.end(),
                     [&sLevel](const SOpenEdgeCache::SEntry& sEntry) { return sEntry.Is(sLevel); });
    if (itFound == pCache->m_vEntries.end())
    {
        pCache->m_vEntries.push_back(sNew);
    }
    return *sNew.m_pOpen;
}

void CMeshDetailNode::WeldToSurface(EAttachType eStyle, const SMeshInfo::SLod& sLevel, SLod& sLod)
{
    const float N = m_fSize * RecordFloat(REC_BLEND_NORMALS);
    const float D = RecordFloat(REC_BLEND_VERTEX_DISTANCE);
    const float F = RecordFloat(REC_BLEND_FLATTEN);
    const float O = m_fSize * RecordFloat(REC_ATTACH_OFFSET);
    const int V = RecordEnumeration(REC_BLEND_VERTEX_STYLE);
    if (V == 0)
    {
        WeldSkinToSurface(eStyle, sLevel, sLod.m_cSkin, N, 0.0f, F, O);
        sLod.m_cStripSkin.Clear();
        return;
    }
    const float fDistance = m_fSize * D;
    WeldSkinToSurface(eStyle, sLevel, sLod.m_cSkin, N, fDistance, F, O);
    if (V == 2 && fDistance > 0.0f)
    {
        CreateStripSkin(sLod.m_cSkin, sLod.m_cStripSkin);
    }
    else
    {
        sLod.m_cStripSkin.Clear();
    }
}

void CMeshDetailNode::WeldSkinToSurface(EAttachType eStyle, const SMeshInfo::SLod& sLevel, CSkin& cSkin,
                                        float fNormals, float fVertexDistance, float fFlatten, float fOffset)
{
    const CRayCast* pCaster = dvkind::SurfaceCaster(*this);
    const OrlVec3 vecDown = m_matStartOrientation * OrlVec3(0.0f, -1.0f, 0.0f);
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pExtras = cSkin.GetExtras();
    const unsigned int uiVertices = cSkin.GetNumVertices();

    // Phase 1: how deep the marked vertices that stand outside the parent must sink: a ray down from each,
    // and for those above the surface one up (none there: the vertex is outside).
    std::vector<unsigned int> vMarked;
    const int nSource = RecordEnumeration(REC_EDGES_SOURCE);
    if (nSource == 0)
    {
        vMarked = LevelOpenEdges(sLevel);
    }
    else if (nSource >= 1 && nSource <= 3)
    {
        for (std::size_t i = 0; i < sLevel.m_vVertices.size(); ++i)
        {
            const float f = sLevel.m_vVertices[i].m_vecColor[nSource - 1];
            if (f >= 0.5f || std::isnan(f))
            {
                vMarked.push_back(static_cast<unsigned int>(i));
            }
        }
    }
    vMarked.erase(std::remove_if(vMarked.begin(), vMarked.end(),
                                 [uiVertices](unsigned int i) { return i >= uiVertices; }),
                  vMarked.end());
    std::vector<OrlVec3> vOrigins(vMarked.size());
    for (std::size_t k = 0; k < vMarked.size(); ++k)
    {
        vOrigins[k] = pVertices[vMarked[k]].m_vecPosition;
    }
    // The hits of the rays along the directions, then of those against them.
    dvkind::SSurfaceHits sAlong;
    dvkind::SSurfaceHits sAgainst;
    std::vector<OrlVec3> vDirections(vOrigins.size(), vecDown);
    dvkind::CastManyOnSurface(pCaster, vOrigins, vDirections, sAlong);
    std::fill(vDirections.begin(), vDirections.end(), -vecDown);
    dvkind::CastManyOnSurface(pCaster, vOrigins, vDirections, sAgainst);
    float fDepth = 0.0f;
    for (std::size_t k = 0; k < vMarked.size(); ++k)
    {
        if (!sAlong.m_abHit[k])
        {
            if (eStyle == ATTACH_SINK_DISCARD)
            {
                m_bValidPosition.store(false);
                return;
            }
            continue;
        }
        if (!sAgainst.m_abHit[k])
        {
            fDepth = std::max(fDepth, (sAlong.m_vHits[k].m_vecPoint - vOrigins[k]).Length());
        }
    }

    // Phase 2: sink, then blend each vertex towards the surface.
    const OrlVec3 vecSink = vecDown * (fDepth - fOffset);
    const OrlVec3 vecShift = vecDown * (RecordFloat(REC_BLEND_VERTEX_OFFSET) * m_fSize * 0.1f);
    CNodeModelHost* pModel = GetModelHost();
    const Dravolith::EWindMode eMode =
        pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::OFF;
    bool bAlpha = false;
    // The blend curves, looked up once for every vertex.
    OrlBezierSpline* pNormalCurve = dvkind::GeneratorProfileCurve(m_pGenerator, REC_BLEND_NORMALS);
    OrlBezierSpline* pDistanceCurve = dvkind::GeneratorProfileCurve(m_pGenerator, REC_BLEND_VERTEX_DISTANCE);
    const auto EvaluateNormalProfile = [&](float x)
    { return m_acOffsetProperties[REC_BLEND_NORMALS].EvaluateProfile(x, pNormalCurve, m_vEdits); };
    // A vertex inside the parent blends its normal fully, and the flattening is the same for every vertex:
    // the profile's values there are read once.
    const float fNormalProfileAtOne = EvaluateNormalProfile(1.0f);
    const float fFlattenProfile = fFlatten > 0.0f ? EvaluateNormalProfile(fFlatten) : 0.0f;
    const auto NormalProfile = [&](float x)
    { return x == 1.0f ? fNormalProfileAtOne : EvaluateNormalProfile(x); };
    const auto DistanceProfile = [&](float x)
    { return m_acOffsetProperties[REC_BLEND_VERTEX_DISTANCE].EvaluateProfile(x, pDistanceCurve, m_vEdits); };
    // Two rays a vertex from its sunk place, along the sinking and against it, cast in packets a run of
    // vertices at a time, which are blended while their records are still at hand. A run is a whole
    // number of the caster's packets, so that the packets are those of one cast of every vertex.
    constexpr unsigned int c_uiRun = 128;
    std::array<OrlVec3, c_uiRun> aOrigins;
    std::array<OrlVec3, c_uiRun> aAlong;
    std::array<OrlVec3, c_uiRun> aAgainst;
    aAlong.fill(vecSink);
    aAgainst.fill(-vecSink);
    std::array<CRayCast::SHit, c_uiRun> aFirst;
    std::array<CRayCast::SHit, c_uiRun> aSecond;
    bool abFirstHit[c_uiRun] = {};
    bool abSecondHit[c_uiRun] = {};
    for (unsigned int uiRun = 0; uiRun < uiVertices; uiRun += c_uiRun)
    {
        const unsigned int uiCount = std::min(c_uiRun, uiVertices - uiRun);
        for (unsigned int k = 0; k < uiCount; ++k)
        {
            aOrigins[k] = pVertices[uiRun + k].m_vecPosition + vecSink;
        }
        if (pCaster != nullptr)
        {
            pCaster->CastPacket(static_cast<int>(uiCount), aOrigins.data(), aAlong.data(), FLT_MAX,
                                aFirst.data(), abFirstHit);
            pCaster->CastPacket(static_cast<int>(uiCount), aOrigins.data(), aAgainst.data(), FLT_MAX,
                                aSecond.data(), abSecondHit);
        }
        for (unsigned int k = 0; k < uiCount; ++k)
        {
            const unsigned int i = uiRun + k;
            CSkinVertex& v = pVertices[i];
            CSkinVertexExtra& e = pExtras[i];
            e.m_vecSpinePosition = v.m_vecNormal;
            e.m_afInterpolatedValues[0] = 0.0f;
            e.m_afInterpolatedValues[1] = 0.0f;
            v.m_fLodValue = 1.0f;
            OrlVec3 vecTargetNormal = v.m_vecNormal;
            OrlVec3& p = v.m_vecPosition;
            p = aOrigins[k];
            float wN = 0.0f;
            float wA = 0.0f;
            OrlVec3 T = p;
            const CRayCast::SHit& sHit1 = aFirst[k];
            const bool bHit = pCaster != nullptr && abFirstHit[k];
            if (bHit)
            {
                const CRayCast::SHit& sHit2 = aSecond[k];
                if (abSecondHit[k])
                {
                    // Inside the parent.
                    vecTargetNormal = Normalized(sHit2.m_vecNormal);
                    T = sHit2.m_vecPoint;
                    wN = 1.0f;
                    wA = 1.0f;
                }
                else
                {
                    e.m_afInterpolatedValues[0] = 1.0f;
                    vecTargetNormal = Normalized(sHit1.m_vecNormal);
                    T = sHit1.m_vecPoint;
                    const float d = (sHit1.m_vecPoint - p).Length();
                    wN = fNormals > 0.0f ? Clamp01(1.0f - d / fNormals) : 0.0f;
                    if (fVertexDistance > 0.0f)
                    {
                        const float r = d / fVertexDistance;
                        e.m_afInterpolatedValues[1] = r;
                        wA = Clamp01(1.0f - r);
                    }
                }
            }
            if (fNormals > 0.0f)
            {
                BlendNormal(v.m_vecNormal, vecTargetNormal, NormalProfile(wN));
            }
            if (fVertexDistance > 0.0f)
            {
                v.m_fLodValue = DistanceProfile(wA);
                bAlpha = true;
            }
            if (fFlatten > 0.0f && bHit)
            {
                p = p + (T - p) * fFlatten;
                BlendNormal(v.m_vecNormal, vecTargetNormal, fFlattenProfile);
            }
            if (bHit)
            {
                TakeSurfaceValues(*pCaster, sHit1, eMode, v);
            }
            p = p - vecShift;
            v.m_vecLodPosition = p;
            e.m_vecKeptPosition = p;
        }
    }
    if (bAlpha)
    {
        m_eSkinRenderStage = 1;
    }
}

void CMeshDetailNode::CreateStripSkin(const CSkin& cSkin, CSkin& cStrip)
{
    const float fShift = RecordFloat(REC_BLEND_STRIP_SHIFT) * m_fSize * 0.1f;
    const CSkinVertex* pVertices = cSkin.GetVertices();
    const CSkinVertexExtra* pExtras = cSkin.GetExtras();
    const unsigned int* pIndices = cSkin.GetIndices();
    std::map<unsigned int, unsigned int> mapNew;
    std::vector<CSkinVertex> vVertices;
    std::vector<unsigned int> vIndices;
    for (unsigned int t = 0; t + 2 < cSkin.GetNumIndices(); t += 3)
    {
        const unsigned int* c = &pIndices[t];
        if (c[0] >= cSkin.GetNumVertices() || c[1] >= cSkin.GetNumVertices() ||
            c[2] >= cSkin.GetNumVertices())
        {
            continue;
        }
        const bool bAllBelow = std::all_of(
            c, c + 3, [pExtras](unsigned int i) { return pExtras[i].m_afInterpolatedValues[0] < 0.5f; });
        const bool bAllFar = std::all_of(
            c, c + 3, [pExtras](unsigned int i) { return pExtras[i].m_afInterpolatedValues[1] > 1.0f; });
        if (bAllBelow || bAllFar)
        {
            continue;
        }
        for (int k = 0; k < 3; ++k)
        {
            const auto itFound = mapNew.find(c[k]);
            if (itFound != mapNew.end())
            {
                vIndices.push_back(itFound->second);
                continue;
            }
            const unsigned int uiNew = static_cast<unsigned int>(vVertices.size());
            mapNew.emplace(c[k], uiNew);
            CSkinVertex v = pVertices[c[k]];
            v.m_fLodValue = 1.0f;
            v.m_fPositionW = 1.0f;
            v.m_vecPosition = v.m_vecPosition + Normalized(v.m_vecPosition - m_vecStartPosition) * fShift;
            v.m_vecLodPosition = v.m_vecPosition;
            vVertices.push_back(v);
            vIndices.push_back(uiNew);
        }
    }
    CBranchMeshNode::GenerateSkinFromVectors(cStrip, vVertices, vIndices);
}

void CMeshDetailNode::WrapToSurface(const SMeshInfo::SLod& sLevel, SLod& sLod)
{
    WrapSkinToSurface(sLevel, sLod.m_cSkin, m_fSize * RecordFloat(REC_ATTACH_OFFSET));
    sLod.m_cStripSkin.Clear();
}

void CMeshDetailNode::WrapSkinToSurface(const SMeshInfo::SLod& sLevel, CSkin& cSkin, float fOffset)
{
    m_eSkinRenderStage = 0;
    if (!m_bValidPosition.load())
    {
        return;
    }
    const OrlVec3 P = m_vecStartPosition;
    const OrlVec3 S = m_vecUnprojectedPos;
    const OrlMatrix3& M0 = m_matUnrotated;
    const OrlVec3 A = Normalized(M0 * OrlVec3::kUnitZ);
    const OrlVec3 L = P - S;
    const float r = L.Length();
    const float fL2 = L.Dot(L);
    OrlMatrix3 matInverse = M0;
    // A start point the projection did not move gives no radius to wrap around.
    if (!(r > 0.0f) || !(fL2 > 0.0f) || !matInverse.Invert())
    {
        m_bValidPosition.store(false);
        cSkin.Clear();
        return;
    }
    const OrlVec3 R = Normalized(S - P);
    const CRayCast* pCaster = dvkind::SurfaceCaster(*this);
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pExtras = cSkin.GetExtras();
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        CSkinVertex& vertex = pVertices[i];
        const OrlVec3 v = vertex.m_vecPosition;
        const OrlVec3 q = v - A * A.Dot(v - P);
        const OrlVec3 c = S + L * ((q - S).Dot(L) / fL2);
        const OrlVec3 w = q - c;
        float fAlpha = w.Length() / (2.0f * 3.1415927f * r) * 360.0f;
        const OrlVec3 n = Normalized(w);
        if (Normalized(n.Cross(R)).Dot(A) < 0.0f)
        {
            fAlpha = -fAlpha;
        }
        OrlMatrix3 M = M0;
        M.RotateZ(fAlpha);
        const OrlVec3 vecUp = M * OrlVec3::kUnitY;
        OrlVec3 vecHit;
        OrlVec3 vecNormal;
        if (!dvkind::CastOnSurface(pCaster, (v - q) + vecUp * (2.0f * r) + S, -vecUp, vecHit, vecNormal))
        {
            m_bValidPosition.store(false);
            break;
        }
        const float h = i < sLevel.m_vVertices.size() ? sLevel.m_vVertices[i].m_vecPosition.y : 0.0f;
        vertex.m_vecPosition = vecHit + vecUp * (fOffset + h * m_fSize);
        vertex.m_vecLodPosition = vertex.m_vecPosition;
        pExtras[i].m_vecKeptPosition = vertex.m_vecPosition;
        // The frames turn with the positions: about the wrap axis, by the vertex's angle.
        const OrlMatrix3 matTurn = M * matInverse;
        vertex.m_vecNormal = matTurn * vertex.m_vecNormal;
        vertex.m_vecBinormal = matTurn * vertex.m_vecBinormal;
        vertex.m_vecTangent = matTurn * vertex.m_vecTangent;
    }
    if (!m_bValidPosition.load())
    {
        cSkin.Clear();
    }
}
