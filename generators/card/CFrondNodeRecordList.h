#pragma once
// The frond's records, one entry per record in index order: the index name (REC_<name>) and the row
// (generators/kind/SKindRecordRow.h). CFrondNode.h makes the index names of it, CFrondNodeRecords.cpp the
// rows. Documents store the generator's values under these names; the indices are the kind's own.

#include "generators/kind/GlobalLightingRecords.h"

// clang-format off
#define DV_FROND_RECORDS(X) \
    X(MATERIAL_FLIP, "Material:Flip", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, VARIANCE | SKIN) \
    X(MATERIAL_TWO_SIDED, "Material:Two sided", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, VARIANCE | SKIN) \
    X(MATERIAL_FROND, "Material:Frond", INT, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN | ASSET | GROUP | MESH, nullptr, -1, 0) \
    X(BOUNDARY_START, "Shape:Boundary:Start", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BOUNDARY_END, "Shape:Boundary:End", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SCALE_WIDTH, "Shape:Scale:Width", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SCALE_HEIGHT, "Shape:Scale:Height", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(FOLD, "Shape:Fold", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(CURL, "Shape:Curl", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(LEFT_RIGHT_AMOUNT, "Shape:Left-Right Variance:Amount", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(LEFT_RIGHT_SEED, "Shape:Left-Right Variance:Seed", INT, 15000.0f, 0.0f, 0.0f, 30000.0f, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN | RANDOM_SEED) \
    X(LIGHTING_ALIGNMENT, "Lighting:Alignment", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(LIGHTING_SPREAD, "Lighting:Spread", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SEGMENTS_ACCURACY, "Segments:Accuracy", INT, 50.0f, 0.0f, 0.0f, 100000.0f, -1, KEEP, KEEP, FRAME | SKIN) \
    X(SEGMENTS_WIDTH_ABSOLUTE, "Segments:Width:Absolute", INT, 4.0f, 0.0f, 0.0f, 100000.0f, -1, MAX, KEEP, PARENT | DISTRIBUTION | FRAME | SKIN) \
    X(SEGMENTS_WIDTH_RELATIVE, "Segments:Width: + Relative", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | DISTRIBUTION | FRAME | SKIN) \
    X(SEASON_START_OFFSET, "Season:Start offset", REAL, 0.0f, 0.05f, -0.25f, 0.25f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(SEASON_TIME_SCALE, "Season:Time scale", REAL, 1.0f, 0.05f, 0.0f, 2.0f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(MESH_INDEX, "Material:Mesh:Index", INT, 0.0f, 0.0f, 0.0f, 2.9f, -1, MAX, KEEP, PARENT | SKIN) \
    X(MESH_RESOLUTION, "Material:Mesh:Resolution", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, RES_AGGRESSIVE, PROFILE | NO_VALUE | RESOLUTION | FRAME | SKIN) \
    X(COLLISION_STYLE, "Collision:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, "Everything|Ignore siblings|Knock out others only|Nothing") \
    X(COLLISION_WEIGHT, "Collision:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE) \
    X(COLLISION_PIVOT_THRESHOLD, "Collision:Pivot threshold", REAL, 0.2f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, VARIANCE) \
    X(WIND_AMOUNT, "Wind:Amount", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(WIND_CROSS, "Wind:Cross", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, GROWTH, PROFILE | NO_VALUE) \
    X(LOD_WEIGHT, "Dynamic LOD:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LOD_MESH, "Dynamic LOD:Mesh", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | LOD_CURVE | NO_VALUE | SKIN) \
    X(RED_STYLE, "Vertex Color:Red:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI, "Set|Offset from parent") \
    X(RED_VALUE, "Vertex Color:Red:Value", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 2, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(RED_CROSS, "Vertex Color:Red:Cross", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 2, KEEP, MAX, PROFILE | NO_VALUE | FRAME | SKIN) \
    X(GREEN_STYLE, "Vertex Color:Green:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI, "Set|Offset from parent") \
    X(GREEN_VALUE, "Vertex Color:Green:Value", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 2, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(GREEN_CROSS, "Vertex Color:Green:Cross", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 2, KEEP, MAX, PROFILE | NO_VALUE | FRAME | SKIN) \
    X(BLUE_STYLE, "Vertex Color:Blue:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI, "Set|Offset from parent") \
    X(BLUE_VALUE, "Vertex Color:Blue:Value", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 2, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(BLUE_CROSS, "Vertex Color:Blue:Cross", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 2, KEEP, MAX, PROFILE | NO_VALUE | FRAME | SKIN) \
    X(MESH_COLOR_CONTRIBUTION, "Vertex Color:Mesh Asset:Contribution", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 2, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(UNIFICATION, "Shape:Unification", INT, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN, "Global|Deep|Intermediate|Local|None|Origin") \
    X(LIGHTMAP_WEIGHT, "Lightmap:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, DROOP, PROFILE | PARENT | DISTRIBUTION | VARIANCE | FRAME | SKIN) \
    X(MESH_COLOR_STYLE, "Vertex Color:Mesh Asset:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI, "Interpolate|Add") \
    X(GROWTH_SPEED_SCALE, "Growth:Speed scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | CLAMP_PROFILE | VARIANCE | FRAME | SKIN) \
    X(GROWTH_GRAVITY, "Growth:Transitions:Gravity", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, EXP_DECAY, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_ROLL, "Growth:Transitions:Roll", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, EXP_DECAY, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_CURL, "Growth:Transitions:Curl", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, EXP_DECAY, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_FOLD, "Growth:Transitions:Fold", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, EXP_DECAY, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(LIGHTING_SMOOTH, "Lighting:Smooth", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(PUFFINESS_AMOUNT, "Lighting:Parent Puffiness:Amount", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(PUFFINESS_ANCHOR, "Lighting:Parent Puffiness:Anchor", INT, 1.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN, "Global|Deep|Intermediate|Local|None|Origin|Surface X|Surface Y|Surface Z") \
    X(COLLISION_REMOVE_DESCENDANTS, "Collision:Also remove descendants", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(ALIGN_AMOUNT, "Forces:Align:Amount", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(GRAVITY, "Shape:Gravity", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(ROLL, "Shape:Roll", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(RIBS_APPLY_WIND, "Wind:Ribs:Apply branch wind", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN) \
    X(RIBS_AMOUNT, "Wind:Ribs:Amount", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE) \
    X(WIND_BOOST, "Wind:Boost", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, MIN, PROFILE | NO_VALUE) \
    X(VFX_WEIGHT, "Wind:VFX:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(VFX_CROSS, "Wind:VFX:Cross", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, GROWTH, PROFILE | NO_VALUE) \
    X(VFX_RIBS_APPLY_WIND, "Wind:VFX:Ribs:Apply branch wind", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN) \
    X(VFX_RIBS_WEIGHT, "Wind:VFX:Ribs:Weight", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE) \
    X(VFX_BOOST, "Wind:VFX:Boost", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, MIN, PROFILE | NO_VALUE) \
    X(GAMES_WEIGHT, "Wind:Games:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(GAMES_CROSS, "Wind:Games:Cross", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, GROWTH, PROFILE | NO_VALUE) \
    X(GAMES_RIBS_APPLY_WIND, "Wind:Games:Ribs:Apply branch wind", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN) \
    X(GAMES_RIBS_WEIGHT, "Wind:Games:Ribs:Weight", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE) \
    X(GAMES_BOOST, "Wind:Games:Boost", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, MIN, PROFILE | NO_VALUE) \
    X(LEGACY_WEIGHT, "Wind:Legacy UE4/Tolva:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(LEGACY_CROSS, "Wind:Legacy UE4/Tolva:Cross", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, GROWTH, PROFILE | NO_VALUE) \
    X(LEGACY_BOOST, "Wind:Legacy UE4/Tolva:Boost", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, MIN, PROFILE | NO_VALUE) \
    X(ENGINE_WEIGHT, "Wind:Lumberyard:Weight", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(ENGINE_CROSS, "Wind:Lumberyard:Cross", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, GROWTH, PROFILE | NO_VALUE) \
    X(ADJUST_UP, "Lighting:Adjustments:Up", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(ADJUST_RIGHT, "Lighting:Adjustments:Right", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(ADJUST_OUT, "Lighting:Adjustments:Out", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(LIGHTING_STYLE, "Lighting:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI, "Global|Local") \
    DV_GLOBAL_LIGHTING_RECORDS(X, FRAME | SKIN) \
    X(HEIGHT_AMOUNT, "Shape:Height:Amount", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(HEIGHT_OFFSET, "Shape:Height:Offset", REAL, 0.5f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SECTION_FOLD_AMOUNT, "Shape:Section Variance:Fold:Amount", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, S_CURVE, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SECTION_FOLD_OFFSET, "Shape:Section Variance:Fold:Offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SECTION_GRAVITY_AMOUNT, "Shape:Section Variance:Gravity:Amount", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, MAX, S_CURVE, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SECTION_GRAVITY_OFFSET, "Shape:Section Variance:Gravity:Offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SECTION_CURL_AMOUNT, "Shape:Section Variance:Curl:Amount", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, S_CURVE, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SECTION_CURL_OFFSET, "Shape:Section Variance:Curl:Offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SECTION_ROLL_AMOUNT, "Shape:Section Variance:Roll:Amount", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, S_CURVE, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SECTION_ROLL_OFFSET, "Shape:Section Variance:Roll:Offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SECTION_SEED, "Shape:Section Variance:Seed", INT, 15000.0f, 0.0f, 0.0f, 30000.0f, 0, KEEP, KEEP, VARIANCE | FRAME | SKIN | RANDOM_SEED) \
    X(FAVOR_OUTLIERS, "Shape:Section Variance:Favor outliers", REAL, 0.8f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN)
// clang-format on
