#pragma once
// SMeshInfo: the geometry record of a mesh: how the generators that place the mesh orient and weigh it,
// and its three levels of detail, each with its vertices (SMeshAssetVertex), triangle and quad index
// lists, bounds, anchors and cutout settings. Mesh assets carry one; the model builds two of its own,
// the default leaf meshes.
//
// The vertex record, the anchor record, the boxes and the cutout's straightening block are stored byte
// for byte in model documents: their sizes and offsets are fixed (checked below).
//
// A level may be prepared for ray and closest-point queries (PrepareForOctree): it then owns a skin
// copy of itself in file units and a ray caster over that copy. Both belong to higher layers; the level
// holds them as opaque handles and reaches them through the mesh-query service (CMeshQueryService)
// that the scene layer installs. Without the service, preparing does nothing and queries find no hit.
// Once a level is prepared, its queries may run on many threads at once.

#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CSkin;
class CSkinVertex;
class CSkinVertexExtra;
class CRayCast;

// One vertex of a mesh level (148 bytes as stored): every value zero except the vertex colour (1, 1, 1).
struct SMeshAssetVertex
{
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecNormal{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecBinormal{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecTangent{0.0f, 0.0f, 0.0f};
    OrlVec2 m_vecTexCoords{0.0f, 0.0f};
    // From the source file when it has a second set.
    OrlVec2 m_vecTexCoords2{0.0f, 0.0f};
    OrlVec3 m_vecColor{1.0f, 1.0f, 1.0f};
    OrlVec2 m_vecUnwrappedTexCoords{0.0f, 0.0f};
    // Kept and stored unchanged; nothing in the library reads them.
    float m_afFurtherValues[15] = {};
    std::int32_t m_nFurtherValue = 0;

    // The welding order: position, normal, texture coordinates, second texture coordinates and colour,
    // compared exactly in that order. NaN sorts after every number and equal to NaN, so that the order
    // stays strict and weak whatever a file holds.
    bool operator<(const SMeshAssetVertex& sOther) const;
};

static_assert(sizeof(SMeshAssetVertex) == 148, "SMeshAssetVertex is stored byte for byte");
static_assert(offsetof(SMeshAssetVertex, m_vecNormal) == 12 &&
                  offsetof(SMeshAssetVertex, m_vecBinormal) == 24 &&
                  offsetof(SMeshAssetVertex, m_vecTangent) == 36 &&
                  offsetof(SMeshAssetVertex, m_vecTexCoords) == 48 &&
                  offsetof(SMeshAssetVertex, m_vecTexCoords2) == 56 &&
                  offsetof(SMeshAssetVertex, m_vecColor) == 64 &&
                  offsetof(SMeshAssetVertex, m_vecUnwrappedTexCoords) == 76 &&
                  offsetof(SMeshAssetVertex, m_afFurtherValues) == 84 &&
                  offsetof(SMeshAssetVertex, m_nFurtherValue) == 144,
              "SMeshAssetVertex layout is a file format");
static_assert(sizeof(OrlBox3) == 24 && offsetof(OrlBox3, m_vecMax) == 12, "boxes are stored as six floats");

// Which side of the cutout an anchor belongs to.
enum EAnchorSide : std::int32_t
{
    ANCHOR_SIDE_FRONT = 0,
    ANCHOR_SIDE_BACK = 1
};

struct SMeshInfo
{
    // An anchor point made by the optimal-mesh editor (40 bytes as stored).
    struct SAnchor
    {
        // Position in the triangle index list of the first corner of the holding triangle; -1 none.
        std::int32_t m_nTriangle = -1;
        // Distance from the cutout pivot relative to the largest distance.
        float m_fDistance = 0.0f;
        // Barycentric weights of the anchor's two points in that triangle.
        OrlVec3 m_vecWeights1{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vecWeights2{0.0f, 0.0f, 0.0f};
        std::int32_t m_nId = 1;
        bool m_bSide = false;
        std::uint8_t m_aucPadding[3] = {};
    };

    // An anchor with an orientation of its own (84 bytes as stored with embedded geometry). A level that
    // has oriented anchors places children only on them.
    struct SOrientedAnchor
    {
        // Position in the triangle index list of the first corner of the holding triangle.
        std::int32_t m_nTriangle = -1;
        // Where along the leaf the anchor sits, 0..1 (the value the generation range tests).
        float m_fPercent = 0.0f;
        // Barycentric weights of the anchor point in that triangle.
        OrlVec3 m_vecWeights{0.0f, 0.0f, 0.0f};
        OrlMatrix3 m_matOrientation{true};
        // The group that placement filters test, 1..5.
        std::int32_t m_nType = 1;
        OrlVec3 m_vecNormal{0.0f, 0.0f, 1.0f};
        OrlVec3 m_vecSide{1.0f, 0.0f, 0.0f};
    };

    // A leaf reference point read from a mesh file (84 bytes as stored with embedded geometry).
    struct S3dAnchor
    {
        std::int32_t m_nIndex = -1;
        std::int32_t m_nFlags = 0;
        OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
        float m_afRotation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
        // 1-based.
        std::int32_t m_nMaterialOrder = 1;
        std::uint8_t m_aucReserved[24] = {};
    };

    // The cutout's straightening settings, kept and stored as one block.
    struct SStraighten
    {
        float m_afValues[10] = {0.5f, 0.0f, 0.5f, 0.25f, 0.5f, 0.75f, 0.5f, 1.0f, 1.0f, 0.0f};
    };

    // What every copy of a level of detail takes: the geometry, the anchors and the cutout.
    struct SLodGeometry
    {
        std::vector<SMeshAssetVertex> m_vVertices;
        // Three indices per triangle, four per quad (a quad whose last two indices are equal is a
        // triangle).
        std::vector<int> m_vTriangles;
        // One per vertex: its distance from the mesh origin relative to the largest.
        std::vector<float> m_vDistanceScales;
        std::vector<int> m_vQuads;
        // Per-vertex value layers.
        std::vector<std::vector<float>> m_vLayers;
        std::string m_strFilename;
        // Bounds of the vertices as used, and as read from the file.
        OrlBox3 m_cExtents;
        OrlBox3 m_cOrigExtents;
        // The factor by which the level was scaled to unit size.
        float m_fOrigScale = 1.0f;
        bool m_bKeepGeometry = true;
        std::vector<SAnchor> m_vAnchors;
        std::vector<SOrientedAnchor> m_vOrientedAnchors;
        std::vector<S3dAnchor> m_v3dAnchors;
        // The level holds usable geometry.
        bool m_bValid = false;

        // Cutout settings.
        bool m_bCutoutMade = false;
        bool m_bCutoutTwoSided = false;
        bool m_bImproveFolding = false;
        float m_fTessellation = 0.0f;
        float m_fEdgeTessellation = 0.0f;
        int m_nCutoutStyle = 0;
        float m_fCutoutAngle = 0.0f;
        OrlVec2 m_vecPivot{0.0f, 0.0f};
        std::vector<OrlVec2> m_vCutoutPoints;
        std::vector<bool> m_vCutoutMask;
        std::vector<OrlVec2> m_vCutoutAnchors;
        std::vector<std::int32_t> m_vAnchorIds;
        std::vector<std::int32_t> m_vAnchorSides;
        // Four bytes a cell: red, green, blue, alpha.
        std::vector<std::uint32_t> m_vCutoutColors;
        std::vector<std::vector<std::uint8_t>> m_vCutoutLayers;
        SStraighten m_sStraighten;
        float m_fSnapTolerance = 0.0f;
    };

    // One level of detail. A copy starts without skin copy and without a running ray caster.
    struct SLod : SLodGeometry
    {
        SLod();
        SLod(const SLod& sOther);
        SLod(SLod&& sOther) noexcept;
        // Copies the geometry, anchors and cutout; releases the target's query state.
        SLod& operator=(const SLod& sOther);
        SLod& operator=(SLod&& sOther) noexcept;
        ~SLod();

        // Both boxes to the extents of the vertices held (empty without vertices).
        void FitExtentsToVertices();
        // Replaces every value of the vertices that is not a finite number by 0, so that no NaN or
        // infinity reaches the scaling, the bounds, a ray cast or a drawing; with any replaced, the
        // original box is fitted to the positions again. How many there were.
        std::size_t ZeroNonFiniteValues();

        // The vertex nearest the mesh origin; a copy and a move take it, an assignment keeps the target's.
        int m_nNearestVertex = -1;

        // Query state (see PrepareForOctree): owned, reached only through the mesh-query service.
        CSkin* m_pSkinCopy = nullptr;
        CRayCast* m_pRayCast = nullptr;

        // Ends the ray caster and deletes the skin copy.
        void ReleaseQueries();
    };

    std::string m_strName;
    // Wind direction of the mesh.
    OrlVec3 m_vecWind{0.0f, 1.0f, 0.0f};
    // Ripple moves along each vertex normal rather than along m_vecRippleDir.
    bool m_bRippleDirectionIsNormal = true;
    OrlVec3 m_vecRippleDir{0.0f, 0.0f, 1.0f};
    int m_nFlip = 0;
    // Orientation code of the generators that place the mesh.
    int m_nOrient = 6;
    int m_nSpineStyle = 0;
    int m_nPivotStyle = 0;
    // Weight when one mesh is picked among several, and the scale of its collision size.
    float m_fWeight = 1.0f;
    float m_fCollisionScale = 1.0f;
    // The levels were scaled to unit size.
    bool m_bUnitized = false;
    bool m_bUnwrappedUVs = true;
    bool m_bSimpleMesh = true;
    float m_fScale = 1.0f;
    std::vector<SLod> m_vLods;

    // Makes the level's skin copy (once) and starts its ray caster. Safe from several threads.
    void PrepareForOctree(int nLod);
    // Casts the ray against the first level; true on a hit with the interpolated values filled in. False,
    // outputs untouched, when the first level was never prepared.
    bool RayIntersectsOctree(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                             bool bUnused) const;
    // The index position of level nLod's triangle nearest to the point (as the skin's own query answers
    // it), with the nearest point and its distance; without bBothSides only triangles facing the point
    // count. -1 when that level was never prepared or holds no triangle. Users of the mesh search the
    // first level; loading places each level's 3D anchors on that level's own triangles.
    int FindClosestTriangleOctree(const OrlVec3& vecPoint, OrlVec3& vecClosest, float& fDistance,
                                  bool bBothSides, int nLod = 0) const;
};

static_assert(sizeof(SMeshInfo::SAnchor) == 40 && offsetof(SMeshInfo::SAnchor, m_vecWeights1) == 8 &&
                  offsetof(SMeshInfo::SAnchor, m_vecWeights2) == 20 &&
                  offsetof(SMeshInfo::SAnchor, m_nId) == 32 && offsetof(SMeshInfo::SAnchor, m_bSide) == 36,
              "SAnchor layout is a file format");
static_assert(sizeof(SMeshInfo::SOrientedAnchor) == 84 &&
                  offsetof(SMeshInfo::SOrientedAnchor, m_vecWeights) == 8 &&
                  offsetof(SMeshInfo::SOrientedAnchor, m_matOrientation) == 20 &&
                  offsetof(SMeshInfo::SOrientedAnchor, m_nType) == 56 &&
                  offsetof(SMeshInfo::SOrientedAnchor, m_vecNormal) == 60 &&
                  offsetof(SMeshInfo::SOrientedAnchor, m_vecSide) == 72,
              "SOrientedAnchor layout is a file format");
static_assert(sizeof(SMeshInfo::S3dAnchor) == 84, "S3dAnchor holds 84 bytes");
static_assert(sizeof(SMeshInfo::SStraighten) == 40, "the straightening block is stored as 40 bytes");
