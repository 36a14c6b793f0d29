#pragma once
// SAtlasTransform: a manual adjustment of one atlas item (an unwrap group, named by its key's name): a
// move, a scale about the cell's centre, a turn in radians, and one flag carried with them. The one
// record of the model's saved adjustments, the atlas preview, the export dialog and the unwrap groups.

struct SAtlasTransform
{
    float m_fTranslateX = 0.0f;
    float m_fTranslateY = 0.0f;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    // Radians.
    float m_fRotate = 0.0f;
    // Copied whole with the rest; the document form does not carry it (false after a load).
    bool m_bFlag = false;
};
