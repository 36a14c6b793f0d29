#pragma once

// The material shown on one UV tile of a kind's mesh.
struct SUvAwareMaterial
{
    int m_nMaterialId = 0;
    float m_fWeight = 1.0f;
    // -10: no UV area.
    int m_nUvAreaIndex = -10;
};
