#pragma once
// The branch kind's records, one entry per record in index order: the index name (REC_<name>) and the
// row (generators/kind/SKindRecordRow.h): name, type, default, variance, clamp, seed stream, parent and
// profile presets, flags, then where needed choices, the displacement-source record, the alternate slot,
// the companion record and the display name. CBranchNode.h makes the index names of it,
// CBranchNodeRecords.cpp the rows.

// clang-format off
#define DV_BRANCH_RECORDS(X) \
    X(SEGMENTS_ACCURACY, "Segments:Accuracy", INT, 50.0f, 0.0f, 0.0f, 100000.0f, -1, KEEP, KEEP, FRAME | SKIN) \
    X(SEGMENTS_LENGTH_ABSOLUTE, "Segments:Length:Absolute", INT, 10.0f, 0.0f, 0.0f, 100000.0f, -1, KEEP, MAX, PROFILE | PARENT | DISTRIBUTION | FRAME | SKIN) \
    X(SEGMENTS_LENGTH_PLUS_RELATIVE, "Segments:Length: + Relative", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT | FRAME | SKIN) \
    X(LENGTH_ABSOLUTE, "Spine:Length:Absolute", REAL, 20.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(START_ANGLE, "Spine:Orientation:Start angle", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BREAK_CHANCE, "Spine:Break:Chance", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, DROOP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BREAK_BROKEN, "Spine:Break:Broken", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(BREAK_SPOT, "Spine:Break:Spot", REAL, 0.5f, 0.25f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(BREAK_SEED, "Spine:Break:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN | RANDOM_SEED) \
    X(ALIGNMENT, "Spine:Orientation:Alignment", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(ROLL, "Spine:Orientation:Roll", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(TWIST, "Spine:Shape:Twist", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SKIN_TYPE, "Skin:Type", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | GUI, "0=Polygons|1=SubD surface (rectangular attachments)|2=SubD surface (arbitrary attachments)|3=Spine only") \
    X(SEGMENTS_RADIAL_ABSOLUTE, "Segments:Radial:Absolute", INT, 3.0f, 0.0f, 0.0f, 100000.0f, -1, KEEP, MAX, PROFILE | PARENT | FRAME | SKIN) \
    X(SEGMENTS_RADIAL_RELATIVE, "Segments:Radial: + Relative", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT | FRAME | SKIN, nullptr, -1, -1, CBranchNode::REC_SEGMENTS_RADIAL_ABSOLUTE) \
    X(RADIUS_ABSOLUTE, "Skin:Radius:Absolute", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, DECAY, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(RADIUS_PERCENT_OF_PARENT, "Skin:Radius:+ % of parent", REAL, 0.75f, 0.05f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN, nullptr, -1, -1, CBranchNode::REC_RADIUS_ABSOLUTE) \
    X(LIGHT_SEAM_REDUCTION, "Skin:Light seam reduction", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(MATERIALS_BRANCH, "Materials:Branch", INT, 0.0f, 0.0f, OPEN, OPEN, 1, KEEP, KEEP, FRAME | SKIN | ASSET | GROUP | UV_PATCH, nullptr, CBranchNode::REC_DISPLACEMENT_SOURCE) \
    X(UV_U_ABSOLUTE, "UV Mapping:U:Absolute", INT, 1.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | FRAME | SKIN) \
    X(UV_U_RELATIVE, "UV Mapping:U:+ Relative", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | FRAME | SKIN) \
    X(UV_U_OFFSET, "UV Mapping:U:Offset", REAL, 0.0f, 1.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(UV_U_TWIST, "UV Mapping:U:Twist:Amount", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | FRAME | SKIN) \
    X(UV_U_TWIST_RANDOM_FLIP, "UV Mapping:U:Twist:Random flip", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(UV_V_STYLE, "UV Mapping:V:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, "0=Absolute|1=Relative (keep aspect ratio)|2=Relative") \
    X(UV_V_ANCHOR, "UV Mapping:V:Anchor", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, "0=Start|1=End") \
    X(UV_V_SCALE, "UV Mapping:V:Scale", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | FRAME | SKIN) \
    X(UV_V_OFFSET, "UV Mapping:V:Offset", REAL, 0.0f, 1.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(DISPLACEMENT_AMOUNT, "Displacement:Amount", REAL, 0.5f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN, nullptr, -1, -1, -1, "Displacement:Radial amount") \
    X(DISPLACEMENT_SOURCE, "Displacement:Source", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | ROUGHNESS) \
    X(DISPLACEMENT_MAPPING, "Displacement:Mapping", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN, "0=Use UVs|1=Fit to geometry") \
    X(DISPLACEMENT_U_SCALE, "Displacement:U scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_V_SCALE, "Displacement:V scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(FINE_AMOUNT, "Displacement:Fine:Amount", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(FINE_SCALE, "Displacement:Fine:Scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_SEED, "Displacement:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN | RANDOM_SEED) \
    X(SHAPE_NOISE_AMOUNT, "Displacement:Shape:Amount", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, DECAY, PROFILE | PARENT | VARIANCE | SKIN) \
    X(SHAPE_NOISE_TWIST, "Displacement:Shape:Twist", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(SHAPE_NOISE_SCALE, "Displacement:Shape:Scale", REAL, 2.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(SHAPE_NOISE_SEED, "Displacement:Shape:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN | RANDOM_SEED) \
    X(FLARES_NOISE_SCALE, "Displacement:Flares:Noise scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(FLARES_RADIUS, "Displacement:Flares:Radius", REAL, 0.5f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(FLARES_HEIGHT, "Displacement:Flares:Height", REAL, 0.25f, 0.0f, 0.0f, 1.0f, 1, KEEP, EXP_DECAY, PROFILE | PARENT | VARIANCE | SKIN) \
    X(FLARES_PINCH, "Displacement:Flares:Pinch", REAL, 0.5f, 0.0f, 0.0f, 1.0f, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(FLARES_ANGLE, "Displacement:Flares:Angle", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(FLARES_SEED, "Displacement:Flares:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN | RANDOM_SEED) \
    X(WELDING_ENABLED, "Skin:Welding:Enabled", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(SKIN_INTERSECTION_TEXTURE_BLEND_PULL, "Skin:Intersection:Texture Blend:Pull", REAL, 0.2f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SKIN_INTERSECTION_TEXTURE_BLEND_ENABLED, "Skin:Intersection:Texture Blend:Enabled", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN) \
    X(SEGMENTS_LENGTH_WELD_SCALAR, "Segments:Length:Weld scalar", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT | FRAME | SKIN) \
    X(SUBD_UPPER_SPREAD, "Skin:Subdivision:Upper spread", REAL, 2.0f, 0.0f, 0.0f, c_fMax, 4, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SUBD_LOWER_SPREAD, "Skin:Subdivision:Lower spread", REAL, 2.0f, 0.0f, 0.0f, c_fMax, 4, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(PHYSICS_BONES, "Physics:Bones", INT, 1.0f, 0.0f, 0.0f, 100000.0f, -1, KEEP, MAX, PROFILE | PARENT | DISTRIBUTION | VARIANCE | FRAME | SKIN | STYLED) \
    X(DYNAMIC_LOD_LENGTH_SEGMENTS, "Dynamic LOD:Length segments", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | LOD_CURVE | NO_VALUE | FRAME | SKIN | LOD_ONLY) \
    X(DYNAMIC_LOD_RADIAL_SEGMENTS, "Dynamic LOD:Radial segments", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | LOD_CURVE | NO_VALUE | FRAME | SKIN | LOD_ONLY) \
    X(WIND_V8_APPLY, "Wind:Apply", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(WIND_V8_WEIGHT, "Wind:Weight", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, EXP_GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Wind:Weight:Value") \
    X(WIND_OFFSET, "Wind:Offset", REAL, 0.0f, 1.0f, -1.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(WIND_V8_ROTATION, "Wind:Rotation", REAL, 0.0f, 1.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(PHYSICS_BONE_STYLE, "Physics:Bone style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | GUI, "0=Absolute|1=Relative") \
    X(PHYSICS_BREAKABLE_CHANCE, "Physics:Breakable chance", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MIN, PROFILE | PARENT | VARIANCE | SKIN) \
    X(PHYSICS_DENSITY, "Physics:Density", REAL, 1.0f, 0.1f, 0.0f, c_fMax, 0, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(PHYSICS_RADIUS_SCALAR, "Physics:Radius scalar", REAL, 1.0f, 0.0f, 0.001f, c_fMax, -1, KEEP, MAX, PROFILE | PARENT | SKIN) \
    X(PHYSICS_LENGTH_SCALAR, "Physics:Length scalar", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, PARENT | SKIN) \
    X(SEGMENTS_LENGTH_OPTIMIZATION, "Segments:Length:Optimization", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(DYNAMIC_LOD_OPTIMIZATION, "Dynamic LOD:Optimization", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 2, KEEP, KEEP, PROFILE | PARENT | LOD_CURVE | VARIANCE | FRAME | SKIN | LOD_ONLY) \
    X(HAND_DRAWN_NEW_CURVE_FIT, "Hand Drawn:New:Curve fit", REAL, 0.75f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT) \
    X(HAND_DRAWN_NEW_CONTROL_POINT_STYLE, "Hand Drawn:New:Control point style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, "0=Corner|1=Linear|2=Smooth") \
    X(HAND_DRAWN_RESAMPLE_CURVE_FIT_SCALAR, "Hand Drawn:Resample:Curve fit scalar", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT | RESAMPLE) \
    X(HAND_DRAWN_RESAMPLE_CONTROL_POINT_STYLE, "Hand Drawn:Resample:Control point style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | RESAMPLE, "0=Corner|1=Linear|2=Smooth") \
    X(WIND_EDIT_GLOBAL_WIND, "Wind:Edit global wind", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BUTTON) \
    X(HAND_DRAWN_CONVERT_TO_HAND_DRAWN, "Hand Drawn:Convert to hand drawn", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI | BUTTON) \
    X(SKIN_ROLL, "Skin:Roll", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(LENGTH_PERCENT_OF_PARENT, "Spine:Length:+ % of parent", REAL, 0.5f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SKIN_INTERSECTION_TEXTURE_BLEND_OFFSET, "Skin:Intersection:Texture Blend:Offset", REAL, 0.0f, 0.0f, -2.0f, 0.5f, -1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_SPEED_SCALE, "Growth:Speed scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PROFILE | PARENT | CLAMP_PROFILE | VARIANCE | FRAME | SKIN | INVALIDATES) \
    X(GROWTH_RADIUS, "Growth:Radius", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PROFILE | CLAMP_PROFILE | NO_VALUE | FRAME | SKIN | INVALIDATES) \
    X(GROWTH_WOBBLE_AMOUNT, "Growth:Noise:Wobble:Amount", REAL, 0.1f, 0.0f, 0.0f, 1.0f, 1, KEEP, EXP_DECAY, PROFILE | PARENT | CLAMP_PROFILE | VARIANCE | FRAME | SKIN | INVALIDATES) \
    X(GROWTH_SMOOTHING, "Growth:Smoothing", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN | INVALIDATES) \
    X(SKIN_WELDING_OFFSET, "Skin:Welding:Offset", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 4, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(WELDING_SPREAD_AMOUNT, "Skin:Welding:Spread:Amount", REAL, 0.1f, 0.0f, 0.0f, c_fMax, 4, KEEP, DECAY, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SKIN_WELDING_SPREAD_UPPER_SCALE, "Skin:Welding:Spread:Upper scale", REAL, 0.25f, 0.0f, 0.0f, c_fMax, 4, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SKIN_WELDING_SPREAD_LOWER_SCALE, "Skin:Welding:Spread:Lower scale", REAL, 0.25f, 0.0f, 0.0f, c_fMax, 4, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(WELDING_BLEND_TEXTURE, "Skin:Welding:Blend:Texture", REAL, 0.75f, 0.0f, 0.0f, 5.0f, 4, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(WELDING_BLEND_LIGHTING, "Skin:Welding:Blend:Lighting", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, EXP_DECAY, PROFILE | NO_VALUE | SKIN) \
    X(GROWTH_TIMING_START, "Growth:Timing:Start %", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN | INVALIDATES) \
    X(GROWTH_TIMING_STYLE, "Growth:Timing:Style", INT, 0.0f, 0.0f, OPEN, OPEN, 1, KEEP, KEEP, FRAME | SKIN | BARS | INVALIDATES, "0=In place|1=Parent|2=Parent's start and end") \
    X(GROWTH_TIMING_OFFSET, "Growth:Timing:Offset", INT, 0.0f, 0.0f, 0.0f, 100000.0f, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN | INVALIDATES) \
    X(GROWTH_WOBBLE_FREQUENCY, "Growth:Noise:Wobble:Frequency", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN | INVALIDATES) \
    X(GROWTH_ANIMATE_DISPLACEMENT, "Growth:Mapping:Animate displacement", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | INVALIDATES) \
    X(GROWTH_ANIMATE_TEXTURE, "Growth:Mapping:Animate texture", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | INVALIDATES) \
    X(LIGHTMAP_WEIGHT, "Lightmap:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, DROOP, PROFILE | PARENT | DISTRIBUTION | VARIANCE | FRAME | SKIN) \
    X(UNIFY, "Spine:Orientation:Unify", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(EARLY_NOISE_AMOUNT, "Spine:Noise:Early:Amount", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(EARLY_NOISE_TURBULENCE, "Spine:Noise:Early:Turbulence", REAL, 0.5f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(EARLY_NOISE_THRESHOLD, "Spine:Noise:Early:Threshold", REAL, 0.5f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(LATE_NOISE_AMOUNT, "Spine:Noise:Late:Amount", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(LATE_NOISE_TURBULENCE, "Spine:Noise:Late:Turbulence", REAL, 0.5f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(LATE_NOISE_SMOOTH, "Spine:Noise:Late:Smooth", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(STRAIGHTNESS, "Spine:Shape:Straightness", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(NOISE_SEED, "Spine:Noise:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN | RANDOM_SEED) \
    X(ANCESTOR, "Spine:Shape:Ancestor", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, KEEP, DECAY, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SKIN_SUBDIVISION_SMOOTH, "Skin:Subdivision:Smooth", REAL, 0.5f, 0.05f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SUBD_RELAX_SCALE, "Skin:Subdivision:Relax scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, EXP_DECAY, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SUBD_TEXTURE_DENSITY, "Skin:Subdivision:Texture density", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SEASON_START_OFFSET, "Season:Start offset", REAL, 0.0f, 0.05f, -0.25f, 0.25f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(SEASON_TIME_SCALE, "Season:Time scale", REAL, 1.0f, 0.05f, 0.0f, 1.0f, 1, KEEP, KEEP, PROFILE | PARENT | VARIANCE | SKIN) \
    X(SEASON_DESCENDANT_OFFSET, "Season:Descendant offset", REAL, 0.0f, 0.0f, 0.0f, 2.0f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(SEGMENTS_RESOLUTION_LENGTH, "Segments:Resolution:Length", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, RES_STANDARD, PROFILE | RESOLUTION | NO_VALUE | FRAME | SKIN) \
    X(SEGMENTS_RESOLUTION_RADIAL, "Segments:Resolution:Radial", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, RES_AGGRESSIVE, PROFILE | RESOLUTION | NO_VALUE | FRAME | SKIN) \
    X(SPLITS_CHANCE, "Skin:Splits:Chance", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SKIN_SPLITS_BLEND, "Skin:Splits:Blend", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, KEEP, PROFILE | NO_VALUE | FRAME | SKIN) \
    X(SPLITS_SPREAD_1, "Skin:Splits:Spread 1", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Skin:Splits:Spread:Side 1") \
    X(SPLITS_SPREAD_2, "Skin:Splits:Spread 2", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Skin:Splits:Spread:Side 2") \
    X(SPLITS_BALANCE, "Skin:Splits:Balance", REAL, 0.5f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SPLITS_SEED, "Skin:Splits:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN | RANDOM_SEED) \
    X(SPLITS_SMOOTH_INNER, "Skin:Splits:Smooth:Inner", REAL, 0.25f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SPLITS_SMOOTH_OUTER, "Skin:Splits:Smooth:Outer", REAL, 0.5f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(PRUNE_INTERIOR, "Spine:Prune:Interior", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(PRUNE_UP, "Spine:Prune:Up", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(PRUNE_DOWN, "Spine:Prune:Down", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SKIN_SMOOTH, "Skin:Smooth", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(SHAPE_STYLE, "Shape Control:Style", INT, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN | BARS | GUI, "0=None|1=Sphere|2=Enabled geometry forces") \
    X(SHAPE_POSITION, "Shape Control:Position", REAL, 0.75f, 0.05f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SHAPE_SIZE_ABSOLUTE, "Shape Control:Size:Absolute", REAL, 0.0f, 0.05f, 0.0f, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SHAPE_SIZE_PERCENT, "Shape Control:Size:+ % of size", REAL, 1.5f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SHAPE_DISTRIBUTION, "Shape Control:Distribution", REAL, 0.75f, 0.0f, 0.0f, 1.0f, 1, KEEP, KEEP, PARENT | FRAME | SKIN) \
    X(LENGTH_SHAPE_SCALE, "Spine:Length:Shape scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(LENGTH_STOP_SHAPE_CONTROL, "Spine:Length:Stop shape control", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN | INVALIDATES) \
    X(PRUNE_GROUND, "Spine:Prune:Ground", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN) \
    X(GRAVITY, "Spine:Shape:Gravity", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(WELDING_BLEND_CONTRAST, "Skin:Welding:Blend:Contrast", REAL, 5.0f, 0.0f, 0.0f, c_fMax, 4, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(WELDING_BLEND_NOISE, "Skin:Welding:Blend:Noise", REAL, 3.0f, 0.0f, 0.0f, c_fMax, 4, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(UV_OVERRIDE_V_FOR_EXTENSIONS, "UV Mapping:V:Override V coords for extensions", INT, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN | GUI, "0=Automatic|1=Manual (match)|2=Manual (match u only)|3=Manual (full control)", -1, -1, -1, "UV Mapping:Extension style") \
    X(DECORATOR_ENABLED, "Decorator:Enabled", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN) \
    X(DECORATOR_POSITION, "Decorator:Position", REAL, 0.5f, 0.25f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(DECORATOR_SCALE, "Decorator:Scale", REAL, 1.05f, 0.0f, 1.0f, 2.0f, 0, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SKIN_VISIBILITY, "Skin:Visibility", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, PARENT | FRAME | SKIN) \
    X(WIND_V8_LEVEL_OFFSET, "Wind:Level offset", INT, 0.0f, 0.0f, 0.0f, 4.0f, 0, KEEP, KEEP, FRAME | SKIN) \
    X(SHARPNESS, "Displacement:Sharpness", REAL, 0.5f, 0.0f, 0.0f, 1.0f, 1, KEEP, KEEP, PROFILE | NO_VALUE | SKIN) \
    X(FINE_SHARPNESS, "Displacement:Fine:Sharpness", REAL, 0.5f, 0.0f, 0.0f, 1.0f, 1, KEEP, KEEP, PROFILE | NO_VALUE | SKIN) \
    X(SQUASH_AMOUNT, "Skin:Squash:Amount", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(SQUASH_ROTATE, "Skin:Squash:Rotate", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(RADIUS_CLAMP_TO_PARENT, "Skin:Radius:Clamp to parent", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(LENGTH_COMPENSATION, "Skin:Radius:Length compensation", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(LENGTH_KILL_RATIO, "Skin:Radius:Length kill ratio", REAL, 500.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(LENGTH_PERCENT_OF_RADIUS, "Spine:Length:+ % of radius", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(GROWTH_NOISE_SEED, "Growth:Noise:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN | RANDOM_SEED | INVALIDATES) \
    X(GROWTH_SPEED_NOISE_AMOUNT, "Growth:Noise:Speed:Amount", REAL, 0.5f, 0.0f, 0.0f, c_fMax, 1, KEEP, EXP_DECAY, PROFILE | PARENT | CLAMP_PROFILE | VARIANCE | FRAME | SKIN | INVALIDATES) \
    X(GROWTH_SPEED_NOISE_FREQUENCY, "Growth:Noise:Speed:Frequency", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN | INVALIDATES) \
    X(LOD_WEIGHT, "Dynamic LOD:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 2, KEEP, KEEP, PARENT | VARIANCE | FRAME) \
    X(MATCH_ONE_V_TILE, "Spine:Length:Match one v tile", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN) \
    X(VERTEX_COLOR_RED_STYLE, "Vertex Color:Red:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI, "0=Set|1=Offset from parent") \
    X(VERTEX_COLOR_RED_VALUE, "Vertex Color:Red:Value", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 3, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(VERTEX_COLOR_GREEN_STYLE, "Vertex Color:Green:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI, "0=Set|1=Offset from parent") \
    X(VERTEX_COLOR_GREEN_VALUE, "Vertex Color:Green:Value", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 3, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(VERTEX_COLOR_BLUE_STYLE, "Vertex Color:Blue:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI, "0=Set|1=Offset from parent") \
    X(VERTEX_COLOR_BLUE_VALUE, "Vertex Color:Blue:Value", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 3, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(UV_STYLE, "UV Mapping:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, "0=Unrestricted|1=U locked [0, 1], V unrestricted|2=U and V locked [0, 1]") \
    X(MATERIALS_EXTENSION, "Materials:Extension", INT, 0.0f, 0.0f, OPEN, OPEN, 1, KEEP, KEEP, FRAME | SKIN | ASSET | GROUP | UV_PATCH, nullptr, CBranchNode::REC_DISPLACEMENT_SOURCE) \
    X(VERTEX_COLOR_HIDDEN_GREEN, "Vertex Color:Hidden Green:Value", REAL, 0.5f, 0.5f, 0.0f, 1.0f, 3, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(PRUNE_GENERAL, "Spine:Prune:General", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(WIND_V8_INHERITED_WEIGHT_SCALE, "Wind:Inherited weight scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SHAPE_DISTRIBUTION_STYLE, "Shape Control:Distribution style", INT, 1.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN | BARS | GUI, "0=Branches only|1=All descendants") \
    X(UV_FRACTIONAL_ENABLE, "UV Mapping:U:Fractional:Enable", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | GUI) \
    X(UV_FRACTIONAL_VALUE, "UV Mapping:U:Fractional:Value", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | FRAME | SKIN) \
    X(PATH_AMOUNT, "Spine:Path:Amount", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, HALF, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(PATH_LENGTH, "Spine:Path:Length", REAL, 5.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(PATH_OFFSET, "Spine:Path:Offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(PATH_TWIST, "Spine:Path:Twist", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, HALF, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(HAND_DRAWN_FIT_TO_MESH, "Hand Drawn:Fit to mesh", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI | BUTTON) \
    X(SPINE_ORIENTATION_WELD_START, "Spine:Orientation:Weld start", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(SKIN_WELDING_KEEP_FAILED, "Skin:Welding:Keep failed", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(SKIN_WELDING_FORCE_RAY_CASTS, "Skin:Welding:Force ray casts", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS) \
    X(GROWTH_ALLOW_EXTENSION_CONTROL, "Growth:Allow extension control", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN) \
    X(GROWTH_UNFURL, "Growth:Unfurl", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, EXP_DECAY, PROFILE | PARENT | VARIANCE | FRAME | SKIN | INVALIDATES) \
    X(SEGMENTS_INFLUENCE, "Segments:Influence", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT | FRAME | SKIN) \
    X(UV_TILING_STYLE, "UV Mapping:Tiling:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI, "0=Tiling|1=0-1 patches (choose one assigned material)|2=0-1 patches (use all assigned materials)") \
    X(UV_TILING_SEED, "UV Mapping:Tiling:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN | RANDOM_SEED) \
    X(SPINE_LENGTH_NEAREST_WHOLE_V_TILE, "Spine:Length:Nearest whole v tile", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN) \
    X(JINK_AMOUNT, "Spine:Jink:Amount", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(JINK_ABSOLUTE, "Spine:Jink:Absolute", INT, 2.0f, 0.0f, 0.0f, 100000.0f, 0, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(JINK_RELATIVE, "Spine:Jink:+ Relative", REAL, 0.1f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(JINK_UNIFORMITY, "Spine:Jink:Uniformity", REAL, 0.1f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(JINK_SEED, "Spine:Jink:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN | RANDOM_SEED) \
    X(UV_V_PINCH, "UV Mapping:V:Pinch", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | FRAME | SKIN) \
    X(SEGMENTS_LENGTH_RELATIVE_BASIS, "Segments:Length:Relative basis", INT, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN, "0=Length only|1=Length / radius ratio|2=Parent's length segments") \
    X(UV_FRACTIONAL_AUTO, "UV Mapping:U:Fractional:Auto", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | GUI) \
    X(FEATURES_FREEHAND_DENSITY, "Segments:Features:Freehand:Density", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT | FRAME | SKIN) \
    X(FEATURES_FREEHAND_SEED, "Segments:Features:Freehand:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN | RANDOM_SEED) \
    X(OBSTRUCTION_MAX_ITERATIONS, "Forces:Obstruction:Max iterations", INT, 30.0f, 0.0f, 0.0f, 100000.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Geometry Force Crawling:Max iterations") \
    X(OBSTRUCTION_DEFLECTION_LIMIT, "Forces:Obstruction:Deflection limit", REAL, 0.5f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Geometry Force Crawling:Max bend angle") \
    X(OBSTRUCTION_TOLERANCE, "Forces:Obstruction:Tolerance", REAL, 0.1f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Geometry Force Crawling:Tolerance") \
    X(OBSTRUCTION_GIVE_UP_ACTION, "Forces:Obstruction:Give up action", INT, 4.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN, "0=Keep it|2=Prune it|3=Stop it|4=Destroy it", -1, -1, -1, "Geometry Force Crawling:Results:Failed") \
    X(OBSTRUCTION_LOOK_AHEAD, "Forces:Obstruction:Look ahead", INT, 2.0f, 0.0f, 0.0f, 100000.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Geometry Force Crawling:Look ahead") \
    X(OBSTRUCTION_FOLLOW_STRENGTH, "Forces:Obstruction:Follow:Strength", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Geometry Force Crawling:Follow:Strength") \
    X(OBSTRUCTION_FOLLOW_ANGLE, "Forces:Obstruction:Follow:Angle", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Geometry Force Crawling:Follow:Angle") \
    X(START_ROLL, "Spine:Orientation:Start roll", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(OBSTRUCTION_HIT_BACKFACES, "Forces:Obstruction:Hit backfaces", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN, nullptr, -1, -1, -1, "Geometry Force Crawling:Hit backfaces") \
    X(OBSTRUCTION_NOISE_AMOUNT, "Forces:Obstruction:Follow:Noise:Amount", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PROFILE | PARENT | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Geometry Force Crawling:Follow:Noise:Amount") \
    X(OBSTRUCTION_NOISE_TURBULENCE, "Forces:Obstruction:Follow:Noise:Turbulence", REAL, 0.5f, 0.0f, 0.0f, c_fMax, 0, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Geometry Force Crawling:Follow:Noise:Turbulence") \
    X(OBSTRUCTION_NOISE_SEED, "Forces:Obstruction:Follow:Noise:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN | RANDOM_SEED, nullptr, -1, -1, -1, "Geometry Force Crawling:Follow:Noise:Seed") \
    X(OBSTRUCTION_BOUNCE_CHANCE, "Forces:Obstruction:Bounce:Chance", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Geometry Force Crawling:Follow:Bounce:Chance") \
    X(OBSTRUCTION_BOUNCE_STRENGTH, "Forces:Obstruction:Bounce:Strength", REAL, 0.5f, 0.0f, 0.0f, c_fMax, 0, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Geometry Force Crawling:Follow:Bounce:Strength") \
    X(OBSTRUCTION_BOUNCE_VARIATION, "Forces:Obstruction:Bounce:Variation", REAL, 0.5f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Geometry Force Crawling:Follow:Bounce:Variation") \
    X(ALIGN_AMOUNT, "Forces:Align:Amount", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(ALIGN_STYLE, "Forces:Align:Style", INT, 1.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN | BARS, "0=None|1=Individual|2=Group") \
    X(OBSTRUCTION_KEEP_ACTION, "Forces:Obstruction:Keep action", INT, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN, "0=Keep all|1=Keep hits|2=Keep misses|3=Reject mesh escapees", -1, -1, -1, "Geometry Force Crawling:Results:Succeeded") \
    X(CURL_UP, "Spine:Shape:Parent Curl:Up", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(CURL_RIGHT, "Spine:Shape:Parent Curl:Right", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(CURL_OUT, "Spine:Shape:Parent Curl:Out", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(ZIGZAG_ABSOLUTE, "Spine:Shape:Zigzag:Segment length:Absolute", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(ZIGZAG_RELATIVE, "Spine:Shape:Zigzag:Segment length:+ Relative", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(ZIGZAG_INTENSITY, "Spine:Shape:Zigzag:Intensity", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(WIND_V8_WEIGHT_AMOUNT, "Wind:Weight:Amount", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(WIND_V8_WEIGHT_STYLE, "Wind:Weight:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | GUI, "0=Absolute|1=Anatomical") \
    X(SPLITS_EXPAND_1, "Skin:Splits:Expand:Side 1", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SPLITS_EXPAND_2, "Skin:Splits:Expand:Side 2", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(FEATURES_MESH_LOD_OFFSET, "Segments:Features:Mesh:LOD offset", INT, 0.0f, 0.0f, -2.4f, 2.4f, -1, KEEP, KEEP, PARENT | SKIN) \
    X(OBSTRUCTION_BOUNCE_RECOVERY, "Forces:Obstruction:Bounce:Recovery", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Geometry Force Crawling:Follow:Bounce:Recovery") \
    X(UV_TILING_OPTIMIZE_SEGMENTS, "UV Mapping:Tiling:Optimize segments", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(UV_TILING_V_TOLERANCE, "UV Mapping:Tiling:V tolerance", REAL, 0.025f, 0.0f, 0.0f, 0.25f, 1, KEEP, KEEP, PARENT | FRAME | SKIN) \
    X(FEATURES_MESH_ENABLED, "Segments:Features:Mesh:Enabled", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN | GUI) \
    X(DECORATOR_EXTENSION_STYLE, "Decorator:Extension style", INT, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN, "0=Automatic|1=Manual|2=None") \
    X(UV_V_SKEW_CORRECTION, "UV Mapping:V:Skew correction", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 1, KEEP, MAX, PROFILE | PARENT | FRAME | SKIN) \
    X(SEGMENTS_LENGTH_STYLE, "Segments:Length:Style", INT, 1.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN, "0=Default|1=Legacy") \
    X(LENGTH_AMOUNT, "Displacement:Length amount", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(GROWTH_RADIUS_STYLE, "Growth:Radius style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | INVALIDATES, "0=Reveal profile|1=Stretch profile") \
    X(SPINE_DEBUG, "Spine:Debug", INT, 0.0f, 0.0f, 0.0f, 100000.0f, -1, KEEP, KEEP, FRAME | SKIN) \
    X(WIND_VFX_APPLY, "Wind:VFX:Apply", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(WIND_VFX_WEIGHT, "Wind:VFX:Weight", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, EXP_GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(WIND_VFX_INHERITED_WEIGHT_SCALE, "Wind:VFX:Inherited weight scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(WIND_VFX_LEVEL_OFFSET, "Wind:VFX:Level offset", INT, 0.0f, 0.0f, 0.0f, 4.0f, 0, KEEP, KEEP, FRAME | SKIN) \
    X(WIND_GAMES_APPLY, "Wind:Games:Apply", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(WIND_GAMES_WEIGHT_STYLE, "Wind:Games:Weight:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | GUI, "0=Absolute|1=Anatomical") \
    X(WIND_GAMES_WEIGHT_VALUE, "Wind:Games:Weight:Value", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, EXP_GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(WIND_GAMES_WEIGHT_AMOUNT, "Wind:Games:Weight:Amount", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, EXP_GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(WIND_GAMES_LEVEL_OFFSET, "Wind:Games:Level offset", INT, 0.0f, 0.0f, 0.0f, 4.0f, 0, KEEP, KEEP, FRAME | SKIN) \
    X(WIND_LEGACY_APPLY, "Wind:Legacy UE4/Tolva:Apply", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(WIND_LEGACY_WEIGHT, "Wind:Legacy UE4/Tolva:Weight", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, EXP_GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(WIND_LEGACY_ROTATION, "Wind:Legacy UE4/Tolva:Rotation", REAL, 0.0f, 1.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(WIND_ENGINE_APPLY, "Wind:Lumberyard:Apply", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(WIND_ENGINE_WEIGHT, "Wind:Lumberyard:Weight", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, EXP_GROWTH, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(FEATURES_MESH_SCALE, "Segments:Features:Mesh:Scale", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, PARENT | FRAME | SKIN, nullptr, -1, -1, -1, "Segments:Features:Mesh:Vertex %") \
    X(FEATURES_RESOLUTION, "Segments:Resolution:Features", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, RES_AGGRESSIVE, PROFILE | RESOLUTION | NO_VALUE | FRAME | SKIN) \
    X(DYNAMIC_LOD_FEATURES, "Dynamic LOD:Features", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | LOD_CURVE | NO_VALUE | FRAME | SKIN | LOD_ONLY) \
    X(SKIN_WELDING_BLEND_TEXTURE_SCALE, "Skin:Welding:Blend:Texture scale", REAL, 1.0f, 0.0f, 0.0f, 1.0f, 4, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(WELDING_ALLOW, "Skin:Welding:Allow", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT | NO_VALUE | FRAME | SKIN, nullptr, -1, -1, -1, "Skin:Welding:Keep") \
    X(EXTENSION_LENGTH_SCALE, "Extensions:Spine:Length scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(EXTENSION_SPREAD, "Extensions:Spine:Spread", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(EXTENSION_SKIN_RADIUS, "Extensions:Skin:Radius", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(EXTENSION_NORMAL_SMOOTH, "Extensions:Skin:Normal smooth", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 1, KEEP, DECAY, PROFILE | PARENT | VARIANCE | FRAME | SKIN) \
    X(FEATURES_STITCHING_STYLE, "Segments:Features:Mesh:Stitching:Style", INT, 1.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN, "0=No new segments|1=Preserve cross section") \
    X(FEATURES_STITCHING_SCALE_U, "Segments:Features:Mesh:Stitching:Scale U", REAL, 1.0f, 0.0f, 0.0f, 2.0f, -1, KEEP, KEEP, PARENT | FRAME | SKIN) \
    X(FEATURES_STITCHING_SCALE_V, "Segments:Features:Mesh:Stitching:Scale V", REAL, 1.0f, 0.0f, 0.0f, 2.0f, -1, KEEP, KEEP, PARENT | FRAME | SKIN) \
    X(FEATURES_KEEP_CHANCE, "Segments:Features:Mesh:Keep chance", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, PARENT | FRAME | SKIN) \
    X(EXTENSION_DISPLACEMENT_SCALE, "Extensions:Skin:Displacement scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SEGMENTS_RADIAL_RELATIVE_BASIS, "Segments:Radial:Relative basis", INT, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, FRAME | SKIN, "0=Radius|1=Parent's radial segments") \
    X(SEGMENTS_SCALAR, "Segments:Scalar", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PARENT | FRAME | SKIN)
// clang-format on
