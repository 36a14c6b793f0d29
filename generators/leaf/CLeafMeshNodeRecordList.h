#pragma once
// The leaf mesh's records, one entry per record in index order: the index name (REC_<name>) and the row
// (generators/kind/SKindRecordRow.h). CLeafMeshNode.h makes the index names of it, CLeafMeshNodeRecords.cpp
// the rows. Each group's records take their indices in the order in which the group is shown.

#include "generators/kind/LeafRecords.h"
#include "generators/kind/VertexRecords.h"

// clang-format off
#define DV_LEAF_MESH_RECORDS(X) \
    X(SIZE, "Leaves:Size", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(USE_ACTUAL_SIZE, "Leaves:Use actual size", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME) \
    X(FLIP, "Leaves:Flip", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI) \
    X(WELD, "Leaves:Weld", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS) \
    X(TYPE, "Leaves:Type", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | ASSET | GROUP | MESH, nullptr, -1, 0) \
    DV_LEAF_ORIENTATION_RECORDS(X) \
    X(ADJUST_UP, "Final Adjustments:Up", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(ADJUST_RIGHT, "Final Adjustments:Right", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(ADJUST_OUT, "Final Adjustments:Out", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(FOLD, "Deformation:Fold", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(CURL, "Deformation:Curl", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    DV_VERTEX_DEFORMATION_RECORDS(X, FRAME | SKIN) \
    X(VERTEX_SEED, "Deformation:Vertex:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN | RANDOM_SEED) \
    X(PUFF_PARENT_AMOUNT, "Lighting:Parent Puffiness:Amount", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(PUFFINESS, "Lighting:Puffiness", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(WIND_SCALAR, "Wind:Scalar", REAL, 1.0f, 0.0f, -10.0f, 10.0f, 0, MAX, EXP_GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(WIND_SEED, "Wind:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN | RANDOM_SEED) \
    X(GROWTH_SPEED, "Growth:Speed scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_CURL, "Growth:Transitions:Curl", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, S_CURVE, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_FOLD, "Growth:Transitions:Fold", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, S_CURVE, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_START, "Growth:Timing:Start %", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_TIMING_STYLE, "Growth:Timing:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, "In place|Parent|Parent's start and end") \
    X(GROWTH_SIZE, "Growth:Transitions:Size", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, S_CURVE, PROFILE | FRAME | SKIN) \
    X(GROWTH_OFFSET, "Growth:Timing:Offset", INT, 0.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_WOBBLE_AMOUNT, "Growth:Noise:Wobble:Amount", REAL, 0.1f, 0.0f, 0.0f, 1.0f, 0, MAX, EXP_DECAY, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_ORIENTATION, "Growth:Transitions:Orientation", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, S_CURVE, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    DV_LEAF_SEASON_RECORDS(X) \
    X(SEASON_JUMBLE, "Season:Fallen:Jumble", REAL, 0.1f, 0.1f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(SEASON_SLOPE_LIMIT, "Season:Fallen:Slope limit", REAL, 0.5f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(LIGHTMAP_WEIGHT, "Lightmap:Weight", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(WIND_LOCK, "Wind:Lock to parent", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(MESH_LOD_OFFSET, "Leaves:Resolution:Mesh LOD offset", INT, 0.0f, 0.0f, -2.4f, 2.4f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(MESH_LOD, "Leaves:Resolution:Mesh LOD", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, RES_AGGRESSIVE, PROFILE | RESOLUTION | FRAME) \
    X(COLLISION_STYLE, "Collision:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, "Everything|Ignore siblings|Knock out others only|Nothing") \
    X(COLLISION_TAKE_PARENT, "Collision:Take parent", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(COLLISION_SPHERE_THRESHOLD, "Collision:Sphere threshold", REAL, 0.2f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE) \
    X(COLLISION_REMOVE_DESCENDANTS, "Collision:Also remove descendants", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(CROSS, "Leaves:Cross", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS) \
    X(SIZE_INCREASE, "Leaves:Resolution:Size increase %", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MIN, PROFILE | RESOLUTION | FRAME) \
    X(LOD_SCALE_FACTOR, "Dynamic LOD:Scale factor", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, MAX, KEEP, PARENT | VARIANCE) \
    X(LOD_MESH_INDEX, "Dynamic LOD:Mesh index", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE | LOD_CURVE) \
    X(LOD_WEIGHT, "Dynamic LOD:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    DV_VERTEX_COLOR_RECORDS(X, FRAME | SKIN, 2, FRAME | SKIN) \
    X(COLOR_MESH_STYLE, "Vertex Color:Mesh Asset:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, "Interpolate|Add") \
    X(TWIST, "Deformation:Twist", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(COLLISION_IGNORE_PARENT, "Collision:Ignore parent", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(LIGHT_ADJUST_UP, "Lighting:Adjustments:Up", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LIGHT_ADJUST_OUT, "Lighting:Adjustments:Out", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LIGHT_ADJUST_RIGHT, "Lighting:Adjustments:Right", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(FIX_WINDING, "Leaves:Fix winding", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME) \
    X(LIGHT_UNIFY, "Lighting:Unify", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(UNIFICATION, "Local Orientation:Unification", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Global|Deep|Intermediate|Local|None") \
    X(SENSITIVITY_ANCHOR, "Sensitivity:Parent:Anchor", INT, 2.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Global|Deep|Intermediate|Local|None") \
    X(PUFF_PARENT_ANCHOR, "Lighting:Parent Puffiness:Anchor", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Global|Deep|Intermediate|Local|None|Height|Surface X|Surface Y|Surface Z") \
    X(COLOR_MESH_CONTRIBUTION, "Vertex Color:Mesh Asset:Contribution", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 2, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_WOBBLE_FREQUENCY, "Growth:Noise:Wobble:Frequency", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_SEED, "Growth:Noise:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN | RANDOM_SEED) \
    X(GROWTH_SMOOTHING, "Growth:Smoothing", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_SPEED_AMOUNT, "Growth:Noise:Speed:Amount", REAL, 0.5f, 0.0f, 0.0f, c_fMax, 0, MAX, EXP_DECAY, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_SPEED_FREQUENCY, "Growth:Noise:Speed:Frequency", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_ORIENTATION_STYLE, "Growth:Transitions:Orientation style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, "Local + Sensitivity + Final|Sensitivity + Final|Final|Fold out") \
    X(LIGHT_SMOOTH, "Lighting:Smooth", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(COLLISION_PIVOT_THRESHOLD, "Collision:Pivot threshold", REAL, 0.2f, 0.0f, 0.0f, 2.0f, -1, KEEP, KEEP, 0) \
    X(COLLISION_WEIGHT, "Collision:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE) \
    X(PERCENT_OF_PARENT, "Leaves:+ % of parent", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(WIND_CROSS, "Wind:Cross", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MIN, PROFILE) \
    X(WIND_GROUP, "Wind:Group", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, "1|2") \
    X(ALIGN_AMOUNT, "Forces:Align:Amount", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(ALIGN_STYLE, "Forces:Align:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS, "None|Individual|Group") \
    X(ALIGN_MATCH_BRANCH_PARENT, "Forces:Align:Match branch parent", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME) \
    X(GEOMETRY_KILL_ACTION, "Forces:Geometry:Kill action", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "None|Quick|Accurate") \
    X(GEOMETRY_TOLERANCE, "Forces:Geometry:Tolerance", REAL, 0.1f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(WORLD_UP, "Lighting:World up", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(PUFF_SHIFT_POSITION, "Lighting:Parent Puffiness:Anchor Shift:Position", REAL, 0.5f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(PUFF_SHIFT_AMOUNT, "Lighting:Parent Puffiness:Anchor Shift:Amount", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(KEEP_FAILED_WELDS, "Leaves:Keep failed welds", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS) \
    X(WIND_VFX_WEIGHT, "Wind:VFX:Weight", REAL, 1.0f, 0.0f, -10.0f, 10.0f, 0, MAX, EXP_GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(WIND_VFX_CROSS, "Wind:VFX:Cross", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MIN, PROFILE) \
    X(WIND_VFX_GROUP, "Wind:VFX:Group", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, "1|2") \
    X(WIND_VFX_LOCK, "Wind:VFX:Lock to parent", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(WIND_GAMES_WEIGHT, "Wind:Games:Weight", REAL, 1.0f, 0.0f, -10.0f, 10.0f, 0, MAX, EXP_GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(WIND_GAMES_CROSS, "Wind:Games:Cross", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MIN, PROFILE) \
    X(WIND_GAMES_LOCK, "Wind:Games:Lock to parent", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(WIND_LEGACY_WEIGHT, "Wind:Legacy UE4/Tolva:Weight", REAL, 1.0f, 0.0f, -10.0f, 10.0f, 0, MAX, EXP_GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(WIND_LEGACY_CROSS, "Wind:Legacy UE4/Tolva:Cross", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MIN, PROFILE) \
    X(WIND_LEGACY_LOCK, "Wind:Legacy UE4/Tolva:Lock to parent", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(WIND_LUMBERYARD_WEIGHT, "Wind:Lumberyard:Weight", REAL, 1.0f, 0.0f, -10.0f, 10.0f, 0, MAX, EXP_GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(WIND_LUMBERYARD_CROSS, "Wind:Lumberyard:Cross", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MIN, PROFILE) \
    DV_LEAF_PLACEMENT_STYLE_RECORDS(X, FRAME | GUI) \
    X(HEIGHT, "Deformation:Height", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN)
// clang-format on
