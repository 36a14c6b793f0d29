#pragma once
// The face records that nodes hand to their sub-division cage, and the Catmull-Clark step's face array.
//
// A node that contributes to a cage fills one SSubDivFace per face: who owns it, whether it takes part
// and whether a child may take it, and four corners with the values the cage interpolates over the limit
// surface (position, displacement, relax offset and weight, texture coordinate, wind values and spine
// percent). The corner is 17 floats in a fixed order; fields a node kind does not write stay 0.
//
// CCatmullClark<...> names the face record as its SFace and holds the growing face array of one
// sub-division step. Plain values; no locking (the cage guards its list of contributing nodes itself).

#include "framework/OrlVector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CNode;

// One corner of a cage face (the face-varying data), 17 floats.
struct SSubDivCorner
{
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecDisplacement{0.0f, 0.0f, 0.0f};
    // A move towards a relaxed position.
    OrlVec3 m_vecOffset{0.0f, 0.0f, 0.0f};
    float m_fRelaxWeight = 0.0f;
    float m_fU = 0.0f;
    float m_fV = 0.0f;
    float m_afWind[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Percent along the spine of the ring the corner lies on.
    float m_fPercent = 0.0f;
};

static_assert(sizeof(SSubDivCorner) == 17 * sizeof(float), "a face corner is 17 floats");

// Who a face belongs to and how it takes part (the per-face data).
struct SSubDivFaceData
{
    CNode* m_pOwner = nullptr;
    // 0 for band, joining and skirt faces; 1 for cap discs.
    std::int32_t m_nPart = 0;
    // Takes part in the sub-division; cleared while a child holds the face.
    bool m_bActive = false;
    // Made from one of the node's own quads: only such faces can be taken by a child.
    bool m_bQuad = false;
};

// One face of a cage: its data and four corners, corner 0 to 3 in winding order.
struct SSubDivFace : SSubDivFaceData
{
    std::array<SSubDivCorner, 4> m_aCorners{};

    SSubDivCorner& operator[](std::size_t nCorner) { return m_aCorners[nCorner]; }
    const SSubDivCorner& operator[](std::size_t nCorner) const { return m_aCorners[nCorner]; }
    // The corners in order, for range loops.
    SSubDivCorner* begin() { return m_aCorners.data(); }
    SSubDivCorner* end() { return m_aCorners.data() + m_aCorners.size(); }
    const SSubDivCorner* begin() const { return m_aCorners.data(); }
    const SSubDivCorner* end() const { return m_aCorners.data() + m_aCorners.size(); }
};

// The Catmull-Clark step over the faces of a cage's contributing nodes. TSubDData is the node's
// sub-division data, TFaceData and TFaceVaryingData the per-face and per-corner records.
template <class TSubDData, class TFaceData = SSubDivFaceData, class TFaceVaryingData = SSubDivCorner>
class CCatmullClark
{
public:
    using SFace = SSubDivFace;

    // Appends a face; with a fixed capacity, faces past it are dropped (false).
    bool AddFace(const SFace& sFace)
    {
        if (m_bFixedCapacity && m_vFaces.size() >= m_nCapacity)
        {
            return false;
        }
        m_vFaces.push_back(sFace);
        return true;
    }
    // A fixed capacity of nCapacity faces; 0 lets the array grow freely.
    void SetFixedCapacity(std::size_t nCapacity)
    {
        m_bFixedCapacity = nCapacity > 0;
        m_nCapacity = nCapacity;
        m_vFaces.reserve(nCapacity);
    }
    const std::vector<SFace>& GetFaces() const { return m_vFaces; }
    void Clear() { m_vFaces.clear(); }

private:
    std::vector<SFace> m_vFaces;
    std::size_t m_nCapacity = 0;
    bool m_bFixedCapacity = false;
};
