/*
 * Runs in passes over the triangle list, each relying on the one before. Face normals come first,
 * then every corner is put into a numbered group at its position, and that number is stored with
 * the triangle. The face normals of each group are summed and normalised, after which a corner
 * finds its normal again through its position and stored number. Equal output records merge in an
 * ordered map, whose order fixes the vertex numbering. Grouping is greedy, so the order of the
 * input triangles can change which faces share a normal.
 */
#include "geometry/OrlGeometrySmooth.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace OrlGeometrySmooth
{
namespace
{
// A triangle with its face normal and the smoothing group of each corner.
struct SExtraTriangle
{
    const STriangle* m_pTriangle;
    OrlVec3 m_vecFaceNormal;
    // A number counts only within its own position: group 0 at two positions means two unrelated
    // groups.
    std::uint32_t m_aGroups[3];
};

// Refers to a corner by triangle index and corner number 0 to 2, so a group can reach the face
// normal in vExtra.
struct SSmoothCorner
{
    std::uint32_t m_uiTriangle;
    std::uint8_t m_uiCorner;
};

// One group of corners at one position.
struct SNormalVert
{
    OrlVec3 m_vecPosition;
    std::uint32_t m_uiGroup;
    OrlVec3 m_vecNormal;
    std::vector<SSmoothCorner> m_vCorners;
};

std::uint32_t Bits(float f)
{
    std::uint32_t ui = 0;
    // Copying the bytes reads the float's bits without breaking the aliasing rules.
    std::memcpy(&ui, &f, sizeof ui);
    return ui;
}

// Positions match only when their bits do, so 0 and -0 stay apart.
using PositionKey = std::array<std::uint32_t, 3>;
using GroupKey = std::tuple<PositionKey, std::uint32_t>;

PositionKey KeyOf(const OrlVec3& v)
{
    return {Bits(v.x), Bits(v.y), Bits(v.z)};
}

void AppendBytes(std::uint8_t*& pOut, std::uint64_t uiValue, int nBytes)
{
    // Shifting gives the low byte first on any host: 1.0f, bits 0x3F800000, becomes 00 00 80 3F.
    for (int i = 0; i < nBytes; ++i)
        *pOut++ = static_cast<std::uint8_t>(uiValue >> (8 * i));
}

std::array<std::uint8_t, 32> Image(const SSmoothedVert& s)
{
    // Two vectors of 12 bytes and 8 bytes of data fill the 32 exactly; a new field needs a larger
    // array.
    std::array<std::uint8_t, 32> a{};
    std::uint8_t* p = a.data();
    for (const OrlVec3* pVec : {&s.m_vecPosition, &s.m_vecNormal})
    {
        AppendBytes(p, Bits(pVec->x), 4);
        AppendBytes(p, Bits(pVec->y), 4);
        AppendBytes(p, Bits(pVec->z), 4);
    }
    AppendBytes(p, s.m_uiData, 8);
    return a;
}

// Angle between two face normals in degrees; 0 when either is zero.
float FaceAngle(const OrlVec3& a, const OrlVec3& b)
{
    const float fLengths = a.Length() * b.Length();
    if (fLengths == 0.0f)
        return 0.0f;
    const float k = a.Dot(b) / fLengths;
    // Rounding can push k slightly past 1 or -1, where acos would return NaN.
    if (k >= 1.0f)
        return 0.0f;
    if (k <= -1.0f)
        return 180.0f;
    return std::acos(k) * kOrlRadiansToDegrees;
}
} // namespace

bool operator<(const SSmoothedVert& a, const SSmoothedVert& b)
{
    // This is not numeric order: 2.0f (00 00 00 40) sorts before 1.0f (00 00 80 3F). Comparing
    // bytes keeps the order strict even for NaN, which a map key needs.
    return Image(a) < Image(b);
}

bool Smooth(const std::vector<STriangle>& vTriangles, float fAngle, std::vector<SSmoothedVert>& vVertices,
            std::vector<std::uint32_t>& vIndices)
{
    // NaN fails both comparisons and so ends at 0.
    const float fThreshold = fAngle > 180.0f ? 180.0f : (fAngle >= 0.0f ? fAngle : 0.0f);

    std::vector<SExtraTriangle> vExtra(vTriangles.size());
    for (std::size_t t = 0; t < vTriangles.size(); ++t)
    {
        const SCorner* c = vTriangles[t].m_aCorners;
        // Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1). Normalising makes each face weigh the
        // same in the group sum, whatever its area.
        OrlVec3 vecNormal =
            (c[0].m_vecPosition - c[1].m_vecPosition).Cross(c[1].m_vecPosition - c[2].m_vecPosition);
        vecNormal.Normalize();
        vExtra[t] = SExtraTriangle{&vTriangles[t], vecNormal, {0, 0, 0}};
    }

    // Each corner joins the lowest-numbered group at its position whose member faces all lie within
    // the threshold of its own face.
    std::map<GroupKey, SNormalVert> mapGroups;
    for (std::size_t t = 0; t < vExtra.size(); ++t)
    {
        const OrlVec3& a = vExtra[t].m_vecFaceNormal;
        for (std::uint8_t c = 0; c < 3; ++c)
        {
            const OrlVec3& vecPosition = vTriangles[t].m_aCorners[c].m_vecPosition;
            const PositionKey sPosition = KeyOf(vecPosition);
            // Group numbers at a position have no gaps, so the first number not found opens a new
            // group and ends the search.
            for (std::uint32_t g = 0;; ++g)
            {
                auto it = mapGroups.find(GroupKey(sPosition, g));
                bool bJoin = it == mapGroups.end() || fThreshold == 180.0f;
                if (!bJoin)
                {
                    bJoin = true;
                    // Every member must be within the threshold, not just one. With faces turned
                    // by 0, 40 and 80 degrees and a threshold of 50, the second joins the first,
                    // but the third is 80 from the first and opens group 1.
                    for (const SSmoothCorner& sMember : it->second.m_vCorners)
                    {
                        if (FaceAngle(a, vExtra[sMember.m_uiTriangle].m_vecFaceNormal) > fThreshold)
                        {
                            bJoin = false;
                            break;
                        }
                    }
                }
                if (!bJoin)
                    continue;
                if (it == mapGroups.end())
                    it = mapGroups.emplace(GroupKey(sPosition, g), SNormalVert{vecPosition, g, OrlVec3(), {}})
                             .first;
                it->second.m_vCorners.push_back(SSmoothCorner{static_cast<std::uint32_t>(t), c});
                vExtra[t].m_aGroups[c] = g;
                break;
            }
        }
    }

    for (auto& [key, sGroup] : mapGroups)
    {
        for (const SSmoothCorner& sMember : sGroup.m_vCorners)
            sGroup.m_vecNormal += vExtra[sMember.m_uiTriangle].m_vecFaceNormal;
        sGroup.m_vecNormal.Normalize();
    }

    // Used once to collect the records and once to look them up, so the group normals must be
    // final by now; a differing record would make at() throw.
    auto fnRecord = [&](std::size_t t, int c)
    {
        const SCorner& sCorner = vTriangles[t].m_aCorners[c];
        const SNormalVert& sGroup =
            mapGroups.at(GroupKey(KeyOf(sCorner.m_vecPosition), vExtra[t].m_aGroups[c]));
        return SSmoothedVert{sCorner.m_vecPosition, sGroup.m_vecNormal, sCorner.m_uiData};
    };
    std::map<SSmoothedVert, std::uint32_t> mapRecords;
    for (std::size_t t = 0; t < vTriangles.size(); ++t)
        for (int c = 0; c < 3; ++c)
            mapRecords.emplace(fnRecord(t, c), 0u);
    vVertices.resize(mapRecords.size());
    std::uint32_t uiIndex = 0;
    // Places can be given only after all records are in, since a later one may sort before an
    // earlier one.
    for (auto& [sRecord, uiPlace] : mapRecords)
    {
        uiPlace = uiIndex;
        vVertices[uiIndex++] = sRecord;
    }
    vIndices.clear();
    vIndices.reserve(vTriangles.size() * 3);
    for (std::size_t t = 0; t < vTriangles.size(); ++t)
        for (int c = 0; c < 3; ++c)
            vIndices.push_back(mapRecords.at(fnRecord(t, c)));
    return true;
}
} // namespace OrlGeometrySmooth
