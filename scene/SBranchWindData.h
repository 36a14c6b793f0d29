#pragma once
// SBranchWindData: the per-vertex branch wind record, twelve floats that tell the wind shaders and the
// CPU wind evaluation which branch levels a vertex hangs from and how each level moves it. Their
// meaning depends on the model's wind mode, which the record does not store. A plain value type.

struct SBranchWindData
{
    float m_afData[12] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};
