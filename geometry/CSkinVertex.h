#pragma once
// The vertex records of skins and sub-division cages.
//
// CSkinVertex is 41 four-byte words, 164 bytes without padding: at once the vertex uploaded to the GPU
// unchanged (twelve attributes at fixed offsets, stride 164), the record of the binary skin file and the
// unit that mesh operations interpolate. CSkinVertexExtra is the side record that a skin keeps beside
// each vertex and never sends to the GPU or the file. CSubDivVertex and COSDVertex are the vertices of
// the sub-division cages and of the half-edge mesh the cage generator builds.
//
// Every record has two sets of defaults: the constructor's and the static SetDefaultValues, which fillers
// apply to skin storage; they differ on purpose (binormal w, LOD value, wind extra z, pick index, colour,
// wind data and normal w for the vertex; the occlusion and kept position for the extra record).
//
// Plain values, copied by whole records; all arithmetic single precision.

#include "geometry/SBranchWindData.h"

#include "framework/EWindMode.h"
#include "framework/OrlVector.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>

class CSkinVertex
{
public:
    // Position (0, 0, 0, 1), normal +Z with w 0, binormal +Y with w 0, tangent +X, everything else 0 and
    // the default wind record of the published wind mode (see SBranchWindData). Inline, as every mesh
    // operation builds vertices by the thousand.
    CSkinVertex()
        : m_vecPosition(0.0f, 0.0f, 0.0f), m_fPositionW(1.0f), m_vecNormal(0.0f, 0.0f, 1.0f),
          m_fNormalW(0.0f), m_vecBinormal(0.0f, 1.0f, 0.0f), m_fBinormalW(0.0f),
          m_vecTangent(1.0f, 0.0f, 0.0f), m_fU(0.0f), m_fV(0.0f), m_fWindExtraX(0.0f), m_fWindExtraY(0.0f),
          m_vecLodPosition(0.0f, 0.0f, 0.0f), m_fLodValue(0.0f), m_sWindData(), m_vecAnchor(0.0f, 0.0f, 0.0f),
          m_fWindExtraZ(0.0f), m_uiPickIndex(0), m_aucColor{0, 0, 0, 0}
    {
    }

    // Position (0, 0, 0, 1), normal +Z (its w untouched), binormal (0, 1, 0, 1), tangent +X, LOD value 1,
    // wind extra z 1, pick index 0xFFFFFFFF, opaque white, twelve zero wind values, everything else 0.
    static void SetDefaultValues(CSkinVertex* pVertex);

    // The vertex between a (t = 0) and b (t = 1), written into pOut, which may be a or b. Every float
    // word is interpolated as (b - a) t + a, the wind record by SBranchWindData::Lerp in the mode, each
    // colour byte rounded; pOut keeps its own pick index; the normal, binormal and tangent are
    // normalised unless zero.
    static void Lerp(CSkinVertex* pOut, const CSkinVertex* pA, const CSkinVertex* pB, float t,
                     Dravolith::EWindMode eMode);
    // The wind record at the point of triangle (P, Q, R) with barycentric weights x for P, y for Q and z
    // for R. It starts as the default record; legacy modes copy P's, SDK and visual effects blend plain
    // values and re-pack packed vectors, the engine mode and off keep the default.
    static SBranchWindData BaryWind(const CSkinVertex* pP, const CSkinVertex* pQ, const CSkinVertex* pR,
                                    const OrlVec3& vecWeights, Dravolith::EWindMode eMode);

    // The key order of vertex maps: the 41 words compared in order as single-precision values (the pick
    // index and colour by their bit patterns), the first unequal word deciding. A NaN word counts as
    // greater than every number, and NaN words order among themselves by their bits, so that the order
    // stays a strict weak order.
    bool operator<(const CSkinVertex& other) const;

    OrlVec3 m_vecPosition;
    // In render copies, the vertex's ambient occlusion.
    float m_fPositionW;
    OrlVec3 m_vecNormal;
    float m_fNormalW;
    OrlVec3 m_vecBinormal;
    float m_fBinormalW;
    OrlVec3 m_vecTangent;
    float m_fU;
    float m_fV;
    float m_fWindExtraX;
    float m_fWindExtraY;
    OrlVec3 m_vecLodPosition;
    float m_fLodValue;
    SBranchWindData m_sWindData;
    // The skin's position offset, or the vertex's own anchor in skins whose vertices carry their own.
    OrlVec3 m_vecAnchor;
    float m_fWindExtraZ;
    // Stamped by the skin when it is copied into a render buffer; the GPU reads its bytes as a colour.
    std::uint32_t m_uiPickIndex;
    // Red, green, blue and alpha bytes in memory order (red in bits 0-7 of the word).
    std::uint8_t m_aucColor[4];
};

