#pragma once
// The branch mesh's records, one entry per record in index order: the index name (REC_<name>) and the row
// (generators/kind/SKindRecordRow.h). CBranchMeshNode.h makes the index names of it,
// CBranchMeshNodeRecords.cpp the rows.

// clang-format off
#define DV_BRANCH_MESH_RECORDS(X) \
    X(MATERIAL, "Mesh:Material", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | ASSET | GROUP | MESH, nullptr, -1, 0) \
    X(SCALE, "Mesh:Scale", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LIGHTMAP_WEIGHT, "Lightmap:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, DROOP, PROFILE | PARENT | VARIANCE | FRAME) \
    X(DEFORMATION_START_ABSOLUTE, "Deformation:Start:Absolute", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(DEFORMATION_START_PERCENT, "Deformation:Start:+ % of parent", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(USE_ACTUAL_SIZE, "Mesh:Use actual size", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI) \
    X(PERCENT_OF_PARENT, "Mesh:+ % of parent", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(ROTATE_X, "Orientation:Rotate:X", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(ROTATE_Y, "Orientation:Rotate:Y", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(ROTATE_Z, "Orientation:Rotate:Z", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(WELD_ENABLED, "Weld:Enabled", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI) \
    X(WELD_START, "Weld:Start", REAL, 0.5f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(WELD_DISTANCE, "Weld:Distance", REAL, 0.5f, 0.0f, 0.0f, c_fMax, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(WELD_CLEARANCE, "Weld:Clearance", REAL, 0.1f, 0.0f, 0.0f, c_fMax, 0, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(WELD_SEGMENTS, "Weld:Geometry:Segments", INT, 1.0f, 0.0f, 1.0f, 15.0f, -1, KEEP, MAX, PROFILE | DISTRIBUTION | FRAME) \
    X(WELD_SPREAD, "Weld:Geometry:Spread", REAL, 0.1f, 0.0f, 0.0f, c_fMax, -1, KEEP, DECAY, PROFILE | FRAME) \
    X(WELD_SPACING, "Weld:Geometry:Spacing", REAL, 0.1f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE | FRAME) \
    X(WELD_STRETCH, "Weld:Geometry:Stretch", REAL, 0.1f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE | FRAME) \
    X(WELD_SHIFT, "Weld:Geometry:Shift", REAL, 0.1f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE | FRAME) \
    X(ADJUST_SIZE_FOR_GROUP, "Mesh:Adjust size for group", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI) \
    X(GROUP_SIZE_SCALE, "Mesh:Group size scale", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, GROWTH, PROFILE | FRAME) \
    X(RADIAL_SCALE, "Deformation:Radial scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LOD_TREAT_AS, "Dynamic LOD:Treat as", INT, 4.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI, "4=Meshes|0=Branches|1=Leaves|2=Fronds|3=Decorators") \
    X(LOD_WEIGHT, "Dynamic LOD:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 1, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LOD_MESH_INDEX, "Dynamic LOD:Mesh index", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE) \
    X(MESH_LOD_OFFSET, "Mesh:Resolution:Mesh LOD offset", INT, 0.0f, 0.0f, -2.4f, 2.4f, 0, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(MESH_LOD, "Mesh:Resolution:Mesh LOD", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, RES_AGGRESSIVE, PROFILE | RESOLUTION | FRAME) \
    X(RED_STYLE, "Vertex Color:Red:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI, "Set|Offset from parent") \
    X(RED_VALUE, "Vertex Color:Red:Value", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 2, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(GREEN_STYLE, "Vertex Color:Green:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI, "Set|Offset from parent") \
    X(GREEN_VALUE, "Vertex Color:Green:Value", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 2, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(BLUE_STYLE, "Vertex Color:Blue:Style", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI, "Set|Offset from parent") \
    X(BLUE_VALUE, "Vertex Color:Blue:Value", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 2, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME) \
    X(HIDDEN_GREEN_VALUE, "Vertex Color:Hidden Green:Value", REAL, 0.5f, 0.5f, 0.0f, 1.0f, 2, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(WELD_KEEP, "Weld:Keep", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI) \
    X(LOCK_TO_PARENT, "Deformation:Lock to parent", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI) \
    X(RENDER_MATERIAL, "Mesh:Render Material", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | ASSET | GROUP) \
    X(EXPORT_MAPS, "Bake Stitch Tools:Export maps only...", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI | BUTTON) \
    X(CREATE_MATERIAL, "Bake Stitch Tools:Create and assign new material...", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | GUI | BUTTON) \
    X(TOOLS_RESOLUTION, "Tools:Resolution", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Original|Half|Quarter|Eighth", -1, -1, -1, "Bake Stitch Tools:Resolution") \
    X(WIND_APPLY, "Wind:Apply", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME, "Auto|Yes|No") \
    X(CHILD_RELATIVE_SCALE, "Mesh:Child relative scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME)
// clang-format on
