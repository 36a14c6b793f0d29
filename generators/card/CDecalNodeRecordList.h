#pragma once
// The decal's records, one entry per record in index order: the index name (REC_<name>) and the row
// (generators/kind/SKindRecordRow.h). CDecalNode.h makes the index names of it, CDecalNode.cpp the rows.

// clang-format off
#define DV_DECAL_RECORDS(X) \
    X(USE_ACTUAL_SIZE, "Mesh:Use actual size", BOOLEAN, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME) \
    X(SCALE_ABSOLUTE, "Mesh:Scale:Absolute", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME) \
    X(SCALE_PARENT, "Mesh:Scale:+ % of parent", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME) \
    X(MESH_LOD_OFFSET, "Mesh:Mesh LOD offset", INT, 0.0f, 0.0f, -2.4f, 2.4f, -1, KEEP, KEEP, SKIN) \
    X(RESOLUTION, "Mesh:Resolution", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, RES_AGGRESSIVE, PROFILE | RESOLUTION | FRAME) \
    X(ORIENTATION, "Decal:Orientation", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME) \
    X(OFFSET, "Decal:Offset", REAL, 0.1f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME) \
    X(HEIGHT_AMOUNT, "Decal:Height:Amount", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, FRAME) \
    X(HEIGHT_ZERO, "Decal:Height:Zero", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME) \
    X(MATERIAL, "Mesh:Material", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | ASSET | GROUP | MESH, nullptr, -1, 0) \
    X(LOD_WEIGHT, "Dynamic LOD:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, FRAME) \
    X(LOD_MESH_INDEX, "Dynamic LOD:Mesh index", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE | LOD_CURVE) \
    X(FAILURES, "Decal:Failures", INT, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME | GUI, "Keep|Discard")
// clang-format on
