// Preparing a skin's mesh for export formats: a compacted copy without degenerate triangles and unused
// vertices, and texture coordinates moved into the unit tile.

#include "geometry/CSkin.h"

#include "framework/OrlConsole.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace
{
// Mostly compared with the squared length of a cross product, which is twice the triangle's area.
// A length of about 3.2e-5, or an area of about 1.6e-5, is therefore the limit. The quad test also
// uses it as a just-above-zero bound for a cosine.
constexpr float c_fNoArea = 1e-9f;

// One triangle of the cutting work list, corners in winding order.
struct S01Triangle
{
    std::uint32_t a;
    std::uint32_t b;
    std::uint32_t c;
};

OrlVec3 UnitOf(const OrlVec3& vec)
{
    OrlVec3 vecUnit = vec;
    vecUnit.Normalize();
    return vecUnit;
}

// True when the edge's values pass strictly across a whole number (touching one at an end does not
// count); values that are not finite cross nothing.
bool Crosses(float p, float q)
{
    if (!std::isfinite(p) || !std::isfinite(q))
    {
        return false;
    }
    const float fLow = std::min(p, q);
    const float fHigh = std::max(p, q);
    // The smallest whole number not below the low end. From 0.25 to 1.5 it is 1, which lies
    // inside, so the edge crosses. From 0.25 to 1 it is also 1, but equals the high end, so it
    // does not.
    const float k = std::ceil(fLow);
    return fLow < k && k < fHigh;
}

bool CrossesU(const CSkinVertex& p, const CSkinVertex& q)
{
    return Crosses(p.m_fU, q.m_fU);
}

bool CrossesV(const CSkinVertex& p, const CSkinVertex& q)
{
    return Crosses(p.m_fV, q.m_fV);
}

// Ensure01UVs uses this one test both to fill its work list and to decide whether a new piece
// returns to it, so the two decisions cannot drift apart.
bool NeedsCut(const std::vector<CSkinVertex>& vVertices, const S01Triangle& s)
{
    const CSkinVertex& a = vVertices[s.a];
    const CSkinVertex& b = vVertices[s.b];
    const CSkinVertex& c = vVertices[s.c];
    return CrossesU(a, b) || CrossesU(a, c) || CrossesU(b, c) || CrossesV(a, b) || CrossesV(a, c) ||
           CrossesV(b, c);
}

float Mix(float p, float q, float t)
{
    return p + t * (q - p);
}

OrlVec3 Mix(const OrlVec3& p, const OrlVec3& q, float t)
{
    return p + (q - p) * t;
}

// The point at t along the edge from p to q; the fields that are not interpolated come from p.
CSkinVertex CutVertex(const CSkinVertex& p, const CSkinVertex& q, float t)
{
    CSkinVertex x = p;
    x.m_vecPosition = Mix(p.m_vecPosition, q.m_vecPosition, t);
    x.m_fPositionW = Mix(p.m_fPositionW, q.m_fPositionW, t);
    // Mixing unit vectors shortens them: halfway between (1,0,0) and (0,1,0) the length is about
    // 0.71, hence the renormalising here and for the binormal and tangent.
    x.m_vecNormal = UnitOf(Mix(p.m_vecNormal, q.m_vecNormal, t));
    x.m_fNormalW = Mix(p.m_fNormalW, q.m_fNormalW, t);
    x.m_vecBinormal = UnitOf(Mix(p.m_vecBinormal, q.m_vecBinormal, t));
    x.m_vecTangent = UnitOf(Mix(p.m_vecTangent, q.m_vecTangent, t));
    x.m_fU = Mix(p.m_fU, q.m_fU, t);
    x.m_fV = Mix(p.m_fV, q.m_fV, t);
    x.m_vecLodPosition = Mix(p.m_vecLodPosition, q.m_vecLodPosition, t);
    x.m_fLodValue = Mix(p.m_fLodValue, q.m_fLodValue, t);
    x.m_vecAnchor = Mix(p.m_vecAnchor, q.m_vecAnchor, t);
    return x;
}
} // namespace

