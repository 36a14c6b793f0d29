#pragma once
// The mesh detail's records, one entry per record in index order: the index name (REC_<name>) and the row
// (generators/kind/SKindRecordRow.h). CMeshDetailNode.h makes the index names of it, CMeshDetailNode.cpp
// the rows. The choices of the three styles set their ranges.

// clang-format off
#define DV_MESH_DETAIL_RECORDS(X) \
    X(USE_ACTUAL_SIZE, "Mesh:Use actual size", BOOLEAN, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME | SKIN) \
    X(SCALE_ABSOLUTE, "Mesh:Scale:Absolute", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME | SKIN) \
    X(SCALE_PARENT, "Mesh:Scale:+ % of parent", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME | SKIN) \
    X(MESH_LOD_OFFSET, "Mesh:Mesh LOD offset", INT, 0.0f, 0.0f, -2.4f, 2.4f, -1, KEEP, KEEP, SKIN) \
    X(RESOLUTION, "Mesh:Resolution", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, RES_AGGRESSIVE, PROFILE | RESOLUTION | FRAME | SKIN) \
    X(ROTATION_X, "Placement:Rotation:X", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME | SKIN) \
    X(ROTATION_Y, "Placement:Rotation:Y", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME | SKIN) \
    X(ROTATION_Z, "Placement:Rotation:Z", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME | SKIN) \
    X(ATTACH_STYLE, "Placement:Attach:Style", INT, 1.0f, 0.0f, 0.0f, 3.0f, -1, KEEP, KEEP, FRAME | SKIN, "None|Sink edges until hidden, discard failures|Sink edges until hidden, keep failures|Wrap") \
    X(EDGES_SOURCE, "Placement:Attach:Edges source", INT, 0.0f, 0.0f, 0.0f, 3.0f, -1, KEEP, KEEP, FRAME | SKIN, "Compute|Vertex color - red|Vertex color - green|Vertex color - blue") \
    X(ATTACH_OFFSET, "Placement:Attach:Offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME | SKIN) \
    X(MATERIAL, "Mesh:Material", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | ASSET | GROUP | MESH, nullptr, -1, 0) \
    X(LOD_WEIGHT, "Dynamic LOD:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, FRAME) \
    X(LOD_MESH_INDEX, "Dynamic LOD:Mesh index", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE | LOD_CURVE) \
    X(BLEND_NORMALS, "Blend:Normals", REAL, 0.1f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PROFILE | FRAME | SKIN) \
    X(BLEND_VERTEX_DISTANCE, "Blend:Vertex:Distance", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, PROFILE | FRAME | SKIN) \
    X(BLEND_STRIP_SHIFT, "Blend:Vertex:Strip shift", REAL, 0.0f, 0.0f, -1.0f, 1.0f, -1, KEEP, KEEP, FRAME | SKIN) \
    X(BLEND_FLATTEN, "Blend:Flatten", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME | SKIN) \
    X(BLEND_VERTEX_STYLE, "Blend:Vertex:Style", INT, 0.0f, 0.0f, 0.0f, 2.0f, -1, KEEP, KEEP, FRAME | SKIN, "None|Vertex alpha|Vertex alpha, interior strips") \
    X(BLEND_VERTEX_OFFSET, "Blend:Vertex:Offset", REAL, 0.0f, 0.0f, -1.0f, 1.0f, -1, KEEP, KEEP, FRAME | SKIN)
// clang-format on
