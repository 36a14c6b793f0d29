#pragma once
// SManipulatorHandle: one handle that a node kind publishes for direct editing in the views. Node kinds
// append default-constructed handles to the manipulator's list and fill them; the node manipulator
// (in the user interface) names this record as its handle type.

struct SManipulatorHandle
{
};
