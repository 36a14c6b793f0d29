#pragma once
// The texture-coordinate settings that the spine-based kinds read from their "Texture Coordinates:Base:"
// and "Texture Coordinates:Detail:" records into an STexCoordValues. Kind names the records REC_TEX_BASE_*
// and REC_TEX_DETAIL_* and reads them through the record layer (kind/TRecordKind).
//
// Styles ("Relative", "U relative", "V relative", "Absolute"): U is absolute in the last two, V in the
// second and last. A V that is not absolute is per unit of the node's size, so its tile count is divided
// by the effective size scalar (none without a scalar). The base twist turns the other way on nodes with
// an even seed, when "Flip twist" asks; the detail twist never does. The offsets along V are stored
// negated.

#include "generators/kind/STexCoordValues.h"

namespace dvkind
{
namespace texcoords
{
template <class Kind>
void ScaleRelativeV(const Kind& cNode, STexCoordValues& sValues)
{
    if (!sValues.m_bVAbsolute)
    {
        const float s = cNode.GetEffectiveSizeScalar();
        sValues.m_fVScale = s != 0.0f ? sValues.m_fVScale / s : 0.0f;
    }
}

// The records both groups have: the style, the tiles and offsets along U and V, and the twist.
template <class Kind>
void FillTileRecords(const Kind& cNode, STexCoordValues& sValues, int nStyleRecord, int nUTileRecord,
                     int nUOffsetRecord, int nVTileRecord, int nVOffsetRecord, int nTwistRecord)
{
    const int nStyle = cNode.RecordEnumeration(nStyleRecord);
    sValues.m_bUAbsolute = nStyle == 2 || nStyle == 3;
    sValues.m_bVAbsolute = nStyle == 1 || nStyle == 3;
    sValues.m_fUTileCount = cNode.RecordFloat(nUTileRecord);
    sValues.m_fUOffset = cNode.RecordFloat(nUOffsetRecord);
    sValues.m_fVScale = cNode.RecordFloat(nVTileRecord);
    sValues.m_fVOffset = -cNode.RecordFloat(nVOffsetRecord);
    sValues.m_fUTwist = cNode.RecordFloat(nTwistRecord);
}
} // namespace texcoords

template <class Kind>
void FillBaseTexCoordRecords(const Kind& cNode, STexCoordValues& sValues)
{
    texcoords::FillTileRecords(cNode, sValues, Kind::REC_TEX_BASE_STYLE, Kind::REC_TEX_BASE_U_TILE,
                               Kind::REC_TEX_BASE_U_OFFSET, Kind::REC_TEX_BASE_V_TILE,
                               Kind::REC_TEX_BASE_V_OFFSET, Kind::REC_TEX_BASE_TWIST);
    // Neighbouring nodes twist in opposite directions.
    if (cNode.RecordBool(Kind::REC_TEX_BASE_FLIP_TWIST) && cNode.m_uiSeedId % 2 == 0)
    {
        sValues.m_fUTwist = -sValues.m_fUTwist;
    }
    texcoords::ScaleRelativeV(cNode, sValues);
}

template <class Kind>
void FillDetailTexCoordRecords(const Kind& cNode, STexCoordValues& sValues)
{
    texcoords::FillTileRecords(cNode, sValues, Kind::REC_TEX_DETAIL_STYLE, Kind::REC_TEX_DETAIL_U_TILE,
                               Kind::REC_TEX_DETAIL_U_OFFSET, Kind::REC_TEX_DETAIL_V_TILE,
                               Kind::REC_TEX_DETAIL_V_OFFSET, Kind::REC_TEX_DETAIL_TWIST);
    const int nClamp = cNode.RecordEnumeration(Kind::REC_TEX_DETAIL_CLAMP_STYLE);
    sValues.m_bClampU = nClamp == 0 || nClamp == 1;
    sValues.m_bClampV = nClamp == 0 || nClamp == 2;
    sValues.m_fClampLeft = cNode.RecordFloat(Kind::REC_TEX_DETAIL_CLAMP_LEFT);
    sValues.m_fClampRight = cNode.RecordFloat(Kind::REC_TEX_DETAIL_CLAMP_RIGHT);
    sValues.m_fClampBottom = cNode.RecordFloat(Kind::REC_TEX_DETAIL_CLAMP_BOTTOM);
    sValues.m_fClampTop = cNode.RecordFloat(Kind::REC_TEX_DETAIL_CLAMP_TOP);
    texcoords::ScaleRelativeV(cNode, sValues);
}
} // namespace dvkind
