#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"
#include "generators/stitch/CStitchNode.h"

#include "model/node/BlendMasks.h"
#include "model/node/CNodeHost.h"
#include "model/node/SPropertyRec.h"

// The stitch's 83 records (rows of CStitchNodeRecordList.h) and the order in which they are shown.

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_STITCH_RECORDS(DV_KIND_RECORD_ROW)};

// "Settings:Locked" and "Settings:Enabled" first, then the style, the placement settings and tools, the
// Wrap group, the Band group, the Bake group, the Weld group, dynamic LOD and last the lightmap weight.
constexpr int c_anPropertyOrder[] = {82, 79, 16, 64, 1,  2,  65, 81, 71, 74, 75, 7,  58, 56, 72, 73, 8,
                                     57, 59, 60, 9,  6,  3,  4,  12, 5,  34, 35, 36, 37, 38, 39, 40, 41,
                                     10, 13, 0,  15, 11, 43, 33, 44, 28, 76, 61, 62, 63, 31, 32, 30, 52,
                                     53, 54, 55, 42, 80, 29, 78, 27, 49, 50, 51, 66, 77, 67, 68, 69, 70,
                                     20, 17, 18, 19, 22, 21, 26, 23, 24, 25, 45, 46, 47, 48, 14};

} // namespace

DV_KIND_ROWS_AND_ORDER(CStitchNode, c_aRows, c_anPropertyOrder, "StitchNode")

void CStitchNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {"Random Seeds:Geometry", "Random Seeds:LOD"}, c_aRows);
    // The two masks offer the model's blend masks as they are when the records are built.
    for (int nRecord : {REC_BAND_TEXTURE_BLEND_MASK, REC_SNAP_BLEND_MASK})
    {
        sTables.m_vPropertyRecs[static_cast<std::size_t>(nRecord)].m_vEnumerationNames =
            dvnode::BlendMaskNames();
    }
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}