// Appends to the caller's vectors and leaves the skin unchanged. New indices count from the
// existing size of vVertices, so with ten entries present the first new vertex becomes 10. Entries
// already in mapRemap are reused as they are, so they must refer to this skin's vertices and to
// this vVertices.
void CSkin::OptimizeForExport(std::vector<CSkinVertex>& vVertices, std::vector<CSkinVertexExtra>& vExtras,
                              std::vector<unsigned int>& vIndices, std::vector<unsigned int>& vQuadIndices,
                              std::map<int, int>& mapRemap) const
{
    vVertices.reserve(vVertices.size() + m_uiNumVertices);
    vExtras.reserve(vExtras.size() + m_uiNumVertices);
    vIndices.reserve(vIndices.size() + m_uiNumIndices);
    vQuadIndices.reserve(vQuadIndices.size() + m_uiNumQuadIndices);
    const auto fnEmit = [&](unsigned int uiSource, std::vector<unsigned int>& vTarget)
    {
        // The size is taken before the push, so the number stored in the map is the slot the
        // vertex then fills. A source index seen before inserts nothing and yields its earlier
        // number, which also lets triangles and quads share vertices.
        const auto cFound =
            mapRemap.try_emplace(static_cast<int>(uiSource), static_cast<int>(vVertices.size()));
        if (cFound.second)
        {
            // Both vectors grow together, so one index addresses a vertex and its extra.
            vVertices.push_back(m_pVertices[uiSource]);
            vExtras.push_back(m_pExtras[uiSource]);
        }
        vTarget.push_back(static_cast<unsigned int>(cFound.first->second));
    };
    for (unsigned int i = 0; i + 2 < m_uiNumIndices; i += 3)
    {
        const unsigned int* t = m_pIndices.get() + i;
        const OrlVec3& pa = m_pVertices[t[0]].m_vecPosition;
        const OrlVec3 n = (pa - m_pVertices[t[1]].m_vecPosition).Cross(pa - m_pVertices[t[2]].m_vecPosition);
        // Written as a negated comparison so that a NaN area is dropped too.
        if (!(n.LengthSquared() > c_fNoArea))
        {
            continue;
        }
        for (int k = 0; k < 3; ++k)
        {
            fnEmit(t[k], vIndices);
        }
    }
    for (unsigned int i = 0; i + 3 < m_uiNumQuadIndices; i += 4)
    {
        const unsigned int* q = m_pQuadIndices.get() + i;
        const OrlVec3& pa = m_pVertices[q[0]].m_vecPosition;
        const OrlVec3& pb = m_pVertices[q[1]].m_vecPosition;
        const OrlVec3& pc = m_pVertices[q[2]].m_vecPosition;
        const OrlVec3& pd = m_pVertices[q[3]].m_vecPosition;
        // The quad a, b, c, d is split along the diagonal a-c: g belongs to the half a, b, c and h
        // to the half a, c, d.
        const OrlVec3 g = (pb - pa).Cross(pc - pa);
        const OrlVec3 h = (pc - pa).Cross(pd - pa);
        // The dot product of the unit normals is the cosine of the fold: 1 for a flat quad, which
        // is kept whole, and 0 at 90 degrees, which is not.
        if (UnitOf(g).Dot(UnitOf(h)) > c_fNoArea)
        {
            for (int k = 0; k < 4; ++k)
            {
                fnEmit(q[k], vQuadIndices);
            }
            continue;
        }
        // Folded along a-c by 90 degrees or more, or one half without area: each half with area becomes
        // a triangle-quad.
        if (g.LengthSquared() > c_fNoArea)
        {
            // Repeating the last corner stores a triangle in the four-index layout, so the quad
            // list still advances in steps of four. If neither half has area, nothing is emitted.
            for (unsigned int k : {q[0], q[1], q[2], q[2]})
            {
                fnEmit(k, vQuadIndices);
            }
        }
        if (h.LengthSquared() > c_fNoArea)
        {
            for (unsigned int k : {q[0], q[2], q[3], q[3]})
            {
                fnEmit(k, vQuadIndices);
            }
        }
    }
}

