#pragma once
// The fin's records, one entry per record in index order: the index name (REC_<name>) and the row
// (generators/kind/SKindRecordRow.h). CFinNode.h makes the index names of it, CFinNodeRecords.cpp the rows.

#include "generators/kind/VertexRecords.h"

// clang-format off
#define DV_FIN_RECORDS(X) \
    X(SIZE, "Fins:Size", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(BLEND, "Fins:Blend", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(FLIP, "Fins:Flip", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN) \
    X(TYPE, "Fins:Type", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN | ASSET | GROUP | MESH, nullptr, -1, 0) \
    X(ORIENTATION_STYLE, "Orientation:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Protrusion|Peeling bark (all up)|Peeling bark (all down)|Peeling bark (up and down)") \
    X(START_ANGLE, "Orientation:Start angle", REAL, 0.0f, 0.0f, -0.5f, 0.5f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(ROLL, "Orientation:Roll", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(FOLD, "Deformation:Fold", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(CURL, "Deformation:Curl", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    DV_VERTEX_DEFORMATION_RECORDS(X, FRAME) \
    X(VERTEX_SEED, "Deformation:Vertex:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | RANDOM_SEED) \
    X(PUFFINESS, "Lighting:Puffiness", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(RIPPLE, "Wind:Ripple scale", REAL, 0.0f, 0.0f, -10.0f, 10.0f, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(GROWTH_SPEED, "Growth:Speed scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | FRAME) \
    X(GROWTH_ORIENTATION_STYLE, "Growth:Transitions:Orientation style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Local + Sensitivity + Final|Sensitivity + Final|Final|Fold out") \
    X(GROWTH_ORIENTATION, "Growth:Transitions:Orientation", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, S_CURVE, PROFILE | PARENT | VARIANCE | FRAME) \
    X(GROWTH_CURL, "Growth:Transitions:Curl", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, S_CURVE, PROFILE | PARENT | VARIANCE | FRAME) \
    X(GROWTH_FOLD, "Growth:Transitions:Fold", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, S_CURVE, PROFILE | PARENT | VARIANCE | FRAME) \
    X(GROWTH_START, "Growth:Timing:Start %", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(GROWTH_TIMING_STYLE, "Growth:Timing:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "In place|Parent|Parent's start and end") \
    X(GROWTH_OFFSET, "Growth:Timing:Offset", INT, 0.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(GROWTH_SIZE, "Growth:Transitions:Size", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, MAX, S_CURVE, PROFILE | PARENT | VARIANCE | FRAME) \
    X(SEASON_START_OFFSET, "Season:Start offset", REAL, 0.0f, 0.05f, -0.25f, 0.25f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(SEASON_TIME_SCALE, "Season:Time scale", REAL, 1.0f, 0.05f, 0.0f, 2.0f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(SEASON_CURL, "Season:Curl", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(SEASON_FOLD, "Season:Fold", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(LIGHTMAP_WEIGHT, "Lightmap:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(MESH_LOD_OFFSET, "Fins:Resolution:Mesh LOD offset", INT, 0.0f, 0.0f, 0.0f, 2.9f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(MESH_LOD, "Fins:Resolution:Mesh LOD", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, RES_AGGRESSIVE, PROFILE | RESOLUTION | FRAME) \
    X(COLLISION_STYLE, "Collision:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Everything|Ignore siblings|Knock out others only|Nothing") \
    X(COLLISION_WEIGHT, "Collision:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE) \
    X(COLLISION_PIVOT_THRESHOLD, "Collision:Pivot threshold", REAL, 0.2f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE) \
    X(MATCH_SURFACE, "Lighting:Match surface", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(LOD_WEIGHT, "Dynamic LOD:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LOD_MESH_INDEX, "Dynamic LOD:Mesh index", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE | LOD_CURVE) \
    DV_VERTEX_COLOR_RECORDS(X, FRAME | GUI, 2, FRAME) \
    X(COLOR_MESH_CONTRIBUTION, "Vertex Color:Mesh contribution", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 2, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME)
// clang-format on
