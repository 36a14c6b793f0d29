#pragma once
// Two independent ways of turning closed outlines into triangle index lists.
//
// CTriangulate feeds one polygon of one or more contours (double precision) to the GLU polygon
// tessellator, a CPU library that needs no OpenGL context, with the odd winding rule, and collects one
// vertex list (the given points plus the points the tessellator makes where edges cross) and one list
// of triangles, three vertex indices each. Identical positions are referred to by the index of their
// last vertex. The state of a polygon being finished belongs to its instance, so different instances
// may run on different threads; one instance belongs to one thread at a time.
//
// CTriangulateWithPivot::Process triangulates one short, simple 2D outline by ear clipping, optionally
// splicing an interior pivot point into the outline first so that it becomes a corner.

#include "framework/OrlVector.h"

#include <deque>
#include <map>
#include <vector>

struct GLUtesselator;

class CTriangulate
{
public:
    struct SDoubleVec
    {
        double x, y, z;
    };

    // Orders records by their 24-byte images: only identical bit patterns compare equal.
    struct SDoubleVecLess
    {
        bool operator()(const SDoubleVec& a, const SDoubleVec& b) const;
    };

    CTriangulate();
    ~CTriangulate();
    CTriangulate(const CTriangulate&) = delete;
    CTriangulate& operator=(const CTriangulate&) = delete;

    // Empties the vertex and triangle lists and the position table.
    void Clear();
    // Opens a polygon; nVertexCount is the number of vertices to come (a hint only: the vertex store
    // never moves its records, so the tessellator's pointers into it stay valid).
    void BeginPoly(int nVertexCount);
    void BeginContour();
    // Coordinates beyond ±1e150, the tessellator's range, are clamped to it; a coordinate that is not a
    // number becomes 0.
    void AddVert(double x, double y, double z);
    void EndContour();
    // Finishes the polygon; afterwards the lists hold the result. A second polygon begun without Clear
    // appends to the same lists.
    void EndPoly();

    const std::deque<SDoubleVec>& GetVertices() const { return m_vVertices; }
    const std::vector<int>& GetIndices() const { return m_vIndices; }

    // Appends the triangles of one section the tessellator delivered: separate triangles (GL_TRIANGLES)
    // as they are, a strip (GL_TRIANGLE_STRIP) with every second triangle turned to keep the winding,
    // a fan (GL_TRIANGLE_FAN) around its first index; any other type adds nothing.
    static void AppendSection(unsigned int uiType, const std::vector<int>& vSection,
                              std::vector<int>& vIndices);

private:
    static void TessBeginCallback(unsigned int uiType, void* pPolygon);
    static void TessVertexCallback(void* pVertex, void* pPolygon);
    static void TessEndCallback(void* pPolygon);
    static void TessCombineCallback(double adCoords[3], void* apNeighbours[4], float afWeights[4],
                                    void** ppOut, void* pPolygon);
    static void TessErrorCallback(unsigned int uiError, void* pPolygon);

    // Records never move once stored: the tessellator keeps pointers to them until EndPoly returns.
    std::deque<SDoubleVec> m_vVertices;
    std::vector<int> m_vIndices;
    GLUtesselator* m_pTesselator = nullptr;
    // The polygon being finished: position-to-index table and the section being delivered.
    std::map<SDoubleVec, int, SDoubleVecLess> m_mapIndices;
    unsigned int m_eSectionType = 0;
    std::vector<int> m_vSectionIndices;
};

class CTriangulateWithPivot
{
public:
    // vPoints: the outline, corners in order, closed from the last corner to the first. vIndices:
    // emptied, then three indices per triangle, with the outline's winding. With bPivot set and the
    // pivot inside the outline, the pivot is inserted into vPoints and becomes a corner; a pivot
    // outside, or one from which no corner can be seen, is ignored. Fewer than three points give no
    // triangles.
    static void Process(std::vector<OrlVec2>& vPoints, std::vector<int>& vIndices, bool bPivot,
                        const OrlVec2& vecPivot);
};