// Works on copies and writes back only at the end. Triangles that cross no whole coordinate pass
// straight to the output, the others go through a work list that cuts one edge at a time. Cuts
// only append vertices, so the original ones keep their numbers.
void CSkin::Ensure01UVs()
{
    if (m_uiNumIndices < 3)
    {
        return;
    }
    std::vector<CSkinVertex> vVertices(m_pVertices, m_pVertices + m_uiNumVertices);
    std::vector<S01Triangle> vWork;
    std::vector<unsigned int> vIndices;
    vIndices.reserve(m_uiNumIndices);
    for (unsigned int i = 0; i + 2 < m_uiNumIndices; i += 3)
    {
        const S01Triangle s{m_pIndices[i], m_pIndices[i + 1], m_pIndices[i + 2]};
        if (NeedsCut(vVertices, s))
        {
            vWork.push_back(s);
        }
        else
        {
            vIndices.insert(vIndices.end(), {s.a, s.b, s.c});
        }
    }
    if (vWork.empty())
    {
        return;
    }
    std::vector<CSkinVertexExtra> vExtras(m_pExtras, m_pExtras + m_uiNumVertices);
    // Every cut leaves pieces with fewer crossings; the bound only guards against rounding that would
    // not, and keeps such pieces whole rather than losing them.
    std::size_t uiCutsLeft = 64 * (vWork.size() + 16);
    bool bBounded = false;
    while (!vWork.empty())
    {
        const S01Triangle s = vWork.back();
        vWork.pop_back();
        // Once the budget is spent, the rest of the list is drained uncut. Four crossing triangles
        // at the start, for example, allow 64 * 20 = 1280 cuts.
        if (uiCutsLeft == 0)
        {
            bBounded = true;
            vIndices.insert(vIndices.end(), {s.a, s.b, s.c});
            continue;
        }
        --uiCutsLeft;
        // These references hold only until the vertex vector grows further down, so they must not
        // be used after the first push_back.
        const CSkinVertex& a = vVertices[s.a];
        const CSkinVertex& b = vVertices[s.b];
        const CSkinVertex& c = vVertices[s.c];
        // Edges ab, ac, bc: the first crossing in both coordinates, else the first crossing in either.
        const bool abU = CrossesU(a, b);
        const bool acU = CrossesU(a, c);
        const bool bcU = CrossesU(b, c);
        const bool abV = CrossesV(a, b);
        const bool acV = CrossesV(a, c);
        const bool bcV = CrossesV(b, c);
        // 0 stands for edge ab, 1 for ac and 2 for bc; -1 means that no edge crosses in U and V at
        // once.
        int nEdge = abU && abV ? 0 : (acU && acV ? 1 : (bcU && bcV ? 2 : -1));
        if (nEdge < 0)
        {
            // Edge bc needs no test of its own, because only triangles with a crossing edge enter
            // the work list.
            nEdge = abU || abV ? 0 : (acU || acV ? 1 : 2);
        }
        // An edge that crosses in both coordinates is cut in U first; a crossing in V that remains
        // is found again when the pieces are tested.
        const bool bInU = nEdge == 0 ? abU : (nEdge == 1 ? acU : bcU);
        const std::uint32_t uiP0 = nEdge == 2 ? s.b : s.a;
        const std::uint32_t uiP1 = nEdge == 0 ? s.b : s.c;
        const std::uint32_t uiOpposite = nEdge == 0 ? s.c : (nEdge == 1 ? s.b : s.a);
        const float p0 = bInU ? vVertices[uiP0].m_fU : vVertices[uiP0].m_fV;
        const float p1 = bInU ? vVertices[uiP1].m_fU : vVertices[uiP1].m_fV;
        // The whole number strictly between the ends that lies nearest to p0.
        const float fLine = p0 < p1 ? std::floor(p0) + 1.0f : std::ceil(p0) - 1.0f;
        // From p0 = 0.25 to p1 = 2.25 the line is 1 and t is 0.375; from 2.25 down to 0.25 the
        // line is 2 and t is 0.125. The divisor is not zero, since an edge with equal ends crosses
        // nothing.
        const float t = (fLine - p0) / (p1 - p0);
        CSkinVertex cCut = CutVertex(vVertices[uiP0], vVertices[uiP1], t);
        // Exactly on the line, so that neither piece crosses it again.
        (bInU ? cCut.m_fU : cCut.m_fV) = fLine;
        // Of the three vertices appended, n and n + 1 are copies of the cut point and n + 2 is a
        // copy of the opposite corner. The second piece uses n + 1 and n + 2, so the two pieces
        // share no vertex.
        const std::uint32_t n = static_cast<std::uint32_t>(vVertices.size());
        // Taken as copies before the vectors grow, since push_back may move their elements.
        const CSkinVertex cOpposite = vVertices[uiOpposite];
        // Extras are not interpolated: the cut point takes over those of the edge's first end.
        const CSkinVertexExtra cCutExtra = vExtras[uiP0];
        const CSkinVertexExtra cOppositeExtra = vExtras[uiOpposite];
        vVertices.push_back(cCut);
        vVertices.push_back(cCut);
        vVertices.push_back(cOpposite);
        vExtras.push_back(cCutExtra);
        vExtras.push_back(cCutExtra);
        vExtras.push_back(cOppositeExtra);
        S01Triangle asPieces[2];
        // Each case puts the new corners where the old ones stood in a, b, c order, so both pieces
        // keep the winding of the triangle they replace.
        if (nEdge == 0)
        {
            asPieces[0] = {s.a, n, s.c};
            asPieces[1] = {n + 1, s.b, n + 2};
        }
        else if (nEdge == 1)
        {
            asPieces[0] = {s.a, s.b, n};
            asPieces[1] = {n + 1, n + 2, s.c};
        }
        else
        {
            asPieces[0] = {s.a, s.b, n};
            asPieces[1] = {n + 2, n + 1, s.c};
        }
        for (const S01Triangle& sPiece : asPieces)
        {
            if (NeedsCut(vVertices, sPiece))
            {
                vWork.push_back(sPiece);
            }
            else
            {
                vIndices.insert(vIndices.end(), {sPiece.a, sPiece.b, sPiece.c});
            }
        }
    }
    if (bBounded)
    {
        OrlWarning("Some triangles could not be cut at whole texture coordinates and were kept whole.\n");
    }
    // The index count is set before the copy, so that the skin's storage matches the new length.
    // The uncut triangles now come first and the cut pieces after them, so a triangle's place in
    // the list may have changed.
    SetNumIndices(static_cast<unsigned int>(vIndices.size()));
    std::copy(vIndices.begin(), vIndices.end(), m_pIndices.get());
    // The vertex count likewise comes before the copies into m_pVertices and m_pExtras, and the
    // loop below relies on it to reach the appended vertices as well.
    SetNumVertices(static_cast<unsigned int>(vVertices.size()));
    std::copy(vVertices.begin(), vVertices.end(), m_pVertices);
    std::copy(vExtras.begin(), vExtras.end(), m_pExtras);
    for (unsigned int i = 0; i < m_uiNumVertices; ++i)
    {
        CSkinVertex& cVertex = m_pVertices[i];
        cVertex.m_fU -= std::floor(cVertex.m_fU);
        cVertex.m_fV -= std::floor(cVertex.m_fV);
    }
}
