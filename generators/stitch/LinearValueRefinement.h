#pragma once
// The face-varying values of a uniformly refined quad level, all interpolated linearly, from those of the
// level before, summed as the sub-division library's own linear rules sum them.
//
// Each child of a parent quad takes its parent corner's value as it is, the middle of the parent's edge
// and the mean of the parent's four corners, with the library's weights in the library's order, so that
// every refined value has the same bits (a value that two parent quads share is summed the same in each:
// the two halves of an edge add in either order to the same bits). The parent quads are walked in turn:
// the parent values are read in the order of memory and each child value is written from its parent
// alone, where the library makes three passes, over the faces, the edges and the points, with their
// look-ups. Child k of a parent quad holds the parent's corner k at its own corner k (the library's quad
// split keeps the parent's orientation), the edge from corner k to k + 1 at corner k + 1 and the mean at
// corner k + 2.

#include <opensubdiv/far/topologyLevel.h>

#include <array>
#include <cstddef>

namespace dvstitch
{
// TValue has Clear() and AddWithWeight(const TValue&, float), as the library's primvar records do.
// False when a parent face is not a quad with four quad children: then the values written are not to be
// trusted and the library's own interpolation is to be used instead.
template <class TValue>
bool InterpolateLinearValues(const OpenSubdiv::Far::TopologyLevel& cParent,
                             const OpenSubdiv::Far::TopologyLevel& cChild, int nChannel, const TValue* pFrom,
                             TValue* pTo)
{
    using OpenSubdiv::Far::ConstIndexArray;
    const int nFaces = cParent.GetNumFaces();
    if (nFaces == 0)
    {
        return true;
    }
    if (cChild.GetNumFaces() == 0)
    {
        return false;
    }
    // A face's value indices lie in the channel's table at the offset of its point indices in the
    // level's: read in place, without the library's look-up of the channel for every face.
    const auto FaceValues = [nChannel](const OpenSubdiv::Far::TopologyLevel& cLevel)
    {
        return [pValues = cLevel.GetFaceFVarValues(0, nChannel).begin(),
                pPoints = cLevel.GetFaceVertices(0).begin(), &cLevel](int f)
        {
            const ConstIndexArray aPoints = cLevel.GetFaceVertices(f);
            return ConstIndexArray(pValues + (aPoints.begin() - pPoints), aPoints.size());
        };
    };
    const auto ParentValues = FaceValues(cParent);
    const auto ChildValues = FaceValues(cChild);
    for (int f = 0; f < nFaces; ++f)
    {
        const ConstIndexArray aValues = ParentValues(f);
        const ConstIndexArray aChildren = cParent.GetFaceChildFaces(f);
        if (aValues.size() != 4 || aChildren.size() != 4)
        {
            return false;
        }
        const std::array<const TValue*, 4> apCorners{&pFrom[aValues[0]], &pFrom[aValues[1]],
                                                     &pFrom[aValues[2]], &pFrom[aValues[3]]};
        TValue sMean;
        sMean.Clear();
        for (const TValue* pCorner : apCorners)
        {
            sMean.AddWithWeight(*pCorner, 0.25f);
        }
        for (int k = 0; k < 4; ++k)
        {
            const ConstIndexArray aChild = ChildValues(aChildren[k]);
            if (aChild.size() != 4)
            {
                return false;
            }
            const TValue& sFrom = *apCorners[static_cast<std::size_t>(k)];
            const TValue& sNext = *apCorners[static_cast<std::size_t>((k + 1) & 3)];
            TValue& sCorner = pTo[aChild[k]];
            sCorner.Clear();
            sCorner.AddWithWeight(sFrom, 1.0f);
            TValue& sEdge = pTo[aChild[(k + 1) & 3]];
            sEdge.Clear();
            sEdge.AddWithWeight(sFrom, 0.5f);
            sEdge.AddWithWeight(sNext, 0.5f);
            pTo[aChild[(k + 2) & 3]] = sMean;
        }
    }
    return true;
}
} // namespace dvstitch
