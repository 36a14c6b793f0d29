#pragma once
// The cap's records, one entry per record in index order: the index name (REC_<name>) and the row
// (generators/kind/SKindRecordRow.h). CCapNode.h makes the index names of it, CCapNodeRecords.cpp the rows.

// clang-format off
#define DV_CAP_RECORDS(X) \
    X(MATERIAL, "Cap:Material", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME | ASSET | GROUP | UV_PATCH, nullptr, -1, 0) \
    X(ANGLE, "Cap:Angle", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(SCALE, "Cap:Scale", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(OFFSET, "Cap:Offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(SLOPE, "Cap:Slope", REAL, 0.5f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(SPREAD, "Cap:Spread", REAL, 0.0f, 0.0f, -1.0f, 1.0f, -1, MAX, EXP_GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(LIP_THICKNESS, "Cap:Lip:Thickness", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(LIP_HEIGHT, "Cap:Lip:Height", REAL, 0.0f, 0.0f, 0.0f, 3.0f, -1, MAX, ROUND, PROFILE | PARENT | VARIANCE | SKIN) \
    X(RINGS, "Segments:Rings", INT, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | SKIN) \
    X(LIP_SEGMENTS, "Segments:Lip", INT, 1.0f, 0.0f, 1.0f, c_fMax, -1, MAX, KEEP, PARENT | SKIN) \
    X(DISPLACEMENT_SOURCE, "Displacement:Source", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN | ROUGHNESS) \
    X(DISPLACEMENT_AMOUNT, "Displacement:Amount", REAL, 0.25f, 0.0f, -c_fMax, c_fMax, -1, MAX, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_U_OFFSET, "Displacement:U offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_V_OFFSET, "Displacement:V offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_UV_TILE, "Displacement:UV tile", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(DISPLACEMENT_ANGLE, "Displacement:Angle", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(LOD_WEIGHT, "Dynamic LOD:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LOD_RING_SEGMENTS, "Dynamic LOD:Ring segments", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE) \
    X(LOD_LIP_SEGMENTS, "Dynamic LOD:Lip segments", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE) \
    X(LIGHTMAP_BRANCH_WEIGHT, "Lightmap:Branch weight", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LIGHTMAP_CAP_WEIGHT, "Lightmap:Cap weight", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(RINGS_RESOLUTION, "Segments:Rings resolution", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | FRAME) \
    X(LIP_RESOLUTION, "Segments:Lip resolution", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | FRAME)
// clang-format on
