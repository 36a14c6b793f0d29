#pragma once
// The Base kind's records, one entry per record in index order: the index name (REC_<name>) and the row
// (generators/kind/SKindRecordRow.h). CBaseNode.h makes the index names of it, CBaseNodeRecords.cpp the
// rows. The axis and target choices are CBaseNode's EAxis and ETarget values.

#define DV_BASE_AXES "X|Y|Z|-X|-Y|-Z"
#define DV_BASE_TARGETS                                                                                      \
    "Normal|Tangent|Binormal|Object X|Object Y|Object Z|World X|World Y|World Z|Projector ray|Reflection|"   \
    "Reflection right|Face normal"

// clang-format off
#define DV_BASE_RECORDS(X) \
    X(POINT_AXIS, "Orientation:Point:Axis", INT, 1.0f, 0.0f, OPEN, OPEN, -1, MAX, MAX, VARIANCE | FRAME | SKIN | BARS | GUI, DV_BASE_AXES) \
    X(POINT_TOWARDS, "Orientation:Point:Towards", INT, 0.0f, 0.0f, OPEN, OPEN, -1, MAX, MAX, VARIANCE | FRAME | SKIN | BARS | GUI, DV_BASE_TARGETS) \
    X(ALIGN_AXIS, "Orientation:Align:Axis", INT, 2.0f, 0.0f, OPEN, OPEN, -1, MAX, MAX, VARIANCE | FRAME | SKIN | BARS | GUI, DV_BASE_AXES) \
    X(ALIGN_WITH, "Orientation:Align:With", INT, 1.0f, 0.0f, OPEN, OPEN, -1, MAX, MAX, VARIANCE | FRAME | SKIN | BARS | GUI, DV_BASE_TARGETS)
// clang-format on
