#pragma once
// The table writers of the ".dv" game model file (token "Dravolith___"): the levels of detail as
// 140-byte vertices, u32 index lists and draw calls, the collision objects, the materials with their
// packed maps, the lightmap size, one 1308-byte legacy wind record, the bones and the tree information.
//
// The collision-object, material-map and tree-information tables have the SDK file's layouts and are
// its writers. Vertices, draw calls and bones are plain records written as their bytes (every byte of
// them, the fill included, is set); the wind record is written value by value at its fixed offsets,
// never as the memory image of a structure.
//
// Threading: a writer is used by one thread at a time.

#include "export/databuffer/SdkWriters.h"
#include "framework/EWindMode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class OrlMatrix3;
namespace Dravolith
{
class CWindStateMgr;
}

namespace DravolithDataBuffer
{
namespace GameEngine8
{
using DravolithSDK::CCollisionObjectWriter;
using DravolithSDK::CMaterialMapWriter;
using DravolithSDK::CTreeInfoItemWriter;
using DravolithSDK::CTreeInfoWriter;

// One vertex: positions and directions in export axes, the legacy per-vertex wind values packed. A new
// record is left unset (a level's records are made in one step and each is then filled whole, fill bytes
// included, by the exporter's vertex conversion).
struct SVertex
{
    SVertex() {}
    SVertex(const SVertex&) = default;
    SVertex& operator=(const SVertex&) = default;

    float m_afAnchor[3];
    // The position relative to the anchor, and the level-of-detail position relative to it.
    float m_afOffset[3];
    float m_afLodOffset[3];
    float m_afNormal[3];
    float m_afTangent[3];
    float m_afBinormal[3];
    float m_afTexcoord[2];
    float m_afLightmapTexcoord[2];
    float m_afColor[3];
    float m_fWindBranchX;
    float m_fWindBranchY;
    float m_afWindNonBranch[3];
    std::uint32_t m_uiReserved;
    float m_fAO;
    float m_fBlend;
    std::uint32_t m_uiBoneID;
    std::uint8_t m_bWindLeaf2;
    std::uint8_t m_aucFill[3];
};
static_assert(sizeof(SVertex) == 140, "a vertex record is 140 bytes");
static_assert(offsetof(SVertex, m_fWindBranchX) == 100 && offsetof(SVertex, m_uiReserved) == 120 &&
                  offsetof(SVertex, m_bWindLeaf2) == 136,
              "the vertex record has no padding");

struct SDrawCall
{
    std::uint32_t m_uiMaterialIndex = 0;
    std::uint32_t m_uiGeometryType = 0;
    std::uint32_t m_uiFirstIndex = 0;
    std::uint32_t m_uiNumIndices = 0;
};
static_assert(sizeof(SDrawCall) == 16, "a draw-call record is 16 bytes");

struct SBone
{
    std::uint32_t m_uiID = 0;
    // 0 for none.
    std::uint32_t m_uiParentID = 0;
    float m_afStart[3] = {};
    float m_afEnd[3] = {};
    float m_fRadius = 0.0f;
};
static_assert(sizeof(SBone) == 36, "a bone record is 36 bytes");

// The legacy wind configuration as the file holds it.
struct SWindRecord
{
    static constexpr int c_nTable = 10;
    static constexpr int c_nOptions = 28;
    static constexpr std::uint32_t c_uiSize = 1308;

    struct SBranchLevel
    {
        float m_afDistance[c_nTable] = {};
        float m_afDirectionAdherence[c_nTable] = {};
        float m_afWhip[c_nTable] = {};
        float m_fTurbulence = 0.0f;
        float m_fTwitch = 0.0f;
        float m_fTwitchFreqScale = 0.0f;
    };
    struct SLeafGroup
    {
        float m_afRippleDistance[c_nTable] = {};
        float m_afTumbleFlip[c_nTable] = {};
        float m_afTumbleTwist[c_nTable] = {};
        float m_afTumbleDirectionAdherence[c_nTable] = {};
        float m_afTwitchThrow[c_nTable] = {};
        float m_fTwitchSharpness = 0.0f;
        float m_fLeewardScalar = 0.0f;
    };

    std::uint32_t m_uiWindStyle = 0;
    // StrengthResponse, DirectionResponse, AnchorOffset, AnchorDistanceScale, GustFrequency,
    // GustStrengthMin, GustStrengthMax, GustDurationMin, GustDurationMax, GustRiseScalar, GustFallScalar.
    float m_afCommon[11] = {};
    float m_aafOscillation[10][c_nTable] = {};
    float m_fGlobalHeight = 0.0f;
    float m_fGlobalHeightExponent = 0.0f;
    float m_afGlobalDistance[c_nTable] = {};
    float m_afGlobalDirectionAdherence[c_nTable] = {};
    SBranchLevel m_asBranch[2];
    float m_afFrondStyleBranchAnchor[3] = {};
    float m_fMaxBranchLength = 0.0f;
    SLeafGroup m_asLeaf[2];
    float m_afFrondRippleDistance[c_nTable] = {};
    float m_fFrondRippleTile = 0.0f;
    float m_fFrondRippleLightingScalar = 0.0f;
    // 0 or 1 per option, GLOBAL_WIND to ROLLING.
    std::uint8_t m_abOptions[c_nOptions] = {};

    // The record's 1308 bytes, each value at its offset; a value that is not finite is written as 0.
    std::vector<unsigned char> Bytes() const;
};

// The style code of a wind mode: the legacy modes' codes run opposite to their numbers (best 4 to
// fastest 1, palm 5); custom and every other mode 0.
std::uint32_t LegacyWindStyle(Dravolith::EWindMode eMode);

// The record of the manager's mode and legacy configuration: distances, heights and lengths × fScale,
// the frond-style anchor in export axes (not scaled). The configuration itself is not changed.
void FillWindRecord(SWindRecord& sRecord, const Dravolith::CWindStateMgr& cWind, float fScale,
                    const OrlMatrix3& mtxExport);

class CLodWriter : public CTableWriter
{
public:
    void Write() override;
    std::vector<SVertex> m_aVertices;
    std::vector<std::uint32_t> m_aIndices;
    std::vector<SDrawCall> m_aDrawCalls;
};

class CMaterialWriter : public CTableWriter
{
public:
    void Write() override;
    std::string m_strName;
    bool m_bTwoSided = false;
    bool m_bBillboard = false;
    std::vector<CMaterialMapWriter> m_aMaps;
};

class CTreeWriter : public CTableWriter
{
public:
    void Write() override;
    const char* FileToken() const override;
    // Back to an empty tree; the wind record stays (every export sets it).
    void Clear();

    std::uint32_t m_uiVersionMajor = 0;
    std::uint32_t m_uiVersionMinor = 0;
    bool m_bBillboardLod = false;
    std::vector<CLodWriter> m_aLods;
    std::vector<CCollisionObjectWriter> m_aCollisionObjects;
    std::vector<CMaterialWriter> m_aMaterials;
    std::uint32_t m_uiLightmapSize = 0;
    SWindRecord m_sWind;
    std::vector<SBone> m_aBones;
    CTreeInfoWriter m_cTreeInfo;
};
} // namespace GameEngine8
} // namespace DravolithDataBuffer
