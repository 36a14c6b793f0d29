#pragma once
// The positions of a uniformly refined Catmull-Clark level from those of the level before, with the
// sub-division library's own weights, computed as it computes them, and summed in its order, so that every
// refined position has the same bits as the library's interpolation gives it.
//
// The library works out a mask for every refined point from its rules (with their general cases of
// fractional sharpness and rule changes between levels) and then applies it; here the rules that the
// points at hand follow are told by their tags alone and their weights applied straight away:
// - a face point is the mean of its face's points (each weighted by one over their count);
// - an edge point of a smooth edge weights the edge's ends by 1/4 and the points of its faces by 1/4 each
//   (by 1/2 over their count for other than two faces); that of a sharp edge whose point is a crease is
//   the edge's middle;
// - a smooth (or dart) point of valence n weights the points of its faces and the far ends of its edges
//   by 1/n^2 and itself by (n - 2)/n; a crease point weights the far ends of its first and last sharp edge
//   by 1/8, those of its other edges by 0 and itself by 3/4; a corner keeps its place.
// As in the library, the face points come first, then the edge and the points' own, which read the face
// points already refined; a point sums its faces' points, then its edges' far ends, then itself.
// Anything else (a scheme other than Catmull-Clark, smooth triangles, a point whose rule changes in the
// refined level, one not yet told its rule) is left to the library.

#include <opensubdiv/far/topologyRefiner.h>

