#pragma once
// CStitchNodeCaster: the back-face casts of the stitch's band passes (CSkin::RayIntersectsReverse) at a
// skin that many rays meet, through a uniform grid of cells over the skin's box. A ray walks the cells it
// crosses in order (each triangle sits in every cell touched by the padded box of the points its test
// can accept, which grows with the test's tolerance) and tests the triangles of each four at a time, in
// the blocks of four whose padded box it crosses, keeping the nearest hit and, among equally near ones, the triangle first in the skin's order (a triangle met again in a later
// cell changes nothing), so the answer is the one the whole skin gives: the same nearest triangle, the
// same tie broken by the same order, the same interpolated vertex. The walk stops at the first cell that
// the hit found so far lies before the end of (no triangle met later along the ray can be nearer). Before
// any hit, the walk crosses a box of empty cells around the cell it stands in at once, arriving in the
// cell and with the boundary parameters that its cell-by-cell steps reach. A skin of few triangles is
// cast whole.
//
// Threading: one caster per thread; it holds the skin by reference, which must not change while it lives.

#include "geometry/CSkin.h"

#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <vector>

class CSkinVertex;
class CSkinVertexExtra;

class CStitchNodeCaster
{
public:
    explicit CStitchNodeCaster(const CSkin& cSkin);
    CStitchNodeCaster(const CStitchNodeCaster&) = delete;
    CStitchNodeCaster& operator=(const CStitchNodeCaster&) = delete;

    // As CSkin::RayIntersectsReverse (cRay, cVertex, cExtra, false) on the whole skin.
    bool CastReverse(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra) const;
    // The same cast giving only the hit's vertex, for a caller that reads nothing of its extra.
    bool CastReverseVertex(const OrlRay& cRay, CSkinVertex& cVertex) const;
    // The same cast giving only the hit's position and texture coordinates (as CastReverse gives them),
    // for a caller that reads nothing else of it.
    bool CastReversePoint(const OrlRay& cRay, OrlVec3& vecPosition, float& fTexU, float& fTexV) const;
    // The same cast's hit before it is interpolated, as CSkin::FindReverseHit gives it for the whole skin.
    bool FindReverse(const OrlRay& cRay, unsigned int& uiIndex, float& fU, float& fV) const;

private:
    const CSkin& m_cSkin;
    bool m_bGrid = false;
    OrlVec3 m_vecMin{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecCell{1.0f, 1.0f, 1.0f};
    int m_anCells[3] = {1, 1, 1};
    // Four of a cell's triangles coordinate by coordinate, for the four-lane test, and their numbers
    // (index position / 3).
    struct alignas(16) SBlock
    {
        // Left unset: the build writes every lane.
        SBlock() {}
        float m_afCorner[3][4];
        float m_afEdge1[3][4];
        float m_afEdge2[3][4];
        unsigned int m_auiTriangle[4];
    };
    // The skin's vertex positions side by side, as the grid was made from them.
    std::vector<OrlVec3> m_vPositions;
    // Per cell the first block of m_vBlocks (one more entry than cells).
    std::vector<unsigned int> m_vCellStart;
    // The cells' triangles, cell by cell, ascending within a cell.
    std::vector<SBlock> m_vBlocks;
    // Per cell its distance in cells (the largest of the three axes' differences) to the nearest cell
    // that holds a triangle, at most 254: 0 in such a cell; every cell less far from an empty one than
    // its distance is empty.
    std::vector<unsigned char> m_vReach;
    // The padded boxes of four consecutive blocks of a cell, low corners then high ones, coordinate by
    // coordinate (a lane past the cell's last block has an empty box), and per cell its first group (one
    // more entry than cells): a ray tests only the blocks whose boxes it crosses.
    struct alignas(16) SGroup
    {
        // Left unset: the build writes every lane.
        SGroup() {}
        float m_afBox[2][3][4];
    };
    std::vector<SGroup> m_vGroups;
    std::vector<unsigned int> m_vCellGroup;
    // A step of the grid's build: every cell's blocks (the reversed corners and edges of its triangles,
    // vCellTriangles from vCounts[c] on, four to a block) and their boxes padded by fBoxPad.
    void FillBlocks(const std::vector<unsigned int>& vCounts, const std::vector<unsigned int>& vCellTriangles,
                    const OrlVec3* pPositions, float fBoxPad);
    // How far beyond the grid's box an origin may lie for the boxes' test (farther, every block of a
    // crossed cell is tested).
    float m_fFarthest = 0.0f;
    // The grid's largest extent, and the triangle test's tolerance for it (as the whole skin's cast
    // takes it).
    float m_fLargest = 0.0f;
    float m_fEpsilon = 0.0f;
    // Per axis the grid's high side, the reciprocal of its cell, the range of origins that test the
    // blocks' boxes and the grid's middle; and the length a hit must lie before a cell's end.
    double m_adHigh[3] = {1.0, 1.0, 1.0};
    double m_adCellInverse[3] = {1.0, 1.0, 1.0};
    float m_afNearestOrigin[3] = {0.0f, 0.0f, 0.0f};
    float m_afFarthestOrigin[3] = {0.0f, 0.0f, 0.0f};
    float m_afMiddle[3] = {0.0f, 0.0f, 0.0f};
    double m_dMarginLength = 0.0;

    // The steps of FindReverse, whose walk keeps its state in its own locals: the ray's span in the grid's
    // box and its first cell (false: the ray misses the box), the ray's slabs against the blocks' boxes,
    // the steps across a box of empty cells (nReach cells each way from the cell the walk stands in; -1:
    // the walk ends in it, else the steps made, 0 when none) and the test of one cell's blocks.
    struct SCellWalk;
    struct SBlockSlabs;
    struct SNearestHit;
    bool EnterGrid(const OrlRay& cRay, SCellWalk& sWalk) const;
    SBlockSlabs MakeSlabs(const OrlRay& cRay) const;
    int CrossEmptyCells(const SCellWalk& sWalk, int nReach, int& nCell0, int& nCell1, int& nCell2,
                        double& dNext0, double& dNext1, double& dNext2) const;
    void TestCellBlocks(unsigned int uiCell, const OrlRay& cRay, const SBlockSlabs& sSlabs,
                        SNearestHit& sHit) const;
};
