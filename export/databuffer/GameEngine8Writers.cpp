/*
 * Serialises a tree model as nested tables whose layout is simply the order of the Add calls in
 * each Write. Wind takes two steps: FillWindRecord copies and scales the manager's legacy
 * configuration into an SWindRecord, and CTreeWriter::Write later flattens that record through
 * Bytes. The writer's members, wind record included, must therefore be filled before Write runs.
 * Vertices, indices, draw calls and bones go out as raw memory behind a count, while levels,
 * materials and collision objects are nested tables.
 */
#include "export/databuffer/GameEngine8Writers.h"

#include "framework/OrlMatrix.h"
#include "geometry/CTreeGeometry.h"
#include "scene/CWindStateMgr.h"

#include <cmath>
#include <cstring>

namespace DravolithDataBuffer
{
namespace GameEngine8
{
namespace
{
// [u32 count][the records] as one item.
template <class TRecord>
void AddCountedRecords(CTableWriter& cTable, const std::vector<TRecord>& vecRecords)
{
    // The first argument counts records and the last counts bytes: three u32 indices pass 3 and
    // 12. The records go out as their memory image, so a change to a record struct changes the
    // file.
    cTable.AddCounted(vecRecords.size(), vecRecords.data(), vecRecords.size() * sizeof(TRecord));
}

// Puts values one after another into a byte range.
class CRecordBytes
{
public:
    // Keeps a reference, so the vector must outlive this object and already have its full size.
    explicit CRecordBytes(std::vector<unsigned char>& vecBytes) : m_vecBytes(vecBytes) {}

    void U32(std::uint32_t uiValue) { Put(&uiValue, 4); }
    void Float(float fValue)
    {
        // NaN and infinity become 0 but still take their four bytes, so the values after them keep
        // their offsets.
        const float fWritten = std::isfinite(fValue) ? fValue : 0.0f;
        Put(&fWritten, 4);
    }
    void Floats(const float* pValues, int nCount)
    {
        for (int i = 0; i < nCount; ++i)
            Float(pValues[i]);
    }
    void Byte(std::uint8_t uiValue) { Put(&uiValue, 1); }
    std::size_t Position() const { return m_uiPosition; }

private:
    void Put(const void* pValue, std::size_t uiSize)
    {
        // Writes in the machine's byte order at the running position; the range is never grown
        // here, so the caller's size must cover every value put.
        std::memcpy(m_vecBytes.data() + m_uiPosition, pValue, uiSize);
        m_uiPosition += uiSize;
    }

