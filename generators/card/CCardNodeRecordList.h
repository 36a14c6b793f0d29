#pragma once
// The card's records, one entry per record in index order: the index name (REC_<name>) and the row
// (generators/kind/SKindRecordRow.h). CCardNode.h makes the index names of it, CCardNode.cpp the rows.

#include "generators/kind/VertexRecords.h"

// clang-format off
#define DV_CARD_RECORDS(X) \
    X(SIZE, "Leaves:Size", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(FLIP, "Leaves:Flip", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME) \
    X(WELD, "Leaves:Weld", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME) \
    X(TYPE, "Leaves:Type", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN | ASSET | GROUP | MESH, nullptr, -1, 0) \
    X(ADJUST_UP, "Final Adjustments:Up", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(ADJUST_RIGHT, "Final Adjustments:Right", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(ADJUST_OUT, "Final Adjustments:Out", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    DV_VERTEX_DEFORMATION_RECORDS(X, FRAME) \
    X(VERTEX_SEED, "Deformation:Vertex:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | RANDOM_SEED) \
    X(PUFF_PARENT_AMOUNT, "Lighting:Parent Puffiness:Amount", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(PUFFINESS, "Lighting:Puffiness", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(WIND_SCALAR, "Wind:Scalar", REAL, 1.0f, 0.0f, -10.0f, 10.0f, 0, MAX, EXP_GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(WIND_GROUP, "Wind:Group", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI, "1|2") \
    X(SEASON_START_OFFSET, "Season:Start offset", REAL, 0.0f, 0.05f, -0.25f, 0.25f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(SEASON_TIME_SCALE, "Season:Time scale", REAL, 1.0f, 0.05f, 0.0f, 2.0f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(SEASON_DROP_TIME, "Season:Drop time", REAL, 0.75f, 0.2f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(LIGHTMAP_WEIGHT, "Lightmap:Weight", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(WIND_SEED, "Wind:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | RANDOM_SEED) \
    X(MESH_LOD_OFFSET, "Leaves:Resolution:Mesh LOD offset", INT, 0.0f, 0.0f, -2.4f, 2.4f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(MESH_LOD, "Leaves:Resolution:Mesh LOD", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, RES_AGGRESSIVE, PROFILE | RESOLUTION | FRAME) \
    X(COLLISION_STYLE, "Collision:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Everything|Ignore siblings|Knock out others only|Nothing") \
    X(COLLISION_TAKE_PARENT, "Collision:Take parent", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME) \
    X(COLLISION_WEIGHT, "Collision:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE) \
    X(SIZE_INCREASE, "Leaves:Resolution:Size increase %", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MIN, PROFILE | RESOLUTION | FRAME) \
    X(LOD_MESH_INDEX, "Dynamic LOD:Mesh index", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE | LOD_CURVE) \
    X(LOD_WEIGHT, "Dynamic LOD:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LOD_SCALE_FACTOR, "Dynamic LOD:Scale factor", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    DV_VERTEX_COLOR_RECORDS(X, FRAME | GUI, 2, FRAME) \
    X(COLOR_MESH_CONTRIBUTION, "Vertex Color:Mesh Asset:Contribution", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 2, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(COLLISION_SPHERE_THRESHOLD, "Collision:Sphere threshold", REAL, 0.75f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE) \
    X(LIGHT_ADJUST_UP, "Lighting:Adjustments:Up", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LIGHT_ADJUST_OUT, "Lighting:Adjustments:Out", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LIGHT_ADJUST_RIGHT, "Lighting:Adjustments:Right", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(FIX_WINDING, "Leaves:Fix winding", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME) \
    X(PUFF_PARENT_ANCHOR, "Lighting:Parent Puffiness:Anchor", INT, 2.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Global|Deep|Intermediate|Local|None") \
    X(COLOR_MESH_STYLE, "Vertex Color:Mesh Asset:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI, "Interpolate|Add")
// clang-format on
