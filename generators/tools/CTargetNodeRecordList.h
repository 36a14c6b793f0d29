#pragma once
// The target's records, one entry per record in index order: the index name (REC_<name>) and the row
// (generators/kind/SKindRecordRow.h). CTargetNode.h makes the index names of it, CTargetNode.cpp the rows.

// clang-format off
#define DV_TARGET_RECORDS(X) \
    X(SIZE, "Settings:Size", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, 0) \
    X(STYLE, "Settings:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | GUI, "Laser|Closest point|Manual|Target locked|Disabled") \
    X(POINT_AXIS, "Settings:Point:Axis", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | GUI, "X|Y|Z|-X|-Y|-Z") \
    X(POINT_TOWARDS, "Settings:Point:Towards", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | GUI, "Normal|Tangent|Binormal|Object X|Object Y|Object Z|World X|World Y|World Z|Target") \
    X(ALIGN_AXIS, "Settings:Align:Axis", INT, 2.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | GUI, "X|Y|Z|-X|-Y|-Z") \
    X(ALIGN_WITH, "Settings:Align:With", INT, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FRAME | SKIN | BARS | GUI, "Normal|Tangent|Binormal|Object X|Object Y|Object Z|World X|World Y|World Z|Target")
// clang-format on
