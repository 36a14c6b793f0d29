#pragma once
// The table writers of the SDK model file (token "DravolithSDK____"): one compiled tree with its levels
// of detail as vertex streams and index lists in the layout of a vertex-packing definition, its
// materials as packed maps, collision objects, bones, wind, extents and tree information.
//
// Each writer holds the values of its items and adds them in their fixed order. The extents, the
// billboard information, the wind writer (with its curve copying) and the LOD records are meant to be
// filled by other data-buffer exporters too.

#include "framework/DravolithDataBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace DravolithDataBuffer
{
namespace DravolithSDK
{
// Makes the destination exactly 20 samples long (cut or zero-extended), each source sample × scale;
// a sample that would not be finite is written as 0.
void CopyWindCurve(std::vector<float>& vecDestination, const float* pSource, float fScale);
constexpr int c_nWindCurveSamples = 20;
// [u32 uiCount][uiBytes bytes of records] as one item.
void AddCountedRecords(CTableWriter& cTable, std::uint32_t uiCount, const void* pData, std::size_t uiBytes);
// nCount reserved slots.
void Reserved(CTableWriter& cTable, int nCount);

// Extents: minimum x, y, z then maximum x, y, z.
struct SExtents
{
    float m_afValues[6] = {};
};

struct SBone
{
    std::uint32_t m_uiId = 0;
    std::uint32_t m_uiParentId = 0;
    float m_afStart[3] = {};
    float m_afEnd[3] = {};
    float m_fRadius = 0.0f;
    float m_fMass = 0.0f;
};
static_assert(sizeof(SBone) == 40, "a bone record is 40 bytes");

struct SDrawCall
{
    std::uint32_t m_uiMaterial = 0;
    std::uint32_t m_uiBatchType = 0;
    std::uint32_t m_uiFirstIndex = 0;
    std::uint32_t m_uiIndexCount = 0;
};
static_assert(sizeof(SDrawCall) == 16, "a draw-call record is 16 bytes");

class CTreeInfoItemWriter : public CTableWriter
{
public:
    void Write() override;
    std::string m_strKey;
    std::string m_strValue;
};

class CTreeInfoWriter : public CTableWriter
{
public:
    void Write() override;
    std::uint32_t m_uiSwapYZ = 0;
    float m_fMetersPerUnit = 1.0f;
    std::vector<CTreeInfoItemWriter> m_vecItems;
};

class CMaterialMapWriter : public CTableWriter
{
public:
    void Write() override;
    bool m_bUsed = false;
    std::string m_strFilename;
    float m_afColor[4] = {};
};

class CMaterialWriter : public CTableWriter
{
public:
    void Write() override;
    std::string m_strName;
    bool m_bBillboard = false;
    std::vector<CMaterialMapWriter> m_vecMaps;
};

class CCollisionObjectWriter : public CTableWriter
{
public:
    void Write() override;
    float m_afPos1[3] = {};
    float m_afPos2[3] = {};
    float m_fRadius = 0.0f;
    std::string m_strName;
};

class CVertexAttributeWriter : public CTableWriter
{
public:
    void Write() override;
    std::uint32_t m_uiType = 0;
    std::uint32_t m_uiCount = 1;
    bool m_bNormalize = false;
    std::uint32_t m_uiStream = 0;
    std::string m_strStream;
    std::string m_strDescription;
};

class CBillboardInfoWriter : public CTableWriter
{
public:
    void Write() override;
    bool m_bLastLodIsBillboard = false;
    bool m_bTopDown = false;
    std::uint32_t m_uiCount = 0;
};

class CVertexStreamInfoWriter : public CTableWriter
{
public:
    void Write() override;
    std::string m_strName;
    std::uint32_t m_uiStride = 0;
    std::uint32_t m_uiVertexCount = 0;
};

class CLodInfoWriter : public CTableWriter
{
public:
    void Write() override;
    std::vector<CVertexStreamInfoWriter> m_vecStreams;
    std::vector<SDrawCall> m_vecDrawCalls;
};

class CVertexStreamDataWriter : public CTableWriter
{
public:
    void Write() override;
    std::string m_strName;
    std::uint32_t m_uiStride = 0;
    // Whole vertices only are written: size ÷ stride of them.
    std::vector<unsigned char> m_vecData;
};

class CLodDataWriter : public CTableWriter
{
public:
    void Write() override;
    std::vector<CVertexStreamDataWriter> m_vecStreams;
    // 2, 4, or 0 for a level that never had a vertex.
    std::uint32_t m_uiIndexSize = 0;
    // The indices as unsigned integers of m_uiIndexSize bytes.
    std::vector<unsigned char> m_vecIndices;
    std::uint32_t m_uiIndexCount = 0;
};

class CWindConfigCommonWriter : public CTableWriter
{
public:
    void Write() override;
    float m_fStrengthResponse = 0.0f;
    float m_fDirectionResponse = 0.0f;
    float m_fGustFrequency = 0.0f;
    float m_fGustStrengthMin = 0.0f;
    float m_fGustStrengthMax = 0.0f;
    float m_fGustDurationMin = 0.0f;
    float m_fGustDurationMax = 0.0f;
    float m_fGustRiseScalar = 0.0f;
    float m_fGustFallScalar = 0.0f;
};

class CWindConfigSDKWriter : public CTableWriter
{
public:
    class CBranchWriter : public CTableWriter
    {
    public:
        void Write() override;
        std::vector<float> m_vecBend, m_vecOscillation, m_vecSpeed, m_vecTurbulence, m_vecFlexibility;
        float m_fIndependence = 0.0f;
    };
    class CRippleWriter : public CTableWriter
    {
    public:
        void Write() override;
        std::vector<float> m_vecPlanar, m_vecDirectional, m_vecSpeed, m_vecFlexibility;
        float m_fShimmer = 0.0f;
        float m_fIndependence = 0.0f;
    };

    void Write() override;
    CWindConfigCommonWriter m_sCommon;
    CBranchWriter m_sShared;
    CBranchWriter m_sBranch1;
    CBranchWriter m_sBranch2;
    CRippleWriter m_sRipple;
    float m_fHeightStart = 0.0f;
    float m_fBranch1StretchLimit = 0.0f;
    float m_fBranch2StretchLimit = 0.0f;
    bool m_bSharedEnabled = false;
    bool m_bBranch1Enabled = false;
    bool m_bBranch2Enabled = false;
    bool m_bRippleEnabled = false;
    bool m_bShimmerEnabled = false;

protected:
    // The table's first item, the common wind values; a format whose common table holds more says so here.
    virtual void AddCommon();
};

class CTreeWriter : public CTableWriter
{
public:
    void Write() override;
    const char* FileToken() const override;
    // Back to an empty tree; the wind values stay (every export sets them).
    void Clear();

    std::uint32_t m_uiVersionMajor = 9;
    std::uint32_t m_uiVersionMinor = 5;
    std::string m_strUserData;
    SExtents m_sExtents;
    CTreeInfoWriter m_sTreeInfo;
    std::uint32_t m_uiLightmapSize = 0;
    std::vector<CMaterialWriter> m_vecMaterials;
    CWindConfigSDKWriter m_sWind;
    std::vector<CCollisionObjectWriter> m_vecCollisionObjects;
    std::vector<SBone> m_vecBones;
    std::string m_strVertexPacker;
    std::string m_strVertexPackerText;
    std::vector<CVertexAttributeWriter> m_vecVertexAttributes;
    std::string m_strBillboardVertexPacker;
    std::string m_strBillboardVertexPackerText;
    std::vector<CVertexAttributeWriter> m_vecBillboardVertexAttributes;
    std::string m_strTexturePacker;
    std::string m_strTexturePackerText;
    CBillboardInfoWriter m_sBillboardInfo;
    std::vector<CLodInfoWriter> m_vecLodInfo;
    std::vector<CLodDataWriter> m_vecLodData;
};

// The name written for a packer: the option's value without its leading '_' characters.
std::string PackerName(const std::string& strOption);
} // namespace DravolithSDK
} // namespace DravolithDataBuffer
