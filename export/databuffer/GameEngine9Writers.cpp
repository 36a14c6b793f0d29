/*
 * Converts compiled vertices, bounds and wind settings into the records of the game-engine-9 model
 * file and writes them in file order. A CTreeWriter's members are filled first; its Write then
 * walks them, and nested tables add their own fields. MakeWindGrid has to run before
 * ConvertVertex, which numbers branch positions in that grid, and both need the same export
 * matrix. Vertex floats and bounds pass through Finite, so a NaN or infinity is stored as 0.
 */
#include "export/databuffer/GameEngine9Writers.h"

#include "export/core/GameWindValues.h"
#include "geometry/CTreeGeometry.h"

#include <algorithm>
#include <cmath>

namespace DravolithDataBuffer
{
namespace GameEngine9
{
namespace
{
using DravolithSDK::AddCountedRecords;
using DravolithSDK::CopyWindCurve;
using DravolithSDK::Reserved;

float Finite(float fValue)
{
    return std::isfinite(fValue) ? fValue : 0.0f;
}

void Store(float* pOut, const OrlVec3& vec)
{
    pOut[0] = Finite(vec.x);
    pOut[1] = Finite(vec.y);
    pOut[2] = Finite(vec.z);
}

inline OrlVec3 Direction(const OrlMatrix3& mtx, const OrlVec3& vec)
{
    // Normalising after the product removes the matrix's scale, so a scaled export still stores
    // unit directions for non-zero vectors.
    OrlVec3 vecOut = mtx * vec;
    vecOut.Normalize();
    return vecOut;
}

// The index along one axis: position within the extent scaled to the grid's cells, rounded.
float AxisCell(float fPosition, float fMin, float fExtent, float fSize)
{
    // A zero extent would divide by zero below. Otherwise minimum 0, extent 10, size 6 and
    // position 4 give 0.4 × 5 + 0.5 = 2.5, so cell 2; the maximum gives 5.5, so cell 5.
    if (fExtent == 0.0f)
        return 0.0f;
    return std::floor((fPosition - fMin) / fExtent * (fSize - 1.0f) + 0.5f);
}

inline float Cell(const SWindGrid& g, const OrlVec3& p)
{
    const float i = AxisCell(p.x, g.m_vecMin.x, g.m_vecExtent.x, g.m_vecSize.x);
    const float j = AxisCell(p.y, g.m_vecMin.y, g.m_vecExtent.y, g.m_vecSize.y);
    const float l = AxisCell(p.z, g.m_vecMin.z, g.m_vecExtent.z, g.m_vecSize.z);
    // x runs fastest, then y, then z. With size (6, 6, 7) the far corner is 36 × 6 + 5 × 6 + 5 =
    // 251, stored as 251 / 256 ≈ 0.98. The floor matters for a rotated grid, whose sizes can be
    // fractional.
    const float c = std::floor(g.m_vecSize.x * g.m_vecSize.y * l + j * g.m_vecSize.x + i);
    return Finite(c * 0.00390625f);
}
} // namespace

void CLodWriter::Write()
{
    // Count and byte size are passed separately: 10 vertices are count 10 and 1440 bytes. The
    // structs are handed over as raw memory, so changing their layout changes the file.
    AddCountedRecords(*this, static_cast<std::uint32_t>(m_vecVertices.size()), m_vecVertices.data(),
                      m_vecVertices.size() * sizeof(SVertex));
    AddCountedRecords(*this, static_cast<std::uint32_t>(m_vecIndices.size()), m_vecIndices.data(),
                      m_vecIndices.size() * sizeof(std::uint32_t));
    AddCountedRecords(*this, static_cast<std::uint32_t>(m_vecDrawCalls.size()), m_vecDrawCalls.data(),
                      m_vecDrawCalls.size() * sizeof(SDrawCall));
}

void CMaterialWriter::Write()
{
    AddValue(m_strName);
    AddValue(m_bTwoSided);
    AddValue(m_bFlipNormalsOnBackside);
    AddValue(m_bBillboard);
    AddTableArray(m_vecMaps);
}

void CWindConfigCommonWriter::Write()
{
    // The base goes first so that its fields keep the slots they have in the SDK table; additions
    // have to follow them.
    DravolithSDK::CWindConfigCommonWriter::Write();
    Reserved(*this, 3);
    AddValue(m_fStrength);
}

void CWindConfigSDKWriter::AddCommon()
{
    CWindConfigCommonWriter cCommon;
    // m_sCommon comes from the SDK writer and holds no strength. Assigning through the base
    // reference copies just that part, and the strength kept beside it is added before the
    // extended table is passed on.
    static_cast<DravolithSDK::CWindConfigCommonWriter&>(cCommon) = m_sCommon;
    cCommon.m_fStrength = m_fStrength;
    AddTable(cCommon);
}

void CTreeWriter::Write()
{
    // The order of these calls is the file's layout. The reserved slots and the padding hold
    // positions too, so dropping or moving one shifts what follows.
    AddValue(m_uiVersionMajor);
    AddValue(m_uiVersionMinor);
    AddRecord(m_sBounds.m_afValues, sizeof(m_sBounds.m_afValues));
    AddTable(m_sTreeInfo);
    Pad();
    AddTableArray(m_vecLods);
    AddTable(m_sBillboardInfo);
    AddTableArray(m_vecCollisionObjects);
    Reserved(*this, 2);
    AddTableArray(m_vecMaterials);
    AddValue(m_uiLightmapSize);
    AddValue(m_strTexturePacking);
    Reserved(*this, 2);
    AddTable(m_sWind);
    Reserved(*this, 4);
    AddCountedRecords(*this, static_cast<std::uint32_t>(m_vecBones.size()), m_vecBones.data(),
                      m_vecBones.size() * sizeof(SBone));
}

const char* CTreeWriter::FileToken() const
{
    return "Dravolith9______";
}

void CTreeWriter::Clear()
{
    ClearTable();
    m_uiVersionMajor = 9;
    m_uiVersionMinor = 0;
    m_sBounds = DravolithSDK::SExtents();
    m_sTreeInfo = CTreeInfoWriter();
    m_vecLods.clear();
    m_sBillboardInfo = CBillboardInfoWriter();
    m_vecCollisionObjects.clear();
    m_vecMaterials.clear();
    m_uiLightmapSize = 0;
    m_strTexturePacking.clear();
    m_vecBones.clear();
}

void FillGameEngine9Wind(CWindConfigSDKWriter& w, const Dravolith::CWindStateMgr::SConfigSdk& c, float s,
                         float fStrength)
{
    w.m_sCommon.m_fStrengthResponse = Finite(c.m_sCommon.StrengthResponse);
    w.m_sCommon.m_fDirectionResponse = Finite(c.m_sCommon.DirectionResponse);
    w.m_sCommon.m_fGustFrequency = Finite(c.m_sCommon.GustFrequency);
    w.m_sCommon.m_fGustStrengthMin = Finite(c.m_sCommon.GustStrengthMin);
    w.m_sCommon.m_fGustStrengthMax = Finite(c.m_sCommon.GustStrengthMax);
    w.m_sCommon.m_fGustDurationMin = Finite(c.m_sCommon.GustDurationMin);
    w.m_sCommon.m_fGustDurationMax = Finite(c.m_sCommon.GustDurationMax);
    w.m_sCommon.m_fGustRiseScalar = Finite(c.m_sCommon.GustRiseScalar);
    w.m_sCommon.m_fGustFallScalar = Finite(c.m_sCommon.GustFallScalar);
    w.m_fStrength = Finite(fStrength);
    // The order has to match m_asLevels: index 0 is the shared level, 1 and 2 the branches.
    DravolithSDK::CWindConfigSDKWriter::CBranchWriter* apLevels[3] = {&w.m_sShared, &w.m_sBranch1,
                                                                      &w.m_sBranch2};
    for (int i = 0; i < 3; ++i)
    {
        const auto& sLevel = c.m_asLevels[i];
        CopyWindCurve(apLevels[i]->m_vecBend, sLevel.Bend, s);
        CopyWindCurve(apLevels[i]->m_vecOscillation, sLevel.Oscillation, s);
        // Speeds take a fixed 0.1 where FillSdkWind uses s, so the export scale does not change
        // them.
        CopyWindCurve(apLevels[i]->m_vecSpeed, sLevel.Speed, 0.1f);
        CopyWindCurve(apLevels[i]->m_vecTurbulence, sLevel.Turbulence, 1.0f);
        CopyWindCurve(apLevels[i]->m_vecFlexibility, sLevel.Flexibility, 1.0f);
        apLevels[i]->m_fIndependence = Finite(sLevel.Independence);
    }
    CopyWindCurve(w.m_sRipple.m_vecPlanar, c.m_sRipple.Planar, s);
    CopyWindCurve(w.m_sRipple.m_vecDirectional, c.m_sRipple.Directional, s);
    CopyWindCurve(w.m_sRipple.m_vecSpeed, c.m_sRipple.Speed, 0.1f);
    CopyWindCurve(w.m_sRipple.m_vecFlexibility, c.m_sRipple.Flexibility, 1.0f);
    w.m_sRipple.m_fShimmer = Finite(c.m_sRipple.Shimmer);
    w.m_sRipple.m_fIndependence = Finite(c.m_sRipple.Independence);
    w.m_fHeightStart = Finite(c.HeightStart);
    // StretchLimit starts at branch 1, while Enabled starts at the shared level, so the same index
    // means different levels in the two arrays.
    w.m_fBranch1StretchLimit = Finite(c.StretchLimit[0]);
    w.m_fBranch2StretchLimit = Finite(c.StretchLimit[1]);
    w.m_bSharedEnabled = c.Enabled[0];
    w.m_bBranch1Enabled = c.Enabled[1];
    w.m_bBranch2Enabled = c.Enabled[2];
    w.m_bRippleEnabled = c.Enabled[3];
    w.m_bShimmerEnabled = c.ShimmerEnabled;
}

SWindGrid MakeWindGrid(const OrlBox3& boxBounds, const OrlMatrix3& mtxExport)
{
    SWindGrid sGrid;
    // Transforming the model-space size shows which export axis each dimension lands on, and fabs
    // drops the sign of mirrored axes. A matrix that swaps y and z and scales by 0.5 gives (3,
    // 3.5, 3); k is then 2 and the size (6, 7, 6), so a uniform scale cancels out.
    const OrlVec3 vecAxes = mtxExport * OrlVec3(6.0f, 6.0f, 7.0f);
    const OrlVec3 vecAbs(std::fabs(vecAxes.x), std::fabs(vecAxes.y), std::fabs(vecAxes.z));
    const float fLargest = std::max(vecAbs.x, std::max(vecAbs.y, vecAbs.z));
    // A transform of scale 0 has no axes to follow: the grid keeps its model-space size.
    if (fLargest > 0.0f && std::isfinite(fLargest))
    {
        const float k = 7.0f / fLargest;
        sGrid.m_vecSize = OrlVec3(vecAbs.x * k, vecAbs.y * k, vecAbs.z * k);
    }
    if (boxBounds.IsValid())
    {
        // The box must already be in export space, because ConvertVertex multiplies positions by
        // the matrix before looking up their cell. An invalid box leaves the extent at zero, which
        // puts any position in cell 0.
        sGrid.m_vecMin = boxBounds.m_vecMin;
        sGrid.m_vecExtent = boxBounds.m_vecMax - boxBounds.m_vecMin;
        // Two finite corners can still overflow when subtracted, such as 3e38 and -3e38; that axis
        // is then treated as flat.
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(sGrid.m_vecExtent[i]))
                sGrid.m_vecExtent[i] = 0.0f;
    }
    return sGrid;
}

float WindCell(const SWindGrid& g, const OrlVec3& p)
{
    return Cell(g, p);
}

SVertex ConvertVertex(const SExportVertex& v, const OrlMatrix3& mtx, const SWindGrid& sGrid)
{
    // The fill bytes are not assigned below, so they rely on this zeroing.
    SVertex s{};
    // Layout of the wind values: 0 to 2 branch 1 position, 3 to 5 its direction, 6 its weight; 7
    // to 13 the same for branch 2; 14 the ripple.
    const float* w = v.m_afWind;
    Store(s.m_afAnchor, mtx * v.m_vecAnchor);
    Store(s.m_afOffset, mtx * v.m_vecOffset);
    Store(s.m_afLodOffset, mtx * v.m_vecLodOffset);
    Store(s.m_afNormal, Direction(mtx, v.m_vecNormal));
    Store(s.m_afTangent, Direction(mtx, v.m_vecTangent));
    Store(s.m_afBinormal, Direction(mtx, v.m_vecBinormal));
    s.m_afTexcoord[0] = Finite(v.m_vecTexCoord.x);
    s.m_afTexcoord[1] = Finite(v.m_vecTexCoord.y);
    s.m_afLightmapTexcoord[0] = Finite(v.m_vecLightmapTexCoord.x);
    s.m_afLightmapTexcoord[1] = Finite(v.m_vecLightmapTexCoord.y);
    Store(s.m_afColor, v.m_vecVertexColor);
    s.m_fAO = Finite(v.m_fAmbientOcclusion);
    s.m_fBlend = Finite(v.m_fVertexAlpha);
    s.m_fWindBranch1Pos = Cell(sGrid, mtx * OrlVec3(w[0], w[1], w[2]));
    // The matrix has to be applied before packing, since a single packed float can no longer be
    // rotated.
    s.m_fWindBranch1Dir = Finite(PackNormalizedFloatSDK(Direction(mtx, OrlVec3(w[3], w[4], w[5]))));
    s.m_fWindBranch1Weight = Finite(w[6]);
    s.m_fWindBranch2Pos = Cell(sGrid, mtx * OrlVec3(w[7], w[8], w[9]));
    s.m_fWindBranch2Dir = Finite(PackNormalizedFloatSDK(Direction(mtx, OrlVec3(w[10], w[11], w[12]))));
    s.m_fWindBranch2Weight = Finite(w[13]);
    s.m_fWindRipple = Finite(w[14]);
    s.m_bFacingLeaf = v.m_eChunkGeometryType == GEOMETRY_CAMERA_FACING_LEAVES ? 1 : 0;
    s.m_uiBoneID = v.m_nBoneId;
    return s;
}

void SetBounds(CTreeWriter& cTree, const OrlBox3& boxBounds)
{
    cTree.m_sBounds = DravolithSDK::SExtents();
    if (!boxBounds.IsValid())
        return;
    for (int i = 0; i < 3; ++i)
    {
        // The minimum corner fills values 0 to 2 and the maximum 3 to 5.
        cTree.m_sBounds.m_afValues[i] = Finite(boxBounds.m_vecMin[i]);
        cTree.m_sBounds.m_afValues[i + 3] = Finite(boxBounds.m_vecMax[i]);
    }
}
} // namespace GameEngine9
} // namespace DravolithDataBuffer
