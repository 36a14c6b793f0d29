#pragma once
// CSkinRayRuns: the bounds of a skin's triangles in runs of consecutive index positions, so that a ray
// search can pass over the runs that the ray cannot hit while it still visits the remaining triangles in
// index order. RayIntersects answers exactly what CSkin::RayIntersects answers for the same search (no
// anchor offset, stopping at the first accepted hit): a weld casts its rays at one parent skin through
// runs built once for the weld.
//
// Runs are grouped in blocks whose bounds hold their runs' bounds: a ray skips a block it cannot meet whole.
// The bounds, and the corners and edges of the bounded triangles that the ray tests take, hold for the
// skin as it was when Build ran (normals are read from the skin), for triangles at every third index
// position; a skin of other counts (or another skin), or a search starting between those positions, is
// searched whole. Matches tells whether the skin is still the one built from.

#include "framework/OrlVector.h"

#include <cstdint>
#include <vector>

class CSkin;
class CSkinVertex;
class CSkinVertexExtra;
struct OrlRay;

class CSkinRayRuns
{
public:
    // Index positions per run, and runs per block: a ray passes over a block whose bounds it cannot meet
    // without testing its runs.
    static constexpr unsigned int c_uiRun = 24;
    static constexpr unsigned int c_uiBlockRuns = 16;

    // Bounds of every run of the skin's triangles.
    void Build(const CSkin& cSkin);
    // Whether the skin is the one of the last Build with the same indices and vertex positions. While the
    // skin keeps the change mark of the last time they were found the same (no writer has run since), the
    // indices and positions are not compared again.
    bool Matches(const CSkin& cSkin) const;
    // CSkin::RayIntersects (cRay, cVertex, cExtra, fDistance, fAccept, uiStart, false, true, fFacingLimit).
    bool RayIntersects(const CSkin& cSkin, const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                       float& fDistance, float fAccept, unsigned int uiStart, float fFacingLimit) const;

private:
    // What a box's bounds ask of a ray: nothing meets an empty box, every ray a box without finite bounds.
    enum class EBox : unsigned char
    {
        Empty,
        Whole,
        Test
    };
    struct SBox
    {
        OrlVec3 m_vecMin;
        OrlVec3 m_vecMax;
        EBox m_eKind;
    };
    // Four consecutive triangles, each as its first corner and its edges to the other two (as the triangle
    // test takes them), one coordinate of the four at a time so that a ray tests the four at once.
    static constexpr unsigned int c_uiLanes = 4;
    struct SQuad
    {
        alignas(16) float m_afCorner[3][c_uiLanes];
        alignas(16) float m_afEdge1[3][c_uiLanes];
        alignas(16) float m_afEdge2[3][c_uiLanes];
    };

    // Four consecutive boxes, one coordinate of the four at a time, and which of them are to be tested and
    // which every ray meets (bit n for box n).
    struct SBoxes
    {
        alignas(16) float m_afMin[3][c_uiLanes];
        alignas(16) float m_afMax[3][c_uiLanes];
        int m_nTest = 0;
        int m_nWhole = 0;
    };

    // A ray as the box test takes it.
    struct SRay;

    // Whether the ray (from its origin on) meets the box.
    static bool Meets(const SBox& sBox, const SRay& sRay);
    // Which of the boxes of group g (four of vBoxes, as vGroups holds them) the ray meets, bit n for box n.
    static int MeetsFour(const std::vector<SBox>& vBoxes, const std::vector<SBoxes>& vGroups, unsigned int g,
                         const SRay& sRay);
    // The boxes in groups of four.
    static void Group(const std::vector<SBox>& vBoxes, std::vector<SBoxes>& vGroups);
    // The kinds of the boxes.
    static void SetKinds(std::vector<SBox>& vBoxes);

    const CSkin* m_pSkin = nullptr;
    unsigned int m_uiIndices = 0;
    unsigned int m_uiVertices = 0;
    // The bounds of the runs, and of the blocks of runs.
    std::vector<SBox> m_vRuns;
    std::vector<SBox> m_vBlocks;
    std::vector<SBoxes> m_vRunGroups;
    std::vector<SBoxes> m_vBlockGroups;
    // The triangles at every third index position, four to a quad, of the runs that bound their triangles
    // (runs searched whole read their triangles from the skin; a run holds whole quads).
    std::vector<SQuad> m_vQuads;
    // The indices and vertex positions the bounds were made from.
    std::vector<unsigned int> m_vIndices;
    std::vector<OrlVec3> m_vPositions;
    // The skin's change mark when they were last found the same (atomic: welding siblings renew it at once).
    mutable std::uint64_t m_uiChangeMark = 0;
};
