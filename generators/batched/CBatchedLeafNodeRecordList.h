#pragma once
// The batched leaf's records, one entry per record in index order: the index name (REC_<name>) and the
// row (generators/kind/SKindRecordRow.h). CBatchedLeafNode.h makes the index names of it,
// CBatchedLeafNodeRecords.cpp the rows and the display order.

#include "generators/kind/LeafRecords.h"
#include "generators/kind/VertexRecords.h"

// clang-format off
#define DV_BATCHED_LEAF_RECORDS(X) \
    X(USE_ACTUAL_SIZE, "Leaves:Use actual size", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME) \
    X(SIZE, "Leaves:Size", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(FLIP, "Leaves:Flip", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN) \
    X(WELD, "Leaves:Weld", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI) \
    X(TYPE, "Leaves:Type", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN | ASSET | GROUP | MESH) \
    DV_LEAF_ORIENTATION_RECORDS(X) \
    X(ADJUST_UP, "Final Adjustments:Up", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(ADJUST_RIGHT, "Final Adjustments:Right", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(ADJUST_OUT, "Final Adjustments:Out", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(FOLD, "Deformation:Fold", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(CURL, "Deformation:Curl", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    DV_VERTEX_DEFORMATION_RECORDS(X, FRAME) \
    X(PUFF_PARENT_AMOUNT, "Lighting:Parent Puffiness:Amount", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(PUFFINESS, "Lighting:Puffiness", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(AO_BIAS, "Lighting:AO bias", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME) \
    X(WIND_SCALAR, "Wind:Scalar", REAL, 1.0f, 0.0f, -10.0f, 10.0f, 0, MAX, EXP_GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(WIND_GROUP, "Wind:Group", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "1|2") \
    DV_LEAF_SEASON_RECORDS(X) \
    X(SEASON_SLOPE_LIMIT, "Season:Fallen:Slope limit", REAL, 0.5f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(SEASON_JUMBLE, "Season:Fallen:Jumble", REAL, 0.1f, 0.1f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(MESH_LOD, "Leaves:Resolution:Mesh LOD", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, RES_AGGRESSIVE, PROFILE | RESOLUTION | FRAME) \
    X(COLLISION_WEIGHT, "Collision:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE) \
    X(COLLISION_PIVOT_THRESHOLD, "Collision:Pivot threshold", REAL, 0.2f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, 0) \
    X(COLLISION_STYLE, "Collision:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Everything|Ignore siblings|Knock out others only|Nothing") \
    X(COLLISION_TAKE_PARENT, "Collision:Take parent", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME) \
    X(CROSS, "Leaves:Cross", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI) \
    X(SIZE_INCREASE, "Leaves:Resolution:Size increase %", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MIN, PROFILE | RESOLUTION | FRAME) \
    DV_VERTEX_COLOR_RECORDS(X, FRAME, 0, FRAME) \
    X(COLOR_MESH_CONTRIBUTION, "Vertex Color:Mesh Asset:Contribution", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(TWIST, "Deformation:Twist", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | FRAME) \
    X(LIGHTMAP_WEIGHT, "Lightmap:Weight", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(SENSITIVITY_ANCHOR, "Sensitivity:Parent:Anchor", INT, 2.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Global|Deep|Intermediate|Local|None") \
    X(PUFF_PARENT_ANCHOR, "Lighting:Parent Puffiness:Anchor", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Global|Deep|Intermediate|Local|None|Height|Surface X|Surface Y|Surface Z") \
    X(COLOR_MESH_STYLE, "Vertex Color:Mesh Asset:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Interpolate|Add") \
    X(UNIFICATION, "Local Orientation:Unification", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Global|Deep|Intermediate|Local|None") \
    X(FIX_WINDING, "Leaves:Fix winding", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME) \
    X(ALIGN_AMOUNT, "Forces:Align:Amount", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(ALIGN_STYLE, "Forces:Align:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI, "None|Individual|Group") \
    X(ALIGN_MATCH_BRANCH_PARENT, "Forces:Align:Match branch parent", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME) \
    X(GEOMETRY_KILL_ACTION, "Forces:Geometry:Kill action", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "None|Quick|Accurate") \
    X(GEOMETRY_TOLERANCE, "Forces:Geometry:Tolerance", REAL, 0.1f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(PUFF_SHIFT_POSITION, "Lighting:Parent Puffiness:Anchor Shift:Position", REAL, 0.5f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(PUFF_SHIFT_AMOUNT, "Lighting:Parent Puffiness:Anchor Shift:Amount", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(KEEP_FAILED_WELDS, "Leaves:Keep failed welds", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI) \
    X(WIND_VFX_WEIGHT, "Wind:VFX:Weight", REAL, 1.0f, 0.0f, -10.0f, 10.0f, 0, MAX, EXP_GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(WIND_VFX_CROSS, "Wind:VFX:Cross", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MIN, PROFILE) \
    X(WIND_VFX_GROUP, "Wind:VFX:Group", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "1|2") \
    X(WIND_GAMES_WEIGHT, "Wind:Games:Weight", REAL, 1.0f, 0.0f, -10.0f, 10.0f, 0, MAX, EXP_GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(WIND_GAMES_CROSS, "Wind:Games:Cross", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MIN, PROFILE) \
    X(WIND_LEGACY_WEIGHT, "Wind:Legacy UE4/Tolva:Weight", REAL, 1.0f, 0.0f, -10.0f, 10.0f, 0, MAX, EXP_GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(WIND_LEGACY_CROSS, "Wind:Legacy UE4/Tolva:Cross", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MIN, PROFILE) \
    X(WIND_LUMBERYARD_WEIGHT, "Wind:Lumberyard:Weight", REAL, 1.0f, 0.0f, -10.0f, 10.0f, 0, MAX, EXP_GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(WIND_LUMBERYARD_CROSS, "Wind:Lumberyard:Cross", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MIN, PROFILE) \
    DV_LEAF_PLACEMENT_STYLE_RECORDS(X, FRAME | BARS) \
    X(HEIGHT, "Deformation:Height", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(LIGHT_SMOOTH, "Lighting:Smooth", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME)
// clang-format on
