#pragma once
// The proxy's records, one entry per record in index order: the index name (REC_<name>) and the row
// (generators/kind/SKindRecordRow.h). CProxyNode.h makes the index names of it, CProxyNode.cpp the rows.

// clang-format off
#define DV_PROXY_RECORDS(X) \
    X(SPIKE_HEIGHT, "Geometry:Spike height", REAL, 20.0f, 0.5f, 0.0f, c_fMax, -1, KEEP, KEEP, SKIN) \
    X(SPIKE_RADIUS, "Geometry:Spike radius", REAL, 1.0f, 0.5f, 0.0f, c_fMax, -1, KEEP, KEEP, SKIN) \
    X(MESH, "Geometry:Mesh", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN | ASSET | GROUP | GEOMETRY, nullptr, -1, 0) \
    X(ROTATION_UP, "Rotation:Up", REAL, 0.0f, 0.5f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(ROTATION_OUT, "Rotation:Out", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(ROTATION_RIGHT, "Rotation:Right", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(COLLISION_GLOBAL_SCALE, "Collision:Global scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(COLLISION_SELF_SCALE, "Collision:Self scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(COLLISION_WEIGHT_SCALE, "Collision:Weight scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(COLLISION_ALLOW, "Collision:Allow", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN)
// clang-format on
