#pragma once
// CCutoutGeometry: a small mesh that follows the opaque area of an RGBA image. It finds an outline of
// the opaque pixels (an adaptive ring of 4 to 20 points that shrinks onto them, or a grid of rows over
// their bounds whose outer columns are pulled in), triangulates it, and builds one level of detail of a
// mesh record from it: positions scaled to the image's aspect, an optional depth bulge, one of several
// axis arrangements and mirrors, optional back faces, normals, tangent frames and texture coordinates.
//
// Instances hold no shared state: different instances may be recomputed on different threads. The
// image is not owned and must stay unchanged while RecomputeGeometry runs.

#include "assets/SMeshInfo.h"
#include "framework/OrlVector.h"

#include <vector>

class OrlImage;

struct SCutoutControls
{
    enum ECenter
    {
        CENTER_NONE = 0,  // no centre
        CENTER_GIVEN = 1, // the given centre, in the -1 ... 1 frame of the image
        CENTER_AUTO = 2   // the outline's point average, or the middle of the grid's bounds
    };

    int m_nMethod = 0; // 0 adaptive outline, 1 grid; any other value makes no outline
    ECenter m_eCenter = CENTER_NONE;
    int m_nDepthCenter = 0;  // bulge centre: 0 the given centre, 1 the vertex average, else the origin
    int m_nAxes = 0;         // axis arrangement 0 ... 5
    int m_nMirror = 0;       // mirrored output axes 0 ... 7
    int m_nPoints = 6;       // adaptive outline points, 4 ... 20
    int m_nGridColumns = 3;  // 2 ... 20
    int m_nGridRows = 3;     // 2 ... 20
    float m_fCenterX = 0.5f; // given centre, -1 ... 1 across the image
    float m_fCenterY = 0.0f;
    float m_fMinTriangleArea = 0.01f; // smaller mesh triangles are dropped
    float m_fDepth = 0.0f;            // height of the depth bulge
    bool m_bTwoSided = false;         // also build the back faces
};

class CCutoutGeometry
{
public:
    CCutoutGeometry() = default;

    void SetImage(const OrlImage* pImage) { m_pImage = pImage; }

    // Recomputes the outline, its area and the mesh record from the image. An image without 8-bit RGBA
    // pixels or without an opaque pixel (alpha above 10) leaves empty lists and a mesh without levels,
    // and keeps the previous area.
    void RecomputeGeometry(const SCutoutControls& sControls);

    // The outline vertices (in the -1 ... 1 frame after RecomputeGeometry) and its triangles, before
    // orientation and filtering.
    void GetGeometry(std::vector<OrlVec3>& vVertices, std::vector<int>& vIndices) const;

    // Total area of the outline triangles in normalised image units (0 ... 1 across the image).
    float GetArea() const { return m_fArea; }
    const SMeshInfo& GetMesh() const { return m_sMesh; }

    // The outline methods, in normalised image space; both need an image with an opaque pixel.
    void ComputeAdaptiveGeometry(int nPoints, SCutoutControls::ECenter eCenter, float fCenterX,
                                 float fCenterY);
    void ComputeGridGeometry(int nColumns, int nRows, SCutoutControls::ECenter eCenter, float fCenterX);

private:
    const OrlImage* m_pImage = nullptr;
    float m_fArea = 0.0f;
    SMeshInfo m_sMesh;
    std::vector<OrlVec3> m_vVertices;
    std::vector<int> m_vIndices;
};
