#pragma once
// Records that the batched leaf and the leaf mesh list alike inside their record X-lists (see
// SKindRecordRow.h), each block in this order:
// - DV_LEAF_ORIENTATION_RECORDS: the leaf's turn towards the sky, its local fold, align and face, and its
//   sensitivity to its parent and to the sky;
// - DV_LEAF_SEASON_RECORDS: the season's start offset and time scale, when the leaves drop, their droop,
//   curl and fold over the season, and how long fallen leaves lie, how far they spread and how flat they
//   lie on the ground;
// - DV_LEAF_PLACEMENT_STYLE_RECORDS: the leaf's initial orientation and 3D anchor style, then its lighting
//   style (with the passes a change of it reruns, STYLE_STAGES) and the global lighting's records.

#include "generators/kind/GlobalLightingRecords.h"

// clang-format off
#define DV_LEAF_ORIENTATION_RECORDS(X) \
    X(SKY_INFLUENCE, "Local Orientation:Sky influence", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LOCAL_FOLD, "Local Orientation:Fold", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LOCAL_ALIGN, "Local Orientation:Align", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LOCAL_FACE, "Local Orientation:Face", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(SENSITIVITY_PARENT, "Sensitivity:Parent:Amount", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(SENSITIVITY_SKY, "Sensitivity:Sky", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME)

#define DV_LEAF_SEASON_RECORDS(X) \
    X(SEASON_START_OFFSET, "Season:Start offset", REAL, 0.0f, 0.05f, -0.25f, 0.25f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(SEASON_TIME_SCALE, "Season:Time scale", REAL, 1.0f, 0.05f, 0.0f, 2.0f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(SEASON_DROP_TIME, "Season:Drop time", REAL, 0.75f, 0.2f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(SEASON_DROOP, "Season:Droop", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(SEASON_CURL, "Season:Curl", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(SEASON_FOLD, "Season:Fold", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(SEASON_GROUND_DURATION, "Season:Fallen:Ground duration", REAL, 0.5f, 0.0f, 0.0f, 2.0f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(SEASON_SPREAD, "Season:Fallen:Spread", REAL, 0.2f, 0.0f, 0.0f, 2.0f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(SEASON_FLATTEN, "Season:Fallen:Flatten", REAL, 0.5f, 0.0f, 0.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN)

#define DV_LEAF_PLACEMENT_STYLE_RECORDS(X, STYLE_STAGES) \
    X(INITIAL_ORIENTATION, "Leaves:Initial orientation", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Classic|Synchronized") \
    X(ANCHOR_STYLE_3D, "Local Orientation:3D anchor style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Legacy|Match parent") \
    X(LIGHTING_STYLE, "Lighting:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, STYLE_STAGES, "Global|Local") \
    DV_GLOBAL_LIGHTING_RECORDS(X, FRAME)
// clang-format on
