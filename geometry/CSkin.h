#pragma once
// CSkin: the mesh of one generated node, an array of vertices and a list of triangle indices (three per
// triangle). This is the share that nodes read: the vertex records with their frames and the triangle
// indices with their count. Generator kinds fill skins; a node finds a surface spot on its parent's
// edit skin from them.
//
// Threading: a skin belongs to the node that built it; reading it from several threads at once is safe
// while nobody resizes or writes it.

#include "framework/OrlVector.h"

#include <cstdint>
#include <vector>

// One vertex of a skin: its position, its frame (normal, binormal, tangent), texture coordinates and
// colour.
class CSkinVertex
{
public:
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecNormal{0.0f, 0.0f, 1.0f};
    OrlVec3 m_vecBinormal{0.0f, 1.0f, 0.0f};
    OrlVec3 m_vecTangent{1.0f, 0.0f, 0.0f};
    float m_fU = 0.0f;
    float m_fV = 0.0f;
    // RGBA8 colour: the red, green, blue and alpha bytes in this order.
    std::uint8_t m_aucColor[4] = {255, 255, 255, 255};
};

// What a ray hit on a skin reports besides the interpolated vertex; the kinds that report more add it
// here. Empty for now.
class CSkinVertexExtra
{
};

class CSkin
{
public:
    // Sizes the vertex array to n; new vertices hold the constructor's values.
    void SetNumVertices(unsigned int n);
    // Sizes the triangle-index list to n; new indices are 0.
    void SetNumIndices(unsigned int n);

    unsigned int GetNumVertices() const { return static_cast<unsigned int>(m_vVertices.size()); }
    unsigned int GetNumIndices() const { return static_cast<unsigned int>(m_vIndices.size()); }
    CSkinVertex* GetVertices() { return m_vVertices.data(); }
    const CSkinVertex* GetVertices() const { return m_vVertices.data(); }
    unsigned int* GetIndices() { return m_vIndices.data(); }
    const unsigned int* GetIndices() const { return m_vIndices.data(); }

private:
    std::vector<CSkinVertex> m_vVertices;
    std::vector<unsigned int> m_vIndices;
};
