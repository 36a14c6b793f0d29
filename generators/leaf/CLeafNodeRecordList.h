#pragma once
// The leaf's records, one entry per record in index order: the index name (REC_<name>) and the row
// (generators/kind/SKindRecordRow.h). CLeafNode.h makes the index names of it, CLeafNodeRecords.cpp the
// rows. The older documents' upgrade finds these records by name.

// clang-format off
#define DV_LEAF_RECORDS(X) \
    X(SIZE, "Leaves:Size", REAL, 4.0f, 0.5f, 0.0f, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(FLIP, "Leaves:Flip", BOOLEAN, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN) \
    X(ASPECT_RATIO, "Cards:Aspect ratio", REAL, 1.0f, 0.1f, 0.0f, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(PIVOT_X, "Cards:X pivot offset", REAL, 0.0f, 0.05f, -0.5f, 0.5f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(PIVOT_Y, "Cards:Y pivot offset", REAL, 0.15f, 0.05f, -0.5f, 0.5f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(CARD_JITTER, "Cards:Jitter", REAL, 0.4f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(CARD_OFFSET_A, "Cards:Leaf card offset A", REAL, 0.0f, 1.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(CARD_OFFSET_B, "Cards:Leaf card offset B", REAL, 0.0f, 1.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(CARD_OFFSET_C, "Cards:Leaf card offset C", REAL, 0.0f, 1.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(CARD_OFFSET_D, "Cards:Leaf card offset D", REAL, 0.0f, 1.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(ALIGNMENT, "Meshes:Alignment", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(HANG, "Meshes:Hang", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(UP_ROTATION, "Meshes:Up rotation", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(OUT_ROTATION, "Meshes:Out rotation", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(RIGHT_ROTATION, "Meshes:Right rotation", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(MAX_DISTANCE, "Placement:Max distance", REAL, 4.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, MAX, PROFILE | VARIANCE | FRAME) \
    X(MIN_DISTANCE, "Placement:Min distance", REAL, 0.5f, 0.0f, -c_fMax, c_fMax, -1, KEEP, MAX, PROFILE | VARIANCE | FRAME) \
    X(EXPONENT, "Placement:Exponent", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME) \
    X(DISTANCE, "Placement:Distance", REAL, 0.5f, 0.5f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME) \
    X(ANGLE, "Placement:Angle", REAL, 0.35f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME) \
    X(TYPE, "Leaves:Type", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN | ASSET | GROUP | GEOMETRY, nullptr, -1, 0) \
    X(LOCAL_SMOOTHING, "Lighting:Local smoothing", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(GLOBAL_REFERENCE, "Lighting:Global reference", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(GLOBAL_SMOOTHING, "Lighting:Global smoothing", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(CARD_SMOOTHING, "Lighting:Card smoothing", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(DIMMING, "Ambient Occlusion:Dimming", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, PROFILE | VARIANCE | SKIN) \
    X(KEEP_OVERRIDE, "Level of Detail:Keep override", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN) \
    X(LOD_SIZE_SCALE, "Level of Detail:Size scale", REAL, 2.0f, 0.1f, 0.0f, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(LOD_KEEP, "Level of Detail:Keep", REAL, 0.25f, 0.1f, 0.0f, c_fMax, -1, KEEP, DECAY, PROFILE | VARIANCE | SKIN) \
    X(POSITION_INFLUENCE, "Level of Detail:Position influence", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME) \
    X(SIZE_INFLUENCE, "Level of Detail:Size influence", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(FUZZINESS, "Level of Detail:Fuzziness", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(RANGE, "Lighting:Range", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, PROFILE | VARIANCE | SKIN) \
    X(SPREAD_SCALAR, "Placement:Spread scalar", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(CULL_SCALAR, "Placement:Cull scalar", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(EDIT_LEAF_COLLISION, "Placement:Edit leaf collision...", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, 0) \
    X(IGNORE_SPREAD, "Placement:Ignore spread", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME) \
    X(WIND_SCALAR, "Wind:Scalar", REAL, 1.0f, 0.0f, -10.0f, 10.0f, -1, KEEP, KEEP, PROFILE | VARIANCE | SKIN) \
    X(WIND_GROUP, "Wind:Group", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI, "1|2") \
    X(MESH_INDEX, "Level of Detail:Mesh index", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | VARIANCE | FRAME) \
    X(EDIT_GLOBAL_WIND, "Wind:Edit global wind", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BUTTON) \
    X(WELD, "Placement:Weld", BOOLEAN, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME | BARS) \
    X(SURFACE_ADHESION, "Placement:Surface adhesion", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME) \
    X(FACE_CAMERA, "Meshes:Face camera", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN) \
    X(MESH_JITTER, "Meshes:Jitter", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, PROFILE | VARIANCE | SKIN) \
    X(ORIENTATION, "Meshes:Orientation", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS, "Default|Sky sensitive|Camera facing") \
    X(SENSITIVITY_PARENT, "Meshes:Sensitivity:Parent", REAL, 0.8f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(SENSITIVITY_SKY, "Meshes:Sensitivity:Sky", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(SENSITIVITY_ANGLE, "Meshes:Sensitivity:Angle", REAL, 0.8f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(SENSITIVITY_PARENT_AMOUNT, "Meshes:Sensitivity:Parent amount", REAL, 0.8f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(USE_ACTUAL_SIZE, "Leaves:Use actual size", BOOLEAN, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN | BARS | GUI) \
    X(GROWTH_SPEED, "Growth:Speed scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PROFILE | VARIANCE | FRAME) \
    X(GROWTH_START_ROTATION, "Growth:Start Scalars:Rotation", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PROFILE | VARIANCE | FRAME) \
    X(GROWTH_START_ORIENTATION, "Growth:Start Scalars:Orientation", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PROFILE | VARIANCE | FRAME) \
    X(GROWTH_ORIENTATION_TIME, "Growth:Timing:Orientation time", REAL, 2.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME) \
    X(GROWTH_START, "Growth:Timing:Start %", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME) \
    X(GROWTH_SYNC, "Growth:Timing:Sync with", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Parent|Siblings|Parent's start and end|In place") \
    X(GROWTH_OFFSET, "Growth:Timing:Offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME) \
    X(GROWTH_START_SIZE, "Growth:Start Scalars:Size", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME) \
    X(SEASON_START_DISTANCE, "Season:Start distance", REAL, 30.0f, 0.05f, 0.0f, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(SEASON_SENSITIVITY, "Season:Anatomical sensitivity", REAL, 0.8f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(SEASON_CHANGE, "Season:Change duration", REAL, 0.2f, 0.05f, 0.0f, 1.0f, -1, KEEP, KEEP, PROFILE | VARIANCE | SKIN) \
    X(SEASON_LIFE, "Season:Life duration", REAL, 0.2f, 0.05f, 0.0f, 2.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(SEASON_VISIBILITY, "Season:Visibility", REAL, 0.0f, 0.05f, -1.0f, 1.0f, -1, KEEP, KEEP, PROFILE | VARIANCE | SKIN) \
    X(SEASON_STYLE, "Season:Visibility style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS, "Pop|Scale|Scale in, pop out|pop in, scale out") \
    X(GLOBAL_STYLE, "Lighting:Global style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS | GUI, "Parent curve reference|Anatomical anchor") \
    X(GLOBAL_ANCHOR, "Lighting:Global anchor", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(PER_VERTEX_SMOOTHING, "Lighting:Per vertex smoothing", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN) \
    X(COLLAPSE_POINT, "Level of Detail:Collapse:Point %", REAL, 0.65f, 0.0f, 0.0f, 2.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(COLLAPSE_LINE, "Level of Detail:Collapse:Line %", REAL, 0.75f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(GROW_POINT, "Level of Detail:Grow:Point %", REAL, 0.8f, 0.0f, 0.0f, 2.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(GROW_SCALE_X, "Level of Detail:Grow:Size Scale:X", REAL, 1.0f, 0.0f, 0.0f, 2.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(GROW_SCALE_Y, "Level of Detail:Grow:Size Scale:Y", REAL, 1.0f, 0.0f, 0.0f, 2.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(GROW_SCALE_Z, "Level of Detail:Grow:Size Scale:Z", REAL, 1.0f, 0.0f, 0.0f, 2.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(PUFFINESS, "Lighting:Puffiness", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN) \
    X(LIGHTMAP_WEIGHT, "Lightmap:Weight", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME) \
    X(UNIFY_ORIENTATION, "Placement:Unify orientation", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS)
// clang-format on
