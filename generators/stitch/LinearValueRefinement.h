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
// The linear refinement of one level's values, parent quad by parent quad. Each parent quad writes the
// values of its own children alone; a value that two parent quads share (only quads refined from the same
// quad of the level above share one) is written by each with the same bits.
class CLinearValueLevel
{
public:
    CLinearValueLevel(const OpenSubdiv::Far::TopologyLevel& cParent,
                      const OpenSubdiv::Far::TopologyLevel& cChild, int nChannel)
        : m_cParent(cParent), m_cChild(cChild), m_pParentValues(ValuesBegin(cParent, nChannel)),
          m_pParentPoints(cParent.GetFaceVertices(0).begin()), m_pChildValues(ValuesBegin(cChild, nChannel)),
          m_pChildPoints(cChild.GetFaceVertices(0).begin())
    {
    }

    // The children's values of parent quad f; false when it is not a quad with four quad children.
    template <class TValue>
    [[gnu::always_inline]] inline bool Face(int f, const TValue* pFrom, TValue* pTo) const
    {
        using OpenSubdiv::Far::ConstIndexArray;
        const ConstIndexArray aValues = FaceValues(m_cParent, m_pParentValues, m_pParentPoints, f);
        const ConstIndexArray aChildren = m_cParent.GetFaceChildFaces(f);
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
            const ConstIndexArray aChild = FaceValues(m_cChild, m_pChildValues, m_pChildPoints, aChildren[k]);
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
        return true;
    }

private:
    using TIndex = OpenSubdiv::Far::Index;

    static const TIndex* ValuesBegin(const OpenSubdiv::Far::TopologyLevel& cLevel, int nChannel)
    {
        return cLevel.GetFaceFVarValues(0, nChannel).begin();
    }

    // A face's value indices lie in the channel's table at the offset of its point indices in the
    // level's: read in place, without the library's look-up of the channel for every face.
    [[gnu::always_inline]] static inline OpenSubdiv::Far::ConstIndexArray
    FaceValues(const OpenSubdiv::Far::TopologyLevel& cLevel, const TIndex* pValues, const TIndex* pPoints,
               int f)
    {
        const OpenSubdiv::Far::ConstIndexArray aPoints = cLevel.GetFaceVertices(f);
        return OpenSubdiv::Far::ConstIndexArray(pValues + (aPoints.begin() - pPoints), aPoints.size());
    }

    const OpenSubdiv::Far::TopologyLevel& m_cParent;
    const OpenSubdiv::Far::TopologyLevel& m_cChild;
    const TIndex* m_pParentValues;
    const TIndex* m_pParentPoints;
    const TIndex* m_pChildValues;
    const TIndex* m_pChildPoints;
};

// TValue has Clear() and AddWithWeight(const TValue&, float), as the library's primvar records do.
// False when a parent face is not a quad with four quad children: then the values written are not to be
// trusted and the library's own interpolation is to be used instead.
template <class TValue>
bool InterpolateLinearValues(const OpenSubdiv::Far::TopologyLevel& cParent,
                             const OpenSubdiv::Far::TopologyLevel& cChild, int nChannel, const TValue* pFrom,
                             TValue* pTo)
{
    const int nFaces = cParent.GetNumFaces();
    if (nFaces == 0)
    {
        return true;
    }
    if (cChild.GetNumFaces() == 0)
    {
        return false;
    }
    const CLinearValueLevel cLevel(cParent, cChild, nChannel);
    for (int f = 0; f < nFaces; ++f)
    {
        if (!cLevel.Face(f, pFrom, pTo))
        {
            return false;
        }
    }
    return true;
}
} // namespace dvstitch
