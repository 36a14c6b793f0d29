#pragma once
// The records of a kind's per-vertex deformation and vertex colour, as the card, the fin, the batched leaf
// and the leaf mesh list them inside their record X-lists (see SKindRecordRow.h), each block in this
// order:
// - DV_VERTEX_DEFORMATION_RECORDS: the mesh's scale on each axis, then the amount and the noise of the
//   vertex deformation, with the passes a change of them reruns (STAGES: FRAME, or FRAME | SKIN);
// - DV_VERTEX_COLOR_RECORDS: each channel's style (set, or offset from the parent) and value, red, green,
//   blue. STYLE_STAGES are the passes a style reruns, VALUE_GROUP the values' property group and
//   VALUE_STAGES the passes a value reruns.

// clang-format off
#define DV_VERTEX_DEFORMATION_RECORDS(X, STAGES) \
    X(SCALE_X, "Deformation:Scale:X", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | STAGES) \
    X(SCALE_Y, "Deformation:Scale:Y", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | STAGES) \
    X(SCALE_Z, "Deformation:Scale:Z", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | STAGES) \
    X(VERTEX_AMOUNT, "Deformation:Vertex:Amount", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, GROWTH, PROFILE | PARENT | VARIANCE | STAGES) \
    X(VERTEX_NOISE, "Deformation:Vertex:Noise", REAL, 0.25f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | STAGES)

#define DV_VERTEX_COLOR_RECORDS(X, STYLE_STAGES, VALUE_GROUP, VALUE_STAGES) \
    X(COLOR_RED_STYLE, "Vertex Color:Red:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, STYLE_STAGES, "Set|Offset from parent") \
    X(COLOR_RED_VALUE, "Vertex Color:Red:Value", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, VALUE_GROUP, MAX, MAX, PROFILE | PARENT | VARIANCE | VALUE_STAGES) \
    X(COLOR_GREEN_STYLE, "Vertex Color:Green:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, STYLE_STAGES, "Set|Offset from parent") \
    X(COLOR_GREEN_VALUE, "Vertex Color:Green:Value", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, VALUE_GROUP, MAX, MAX, PROFILE | PARENT | VARIANCE | VALUE_STAGES) \
    X(COLOR_BLUE_STYLE, "Vertex Color:Blue:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, STYLE_STAGES, "Set|Offset from parent") \
    X(COLOR_BLUE_VALUE, "Vertex Color:Blue:Value", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, VALUE_GROUP, MAX, MAX, PROFILE | PARENT | VARIANCE | VALUE_STAGES)
// clang-format on
