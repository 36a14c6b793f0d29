#pragma once
// The batched twig's records, one entry per record in index order: the index name (REC_<name>) and the
// row (generators/kind/SKindRecordRow.h). CBatchedTwigNode.h makes the index names of it,
// CBatchedTwigNodeRecords.cpp the rows.

// clang-format off
#define DV_BATCHED_TWIG_RECORDS(X) \
    X(SEGMENTS_LENGTH, "Segments:Length", INT, 10.0f, 0.0f, 0.0f, 100000.0f, -1, KEEP, KEEP, FRAME | SKIN) \
    X(SEGMENTS_RADIAL, "Segments:Radial", INT, 3.0f, 0.0f, 0.0f, 100000.0f, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(SEGMENTS_INFLUENCE, "Segments:Influence", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, FRAME | SKIN) \
    X(LENGTH_ABSOLUTE, "Spine:Length:Absolute", REAL, 20.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, FRAME | SKIN) \
    X(LENGTH_PERCENT, "Spine:Length:+ % of parent", REAL, 0.5f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, FRAME | SKIN) \
    X(START_ANGLE, "Spine:Orientation:Start angle", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, FRAME | SKIN) \
    X(GRAVITY, "Spine:Shape:Gravity", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(RADIUS_ABSOLUTE, "Skin:Radius:Absolute", REAL, 0.0f, 0.0f, 0.0f, c_fMax, 0, MAX, KEEP, PARENT | VARIANCE | FRAME | SKIN) \
    X(RADIUS_PERCENT, "Skin:Radius:+ % of parent", REAL, 0.75f, 0.05f, 0.0f, c_fMax, -1, KEEP, KEEP, VARIANCE | FRAME | SKIN) \
    X(MATERIALS, "Materials:Twig", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | ASSET | GROUP)
// clang-format on
