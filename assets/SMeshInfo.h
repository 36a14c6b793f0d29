#pragma once
// SMeshInfo: the geometry record of a mesh: how the generators that place the mesh orient and weigh it,
// and its levels of detail, each with its vertices (SMeshAssetVertex), triangle and quad index lists and
// bounds. Mesh assets carry one; the model builds two of its own, the default leaf meshes.
//
// This share holds the fields that the model's default meshes set; loading, cut-outs, anchors and the
// other per-level data come with the asset library. Plain value types.

#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <string>
#include <vector>

// One vertex of a mesh level: every value zero except the vertex colour, (1, 1, 1).
struct SMeshAssetVertex
{
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecNormal{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecBinormal{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecTangent{0.0f, 0.0f, 0.0f};
    OrlVec2 m_vecTexCoords{0.0f, 0.0f};
    OrlVec2 m_vecTexCoords2{0.0f, 0.0f};
    OrlVec3 m_vecColor{1.0f, 1.0f, 1.0f};
    OrlVec2 m_vecUnwrappedTexCoords{0.0f, 0.0f};
};

struct SMeshInfo
{
    // One level of detail.
    struct SLod
    {
        std::vector<SMeshAssetVertex> m_vVertices;
        // Three indices per triangle, four per quad.
        std::vector<int> m_vTriangles;
        std::vector<int> m_vQuads;
        // One per vertex: its distance from the mesh origin.
        std::vector<float> m_vDistanceScales;
        // Bounds of the vertices as used; empty until filled.
        OrlBox3 m_cExtents;
        // The factor by which the level was scaled to unit size.
        float m_fOrigScale = 1.0f;
        // The level holds usable geometry.
        bool m_bValid = false;
    };

    std::string m_strName;
    // Wind direction of the mesh.
    OrlVec3 m_vecWind{0.0f, 1.0f, 0.0f};
    // Ripple moves along each vertex normal rather than along m_vecRippleDir.
    bool m_bRippleDirectionIsNormal = true;
    OrlVec3 m_vecRippleDir{0.0f, 0.0f, 1.0f};
    // Orientation code of the generators that place the mesh.
    int m_nOrient = 6;
    // Weight when one mesh is picked among several, and the scale of its collision size.
    float m_fWeight = 1.0f;
    float m_fCollisionScale = 1.0f;
    // The levels were scaled to unit size.
    bool m_bUnitized = false;
    std::vector<SLod> m_vLods;
};
