#pragma once
// The sub-division kind's records, one entry per record in index order: the index name (REC_<name>) and
// the row (generators/kind/SKindRecordRow.h): name, type, default, variance, clamp, seed stream (0 spine,
// 1 skin), parent and profile presets, flags, then where needed the choices. CSubDivNode.h makes the index
// names of it, CSubDivNodeRecords.cpp the rows.

#include "generators/kind/TexCoordRecordList.h"

// clang-format off
#define DV_SUBDIV_RECORDS(X) \
    X(SEGMENTS_ACCURACY, "Segments:Accuracy", INT, 50.0f, 0.0f, 0.0f, 100000.0f, -1, KEEP, KEEP, FRAME) \
    X(SEGMENTS_LENGTH_STYLE, "Segments:Length Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI | BARS, "Relative|Absolute") \
    X(SEGMENTS_RELATIVE_LENGTH, "Segments:Relative length", REAL, 20.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, MAX, PROFILE | PARENT | DISTRIBUTION | VARIANCE | FRAME) \
    X(SEGMENTS_ABSOLUTE_LENGTH, "Segments:Absolute length", INT, 20.0f, 0.0f, 1.0f, 100000.0f, -1, KEEP, MAX, PROFILE | PARENT | DISTRIBUTION | VARIANCE | FRAME) \
    X(SEGMENTS_RADIAL, "Segments:Radial", INT, 10.0f, 0.0f, 3.0f, 100000.0f, -1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(SEGMENTS_CAP_RINGS, "Segments:Cap rings", INT, 2.0f, 0.0f, 1.0f, 100000.0f, -1, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(SPINE_LENGTH_STYLE, "Spine:Length style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS, "Absolute|Relative") \
    X(SPINE_LENGTH, "Spine:Length", REAL, 20.0f, 5.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    X(SPINE_LENGTH_PERCENT, "Spine:Length %", REAL, 0.5f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    X(SPINE_START_ANGLE, "Spine:Start angle", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    X(SPINE_ROLL, "Spine:Roll", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(SPINE_PERTURBANCE_ENABLED, "Spine:Perturbance:Enabled", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS) \
    X(SPINE_DISTURBANCE, "Spine:Perturbance:Disturbance", REAL, 0.1f, 0.05f, -c_fMax, c_fMax, 0, KEEP, GROWTH, PROFILE | PARENT | VARIANCE | FRAME) \
    X(SPINE_PERTURBANCE_SEED, "Spine:Perturbance:Seed", INT, 15000.0f, 15000.0f, 0.0f, 2147483648.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    X(SPINE_JINK_FREQUENCY, "Spine:Perturbance:Jink frequency", REAL, 0.05f, 0.0f, 0.0f, 1.0f, 0, KEEP, ROUND, PROFILE | PARENT | VARIANCE | FRAME) \
    X(SPINE_JINK_AMOUNT, "Spine:Perturbance:Jink amount", REAL, 0.25f, 0.2f, 0.0f, c_fMax, 0, KEEP, ROUND, PROFILE | PARENT | VARIANCE | FRAME) \
    X(SPINE_RETURN, "Spine:Perturbance:Return", REAL, 0.25f, 0.0f, 0.0f, c_fMax, 0, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(BRANCH_RADIUS_STYLE, "Branch:Radius style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Absolute|Relative") \
    X(BRANCH_ABSOLUTE_RADIUS, "Branch:Absolute radius", REAL, 3.0f, 0.05f, 0.0f, c_fMax, 1, KEEP, DECAY, PROFILE | PARENT | VARIANCE | FRAME) \
    X(BRANCH_RELATIVE_RADIUS, "Branch:Relative radius", REAL, 1.0f, 0.05f, 0.0f, c_fMax, 1, KEEP, DECAY, PROFILE | PARENT | VARIANCE | FRAME) \
    X(INTERSECTION_SMOOTH, "Branch:Intersection:Smooth", REAL, 0.5f, 0.05f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    X(INTERSECTION_UPPER_SPREAD, "Branch:Intersection:Upper spread", REAL, 0.0f, 0.05f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    X(INTERSECTION_LOWER_SPREAD, "Branch:Intersection:Lower spread", REAL, 0.0f, 0.05f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    X(INTERSECTION_RELAX_SCALE, "Branch:Intersection:Relax scale", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, EXP_DECAY, PROFILE | PARENT | VARIANCE | FRAME) \
    X(INTERSECTION_TEXTURE_PULL, "Branch:Intersection:Texture pull", REAL, 1.0f, 0.0f, 0.0f, 2.0f, -1, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    X(INTERSECTION_TEXTURE_DENSITY, "Branch:Intersection:Texture density", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    X(FLARES_STYLE, "Branch:Flares:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS, "Standard (external)|Internal") \
    X(FLARES_SEED, "Branch:Flares:Seed", INT, 15000.0f, 15000.0f, 0.0f, 2147483648.0f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(FLARES_NUMBER, "Branch:Flares:Number", INT, 0.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(FLARES_BALANCE, "Branch:Flares:Balance", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(FLARES_LENGTH, "Branch:Flares:Length", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(FLARES_WIDTH, "Branch:Flares:Width", REAL, 0.5f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(FLARES_HEIGHT, "Branch:Flares:Height", REAL, 3.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, DECAY, PROFILE | PARENT | VARIANCE | SKIN) \
    X(FLARES_PINCH, "Branch:Flares:Pinch", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(FLARES_TWIST, "Branch:Flares:Twist", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(FLARES_CONTRIBUTION, "Branch:Flares:Contribution", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, MAX, PROFILE | VARIANCE | SKIN) \
    X(CAP_BORDER, "Cap:Border", REAL, 0.1f, 0.05f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    X(CAP_OFFSET, "Cap:Offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    X(CAP_LIP, "Cap:Lip", REAL, 0.05f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    X(CAP_LIP_SHARPNESS, "Cap:Lip sharpness", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    X(CAP_ANGLE, "Cap:Angle", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    X(CAP_SLOPE, "Cap:Slope", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    DV_TEX_COORD_RECORDS(X, SKIN) \
    X(TEX_DETAIL_START, "Texture Coordinates:Detail:Start", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN, "From bottom|From top") \
    X(TEX_CAP_COVERAGE, "Texture Coordinates:Cap:Coverage", REAL, 1.0f, 0.0f, 0.01f, 1.0f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(TEX_CAP_ANGLE, "Texture Coordinates:Cap:Angle", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(MATERIALS_BRANCH, "Materials:Branch", INT, 0.0f, 0.0f, OPEN, OPEN, 1, KEEP, KEEP, FRAME | ASSET | GROUP) \
    X(MATERIALS_CAP, "Materials:Cap", INT, 0.0f, 0.0f, OPEN, OPEN, 1, KEEP, KEEP, FRAME | ASSET | GROUP) \
    X(DISP_BRANCH_SOURCE, "Displacement:Branch:Source", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN | ROUGHNESS) \
    X(DISP_BRANCH_MAPPING, "Displacement:Branch:Mapping", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN, "Use base tex coords|Override base tex coords") \
    X(DISP_BRANCH_AMOUNT, "Displacement:Branch:Amount", REAL, 0.5f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(DISP_BRANCH_DIRECTION_OFFSET, "Displacement:Branch:Direction offset", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(DISP_BRANCH_U_TILE, "Displacement:Branch:U tile", INT, 1.0f, 0.0f, 0.0f, 100000.0f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISP_BRANCH_V_TILE, "Displacement:Branch:V tile", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISP_BRANCH_U_OFFSET, "Displacement:Branch:U offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISP_BRANCH_V_OFFSET, "Displacement:Branch:V offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISP_BRANCH_OFFSET, "Displacement:Branch:Offset", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISP_CAP_SOURCE, "Displacement:Cap:Source", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN | ROUGHNESS) \
    X(DISP_CAP_AMOUNT, "Displacement:Cap:Amount", REAL, 0.25f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(DISP_CAP_U_OFFSET, "Displacement:Cap:U offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISP_CAP_V_OFFSET, "Displacement:Cap:V offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISP_CAP_UV_TILE, "Displacement:Cap:UV tile", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISP_CAP_ANGLE, "Displacement:Cap:Angle", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(WIND_APPLY, "Wind:Apply", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME) \
    X(WIND_WEIGHT, "Wind:Weight", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, EXP_GROWTH, PROFILE | PARENT | VARIANCE | FRAME) \
    X(WIND_ROTATION, "Wind:Rotation", REAL, 0.0f, 1.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    X(AO_OFFSET, "Ambient Occlusion:Offset", REAL, 0.3f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, 0) \
    X(AO_CONTRAST, "Ambient Occlusion:Contrast", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, 0) \
    X(AO_MIN, "Ambient Occlusion:Min", REAL, 0.3f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, 0) \
    X(AO_MAX, "Ambient Occlusion:Max", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, 0) \
    X(HAND_DRAWN_TOGGLE, "Hand Drawn:Toggle hand drawn", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI | BUTTON) \
    X(HAND_DRAWN_NEW_CURVE_FIT, "Hand Drawn:New:Curve fit", REAL, 0.75f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT | VARIANCE) \
    X(HAND_DRAWN_NEW_POINT_STYLE, "Hand Drawn:New:Control point style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Corner|Linear|Smooth") \
    X(HAND_DRAWN_RESAMPLE_CURVE_FIT, "Hand Drawn:Resample:Curve fit scalar", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT | VARIANCE | RESAMPLE) \
    X(HAND_DRAWN_RESAMPLE_POINT_STYLE, "Hand Drawn:Resample:Control point style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Corner|Linear|Smooth") \
    X(PHYSICS_BONES, "Physics:Bones", INT, 1.0f, 0.0f, 0.0f, 100000.0f, -1, KEEP, MAX, PROFILE | PARENT | DISTRIBUTION | VARIANCE | STYLED) \
    X(PHYSICS_BONE_STYLE, "Physics:Bone style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI, "Absolute|Relative") \
    X(PHYSICS_BREAKABLE_CHANCE, "Physics:Breakable chance", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MIN, PROFILE | PARENT | VARIANCE | SKIN) \
    X(PHYSICS_DENSITY, "Physics:Density", REAL, 1.0f, 0.1f, 0.0f, c_fMax, 0, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(PHYSICS_RADIUS_SCALAR, "Physics:Radius scalar", REAL, 1.0f, 0.0f, 0.001f, c_fMax, -1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(PHYSICS_LENGTH_SCALAR, "Physics:Length scalar", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(LIGHTMAP_WEIGHT, "Lightmap:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, DROOP, PROFILE | PARENT | DISTRIBUTION | VARIANCE | FRAME) \
    X(COLLISION_RADIUS_SCALE, "Branch:Collision radius scale", REAL, 1.0f, 0.05f, 0.0f, 2.0f, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(SQUEEZE_AMOUNT, "Branch:Squeeze:Amount", REAL, 0.0f, 0.05f, 0.0f, 1.0f, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(SQUEEZE_VERTICAL_DAMPENING, "Branch:Squeeze:Vertical dampening", REAL, 0.0f, 0.05f, 0.0f, 1.0f, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(CONTRIBUTE_TO_COLLECTIONS, "Branch:Contribute to collections", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS)
// clang-format on
