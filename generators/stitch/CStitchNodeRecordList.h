#pragma once
// The stitch's records, one entry per record in index order: the index name (REC_<name>) and the row
// (generators/kind/SKindRecordRow.h). CStitchNode.h makes the index names of it, CStitchNodeRecords.cpp
// the rows. Documents store the generator's values under these names and per-node edits refer to the
// indices, so neither may change. Many records keep names of the groups "Blend Region:", "Snap Region:"
// and "Band Region:" while the property bar shows them under "Wrap:", "Bake:", "Band:" and "Settings:".

// clang-format off
#define DV_STITCH_RECORDS(X) \
    X(BLEND_GEOMETRY_CHILD_SHAPING, "Blend Region:Geometry:Child shaping", REAL, 1.0f, 0.0f, 0.001f, c_fMax, -1, KEEP, DECAY, PROFILE | FRAME | SKIN, nullptr, -1, -1, -1, "Wrap:Geometry:Child shaping") \
    X(BLEND_HEIGHT, "Blend Region:Height", REAL, 0.05f, 0.0f, 0.001f, c_fMax, -1, KEEP, GROWTH, PROFILE | FRAME | SKIN, nullptr, -1, -1, -1, "Settings:Height") \
    X(BLEND_CLEARANCE, "Blend Region:Clearance", REAL, 1.2f, 0.0f, 1.0f, c_fMax, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Settings:Clearance") \
    X(BLEND_OPACITY_NOISE_AMOUNT, "Blend Region:Opacity:Noise:Amount", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Wrap:Opacity:Noise:Amount") \
    X(BLEND_OPACITY_NOISE_SCALE, "Blend Region:Opacity:Noise:Scale", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Wrap:Opacity:Noise:Scale") \
    X(BLEND_OPACITY_NOISE_CONTRAST, "Blend Region:Opacity:Noise:Contrast", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, S_CURVE, PROFILE | NO_VALUE | FRAME | SKIN, nullptr, -1, -1, -1, "Wrap:Opacity:Noise:Contrast") \
    X(BLEND_OPACITY_FADE, "Blend Region:Opacity:Fade", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, DECAY, PROFILE | NO_VALUE | FRAME | SKIN, nullptr, -1, -1, -1, "Wrap:Opacity:Fade") \
    X(TOOL_CENTER, "Settings:Tools:Center", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI | BUTTON) \
    X(TOOL_ORIENT_TO_LOOK_VECTOR, "Settings:Tools:Orient to look vector", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI | BUTTON) \
    X(BLEND_OPACITY_ENABLE, "Blend Region:Opacity:Enable", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, nullptr, -1, -1, -1, "Wrap:Opacity:Enable") \
    X(BLEND_GEOMETRY_SEAL, "Blend Region:Geometry:Seal", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, GROWTH, PROFILE | FRAME | SKIN, nullptr, -1, -1, -1, "Wrap:Geometry:Seal") \
    X(BLEND_GEOMETRY_TESSELATE, "Blend Region:Geometry:Tesselate", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Wrap:Geometry:Tessellate") \
    X(BLEND_OPACITY_NOISE_SEED, "Blend Region:Opacity:Noise:Seed", INT, 15000.0f, 15000.0f, 0.0f, 30000.0f, -1, KEEP, KEEP, VARIANCE | SKIN | RANDOM_SEED, nullptr, -1, -1, -1, "Wrap:Opacity:Noise:Seed") \
    X(BLEND_GEOMETRY_MINIMUM_GAP, "Blend Region:Geometry:Minimum gap", REAL, 0.0f, 0.0f, 0.0f, 1.0f, 0, KEEP, ROUND, PROFILE | FRAME | SKIN, nullptr, -1, -1, -1, "Wrap:Geometry:Minimum gap") \
    X(LIGHTMAP_WEIGHT, "Lightmap:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, DROOP, PROFILE | DISTRIBUTION | VARIANCE | FRAME | SKIN) \
    X(BLEND_GEOMETRY_SEGMENTS, "Blend Region:Geometry:Segments", INT, 1.0f, 0.0f, 1.0f, 15.0f, -1, KEEP, MAX, PROFILE | DISTRIBUTION | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Wrap:Geometry:Segments") \
    X(SETTINGS_STYLE, "Settings:Style", INT, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, VARIANCE | FRAME | SKIN | BARS | GUI, "5=Bake|1=Band|0=Wrap|2=Cut|3=Disabled", -1, -1, -1, nullptr) \
    X(WELD_SPREAD_AMOUNT, "Weld:Spread:Amount", REAL, 0.05f, 0.0f, 0.0f, c_fMax, -1, KEEP, DECAY, PROFILE | FRAME | SKIN) \
    X(WELD_SPREAD_UPPER, "Weld:Spread:+ Upper", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, FRAME | SKIN) \
    X(WELD_SPREAD_LOWER, "Weld:Spread:+ Lower", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, FRAME | SKIN) \
    X(WELD_ENABLED, "Weld:Enabled", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(WELD_GEOMETRY_OFFSET, "Weld:Geometry:Offset", REAL, 0.1f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, FRAME | SKIN) \
    X(WELD_GEOMETRY_STRETCH, "Weld:Geometry:Stretch", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME | SKIN) \
    X(WELD_BLEND_AMOUNT, "Weld:Blend:Amount", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, KEEP, GROWTH, PROFILE | NO_VALUE | FRAME | SKIN) \
    X(WELD_BLEND_CONTRAST, "Weld:Blend:Contrast", REAL, 5.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, VARIANCE | FRAME | SKIN) \
    X(WELD_BLEND_NOISE, "Weld:Blend:Noise", REAL, 2.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, VARIANCE | FRAME | SKIN) \
    X(WELD_BLEND_ENABLED, "Weld:Blend:Enabled", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(BAND_MATERIAL_MATERIAL, "Band Region:Band Material:Material", INT, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME | SKIN | ASSET | GROUP, nullptr, -1, 0, -1, "Band:Band Material:Material") \
    X(BAND_GEOMETRY_TESSELATE, "Band Region:Geometry:Tesselate", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Band:Geometry:Tessellate") \
    X(BAND_MATERIAL_GENERATE_TEXTURES, "Band Region:Band Material:Generate textures...", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BUTTON, nullptr, -1, -1, -1, "Band:Band Material:Generate textures...") \
    X(BAND_TEXTURE_BLEND_SHOW, "Band Region:Texture Blend:Show", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, "Background & Blends|Blends only|Background only|Nothing", -1, -1, -1, "Band:Texture Blend:Show") \
    X(BAND_GEOMETRY_PINCH_V_LOW, "Band Region:Geometry:Pinch V:Low", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Band:Geometry:UV:Pinch V:Low") \
    X(BAND_GEOMETRY_PINCH_V_HIGH, "Band Region:Geometry:Pinch V:High", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Band:Geometry:UV:Pinch V:High") \
    X(BAND_GEOMETRY_SEGMENTS, "Band Region:Geometry:Segments", INT, 1.0f, 0.0f, 1.0f, 15.0f, -1, KEEP, MAX, PROFILE | DISTRIBUTION | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Band:Geometry:Segments") \
    X(BLEND_TEXTURE_BLEND_NOISE_SCALE, "Blend Region:Texture Blend:Noise scale", REAL, 10.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, VARIANCE, nullptr, -1, -1, -1, "Wrap:Texture Blend:Noise scale") \
    X(BLEND_TEXTURE_BLEND_PINCH, "Blend Region:Texture Blend:Pinch", REAL, 0.1f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, VARIANCE, nullptr, -1, -1, -1, "Wrap:Texture Blend:Pinch") \
    X(BLEND_TEXTURE_BLEND_NORMAL_MAP_AMOUNT, "Blend Region:Texture Blend:Normal map amount", REAL, 0.3f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, VARIANCE, nullptr, -1, -1, -1, "Wrap:Texture Blend:Normal map amount") \
    X(BLEND_TEXTURE_BLEND_NORMAL_MAP_SHARPNESS, "Blend Region:Texture Blend:Normal map sharpness", REAL, 0.15f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, VARIANCE, nullptr, -1, -1, -1, "Wrap:Texture Blend:Normal map sharpness") \
    X(BLEND_TEXTURE_BLEND_CUSTOM_MAP_AMOUNT, "Blend Region:Texture Blend:Custom map amount", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, VARIANCE, nullptr, -1, -1, -1, "Wrap:Texture Blend:Custom map amount") \
    X(BLEND_TEXTURE_BLEND_5, "Blend Region:Texture Blend:5", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, VARIANCE, nullptr, -1, -1, -1, "Wrap:Texture Blend:5") \
    X(BLEND_TEXTURE_BLEND_SHARPNESS, "Blend Region:Texture Blend:Sharpness", REAL, 0.1f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, VARIANCE, nullptr, -1, -1, -1, "Wrap:Texture Blend:Sharpness") \
    X(BLEND_TEXTURE_BLEND_RANDOMIZE, "Blend Region:Texture Blend:Randomize", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BUTTON, nullptr, -1, -1, -1, "Wrap:Texture Blend:Randomize") \
    X(BAND_MATERIAL_TEXTURE_SIZE, "Band Region:Band Material:Texture size", INT, 0.0f, 0.0f, OPEN, OPEN, 0, KEEP, KEEP, DISTRIBUTION | VARIANCE, "4096|2048|1024|512", -1, -1, -1, "Band:Band Material:Texture size") \
    X(BAND_ENABLE, "Band Region:Enable", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, nullptr, -1, -1, -1, "Band:Enable") \
    X(BAND_GEOMETRY_OVERLAP, "Band Region:Geometry:Overlap", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, S_CURVE, PROFILE | NO_VALUE | FRAME | SKIN, nullptr, -1, -1, -1, "Band:Geometry:Overlap") \
    X(LOD_WEIGHT, "Dynamic LOD:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LOD_RESTICH_LOWER_LODS, "Dynamic LOD:Restich lower LODs", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(LOD_SEGMENTS, "Dynamic LOD:Segments", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | LOD_CURVE | NO_VALUE | SKIN) \
    X(LOD_TESSELATION, "Dynamic LOD:Tesselation", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | LOD_CURVE | NO_VALUE | SKIN) \
    X(SNAP_REVERSE, "Snap Region:Reverse", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN, nullptr, -1, -1, -1, "Bake:Reverse") \
    X(SNAP_ROTATE, "Snap Region:Rotate", INT, 0.0f, 0.0f, -10000.0f, 10000.0f, -1, KEEP, KEEP, FRAME | SKIN, nullptr, -1, -1, -1, "Bake:Rotate") \
    X(SNAP_FALLOFF, "Snap Region:Falloff", REAL, 0.2f, 0.0f, 0.0f, c_fMax, -1, KEEP, DECAY, PROFILE | VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Bake:Falloff") \
    X(BAND_TEXTURE_BLEND_MASK, "Band Region:Texture Blend:Mask", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI | BUTTON, nullptr, -1, -1, -1, "Band:Texture Blend:Mask") \
    X(BAND_TEXTURE_BLEND_STRETCH, "Band Region:Texture Blend:Stretch", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME | SKIN, nullptr, -1, -1, -1, "Band:Texture Blend:Stretch") \
    X(BAND_TEXTURE_BLEND_SHIFT, "Band Region:Texture Blend:Shift", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME | SKIN, nullptr, -1, -1, -1, "Band:Texture Blend:Shift") \
    X(BAND_TEXTURE_BLEND_REPEAT, "Band Region:Texture Blend:Repeat", INT, 1.0f, 0.0f, 1.0f, 100000.0f, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Band:Texture Blend:Repeat") \
    X(TOOL_ALIGN_WITH_PARENT_SHORT_BRANCH, "Settings:Tools:Align with parent (short branch)", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI | BUTTON) \
    X(TOOL_RESET, "Settings:Tools:Reset", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI | BUTTON) \
    X(TOOL_ALIGN_LENGTH_SCALE, "Settings:Tools:Align length scale", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE | VARIANCE | FRAME | SKIN) \
    X(TOOL_COPY_PLACEMENT, "Settings:Tools:Copy placement", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI | BUTTON) \
    X(TOOL_PASTE_PLACEMENT, "Settings:Tools:Paste placement", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI | BUTTON) \
    X(BAND_GEOMETRY_UV_STYLE, "Band Region:Geometry:UV style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN, "Make new maps|Use existing maps", -1, -1, -1, "Band:Geometry:UV:Style") \
    X(BAND_GEOMETRY_U_SHIFT, "Band Region:Geometry:U shift", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Band:Geometry:UV:U shift") \
    X(BAND_GEOMETRY_V_SCALE, "Band Region:Geometry:V Scale", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 0, KEEP, KEEP, VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Band:Geometry:UV:V Scale") \
    X(SETTINGS_IN_PLACE, "Settings:In place", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(BLEND_CLEARANCE_SPREAD, "Blend Region:Clearance spread", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Settings:Clearance spread") \
    X(SNAP_BLEND_RANGE, "Snap Region:Blend:Range", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, DECAY, PROFILE | FRAME | SKIN, nullptr, -1, -1, -1, "Bake:Blend:Range") \
    X(SNAP_BLEND_MASK, "Snap Region:Blend:Mask", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BUTTON, nullptr, -1, -1, -1, "Bake:Blend:Mask") \
    X(SNAP_BLEND_STRETCH, "Snap Region:Blend:Stretch", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME | SKIN, nullptr, -1, -1, -1, "Bake:Blend:Stretch") \
    X(SNAP_BLEND_SHIFT, "Snap Region:Blend:Shift", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME | SKIN, nullptr, -1, -1, -1, "Bake:Blend:Shift") \
    X(SNAP_BLEND_REPEAT, "Snap Region:Blend:Repeat", INT, 1.0f, 0.0f, 1.0f, 100000.0f, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Bake:Blend:Repeat") \
    X(SETTINGS_WELD_THRESHOLD, "Settings:Weld threshold", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN) \
    X(TOOL_ALIGN_WITH_PARENT_MEDIUM_BRANCH, "Settings:Tools:Align with parent (medium branch)", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI | BUTTON) \
    X(TOOL_ALIGN_WITH_PARENT_LONG_BRANCH, "Settings:Tools:Align with parent (long branch)", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI | BUTTON) \
    X(SETTINGS_WELD_SCALE_POSITION, "Settings:Weld Scale:Position", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN) \
    X(SETTINGS_WELD_SCALE_UV, "Settings:Weld Scale:UV", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, VARIANCE | FRAME | SKIN) \
    X(BAND_GEOMETRY_CHILD_RADIUS_SCALE, "Band Region:Geometry:Child radius scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, VARIANCE | FRAME | SKIN, nullptr, -1, -1, -1, "Band:Geometry:Child radius scale") \
    X(SNAP_BLEND_RELAX, "Snap Region:Blend:Relax", INT, 0.0f, 0.0f, 0.0f, 30000.0f, -1, KEEP, MAX, PROFILE | FRAME | SKIN, nullptr, -1, -1, -1, "Bake:Blend:Relax") \
    X(BAND_MATERIAL_ALLOW_UV_AREAS, "Band Region:Band Material:Allow UV areas", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | GUI | BUTTON, nullptr, -1, -1, -1, "Band:Band Material:Allow UV areas") \
    X(SETTINGS_ENABLED, "Settings:Enabled", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN) \
    X(BAND_MATERIAL_CREATE_APPLY_MATERIAL, "Band:Band Material:Create/Apply material...", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BUTTON) \
    X(SETTINGS_LOOP_TOLERANCE_SCALE, "Settings:Loop tolerance scale", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, VARIANCE | FRAME | SKIN) \
    X(SETTINGS_LOCKED, "Settings:Locked", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN)
// clang-format on
