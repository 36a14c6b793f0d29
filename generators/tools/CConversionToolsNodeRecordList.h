#pragma once
// The mesh converter's records, one entry per record in index order: the index name (REC_<name>) and the
// row (generators/kind/SKindRecordRow.h). CConversionToolsNode.h makes the index names of it,
// CConversionToolsNode.cpp the rows.

// clang-format off
#define DV_CONVERSION_RECORDS(X) \
    X(CLEARANCE, "Region:Clearance", REAL, 1.25f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, FRAME) \
    X(V_SCALE, "Region:V scale", REAL, 1.0f, 0.0f, 0.1f, c_fMax, -1, KEEP, KEEP, FRAME) \
    X(MODE, "Region:Mode", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS | GUI, "Free|Aspect ratio restricted") \
    X(ASPECT_RATIO, "Region:Aspect ratio", REAL, 0.5f, 0.0f, 0.1f, c_fMax, -1, KEEP, KEEP, FRAME) \
    X(MAX_ITERATIONS, "Region:Curve Capture:Max iterations", INT, 100.0f, 0.0f, 0.0f, 30000.0f, -1, KEEP, KEEP, FRAME) \
    X(BLEND_SOURCE, "Region:Tiling:Blend source", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI, "From below|From above|Custom point|Disabled") \
    X(TOP_BLEND_RANGE, "Region:Tiling:Top:Blend range", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PROFILE | FRAME) \
    X(TOP_MASK, "Region:Tiling:Top:Mask", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME) \
    X(TOP_STRETCH, "Region:Tiling:Top:Stretch", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME) \
    X(TOP_SHIFT, "Region:Tiling:Top:Shift", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME) \
    X(TOP_REPEAT, "Region:Tiling:Top:Repeat", INT, 1.0f, 0.0f, 1.0f, 100000.0f, -1, KEEP, KEEP, FRAME) \
    X(BOTTOM_BLEND_RANGE, "Region:Tiling:Bottom:Blend range", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PROFILE | FRAME) \
    X(BOTTOM_MASK, "Region:Tiling:Bottom:Mask", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME) \
    X(BOTTOM_STRETCH, "Region:Tiling:Bottom:Stretch", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME) \
    X(BOTTOM_SHIFT, "Region:Tiling:Bottom:Shift", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME) \
    X(BOTTOM_REPEAT, "Region:Tiling:Bottom:Repeat", INT, 1.0f, 0.0f, 1.0f, 100000.0f, -1, KEEP, KEEP, FRAME) \
    X(NORMAL_CAPTURE, "Region:Geometry normal capture", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME) \
    X(FIXED_ENABLED, "Region:Fixed:Enabled", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI) \
    X(FIXED_MODE, "Region:Fixed:Mode", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS | GUI, "Free|Aspect ratio restricted") \
    X(FIXED_ASPECT_RATIO, "Region:Fixed:Aspect ratio", REAL, 0.5f, 0.0f, 0.1f, c_fMax, -1, KEEP, KEEP, FRAME) \
    X(FIXED_DISTANCE, "Region:Fixed:Distance", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, FRAME) \
    X(PREVIEW_SIZE, "Preview:Size", REAL, 1.0f, 0.0f, 0.1f, 3.0f, -1, KEEP, KEEP, 0) \
    X(PREVIEW_OPTIONS, "Preview:Options", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, 0, "Background & Blends|Blends only|Background only") \
    X(PREVIEW_SHOW_TILES, "Preview:Show tiles", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME) \
    X(RESOLUTION, "Actions:Settings:Resolution", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, 0, "512|1024|2048|4096|8192") \
    X(SEGMENT_STYLE, "Actions:Settings:Segment style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, 0, "Uniform|Height based") \
    X(TARGET_POLYGONS, "Actions:Settings:Target polygons", INT, 1000.0f, 0.0f, 6.0f, 10000000.0f, -1, KEEP, KEEP, 0) \
    X(EXPORT_MAPS, "Actions:Export maps...", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BUTTON) \
    X(MAKE_MATERIAL, "Actions:Make new material...", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BUTTON) \
    X(CONVERT_TO_BRANCH, "Actions:Convert to branch...", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BUTTON) \
    X(CONVERT_TO_TRUNK, "Actions:Convert to trunk...", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BUTTON) \
    X(CONVERT_IN_PLACE, "Actions:Convert in place...", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BUTTON) \
    X(VERTEX_HEIGHT_MAP, "Actions:Settings:Vertex height map", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, 0, "In the material's height channel|In a displacement asset") \
    X(CAPTURE_STYLE, "Region:Curve Capture:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | BARS, "Fast|Thorough") \
    X(EXTRA_POINTS, "Region:Curve Capture:Extra points", INT, 0.0f, 0.0f, 0.0f, 30000.0f, -1, KEEP, MAX, PROFILE | FRAME) \
    X(RELAX, "Region:Curve Capture:Relax", INT, 0.0f, 0.0f, 0.0f, 30000.0f, -1, KEEP, MAX, PROFILE | FRAME) \
    X(HEIGHT_LOCALIZATION, "Region:Tiling:Height localization", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME)
// clang-format on