namespace dvstitch
{
// Whether the rules below can refine cRefiner's level nLevel at all (the scheme and the level); the points
// themselves may still refuse.
inline bool SmoothRefinementApplies(const OpenSubdiv::Far::TopologyRefiner& cRefiner, int nLevel)
{
    namespace Sdc = OpenSubdiv::Sdc;
    return cRefiner.GetSchemeType() == Sdc::SCHEME_CATMARK &&
           cRefiner.GetSchemeOptions().GetTriangleSubdivision() != Sdc::Options::TRI_SUB_SMOOTH &&
           nLevel >= 1 && nLevel <= cRefiner.GetNumLevels() - 1;
}

// The point of parent face f. Each refined point is written by its own call alone, and reads only
// pFrom: the face points of a level may be made in any order and on any thread. These three calls are left
// to the compiler to inline: forced into the loops below, they made the one-thread refinement of the
// positions about a third slower.
template <class TValue>
inline bool RefineSmoothFacePoint(const OpenSubdiv::Far::TopologyLevel& cParent, int f, const TValue* pFrom,
                                  TValue* pTo)
{
    const OpenSubdiv::Far::Index c = cParent.GetFaceChildVertex(f);
    if (c < 0)
    {
        return false;
    }
    const OpenSubdiv::Far::ConstIndexArray aPoints = cParent.GetFaceVertices(f);
    const float fWeight = 1.0f / static_cast<float>(aPoints.size());
    TValue& sTo = pTo[c];
    sTo.Clear();
    for (int i = 0; i < aPoints.size(); ++i)
    {
        sTo.AddWithWeight(pFrom[aPoints[i]], fWeight);
    }
    return true;
}

// The point of parent edge e; it reads the level's face points, which are to be made first.
template <class TValue>
inline bool RefineSmoothEdgePoint(const OpenSubdiv::Far::TopologyLevel& cParent,
                                  const OpenSubdiv::Far::TopologyLevel& cChild, int e, const TValue* pFrom,
                                  TValue* pTo)
{
    namespace Far = OpenSubdiv::Far;
    namespace Sdc = OpenSubdiv::Sdc;
    using Far::ConstIndexArray;
    using Far::Index;
    const Index c = cParent.GetEdgeChildVertex(e);
    if (c < 0)
    {
        return false;
    }
    const ConstIndexArray aEnds = cParent.GetEdgeVertices(e);
    TValue& sTo = pTo[c];
    if (cParent.GetEdgeSharpness(e) > 0.0f)
    {
        if (cChild.GetVertexRule(c) != Sdc::Crease::RULE_CREASE)
        {
            return false;
        }
        sTo.Clear();
        sTo.AddWithWeight(pFrom[aEnds[0]], 0.5f);
        sTo.AddWithWeight(pFrom[aEnds[1]], 0.5f);
        return true;
    }
    const ConstIndexArray aFaces = cParent.GetEdgeFaces(e);
    const float fFaceWeight = aFaces.size() == 2 ? 0.25f : 0.5f / static_cast<float>(aFaces.size());
    sTo.Clear();
    sTo.AddWithWeight(pFrom[aEnds[0]], 0.25f);
    sTo.AddWithWeight(pFrom[aEnds[1]], 0.25f);
    for (int i = 0; i < aFaces.size(); ++i)
    {
        const Index cFace = cParent.GetFaceChildVertex(aFaces[i]);
        sTo.AddWithWeight(pTo[cFace], fFaceWeight);
    }
    return true;
}

// The point of parent point v; it reads the level's face points, which are to be made first.
template <class TValue>
inline bool RefineSmoothVertexPoint(const OpenSubdiv::Far::TopologyLevel& cParent,
                                    const OpenSubdiv::Far::TopologyLevel& cChild, int v, const TValue* pFrom,
                                    TValue* pTo)
{
    namespace Far = OpenSubdiv::Far;
    namespace Sdc = OpenSubdiv::Sdc;
    using Far::ConstIndexArray;
    using Far::Index;
    using ERule = Sdc::Crease::Rule;
    const Index c = cParent.GetVertexChildVertex(v);
    if (c < 0)
    {
        return false;
    }
    const ERule eRule = cParent.GetVertexRule(v);
    const ConstIndexArray aEdges = cParent.GetVertexEdges(v);
    TValue& sTo = pTo[c];
    if (eRule == Sdc::Crease::RULE_SMOOTH || eRule == Sdc::Crease::RULE_DART)
    {
        const ConstIndexArray aFaces = cParent.GetVertexFaces(v);
        const int n = aFaces.size();
        if (n != aEdges.size() || n == 0)
        {
            return false;
        }
        const float fSelf = static_cast<float>(n - 2) / static_cast<float>(n);
        const float fOther = 1.0f / static_cast<float>(n * n);
        sTo.Clear();
        for (int i = 0; i < n; ++i)
        {
            sTo.AddWithWeight(pTo[cParent.GetFaceChildVertex(aFaces[i])], fOther);
        }
        for (int i = 0; i < n; ++i)
        {
            const ConstIndexArray aEnds = cParent.GetEdgeVertices(aEdges[i]);
            sTo.AddWithWeight(pFrom[aEnds[0] == v ? aEnds[1] : aEnds[0]], fOther);
        }
        sTo.AddWithWeight(pFrom[v], fSelf);
        return true;
    }
    const ERule eChildRule = cChild.GetVertexRule(c);
    if (eChildRule != eRule && eChildRule != Sdc::Crease::RULE_UNKNOWN)
    {
        return false;
    }
    if (eRule == Sdc::Crease::RULE_CORNER)
    {
        sTo.Clear();
        sTo.AddWithWeight(pFrom[v], 1.0f);
        return true;
    }
    if (eRule != Sdc::Crease::RULE_CREASE)
    {
        return false;
    }
    // The first and the last sharp edge.
    const int n = aEdges.size();
    int nFirst = 0;
    while (nFirst < n && !(cParent.GetEdgeSharpness(aEdges[nFirst]) > 0.0f))
    {
        ++nFirst;
    }
    int nLast = n - 1;
    while (nLast >= 0 && !(cParent.GetEdgeSharpness(aEdges[nLast]) > 0.0f))
    {
        --nLast;
    }
    if (nFirst >= n)
    {
        return false;
    }
    sTo.Clear();
    for (int i = 0; i < n; ++i)
    {
        const ConstIndexArray aEnds = cParent.GetEdgeVertices(aEdges[i]);
        sTo.AddWithWeight(pFrom[aEnds[0] == v ? aEnds[1] : aEnds[0]],
                          i == nFirst || i == nLast ? 0.125f : 0.0f);
    }
    sTo.AddWithWeight(pFrom[v], 0.75f);
    return true;
}

// TValue has Clear() and AddWithWeight(const TValue&, float), as the library's primvar records do. pFrom
// holds level nLevel - 1's points and pTo receives level nLevel's. False when a point is not one of those
// above: then the points written are not to be trusted and the library's own interpolation is to be used.
template <class TValue>
bool RefineSmoothPositions(const OpenSubdiv::Far::TopologyRefiner& cRefiner, int nLevel, const TValue* pFrom,
                           TValue* pTo)
{
    if (!SmoothRefinementApplies(cRefiner, nLevel))
    {
        return false;
    }
    const OpenSubdiv::Far::TopologyLevel& cParent = cRefiner.GetLevel(nLevel - 1);
    const OpenSubdiv::Far::TopologyLevel& cChild = cRefiner.GetLevel(nLevel);
    const int nFaces = cParent.GetNumFaces();
    for (int f = 0; f < nFaces; ++f)
    {
        if (!RefineSmoothFacePoint(cParent, f, pFrom, pTo))
        {
            return false;
        }
    }
    const int nEdges = cParent.GetNumEdges();
    for (int e = 0; e < nEdges; ++e)
    {
        if (!RefineSmoothEdgePoint(cParent, cChild, e, pFrom, pTo))
        {
            return false;
        }
    }
    const int nPoints = cParent.GetNumVertices();
    for (int v = 0; v < nPoints; ++v)
    {
        if (!RefineSmoothVertexPoint(cParent, cChild, v, pFrom, pTo))
        {
            return false;
        }
    }
    return true;
}
} // namespace dvstitch