    std::vector<unsigned char>& m_vecBytes;
    std::size_t m_uiPosition = 0;
};

// Both pointers must reach c_nTable (10) floats.
void CopyScaled(float* pOut, const float* pIn, float fScale)
{
    for (int k = 0; k < SWindRecord::c_nTable; ++k)
        pOut[k] = pIn[k] * fScale;
}

void CopyTable(float* pOut, const float* pIn)
{
    CopyScaled(pOut, pIn, 1.0f);
}
} // namespace

// The order of the calls fixes the offsets, so a value added, dropped or moved shifts everything
// after it. The sum is 4 style + 44 common + 400 oscillation + 8 height + 80 global tables + 264
// branches + 16 anchor and length + 416 leaves + 48 frond ripple + 28 options = 1308, which must
// stay equal to c_uiSize.
std::vector<unsigned char> SWindRecord::Bytes() const
{
    std::vector<unsigned char> vecBytes(c_uiSize, 0);
    CRecordBytes cOut(vecBytes);
    cOut.U32(m_uiWindStyle);
    cOut.Floats(m_afCommon, 11);
    for (const float* pTable : m_aafOscillation)
        cOut.Floats(pTable, c_nTable);
    cOut.Float(m_fGlobalHeight);
    cOut.Float(m_fGlobalHeightExponent);
    cOut.Floats(m_afGlobalDistance, c_nTable);
    cOut.Floats(m_afGlobalDirectionAdherence, c_nTable);
    // Each level takes 132 bytes (three tables of 40 and three floats), so the two start at
    // offsets 536 and 668.
    for (const SBranchLevel& sLevel : m_asBranch)
    {
        cOut.Floats(sLevel.m_afDistance, c_nTable);
        cOut.Floats(sLevel.m_afDirectionAdherence, c_nTable);
        cOut.Floats(sLevel.m_afWhip, c_nTable);
        cOut.Float(sLevel.m_fTurbulence);
        cOut.Float(sLevel.m_fTwitch);
        cOut.Float(sLevel.m_fTwitchFreqScale);
    }
    cOut.Floats(m_afFrondStyleBranchAnchor, 3);
    cOut.Float(m_fMaxBranchLength);
    // Each group takes 208 bytes (five tables of 40 and two floats), starting at offsets 816 and
    // 1024.
    for (const SLeafGroup& sGroup : m_asLeaf)
    {
        cOut.Floats(sGroup.m_afRippleDistance, c_nTable);
        cOut.Floats(sGroup.m_afTumbleFlip, c_nTable);
        cOut.Floats(sGroup.m_afTumbleTwist, c_nTable);
        cOut.Floats(sGroup.m_afTumbleDirectionAdherence, c_nTable);
        cOut.Floats(sGroup.m_afTwitchThrow, c_nTable);
        cOut.Float(sGroup.m_fTwitchSharpness);
        cOut.Float(sGroup.m_fLeewardScalar);
    }
    cOut.Floats(m_afFrondRippleDistance, c_nTable);
    cOut.Float(m_fFrondRippleTile);
    cOut.Float(m_fFrondRippleLightingScalar);
    // The options fill the last 28 bytes, from offset 1280, one byte each; any nonzero value is
    // written as 1.
    for (std::uint8_t uiOption : m_abOptions)
        cOut.Byte(uiOption != 0 ? 1 : 0);
    return vecBytes;
}

std::uint32_t LegacyWindStyle(Dravolith::EWindMode eMode)
{
    // The codes are the compiled geometry's wind rows.
    return static_cast<std::uint32_t>(CTreeGeometry::WindRow(eMode));
}

// Only lengths are multiplied by fScale: with 0.5, a global height of 4 is stored as 2, while
// exponents, adherences and frequencies are copied as they are.
void FillWindRecord(SWindRecord& sRecord, const Dravolith::CWindStateMgr& cWind, float fScale,
                    const OrlMatrix3& mtxExport)
{
    using SLegacy = Dravolith::CWindStateMgr::SConfigLegacy;
    const SLegacy& c = cWind.GetConfigLegacy();
    sRecord.m_uiWindStyle = LegacyWindStyle(cWind.GetMode());
    // The order must match the one listed at m_afCommon, because the values are stored by position
    // alone.
    const float afCommon[11] = {
        c.m_sCommon.StrengthResponse, c.m_sCommon.DirectionResponse, c.AnchorOffset,
        c.AnchorDistanceScale,        c.m_sCommon.GustFrequency,     c.m_sCommon.GustStrengthMin,
        c.m_sCommon.GustStrengthMax,  c.m_sCommon.GustDurationMin,   c.m_sCommon.GustDurationMax,
        c.m_sCommon.GustRiseScalar,   c.m_sCommon.GustFallScalar};
    std::memcpy(sRecord.m_afCommon, afCommon, sizeof(afCommon));
    // The record has ten oscillation rows, so OSC_COUNT must not exceed ten.
    for (int nOsc = 0; nOsc < SLegacy::OSC_COUNT; ++nOsc)
        CopyTable(sRecord.m_aafOscillation[nOsc], c.Osc[nOsc]);
    sRecord.m_fGlobalHeight = c.GlobalHeight * fScale;
    sRecord.m_fGlobalHeightExponent = c.GlobalHeightExponent;
    CopyScaled(sRecord.m_afGlobalDistance, c.GlobalDistance, fScale);
    CopyTable(sRecord.m_afGlobalDirectionAdherence, c.GlobalDirectionAdherence);
    for (int nLevel = 0; nLevel < 2; ++nLevel)
    {
        const SLegacy::SBranchWindLevel& sIn = c.m_asBranch[nLevel];
        SWindRecord::SBranchLevel& sOut = sRecord.m_asBranch[nLevel];
        CopyScaled(sOut.m_afDistance, sIn.Distance, fScale);
        CopyTable(sOut.m_afDirectionAdherence, sIn.DirectionAdherence);
        CopyTable(sOut.m_afWhip, sIn.Whip);
        sOut.m_fTurbulence = sIn.Turbulence;
        sOut.m_fTwitch = sIn.Twitch;
        sOut.m_fTwitchFreqScale = sIn.TwitchFreqScale;
    }
    // The anchor is transformed as one vector, since a matrix can swap or mix axes.
    const OrlVec3 vecAnchor =
        mtxExport * OrlVec3(c.FrondStyleBranchAnchorX, c.FrondStyleBranchAnchorY, c.FrondStyleBranchAnchorZ);
    sRecord.m_afFrondStyleBranchAnchor[0] = vecAnchor.x;
    sRecord.m_afFrondStyleBranchAnchor[1] = vecAnchor.y;
    sRecord.m_afFrondStyleBranchAnchor[2] = vecAnchor.z;
    sRecord.m_fMaxBranchLength = c.MaxBranchLength * fScale;
    for (int nGroup = 0; nGroup < 2; ++nGroup)
    {
        const SLegacy::SLeafGroup& sIn = c.m_asLeaf[nGroup];
        SWindRecord::SLeafGroup& sOut = sRecord.m_asLeaf[nGroup];
        CopyScaled(sOut.m_afRippleDistance, sIn.RippleDistance, fScale);
        CopyTable(sOut.m_afTumbleFlip, sIn.TumbleFlip);
        CopyTable(sOut.m_afTumbleTwist, sIn.TumbleTwist);
        CopyTable(sOut.m_afTumbleDirectionAdherence, sIn.TumbleDirectionAdherence);
        CopyTable(sOut.m_afTwitchThrow, sIn.TwitchThrow);
        sOut.m_fTwitchSharpness = sIn.TwitchSharpness;
        sOut.m_fLeewardScalar = sIn.LeewardScalar;
    }
    CopyScaled(sRecord.m_afFrondRippleDistance, c.FrondRippleDistance, fScale);
    sRecord.m_fFrondRippleTile = c.FrondRippleTile;
    sRecord.m_fFrondRippleLightingScalar = c.FrondRippleLightingScalar;
    // Options are copied index for index, so an option inserted before VFX stops the build here
    // instead of shifting the bytes.
    static_assert(SLegacy::OPTION_VFX == SWindRecord::c_nOptions, "the record holds the options before VFX");
    for (int nOption = 0; nOption < SWindRecord::c_nOptions; ++nOption)
        sRecord.m_abOptions[nOption] = c.m_abOptions[nOption] ? 1 : 0;
}

void CLodWriter::Write()
{
    AddCountedRecords(*this, m_aVertices);
    AddCountedRecords(*this, m_aIndices);
    AddCountedRecords(*this, m_aDrawCalls);
}

void CMaterialWriter::Write()
{
    AddValue(m_strName);
    AddValue(m_bTwoSided);
    AddValue(m_bBillboard);
    AddTableArray(m_aMaps);
}

// The sequence is the file's layout, so a reader must take the items in this same order.
void CTreeWriter::Write()
{
    AddValue(m_uiVersionMajor);
    AddValue(m_uiVersionMinor);
    AddValue(m_bBillboardLod);
    AddTableArray(m_aLods);
    AddTableArray(m_aCollisionObjects);
    AddTableArray(m_aMaterials);
    AddValue(m_uiLightmapSize);
    const std::vector<unsigned char> vecWind = m_sWind.Bytes();
    AddRecord(vecWind.data(), static_cast<std::uint32_t>(vecWind.size()));
    AddCountedRecords(*this, m_aBones);
    AddTable(m_cTreeInfo);
}

const char* CTreeWriter::FileToken() const
{
    return "Dravolith___";
}

// The version numbers stay as they were, like the wind record. Assigning a fresh CTreeInfoWriter
// resets the tree information to its defaults.
void CTreeWriter::Clear()
{
    ClearTable();
    m_aLods.clear();
    m_aCollisionObjects.clear();
    m_aMaterials.clear();
    m_aBones.clear();
    m_bBillboardLod = false;
    m_uiLightmapSize = 0;
    m_cTreeInfo = CTreeInfoWriter();
}
} // namespace GameEngine8
} // namespace DravolithDataBuffer
