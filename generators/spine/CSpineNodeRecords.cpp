/*
 * Supplies the fixed data that describes the spine kind: its ids, its type name, its seed names
 * and its property tables. The row table is expanded once into c_aRows, and FillKindTables turns
 * it into property records, then adds the display order and the name lookup. PackFlagBytes works
 * on a single finished record and squeezes its boolean members into five bytes. Nothing here
 * depends on a particular node's state.
 */
#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"
#include "generators/spine/CSpineNode.h"

#include "model/node/SPropertyRec.h"

#include "framework/OrlBezierSpline.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

// The spine generator's 196 property records (rows of CSpineNodeRecordList.h) and its display order.

namespace
{
using namespace dvkind;

// The display order below refers to these rows by index, 0 to 195. A row inserted in the middle
// shifts the index of each row after it, so the order table has to be renumbered along with it.
const SKindRecordRow c_aRows[] = {DV_SPINE_RECORDS(DV_KIND_RECORD_ROW)};

// clang-format off
constexpr int c_anPropertyOrder[] = {
    71,  162, 12,  151, 167, 158, 157, 160, 159, 128, 95,  0,   1,   146, 13,  55,  67,  72,  147, 174,
    175, 176, 2,   3,   10,  11,  195, 166, 5,   4,   129, 130, 6,   7,   8,   9,   106, 107, 108, 109,
    110, 116, 118, 111, 114, 117, 119, 143, 87,  112, 113, 115, 123, 120, 121, 122, 75,  76,  74,  73,
    84,  77,  78,  80,  81,  88,  82,  83,  85,  86,  190, 169, 168, 154, 155, 156, 177, 14,  148, 15,
    170, 44,  45,  46,  48,  47,  49,  51,  52,  53,  54,  62,  63,  191, 66,  64,  70,  185, 68,  69,
    180, 65,  178, 17,  18,  150, 172, 19,  20,  21,  22,  23,  24,  25,  173, 26,  27,  28,  29,  30,
    31,  32,  33,  34,  35,  36,  16,  50,  79,  179, 37,  38,  39,  152, 153, 144, 40,  41,  42,  43,
    56,  57,  58,  59,  60,  61,  89,  90,  145, 91,  92,  93,  94,  134, 149, 135, 97,  98,  99,  100,
    101, 161, 102, 103, 104, 164, 105, 124, 125, 126, 127, 171, 131, 132, 133, 163, 165, 181, 182, 184,
    189, 183, 187, 186, 188, 193, 192, 139, 136, 96,  141, 142, 140, 137, 138, 194};
// clang-format on

constexpr std::uint8_t Mask(bool bSet, int nBit)
{
    // Bit 6 gives 64 when set and 0 when clear. nBit has to stay within 0 to 7: the cast would cut
    // a higher bit off and the flag would vanish silently.
    return static_cast<std::uint8_t>(bSet ? (1u << nBit) : 0u);
}
} // namespace

DV_KIND_ROWS_AND_ZEROED_ORDER(CSpineNode, c_aRows, c_anPropertyOrder, "CSpineNode", "SpineNode")

ORL_GUID CSpineNode::ClassId()
{
    return ORL_GUID{0xF9E5F5B6u, 0x3756u, 0x4D2Fu, {0x8A, 0x46, 0x83, 0x59, 0x0B, 0xA7, 0x10, 0x4B}};
}

ORL_GUID CSpineNode::GeneratorGuid()
{
    return ORL_GUID{0x4276B3ABu, 0xF487u, 0x4E86u, {0xBB, 0x31, 0x25, 0x98, 0xF9, 0x4B, 0x70, 0xB5}};
}

const char* CSpineNode::TypeName()
{
    return "Spine";
}

int CSpineNode::GetSeedIndex() const
{
    return 2;
}

// Each flag owns a fixed bit, so a record with just m_bProfileCurve and m_bHasValue set packs to 1
// + 32 = 33 in byte 0. Moving a flag to another bit changes the meaning of bytes already packed.
std::array<std::uint8_t, 5> CSpineNode::PackFlagBytes(const SPropertyRec& sRec)
{
    // The braces zero the array, which matters because byte 4 is never assigned and bytes 1 to 3
    // have bits that no flag fills.
    std::array<std::uint8_t, 5> aucBytes{};
    aucBytes[0] = static_cast<std::uint8_t>(Mask(sRec.m_bProfileCurve, 0) | Mask(sRec.m_bParentCurve, 1) |
                                            Mask(sRec.m_bDistributionCurve, 2) | Mask(sRec.m_bLodCurve, 3) |
                                            Mask(sRec.m_bHasVariance, 4) | Mask(sRec.m_bHasValue, 5) |
                                            Mask(sRec.m_bDirtiesFrame, 6) | Mask(sRec.m_bDirtiesSkin, 7));
    aucBytes[1] =
        static_cast<std::uint8_t>(Mask(sRec.m_bMaterialAsset, 0) | Mask(sRec.m_bMaterialGroup, 1) |
                                  Mask(sRec.m_bGeometryColumn, 2) | Mask(sRec.m_bRoughnessAsset, 5) |
                                  Mask(sRec.m_bPlainEnumeration, 6) | Mask(sRec.m_bRefreshesPropertyBars, 7));
    aucBytes[2] =
        static_cast<std::uint8_t>(Mask(sRec.m_bUpdatesGui, 0) | Mask(sRec.m_bStopsHighlighting, 3) |
                                  Mask(sRec.m_bClampProfileCurve, 6) | Mask(sRec.m_bAltGeneratorValue, 7));
    aucBytes[3] = static_cast<std::uint8_t>(Mask(sRec.m_bSaved, 0) | Mask(sRec.m_bResamplesHandDrawn, 1) |
                                            Mask(sRec.m_bButton, 3) | Mask(sRec.m_bInheritOption, 4));
    return aucBytes;
}

void CSpineNode::BuildRecords(std::vector<SPropertyRec>& vRecs)
{
    dvkind::BuildRecords(vRecs, c_aRows, NUM_RECORDS);
}

void CSpineNode::FillKindTables(SNodeKindTables& sTables)
{
    sTables.m_vSeedNames = {"Random Seeds:Spine", "Random Seeds:Branch", "Random Seeds:Frond",
                            "Random Seeds:LOD"};
    BuildRecords(sTables.m_vPropertyRecs);
    // The order is built against the number of records, so the records have to be in the table
    // before this call.
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size());
    dvkind::MapRecordNames(sTables);
}
