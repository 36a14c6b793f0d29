#pragma once
// The table writers of the game-engine-9 model file (token "Dravolith9______"): every level of detail of
// one model as 144-byte packed vertices, 32-bit index lists and draw calls, the model's bounds, its tree
// information, the billboard settings, collision objects, materials with their packed maps, the lightmap
// size, the texture-packing name, the games wind configuration and the bones.
//
// The tree information, map, collision-object and billboard tables are laid out as the SDK file's and
// use its writers; the wind table is the SDK file's with the current wind strength at the end of its
// common table.
//
// The per-vertex values: positions and directions in export axes (M·v with the geometry's axis
// conversion), wind positions as cells of a grid over the bounds, wind directions packed into one float
// (PackNormalizedFloatSDK). Nothing that is not finite is written.
//
// Threading: a writer is used by one thread at a time; ConvertVertex only reads its arguments, so the
// vertices of a level may be converted on many threads.

#include "export/databuffer/SdkWriters.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"
#include "framework/UninitialisedAllocator.h"
#include "scene/CWindStateMgr.h"

#include <cstdint>
#include <string>
#include <vector>

struct SExportVertex;

namespace DravolithDataBuffer
{
namespace GameEngine9
{
using DravolithSDK::CBillboardInfoWriter;
using DravolithSDK::CCollisionObjectWriter;
using DravolithSDK::CMaterialMapWriter;
using DravolithSDK::CTreeInfoItemWriter;
using DravolithSDK::CTreeInfoWriter;

// Plain data without initialisers: SVertex{} is all zeros. A level's vertex array leaves its new records
// unset, and the conversion writes each one whole (every byte, the fill included).
struct SVertex
{
    float m_afAnchor[3];
    float m_afOffset[3];
    float m_afLodOffset[3];
    float m_afNormal[3];
    float m_afTangent[3];
    float m_afBinormal[3];
    float m_afTexcoord[2];
    float m_afLightmapTexcoord[2];
    float m_afColor[3];
    float m_fAO;
    float m_fBlend;
    float m_fWindBranch1Pos;
    float m_fWindBranch1Dir;
    float m_fWindBranch1Weight;
    float m_fWindBranch2Pos;
    float m_fWindBranch2Dir;
    float m_fWindBranch2Weight;
    float m_fWindRipple;
    std::uint8_t m_bFacingLeaf;
    std::uint8_t m_auiFill[3];
    std::uint32_t m_uiBoneID;
};
static_assert(sizeof(SVertex) == 144, "a vertex record is 144 bytes");

struct SDrawCall
{
    std::uint32_t m_uiMaterialIndex = 0;
    std::uint8_t m_bFacingLeaves = 0;
    std::uint8_t m_auiFill[3] = {};
    std::uint32_t m_uiFirstIndex = 0;
    std::uint32_t m_uiNumIndices = 0;
};
static_assert(sizeof(SDrawCall) == 16, "a draw-call record is 16 bytes");

struct SBone
{
    std::uint32_t m_uiID = 0;
    std::uint32_t m_uiParentID = 0;
    float m_afStart[3] = {};
    float m_afEnd[3] = {};
    float m_fRadius = 0.0f;
};
static_assert(sizeof(SBone) == 36, "a bone record is 36 bytes");

class CLodWriter : public CTableWriter
{
public:
    void Write() override;
    std::vector<SVertex, SUninitialisedAllocator<SVertex>> m_vecVertices;
    std::vector<std::uint32_t> m_vecIndices;
    std::vector<SDrawCall> m_vecDrawCalls;
};

class CMaterialWriter : public CTableWriter
{
public:
    void Write() override;
    std::string m_strName;
    bool m_bTwoSided = false;
    bool m_bFlipNormalsOnBackside = false;
    bool m_bBillboard = false;
    std::vector<CMaterialMapWriter> m_vecMaps;
};

// The SDK file's common wind table, then three reserved slots and the current strength.
class CWindConfigCommonWriter : public DravolithSDK::CWindConfigCommonWriter
{
public:
    void Write() override;
    float m_fStrength = 0.0f;
};

// The SDK file's wind table with this file's common table (m_sCommon and m_fStrength).
class CWindConfigSDKWriter : public DravolithSDK::CWindConfigSDKWriter
{
public:
    float m_fStrength = 0.0f;

protected:
    // The common table with the current strength after it.
    void AddCommon() override;
};

class CTreeWriter : public CTableWriter
{
public:
    void Write() override;
    const char* FileToken() const override;
    // Back to an empty tree (version 9.0, zero bounds, no levels, objects, materials, bones or
    // information); the wind values stay (every export sets them).
    void Clear();

    std::uint32_t m_uiVersionMajor = 9;
    std::uint32_t m_uiVersionMinor = 0;
    DravolithSDK::SExtents m_sBounds;
    CTreeInfoWriter m_sTreeInfo;
    std::vector<CLodWriter> m_vecLods;
    CBillboardInfoWriter m_sBillboardInfo;
    std::vector<CCollisionObjectWriter> m_vecCollisionObjects;
    std::vector<CMaterialWriter> m_vecMaterials;
    std::uint32_t m_uiLightmapSize = 0;
    std::string m_strTexturePacking;
    CWindConfigSDKWriter m_sWind;
    std::vector<SBone> m_vecBones;
};

// The games wind configuration with the export's scale s: bends, oscillations and the ripple's planar and
// directional curves × s, speeds × 0.1, turbulence and flexibility as they are; independences, the
// shimmer, the start height and the stretch limits unscaled; fStrength the wind's current strength. A
// value that is not finite is written as 0.
void FillGameEngine9Wind(CWindConfigSDKWriter& cWind, const Dravolith::CWindStateMgr::SConfigSdk& sConfig,
                         float fScale, float fStrength);

// The grid that wind positions are numbered in: its size follows the export axes (the largest dimension
// is 7, the model's vertical axis the 7), over the bounds in export space.
struct SWindGrid
{
    OrlVec3 m_vecMin{0.0f, 0.0f, 0.0f};
    // Bounds maximum − minimum; (0, 0, 0) for bounds that are not valid.
    OrlVec3 m_vecExtent{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecSize{6.0f, 6.0f, 7.0f};
};
SWindGrid MakeWindGrid(const OrlBox3& boxBounds, const OrlMatrix3& mtxExport);
// The cell of a position in export space, ÷ 256. An axis of extent 0 (a flat model or a scale of 0) is
// cell 0 along it; a position that is not finite gives 0.
float WindCell(const SWindGrid& sGrid, const OrlVec3& vecPosition);

// One compiled vertex as the file stores it.
SVertex ConvertVertex(const SExportVertex& sVertex, const OrlMatrix3& mtxExport, const SWindGrid& sGrid);

// The root writer's bounds of a box in export space: zeros for a box that is not valid.
void SetBounds(CTreeWriter& cTree, const OrlBox3& boxBounds);
} // namespace GameEngine9
} // namespace DravolithDataBuffer
