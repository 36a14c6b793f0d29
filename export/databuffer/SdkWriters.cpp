/*
 * Turns a compiled tree into nested tables for the SDK model file. The public fields of the
 * writers are filled first. Write then adds them by position, nesting the smaller writers through
 * AddTable and AddTableArray, with CTreeWriter::Write as the outermost. The order of the calls is
 * the file layout, reserved slots included, so moving, adding or dropping one shifts every item
 * after it in that table. Bulk data goes in as single binary items with a small header in front.
 */
#include "export/databuffer/SdkWriters.h"

#include <cmath>
#include <cstring>

namespace DravolithDataBuffer
{
namespace DravolithSDK
{
// The count goes in as given and isn't compared with uiBytes, so the caller must pass a matching
// pair. Three draw calls of 16 bytes make an item of 4 + 48 = 52 bytes. An empty list still gives
// an item, just the four bytes of a zero count, which keeps the later items in their places.
void AddCountedRecords(CTableWriter& cTable, std::uint32_t uiCount, const void* pData, std::size_t uiBytes)
{
    // Filled by copying only (no zero fill first): the records are the bulk of a level.
    std::vector<unsigned char> vItem;
    vItem.reserve(4 + uiBytes);
    const unsigned char* pCount = reinterpret_cast<const unsigned char*>(&uiCount);
    vItem.insert(vItem.end(), pCount, pCount + 4);
    if (uiBytes != 0)
        vItem.insert(vItem.end(), static_cast<const unsigned char*>(pData),
                     static_cast<const unsigned char*>(pData) + uiBytes);
    cTable.AddRecord(vItem.data(), static_cast<std::uint32_t>(vItem.size()));
}

void Reserved(CTableWriter& cTable, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        cTable.Pad();
}

namespace
{

// [u32 count][u32 stride][count × stride bytes] as one item; count is the whole elements of the data.
void AddBlock(CTableWriter& cTable, std::uint32_t uiStride, const std::vector<unsigned char>& vecData)
{
    // The division drops a partial element at the end: 70 bytes with stride 32 give count 2, and
    // 64 bytes are copied. A stride of 0 gives count 0 and an item that is only the 8-byte header.
    const std::uint32_t uiCount = uiStride != 0 ? static_cast<std::uint32_t>(vecData.size() / uiStride) : 0;
    // Widened before multiplying, so the product is not cut to 32 bits.
    const std::size_t uiBytes = std::size_t{uiCount} * uiStride;
    std::vector<unsigned char> vItem(8 + uiBytes);
    std::memcpy(vItem.data(), &uiCount, 4);
    std::memcpy(vItem.data() + 4, &uiStride, 4);
    if (uiBytes != 0)
        std::memcpy(vItem.data() + 8, vecData.data(), uiBytes);
    cTable.AddRecord(vItem.data(), static_cast<std::uint32_t>(vItem.size()));
}

// The array of curve samples, always 20 of them.
void AddCurve(CTableWriter& cTable, const std::vector<float>& vecCurve)
{
    // Works on a copy because the writer's own curve is const here. A curve that was never filled
    // goes out as 20 zeros.
    std::vector<float> vecSamples(vecCurve);
    vecSamples.resize(c_nWindCurveSamples, 0.0f);
    cTable.AddArray(vecSamples);
}
} // namespace

void CopyWindCurve(std::vector<float>& vecDestination, const float* pSource, float fScale)
{
    // pSource must give 20 readable floats and must not point into vecDestination, which is
    // overwritten here before the source is read.
    vecDestination.assign(c_nWindCurveSamples, 0.0f);
    for (int k = 0; k < c_nWindCurveSamples; ++k)
    {
        // The product is tested, not the sample, so a finite sample that overflows when scaled
        // also becomes 0.
        const float fValue = pSource[k] * fScale;
        vecDestination[static_cast<std::size_t>(k)] = std::isfinite(fValue) ? fValue : 0.0f;
    }
}

std::string PackerName(const std::string& strOption)
{
    // Underscores further on stay: "__Standard_2" gives "Standard_2". An empty option, or one made
    // of underscores alone, gives an empty name.
    const std::size_t uiFirst = strOption.find_first_not_of('_');
    return uiFirst == std::string::npos ? std::string() : strOption.substr(uiFirst);
}

void CTreeInfoItemWriter::Write()
{
    AddValue(m_strKey);
    AddValue(m_strValue);
}

void CTreeInfoWriter::Write()
{
    AddValue(m_uiSwapYZ);
    AddValue(m_fMetersPerUnit);
    Reserved(*this, 3);
    AddTableArray(m_vecItems);
}

void CMaterialMapWriter::Write()
{
    AddValue(m_bUsed);
    AddValue(m_strFilename);
    // The four floats are one 16-byte item, not four items.
    AddRecord(m_afColor, sizeof(m_afColor));
}

void CMaterialWriter::Write()
{
    AddValue(m_strName);
    AddValue(m_bBillboard);
    AddTableArray(m_vecMaps);
}

void CCollisionObjectWriter::Write()
{
    AddRecord(m_afPos1, sizeof(m_afPos1));
    AddRecord(m_afPos2, sizeof(m_afPos2));
    AddValue(m_fRadius);
    AddValue(m_strName);
}

void CVertexAttributeWriter::Write()
{
    AddValue(m_uiType);
    AddValue(m_uiCount);
    AddValue(m_bNormalize);
    AddValue(m_uiStream);
    AddValue(m_strStream);
    AddValue(m_strDescription);
}

void CBillboardInfoWriter::Write()
{
    AddValue(m_bLastLodIsBillboard);
    AddValue(m_bTopDown);
    AddValue(m_uiCount);
}

void CVertexStreamInfoWriter::Write()
{
    AddValue(m_strName);
    AddValue(m_uiStride);
    AddValue(m_uiVertexCount);
}

void CLodInfoWriter::Write()
{
    AddTableArray(m_vecStreams);
    // The draw calls are copied as they lie in memory, which is why the header pins the size of
    // SDrawCall.
    AddCountedRecords(*this, static_cast<std::uint32_t>(m_vecDrawCalls.size()), m_vecDrawCalls.data(),
                      m_vecDrawCalls.size() * sizeof(SDrawCall));
}

void CVertexStreamDataWriter::Write()
{
    AddValue(m_strName);
    AddBlock(*this, m_uiStride, m_vecData);
}

void CLodDataWriter::Write()
{
    AddTableArray(m_vecStreams);
    // One item: index count, index size, then the index bytes. Unlike in AddBlock, the count comes
    // from its own field and not from the data, so whoever fills the writer must keep m_vecIndices
    // at count × size bytes. Six 2-byte indices give 8 + 12 = 20 bytes; a level without indices
    // gives the header alone.
    std::vector<unsigned char> vItem(8 + m_vecIndices.size());
    std::memcpy(vItem.data(), &m_uiIndexCount, 4);
    std::memcpy(vItem.data() + 4, &m_uiIndexSize, 4);
    if (!m_vecIndices.empty())
        std::memcpy(vItem.data() + 8, m_vecIndices.data(), m_vecIndices.size());
    AddRecord(vItem.data(), static_cast<std::uint32_t>(vItem.size()));
}

void CWindConfigCommonWriter::Write()
{
    AddValue(m_fStrengthResponse);
    AddValue(m_fDirectionResponse);
    Reserved(*this, 3);
    AddValue(m_fGustFrequency);
    AddValue(m_fGustStrengthMin);
    AddValue(m_fGustStrengthMax);
    AddValue(m_fGustDurationMin);
    AddValue(m_fGustDurationMax);
    AddValue(m_fGustRiseScalar);
    AddValue(m_fGustFallScalar);
}

void CWindConfigSDKWriter::CBranchWriter::Write()
{
    AddCurve(*this, m_vecBend);
    AddCurve(*this, m_vecOscillation);
    AddCurve(*this, m_vecSpeed);
    AddCurve(*this, m_vecTurbulence);
    AddCurve(*this, m_vecFlexibility);
    AddValue(m_fIndependence);
}

void CWindConfigSDKWriter::CRippleWriter::Write()
{
    AddCurve(*this, m_vecPlanar);
    AddCurve(*this, m_vecDirectional);
    AddCurve(*this, m_vecSpeed);
    AddCurve(*this, m_vecFlexibility);
    AddValue(m_fShimmer);
    AddValue(m_fIndependence);
}

void CWindConfigSDKWriter::AddCommon()
{
    // An override must still add exactly one item, or everything after it in the wind table moves.
    AddTable(m_sCommon);
}

void CWindConfigSDKWriter::Write()
{
    AddCommon();
    AddTable(m_sShared);
    AddTable(m_sBranch1);
    AddTable(m_sBranch2);
    AddTable(m_sRipple);
    Reserved(*this, 5);
    AddValue(m_fHeightStart);
    AddValue(m_fBranch1StretchLimit);
    AddValue(m_fBranch2StretchLimit);
    Reserved(*this, 2);
    // The flags don't affect what is written above: a disabled part still has its table with
    // full-length curves.
    AddValue(m_bSharedEnabled);
    AddValue(m_bBranch1Enabled);
    AddValue(m_bBranch2Enabled);
    AddValue(m_bRippleEnabled);
    AddValue(m_bShimmerEnabled);
}

void CTreeWriter::Write()
{
    AddValue(m_uiVersionMajor);
    AddValue(m_uiVersionMinor);
    AddValue(m_strUserData);
    AddRecord(m_sExtents.m_afValues, sizeof(m_sExtents.m_afValues));
    AddTable(m_sTreeInfo);
    AddValue(m_uiLightmapSize);
    AddTableArray(m_vecMaterials);
    Reserved(*this, 3);
    AddTable(m_sWind);
    Reserved(*this, 4);
    AddTableArray(m_vecCollisionObjects);
    // Bones are raw 40-byte records, so a change to SBone changes the file format.
    AddCountedRecords(*this, static_cast<std::uint32_t>(m_vecBones.size()), m_vecBones.data(),
                      m_vecBones.size() * sizeof(SBone));
    Reserved(*this, 3);
    AddValue(m_strVertexPacker);
    AddValue(m_strVertexPackerText);
    AddTableArray(m_vecVertexAttributes);
    AddValue(m_strBillboardVertexPacker);
    AddValue(m_strBillboardVertexPackerText);
    AddTableArray(m_vecBillboardVertexAttributes);
    AddValue(m_strTexturePacker);
    AddValue(m_strTexturePackerText);
    Reserved(*this, 2);
    AddTable(m_sBillboardInfo);
    AddTableArray(m_vecLodInfo);
    Reserved(*this, 8);
    AddTableArray(m_vecLodData);
}

const char* CTreeWriter::FileToken() const
{
    return "DravolithSDK____";
}

void CTreeWriter::Clear()
{
    // The version numbers stay as well as the wind. A field added to the tree needs its reset
    // here, or its value carries over into the next tree.
    ClearTable();
    m_strUserData.clear();
    m_sExtents = SExtents();
    m_sTreeInfo = CTreeInfoWriter();
    m_uiLightmapSize = 0;
    m_vecMaterials.clear();
    m_vecCollisionObjects.clear();
    m_vecBones.clear();
    m_strVertexPacker.clear();
    m_strVertexPackerText.clear();
    m_vecVertexAttributes.clear();
    m_strBillboardVertexPacker.clear();
    m_strBillboardVertexPackerText.clear();
    m_vecBillboardVertexAttributes.clear();
    m_strTexturePacker.clear();
    m_strTexturePackerText.clear();
    m_sBillboardInfo = CBillboardInfoWriter();
    m_vecLodInfo.clear();
    m_vecLodData.clear();
}
} // namespace DravolithSDK
} // namespace DravolithDataBuffer
