#pragma once
// The records of a kind's global lighting adjustments, as ApplyKindGlobalLighting (GlobalLighting.h) reads
// them: the node's offsets to the model's puff, world-up and projector weights, then the button that opens
// the model's global settings. A kind lists them inside its record X-list (see SKindRecordRow.h), in this
// order, with the passes a change of them reruns (STAGES: FRAME, or FRAME | SKIN).

// clang-format off
#define DV_GLOBAL_LIGHTING_RECORDS(X, STAGES) \
    X(GLOBAL_TINY, "Lighting:Global Adjustments:Tiny", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | STAGES) \
    X(GLOBAL_SMALL, "Lighting:Global Adjustments:Small", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | STAGES) \
    X(GLOBAL_MEDIUM, "Lighting:Global Adjustments:Medium", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | STAGES) \
    X(GLOBAL_LARGE, "Lighting:Global Adjustments:Large", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | STAGES) \
    X(GLOBAL_HUGE, "Lighting:Global Adjustments:Huge", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | STAGES) \
    X(GLOBAL_WORLD_UP, "Lighting:Global Adjustments:World:Up", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | STAGES) \
    X(GLOBAL_PROJECTORS, "Lighting:Global Adjustments:World:Projectors", REAL, 0.0f, 0.0f, -1.0f, 1.0f, 0, MAX, KEEP, PARENT | VARIANCE | STAGES) \
    X(EDIT_GLOBAL_SETTINGS, "Lighting:Global Adjustments:Edit global settings...", BOOLEAN, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, STAGES | BUTTON)
// clang-format on
