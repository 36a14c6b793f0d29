#pragma once
// The knot's records, one entry per record in index order: the index name (REC_<name>) and the row
// (generators/kind/SKindRecordRow.h). CKnotNode.h makes the index names of it, CKnotNodeRecords.cpp the
// rows. The noise seed is held within the range of int, and the segment counts are bounded where the
// knot counts its points (CKnotNodeSkin.cpp), since every point costs a ray cast.

// clang-format off
#define DV_KNOT_RECORDS(X) \
    X(MATERIAL_INNER, "Material:Inner", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME | ASSET | GROUP | UV_PATCH, nullptr, -1, 0) \
    X(MATERIAL_CORE, "Material:Core", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME | ASSET | GROUP | UV_PATCH, nullptr, -1, 1) \
    X(OUTER_SIZE, "Outer:Size", REAL, 0.25f, 0.0f, 0.01f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(OUTER_OFFSET, "Outer:Offset", REAL, 0.5f, 0.0f, 0.0f, c_fMax, -1, MAX, GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(OUTER_SCALE, "Outer:Scale", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(OUTER_LIP, "Outer:Lip", REAL, 0.1f, 0.0f, 0.0f, 1.0f, -1, MAX, EXP_GROWTH, PROFILE | PARENT | VARIANCE | SKIN) \
    X(OUTER_ROTATION, "Outer:Rotation", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(OUTER_SHAPE_AMOUNT, "Outer:Noise:Shape:Amount", REAL, 0.25f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(OUTER_SHAPE_SCALE, "Outer:Noise:Shape:Scale", REAL, 1.5f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(OUTER_OFFSET_AMOUNT, "Outer:Noise:Offset:Amount", REAL, 0.25f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(OUTER_OFFSET_SCALE, "Outer:Noise:Offset:Scale", REAL, 5.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(OUTER_NOISE_SEED, "Outer:Noise:Seed", INT, 15000.0f, 15000.0f, 0.0f, 2147483647.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(INNER_SIZE, "Inner:Size %", REAL, 0.75f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(INNER_SCALE, "Inner:Scale", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(INNER_CURVATURE, "Inner:Curvature", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(INNER_OVERLAP, "Inner:Overlap", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(INNER_UV_STYLE, "Inner:UV:Style", INT, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME, "Match trunk|Ring") \
    X(INNER_UV_SCALE, "Inner:UV:Scale", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(INNER_UV_U_OFFSET, "Inner:UV:U offset", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(INNER_UV_V_OFFSET, "Inner:UV:V offset", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(INNER_SHAPE_AMOUNT, "Inner:Noise:Shape:Amount", REAL, 0.1f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(INNER_SHAPE_SCALE, "Inner:Noise:Shape:Scale", REAL, 5.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(CORE_SIZE, "Core:Size %", REAL, 0.9f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(CORE_OFFSET, "Core:Offset", REAL, -0.25f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(CORE_UV_STYLE, "Core:UV:Style", INT, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME, "Match trunk|Ring") \
    X(CORE_UV_SCALE, "Core:UV:Scale", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(CORE_UV_U_OFFSET, "Core:UV:U offset", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(CORE_UV_V_OFFSET, "Core:UV:V offset", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(CORE_SHAPE_AMOUNT, "Core:Noise:Shape:Amount", REAL, 0.1f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(CORE_SHAPE_SCALE, "Core:Noise:Shape:Scale", REAL, 5.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(CORE_OFFSET_AMOUNT, "Core:Noise:Offset:Amount", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(CORE_OFFSET_SCALE, "Core:Noise:Offset:Scale", REAL, 1.5f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN) \
    X(RINGS_OUTER, "Segments:Rings:Outer", INT, 3.0f, 0.0f, 1.0f, c_fMax, -1, MAX, KEEP, PARENT | SKIN) \
    X(RINGS_INNER, "Segments:Rings:Inner", INT, 3.0f, 0.0f, 1.0f, c_fMax, -1, MAX, KEEP, PARENT | SKIN) \
    X(RINGS_CORE, "Segments:Rings:Core", INT, 3.0f, 0.0f, 1.0f, c_fMax, -1, MAX, KEEP, PARENT | SKIN) \
    X(SLICES, "Segments:Slices", INT, 18.0f, 0.0f, 1.0f, c_fMax, -1, MAX, KEEP, PARENT | SKIN) \
    X(RESOLUTION, "Segments:Resolution", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, RES_STANDARD, PROFILE | FRAME) \
    X(LOD_WEIGHT, "Dynamic LOD:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LOD_SLICE_SEGMENTS, "Dynamic LOD:Slice segments", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE) \
    X(LOD_RING_SEGMENTS, "Dynamic LOD:Ring segments", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE) \
    X(LIGHTMAP_OUTER_WEIGHT, "Lightmap:Outer weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LIGHTMAP_INNER_WEIGHT, "Lightmap:Inner weight", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME) \
    X(LIGHTMAP_CORE_WEIGHT, "Lightmap:Core weight", REAL, 0.25f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME)
// clang-format on
