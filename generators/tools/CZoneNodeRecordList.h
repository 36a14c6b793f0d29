#pragma once
// The zone's records, one entry per record in index order: the index name (REC_<name>) and the row
// (generators/kind/SKindRecordRow.h). CZoneNode.h makes the index names of it, CZoneNodeRecords.cpp the rows.

// clang-format off
#define DV_ZONE_RECORDS(X) \
    X(SIZE, "Meshes:Size", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(USE_ACTUAL_SIZE, "Meshes:Use actual size", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(ALIGNMENT, "Placement:Orientation:Alignment", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(HANG, "Placement:Orientation:Hang", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(UP_ROTATION, "Placement:Orientation:Up rotation", REAL, -0.5f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(OUT_ROTATION, "Placement:Orientation:Out rotation", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(RIGHT_ROTATION, "Placement:Orientation:Right rotation", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(MAX_DISTANCE, "Placement:Max distance", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(MIN_DISTANCE, "Placement:Min distance", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(EXPONENT, "Placement:Exponent", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(DISTANCE, "Placement:Distance", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(ANGLE, "Placement:Angle", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(ENABLE, "Meshes:Enable", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | GUI) \
    X(INCLUDE_IN_MODEL, "Meshes:Include in model", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS) \
    X(MESHES, "Meshes:Meshes", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN | ASSET | GROUP | GEOMETRY, nullptr, -1, 0) \
    X(AO_OFFSET, "Ambient Occlusion:Offset", REAL, 0.5f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, 0) \
    X(AO_CONTRAST, "Ambient Occlusion:Contrast", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, 0) \
    X(AO_MIN, "Ambient Occlusion:Min", REAL, 0.3f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, 0) \
    X(AO_MAX, "Ambient Occlusion:Max", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, 0) \
    X(RADIUS, "Placement:Radius", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(INFLUENCE_OF_FORCES, "Meshes:Growth:Influence of forces", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(ITERATION_SCALE, "Meshes:Growth:Iteration scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(ADAPT_TO_MASKS, "Meshes:Growth:Adapt to masks", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(SURFACE_ADHESION, "Meshes:Growth:Surface Adhesion", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME | SKIN) \
    X(CONSTANT_SINK, "Meshes:Growth:Constant sink", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, FRAME | SKIN) \
    X(SLOPE_SINK, "Meshes:Growth:Slope based sink", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, FRAME | SKIN) \
    X(LEVEL_OF_DETAIL, "Meshes:Level of detail", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(APPLY_WIND, "Meshes:Apply wind", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(AREA_INFLUENCE, "Meshes:Growth:Area influence", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(PLACE_AT_ORIGIN, "Meshes:Place at origin", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(LIGHTMAP_WEIGHT, "Lightmap:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(FAN_OUT_CHILDREN, "Placement:Fan out children", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(ALIGN_AMOUNT, "Forces:Align:Amount", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(ALIGN_STYLE, "Forces:Align:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS, "None|Individual|Group")
// clang-format on
