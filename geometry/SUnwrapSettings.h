#pragma once
// SUnwrapSettings: the unwrapped-mesh dialog's choices as a plain value, filled by the export side (or
// by tests) and read by the unwrap keys, layout and sizing.

#include <map>
#include <vector>

class CGenerator;

struct SUnwrapSettings
{
    // What the rows control.
    enum EControlBy : int
    {
        CONTROL_BY_GEOMETRY_TYPE = 0,
        CONTROL_BY_MATERIAL = 1,
        CONTROL_BY_GENERATOR = 2
    };

    // One row: "Unwrapped" (true) or "Stacked", and its scale (the slider divided by 1000).
    struct SRow
    {
        bool m_bUnwrapped = false;
        float m_fScale = 1.0f;
    };

    int m_nControlBy = CONTROL_BY_MATERIAL;
    // "Atlas" (true) or "UDIM".
    bool m_bAtlas = true;
    // The texture side in pixels.
    int m_nSize = 1024;
    // "Area to favor", 0 (surface) to 100 (texture).
    int m_nFavor = 50;
    // Rows by index: geometry type, material-list position or generator index, by the control mode.
    std::vector<SRow> m_vecRows;
    // The row index of each generator the dialog lists.
    std::map<const CGenerator*, int> m_mapGeneratorIndices;

    // False for a negative index or one without a row.
    bool GetUnwrapByIndex(int nIndex) const
    {
        return nIndex >= 0 && nIndex < static_cast<int>(m_vecRows.size()) && m_vecRows[nIndex].m_bUnwrapped;
    }
    // 1 for an index without a row.
    float GetScaleByIndex(int nIndex) const
    {
        return nIndex >= 0 && nIndex < static_cast<int>(m_vecRows.size()) ? m_vecRows[nIndex].m_fScale : 1.0f;
    }
    // 0 for a generator the dialog does not list.
    int GetGeneratorIndex(const CGenerator* pGenerator) const
    {
        const auto it = m_mapGeneratorIndices.find(pGenerator);
        return it != m_mapGeneratorIndices.end() ? it->second : 0;
    }
};