static_assert(sizeof(CSkinVertex) == 164, "the skin vertex is 41 words");
static_assert(offsetof(CSkinVertex, m_vecNormal) == 16 && offsetof(CSkinVertex, m_vecBinormal) == 32 &&
                  offsetof(CSkinVertex, m_vecTangent) == 48 && offsetof(CSkinVertex, m_fU) == 60 &&
                  offsetof(CSkinVertex, m_vecLodPosition) == 76 && offsetof(CSkinVertex, m_sWindData) == 92 &&
                  offsetof(CSkinVertex, m_vecAnchor) == 140 && offsetof(CSkinVertex, m_uiPickIndex) == 156 &&
                  offsetof(CSkinVertex, m_aucColor) == 160,
              "the GPU binding and the binary skin file fix these offsets");

class CSkinVertexExtra
{
public:
    // Occlusion (1, 0, 0, 1), everything else 0.
    CSkinVertexExtra()
        : m_afSurfaceValues{0.0f, 0.0f}, m_vecAmbientOcclusion(1.0f, 0.0f, 0.0f, 1.0f),
          m_uiBoneID(0), m_afInterpolatedValues{0.0f, 0.0f},
          m_vecVelocity(0.0f, 0.0f, 0.0f), m_afExtraTexCoords{0.0f, 0.0f}, m_afGeneratorValues{0.0f, 0.0f,
                                                                                               0.0f},
          m_vecKeptPosition(0.0f, 0.0f, 0.0f),
          m_vecSpinePosition(0.0f, 0.0f, 0.0f), m_afMoreGeneratorValues{0.0f, 0.0f}
    {
    }
    // Occlusion (0, 0, 1, 1), kept position unset (-FLT_MAX in each coordinate), everything else 0.
    static void SetDefaultValues(CSkinVertexExtra* pExtra)
    {
        *pExtra = CSkinVertexExtra();
        pExtra->m_vecAmbientOcclusion = OrlVec4(0.0f, 0.0f, 1.0f, 1.0f);
        pExtra->m_vecKeptPosition = OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    }

    // Two values generators set per vertex and ring lookups interpolate.
    float m_afSurfaceValues[2];
    // The fourth value is the occlusion that rendering puts into the position's w.
    OrlVec4 m_vecAmbientOcclusion;
    std::uint32_t m_uiBoneID;
    // Interpolated with the vertex at ray hits and along rings.
    float m_afInterpolatedValues[2];
    OrlVec3 m_vecVelocity;
    // A render copy can put these into the binormal's x and y.
    float m_afExtraTexCoords[2];
    float m_afGeneratorValues[3];
    // A position to restore; unset while every coordinate is -FLT_MAX.
    OrlVec3 m_vecKeptPosition;
    // The spine point the vertex belongs to.
    OrlVec3 m_vecSpinePosition;
    float m_afMoreGeneratorValues[2];
};

static_assert(sizeof(CSkinVertexExtra) == 100, "the extra record is 25 words");

class CSubDivVertex
{
public:
    // All 22 values 0.
    CSubDivVertex();
    // Direction +X, normal +Z, offset (0, 0, 1), everything else 0.
    static void SetDefaultValues(CSubDivVertex* pVertex);
    // The skin vertex's order over the 22 values.
    bool operator<(const CSubDivVertex& other) const;

    OrlVec3 m_vecPosition;
    float m_fValue;
    float m_afSurfaceValues[4];
    OrlVec3 m_vecDirection;
    OrlVec3 m_vecNormal;
    float m_afValues[4];
    // Offsets along the normal that the sub-division ring builder adds up.
    OrlVec3 m_vecOffset;
    float m_fLastValue;
};

static_assert(sizeof(CSubDivVertex) == 88, "the sub-division vertex is 22 floats");

class COSDVertex
{
public:
    // (0, 0, 0).
    COSDVertex();
    static void SetDefaultValues(COSDVertex* pVertex);
    // Exact order by x, then y, then z (NaN after every number), so that maps and sorts see a strict weak
    // order; positions closer than c_fTolerance are merged apart, on the sorted keys (IsNear).
    bool operator<(const COSDVertex& other) const;
    // True when every coordinate differs by no more than c_fTolerance.
    bool IsNear(const COSDVertex& other) const;

    static constexpr float c_fTolerance = 1e-5f;

    float x;
    float y;
    float z;
};
