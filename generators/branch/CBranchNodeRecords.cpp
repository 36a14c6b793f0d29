/*
 * Holds the branch generator's property tables as constant data and copies them out on request.
 * The row array gives the records and the index array the sequence they are shown in; the two are
 * tied only by row position. FillKindTables brings both together with the seed names in one
 * SNodeKindTables.
 */
#include "generators/branch/CBranchNode.h"
#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"

#include "model/node/SPropertyRec.h"

#include "framework/OrlBezierSpline.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

// The branch generator's 259 property records (rows of CBranchNodeRecordList.h) and its display order.

namespace
{
using namespace dvkind;

// The list macro applies the row macro to its entries, so the array follows the list's order. A
// row inserted at position 10 moves the old row 10 to 11, and the numbers from 10 up in
// c_anPropertyOrder must then shift too.
const SKindRecordRow c_aRows[] = {DV_BRANCH_RECORDS(DV_KIND_RECORD_ROW)};

// clang-format off
constexpr int c_anPropertyOrder[] = {
    71,  170, 67,  66,  69,  68,  0,   176, 258, 225, 1,   2,   186, 49,  64,  13,  14,  257, 222, 255,
    243, 218, 252, 253, 254, 188, 189, 108, 109, 244, 228, 3,   73,  146, 151, 179, 128, 127, 4,   197,
    9,   10,  92,  171, 130, 101, 99,  11,  208, 209, 210, 213, 211, 212, 118, 119, 120, 161, 129, 166,
    169, 167, 168, 93,  94,  95,  96,  97,  98,  100, 180, 181, 182, 183, 184, 6,   5,   7,   8,   122,
    123, 163, 126, 124, 125, 12,  137, 15,  16,  143, 144, 145, 17,  72,  121, 46,  247, 172, 173, 79,
    80,  81,  82,  83,  246, 131, 132, 84,  103, 102, 104, 50,  51,  48,  47,  74,  141, 142, 110, 111,
    114, 115, 112, 113, 216, 217, 116, 117, 248, 249, 250, 251, 256, 158, 133, 19,  20,  21,  164, 187,
    165, 22,  23,  24,  25,  26,  224, 185, 27,  177, 220, 221, 178, 18,  159, 28,  226, 139, 29,  30,
    31,  32,  35,  33,  140, 34,  36,  37,  38,  39,  41,  40,  42,  43,  44,  45,  150, 65,  53,  54,
    245, 55,  215, 56,  214, 162, 138, 57,  58,  70,  229, 230, 231, 232, 233, 234, 235, 236, 237, 238,
    239, 240, 241, 242, 105, 106, 107, 75,  227, 76,  78,  175, 174, 86,  85,  87,  77,  88,  148, 149,
    147, 90,  89,  59,  52,  62,  63,  61,  60,  152, 153, 154, 155, 156, 157, 160, 91,  134, 223, 135,
    136, 206, 205, 190, 191, 192, 194, 198, 195, 196, 202, 203, 219, 204, 199, 200, 201, 193, 207};

} // namespace

DV_KIND_ROWS(CBranchNode, c_aRows, c_anPropertyOrder)

void CBranchNode::BuildRecords(std::vector<SPropertyRec>& vRecs)
{
    // The row count is passed separately, so NUM_RECORDS has to agree with the length of c_aRows.
    dvkind::BuildRecords(vRecs, c_aRows, NUM_RECORDS);
}

void CBranchNode::BuildPropertyOrder(std::vector<int>& vOrder)
{
    // Entries are record indices, not ranks: the list starts with 71, so record 71 comes first and
    // record 0 seventh. assign replaces old contents, so a repeated call does not append a second
    // copy.
    vOrder.assign(std::begin(c_anPropertyOrder), std::end(c_anPropertyOrder));
}

void CBranchNode::FillKindTables(SNodeKindTables& sTables)
{
    sTables.m_vSeedNames = {"Random Seeds:Spine", "Random Seeds:Branch", "Random Seeds:LOD",
                            "Random Seeds:Vertex colors", "Random Seeds:Welding"};
    BuildRecords(sTables.m_vPropertyRecs);
    BuildPropertyOrder(sTables.m_vPropertyOrder);
    // Comes last because it receives only sTables, which must already hold the records built
    // above.
    dvkind::MapRecordNames(sTables);
}
