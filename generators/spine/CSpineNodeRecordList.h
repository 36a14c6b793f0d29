#pragma once
// The spine kind's records, one entry per record in index order: the index name (REC_<name>) and the row
// (generators/kind/SKindRecordRow.h): name, type, default, variance, clamp, seed stream, parent and profile
// presets, flags, then where needed choices, the displacement-source record and the alternate slot.
// CSpineNode.h makes the index names of it, CSpineNodeRecords.cpp the rows.

#include "generators/kind/TexCoordRecordList.h"

// clang-format off
#define DV_SPINE_RECORDS(X) \
    X(SEGMENTS_ACCURACY, "Segments:Accuracy", INT, 50.0f, 0.0f, 0.0f, 100000.0f, -1, KEEP, KEEP, FRAME | SKIN) \
    X(SEGMENTS_LENGTH, "Segments:Length", INT, 20.0f, 0.0f, 1.0f, 100000.0f, -1, KEEP, MAX, PROFILE | PARENT | DISTRIBUTION | FRAME | SKIN | STYLED) \
    X(SPINE_LENGTH, "Spine:Length", REAL, 20.0f, 5.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SPINE_START_ANGLE, "Spine:Start angle", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SPINE_DISTURBANCE, "Spine:Disturbance", REAL, 0.1f, 0.05f, -c_fMax, c_fMax, 0, KEEP, KEEP, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SPINE_DISTURBANCE_SEED, "Spine:Disturbance seed", INT, 15000.0f, 15000.0f, 0.0f, 2147483648.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SPINE_BREAK_CHANCE, "Spine:Break chance", REAL, 0.2f, 0.0f, 0.0f, 1.0f, 0, DROOP, KEEP, PARENT | DISTRIBUTION | VARIANCE | FRAME | SKIN) \
    X(SPINE_BROKEN, "Spine:Broken", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN) \
    X(SPINE_BREAK_SPOT, "Spine:Break spot", REAL, 0.5f, 0.25f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SPINE_BREAK_SEED, "Spine:Break seed", INT, 15000.0f, 15000.0f, 0.0f, 2147483648.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SPINE_ALIGNMENT, "Spine:Alignment", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SPINE_ROLL, "Spine:Roll", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(GEOMETRY_BRANCH, "Geometry Types:Branch", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(SEGMENTS_RADIAL, "Segments:Radial", INT, 10.0f, 0.0f, 3.0f, 100000.0f, -1, KEEP, MAX, PROFILE | PARENT | SKIN | STYLED) \
    X(BRANCH_RADIUS, "Branch:Radius", REAL, 0.75f, 0.05f, 0.0f, c_fMax, 1, KEEP, DECAY, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(BRANCH_LIGHT_SEAM, "Branch:Light seam reduction", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(MATERIALS_BRANCH, "Materials:Branch", INT, 0.0f, 0.0f, OPEN, OPEN, 1, KEEP, KEEP, FRAME | SKIN | ASSET | GROUP, nullptr, CSpineNode::REC_DISPLACEMENT_SOURCE) \
    X(TEXTURE_COORDINATES_LAYER, "Texture Coordinates:Layer", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, PLAIN | UNSAVED, "Base|Detail|Both") \
    DV_TEX_COORD_RECORDS(X, VARIANCE | SKIN) \
    X(DISPLACEMENT_SOURCE, "Displacement:Branch:Source", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, VARIANCE | SKIN | ROUGHNESS) \
    X(DISPLACEMENT_MAPPING, "Displacement:Branch:Mapping", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, VARIANCE | SKIN, "Use base tex coords|Override base tex coords") \
    X(DISPLACEMENT_AMOUNT, "Displacement:Branch:Amount", REAL, 0.5f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_U_TILE, "Displacement:Branch:U tile", INT, 1.0f, 0.0f, 0.0f, 100000.0f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_V_TILE, "Displacement:Branch:V tile", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_U_OFFSET, "Displacement:Branch:U offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_V_OFFSET, "Displacement:Branch:V offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(FLARES_SEED, "Branch:Flares:Seed", INT, 15000.0f, 15000.0f, 0.0f, 2147483648.0f, 1, KEEP, MAX, PARENT | VARIANCE | SKIN) \
    X(FLARES_NUMBER, "Branch:Flares:Number", INT, 0.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, DECAY, PARENT | VARIANCE | SKIN) \
    X(FLARES_BALANCE, "Branch:Flares:Balance", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, DECAY, PARENT | VARIANCE | SKIN) \
    X(FLARES_LENGTH, "Branch:Flares:Length", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(FLARES_WIDTH, "Branch:Flares:Width", REAL, 0.5f, 0.0f, 0.0f, c_fMax, 1, KEEP, MAX, PARENT | VARIANCE | SKIN) \
    X(FLARES_HEIGHT, "Branch:Flares:Height", REAL, 3.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, DECAY, PROFILE | PARENT | VARIANCE | SKIN) \
    X(MATERIALS_CAP, "Materials:Cap", INT, 0.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, DECAY, FRAME | SKIN | ASSET | GROUP, nullptr, CSpineNode::REC_DISPLACEMENT_CAP_SOURCE) \
    X(CAP_ANGLE, "Branch:Cap:Angle", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PARENT | VARIANCE | SKIN) \
    X(CAP_SCALE, "Branch:Cap:Scale", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, MAX, PARENT | VARIANCE | SKIN) \
    X(CAP_BORDER, "Branch:Cap:Border", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, MAX, PARENT | VARIANCE | SKIN) \
    X(CAP_OFFSET, "Branch:Cap:Offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PARENT | VARIANCE | SKIN) \
    X(SEGMENTS_CAP, "Segments:Cap", INT, 1.0f, 0.0f, 1.0f, 100000.0f, -1, KEEP, DECAY, PARENT | SKIN | STYLED) \
    X(DISPLACEMENT_CAP_SOURCE, "Displacement:Cap:Source", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, MAX, VARIANCE | SKIN | ROUGHNESS) \
    X(DISPLACEMENT_CAP_AMOUNT, "Displacement:Cap:Amount", REAL, 0.25f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_CAP_U_OFFSET, "Displacement:Cap:U offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_CAP_V_OFFSET, "Displacement:Cap:V offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_CAP_UV_TILE, "Displacement:Cap:UV tile", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_CAP_ANGLE, "Displacement:Cap:Angle", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PARENT | VARIANCE | SKIN) \
    X(CAP_SLOPE, "Branch:Cap:Slope", REAL, 0.5f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PARENT | VARIANCE | SKIN) \
    X(WELD_ENABLED, "Branch:Welding:Enabled", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(WELD_NORMAL_BLENDING, "Branch:Welding:Normal blending", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, EXP_DECAY, PROFILE | NO_VALUE | SKIN) \
    X(WELD_TEXTURE_PULL, "Branch:Welding:Intersection Blending:Texture pull", REAL, 0.2f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BRANCH_WELDING_BLEND_TEXTURE, "Branch:Welding:Blend texture", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN) \
    X(SEGMENTS_WELD, "Segments:Weld", INT, 2.0f, 0.0f, 1.0f, 100000.0f, -1, KEEP, KEEP, PARENT | DISTRIBUTION | FRAME | SKIN) \
    X(WELD_UPPER_SPREAD, "Branch:Welding:Upper spread", REAL, 2.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(WELD_LOWER_SPREAD, "Branch:Welding:Lower spread", REAL, 2.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(WELD_DISTANCE, "Branch:Welding:Distance", REAL, 1.5f, 0.0f, 0.0f, c_fMax, -1, KEEP, DECAY, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(GEOMETRY_FROND, "Geometry Types:Frond", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN | BARS) \
    X(SEGMENTS_FROND_SHAPE, "Segments:Frond shape", INT, 1.0f, 0.0f, 1.0f, 100000.0f, -1, KEEP, KEEP, PARENT | SKIN | STYLED) \
    X(FROND_CONTOUR_STYLE, "Frond:Shape:Contour style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN, "Right side|Full width") \
    X(FROND_CONTOUR, "Frond:Shape:Contour", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 2, KEEP, ROUND, PROFILE | NO_VALUE | SKIN) \
    X(FROND_WIDTH, "Frond:Shape:Width", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 2, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(FROND_HEIGHT, "Frond:Shape:Height", REAL, 0.5f, 0.0f, -c_fMax, c_fMax, 2, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(FROND_FLIP, "Frond:Flip", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN, "None|Mapping|Shape|Both") \
    X(FROND_LOCK_ASPECT, "Frond:Shape:Lock aspect ratio", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN) \
    X(MATERIALS_FROND, "Materials:Frond", INT, 0.0f, 0.0f, OPEN, OPEN, 2, KEEP, KEEP, FRAME | SKIN | ASSET | GROUP | GEOMETRY | INHERIT, nullptr, CSpineNode::REC_DISPLACEMENT_FROND_SOURCE, 0) \
    X(FROND_START, "Frond:Start", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 2, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(FROND_END, "Frond:End", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 2, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(FROND_COUNT, "Frond:Count", INT, 1.0f, 0.0f, 1.0f, 100000.0f, -1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(FROND_SPACING, "Frond:Spacing", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 2, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(FROND_MAPPING, "Frond:Mapping", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, "Centered surface|Surface|Planar") \
    X(FROND_NORMALS_ALIGNMENT, "Frond:Normals:Alignment", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 2, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(FROND_NORMALS_SPREAD, "Frond:Normals:Spread", REAL, 0.5f, 0.0f, -c_fMax, c_fMax, 2, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(BIFURCATION_ADJUST_FROND_START, "Bifurcation:Adjust frond start", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN) \
    X(FROND_ROLL, "Frond:Roll", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 2, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_FROND_SOURCE, "Displacement:Frond:Source", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, VARIANCE | SKIN | ROUGHNESS) \
    X(DISPLACEMENT_FROND_AMOUNT, "Displacement:Frond:Amount", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 2, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_FROND_U_TILE, "Displacement:Frond:U tile", REAL, 1.0f, 0.0f, 0.0f, 100000.0f, 2, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_FROND_V_TILE, "Displacement:Frond:V tile", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 2, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_FROND_U_OFFSET, "Displacement:Frond:U offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 2, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_FROND_V_OFFSET, "Displacement:Frond:V offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 2, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(SEGMENTS_STYLE, "Segments:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI, "Relative|Length relative|Radial/width relative|Absolute") \
    X(PHYSICS_BONES, "Physics:Bones", INT, 1.0f, 0.0f, 0.0f, 100000.0f, -1, KEEP, MAX, PROFILE | PARENT | DISTRIBUTION | VARIANCE | SKIN | STYLED) \
    X(LOD_LENGTH_SEGMENTS, "Level of Detail:Length segments", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | LOD_CURVE | NO_VALUE | SKIN) \
    X(LOD_RADIAL_SEGMENTS, "Level of Detail:Radial segments", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | LOD_CURVE | NO_VALUE | SKIN) \
    X(LOD_CAP_RINGS, "Level of Detail:Cap rings", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | LOD_CURVE | NO_VALUE | SKIN) \
    X(LOD_FROND_SHAPE_SEGMENTS, "Level of Detail:Frond shape segments", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | LOD_CURVE | NO_VALUE | SKIN) \
    X(LOD_FROND_COUNT, "Level of Detail:Frond count", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | LOD_CURVE | NO_VALUE | SKIN) \
    X(LEVEL_OF_DETAIL_BRANCH_VOLUME_THRESHOLD, "Level of Detail:Branch volume threshold", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 3, KEEP, DROOP, PROFILE | PARENT | LOD_CURVE | VARIANCE | SKIN) \
    X(LOD_CAP_THRESHOLD, "Level of Detail:Cap threshold", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 3, KEEP, DECAY, PROFILE | PARENT | LOD_CURVE | VARIANCE | SKIN) \
    X(LEVEL_OF_DETAIL_FROND_AREA_THRESHOLD, "Level of Detail:Frond area threshold", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 3, KEEP, MAX, PROFILE | PARENT | LOD_CURVE | VARIANCE | SKIN) \
    X(LOD_BONES, "Level of Detail:Bones", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | LOD_CURVE | NO_VALUE | SKIN) \
    X(BIFURCATION_SEED, "Bifurcation:Seed", INT, 15000.0f, 15000.0f, 0.0f, 2147483648.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BIFURCATION_CHANCE, "Bifurcation:Chance", REAL, 0.2f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | DISTRIBUTION | VARIANCE | FRAME | SKIN) \
    X(BIFURCATION_BIFURCATED, "Bifurcation:Bifurcated", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN) \
    X(BIFURCATION_SPOT, "Bifurcation:Spot", REAL, 0.4f, 0.1f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BIFURCATION_ANGLE, "Bifurcation:Angle", REAL, 0.25f, 0.0f, 0.0f, 1.0f, 0, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN | ALT_VALUE, nullptr, -1, 1) \
    X(BIFURCATION_DISTANCE, "Bifurcation:Distance", REAL, 0.8f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BIFURCATION_WEB_ANGLE, "Bifurcation:Web:Angle", REAL, 0.9f, 0.0f, 0.5f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BIFURCATION_WEB_THICKNESS, "Bifurcation:Web:Thickness", REAL, 0.5f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BIFURCATION_RADIUS_SCALE, "Bifurcation:Radius scale", REAL, 0.85f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN | ALT_VALUE, nullptr, -1, 2) \
    X(BIFURCATION_WEB_SPREAD, "Bifurcation:Web:Spread", REAL, 0.5f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BIFURCATION_LEFT_ANGLE, "Bifurcation:Left angle", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BIFURCATION_LEFT_RADIUS_SCALE, "Bifurcation:Left radius scale", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BIFURCATION_RIGHT_ANGLE, "Bifurcation:Right angle", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BIFURCATION_RIGHT_RADIUS_SCALE, "Bifurcation:Right radius scale", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BIFURCATION_LEFT_BREAK_SPOT, "Bifurcation:Break:Left break spot", REAL, 0.1f, 0.0f, -1.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BIFURCATION_RIGHT_BREAK_SPOT, "Bifurcation:Break:Right break spot", REAL, 0.1f, 0.0f, -1.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BIFURCATION_CAP_VARIANCE, "Bifurcation:Break:Cap variance", REAL, 0.5f, 0.25f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BIFURCATION_BREAK_STYLE, "Bifurcation:Break:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, "Random|Left|Right|Both|Neither") \
    X(WIND_APPLY, "Wind:Apply", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(WIND_WEIGHT, "Wind:Weight", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, EXP_GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(WIND_OFFSET, "Wind:Offset", REAL, 0.0f, 1.0f, -1.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(WIND_ROTATION, "Wind:Rotation", REAL, 0.0f, 1.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SEGMENTS_MULTIPLIER, "Segments:Multiplier", REAL, 1.0f, 0.0f, 0.0f, 2.0f, -1, KEEP, KEEP, FRAME | SKIN) \
    X(SPINE_JINK_FREQUENCY, "Spine:Jink frequency", REAL, 0.05f, 0.0f, 0.0f, 1.0f, 0, KEEP, ROUND, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SPINE_JINK_AMOUNT, "Spine:Jink amount", REAL, 0.25f, 0.2f, 0.0f, c_fMax, 0, KEEP, ROUND, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(WIND_FRONDS_RIPPLE_U, "Wind:Fronds:Ripple U", REAL, 0.5f, 0.1f, -c_fMax, c_fMax, 2, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(WIND_FRONDS_RIPPLE_V, "Wind:Fronds:Ripple V", REAL, 10.0f, 1.0f, -c_fMax, c_fMax, 2, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(WIND_FRONDS_RIPPLE_SCALE, "Wind:Fronds:Ripple scale", REAL, 1.0f, 0.1f, -c_fMax, c_fMax, 2, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(LEVEL_OF_DETAIL_KEEP_OVERRIDE, "Level of Detail:Keep override", BOOLEAN, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, SKIN) \
    X(LOD_SEGMENT_MULTIPLIER, "Level of Detail:Segment multiplier", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, DROOP, PROFILE | LOD_CURVE | NO_VALUE | SKIN) \
    X(PHYSICS_BONE_STYLE, "Physics:Bone style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | GUI, "Absolute|Relative") \
    X(PHYSICS_BREAKABLE_CHANCE, "Physics:Breakable chance", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MIN, PROFILE | PARENT | VARIANCE | SKIN) \
    X(PHYSICS_CAP_OVERRIDE, "Physics:Cap override", INT, 0.0f, 0.0f, OPEN, OPEN, 1, KEEP, KEEP, SKIN | ASSET) \
    X(PHYSICS_USE_FROND_GEOMETRY, "Physics:Use frond geometry", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(PHYSICS_DENSITY, "Physics:Density", REAL, 1.0f, 0.1f, 0.0f, c_fMax, 0, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(PHYSICS_RADIUS_SCALAR, "Physics:Radius scalar", REAL, 1.0f, 0.0f, 0.001f, c_fMax, -1, KEEP, MAX, PROFILE | PARENT | SKIN) \
    X(PHYSICS_LENGTH_SCALAR, "Physics:Length scalar", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, PARENT | SKIN) \
    X(BIFURCATION_ADJUST_FREQUENCY, "Bifurcation:Adjust frequency", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN) \
    X(DISPLACEMENT_OFFSET, "Displacement:Branch:Offset", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_FROND_OFFSET, "Displacement:Frond:Offset", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 2, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(SEGMENTS_OPTIMIZATION, "Segments:Optimization", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SEGMENTS_FROND_OPTIMIZATION, "Segments:Frond optimization", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(BRANCH_CLAMP_RADIUS, "Branch:Clamp radius", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(LOD_OPTIMIZATION, "Level of Detail:Optimization", REAL, 0.25f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PROFILE | PARENT | LOD_CURVE | VARIANCE | FRAME | SKIN) \
    X(TEX_BASE_U_CORRECTION, "Texture Coordinates:Base:U correction", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN, "None|Early|Late") \
    X(GEOMETRY_CAP, "Geometry Types:Cap", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(DISPLACEMENT_JAGGEDNESS, "Displacement:Branch:Jaggedness", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_JAGGEDNESS_TILE, "Displacement:Branch:Jaggedness tile", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(FROND_MESH_NORMAL_BIAS, "Frond:Mesh:Normal bias", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 2, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(FROND_MESH_OFFSET_DIRECTION, "Frond:Mesh:Offset direction", INT, 0.0f, 0.0f, OPEN, OPEN, 2, KEEP, KEEP, VARIANCE | SKIN, "Frond|Spine") \
    X(FROND_MESH_Z_SCALE, "Frond:Mesh:Z scale", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 2, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(HAND_DRAWN_NEW_CURVE_FIT, "Hand Drawn:New:Curve fit", REAL, 0.75f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT) \
    X(HAND_DRAWN_NEW_POINT_STYLE, "Hand Drawn:New:Control point style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, "Corner|Linear|Smooth") \
    X(HAND_DRAWN_RESAMPLE_CURVE_FIT, "Hand Drawn:Resample:Curve fit scalar", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT | RESAMPLE) \
    X(HAND_DRAWN_RESAMPLE_POINT_STYLE, "Hand Drawn:Resample:Control point style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | RESAMPLE, "Corner|Linear|Smooth") \
    X(LEVEL_OF_DETAIL_FROND_SIZE_SCALAR, "Level of Detail:Frond size scalar", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 3, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(GEOMETRY_LEAF_STYLE_FRONDS, "Geometry Types:Leaf style fronds", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS | NO_HIGHLIGHT) \
    X(WIND_GROUP, "Wind:Group", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI, "1|2") \
    X(LOD_FROND_MESH_INDEX, "Level of Detail:Frond mesh index", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE | PARENT | LOD_CURVE | SKIN) \
    X(WIND_EDIT_GLOBAL, "Wind:Edit global wind", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BUTTON) \
    X(SPINE_PERTURBANCE, "Spine:Perturbance", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN | BARS) \
    X(HAND_DRAWN_TOGGLE, "Hand Drawn:Toggle hand drawn", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI | BUTTON) \
    X(FROND_NORMALS_INVERT, "Frond:Normals:Invert", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN | BARS) \
    X(FROND_NORMALS_TWO_SIDED, "Frond:Normals:Two sided", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN | BARS) \
    X(BRANCH_ROLL, "Branch:Roll", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(WIND_FROND_STYLE_RIPPLE, "Wind:Frond style ripple", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BUTTON) \
    X(TEX_BASE_U_LOCK, "Texture Coordinates:Base:U lock", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(TEXTURE_COORDINATES_DETAIL_U_LOCK, "Texture Coordinates:Detail:U lock", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(SPINE_LENGTH_STYLE, "Spine:Length style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS, "Absolute|Relative") \
    X(SPINE_LENGTH_PERCENT, "Spine:Length %", REAL, 0.5f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SPINE_LIMIT_LENGTH, "Spine:Limit length", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(BRANCH_RADIUS_STYLE, "Branch:Radius style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, "Absolute|Relative") \
    X(WELD_BLEND_OFFSET, "Branch:Welding:Intersection Blending:Offset", REAL, 0.0f, 0.0f, -2.0f, 0.5f, -1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(MATERIALS_SYNC_INDEX, "Materials:Sync index", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(WELD_BLEND_STYLE, "Branch:Welding:Intersection Blending:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI, "Standard|Force|Disabled") \
    X(GROWTH_SPEED_SCALE, "Growth:Speed scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PROFILE | PARENT | CLAMP_PROFILE | VARIANCE | FRAME | SKIN) \
    X(GROWTH_RADIUS, "Growth:Radius", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PROFILE | CLAMP_PROFILE | NO_VALUE | FRAME | SKIN) \
    X(GROWTH_START_SCALARS_START_ANGLE, "Growth:Start Scalars:Start angle", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PROFILE | PARENT | CLAMP_PROFILE | VARIANCE | FRAME | SKIN) \
    X(GROWTH_SMOOTHING, "Growth:Smoothing", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, KEEP, PARENT | CLAMP_PROFILE | VARIANCE | FRAME | SKIN) \
    X(WELD_RATIO, "Branch:Welding:Ratio", REAL, 0.75f, 0.0f, 0.0f, c_fMax, -1, KEEP, DECAY, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_TIMING_START_PERCENT, "Growth:Timing:Start %", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, KEEP, PARENT | CLAMP_PROFILE | VARIANCE | FRAME | SKIN) \
    X(GROWTH_TIMING_SYNC_WITH, "Growth:Timing:Sync with", INT, 0.0f, 0.0f, OPEN, OPEN, 1, KEEP, KEEP, CLAMP_PROFILE | FRAME | SKIN | BARS, "Parent|Siblings|Parent's start and end|In place") \
    X(GROWTH_TIMING_OFFSET, "Growth:Timing:Offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | CLAMP_PROFILE | VARIANCE | FRAME | SKIN) \
    X(GROWTH_START_SCALARS_SIZE, "Growth:Start Scalars:Size", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | CLAMP_PROFILE | VARIANCE | FRAME | SKIN) \
    X(FROND_NORMALS_LIGHT_SEAM, "Frond:Normals:Light seam reduction", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 2, KEEP, EXP_DECAY, PROFILE | PARENT | VARIANCE | SKIN) \
    X(WELD_STYLE, "Branch:Welding:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | GUI, "Classic|Growth friendly") \
    X(GROWTH_MAPPING_ANIMATE_DISPLACEMENT, "Growth:Mapping:Animate displacement", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(GROWTH_MAPPING_PULL_TEXTURE, "Growth:Mapping:Pull texture", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(LIGHTMAP_WEIGHT, "Lightmap:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, DROOP, PROFILE | PARENT | DISTRIBUTION | VARIANCE | FRAME | SKIN) \
    X(SPINE_UNIFY_ORIENTATION, "Spine:Unify orientation", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN | BARS)
// clang-format on
