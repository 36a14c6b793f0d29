#pragma once
// SLightingData: the global lighting of leaves and fronds that the model holds for its nodes.

// The model's global lighting of leaves and fronds, as the scene's light sets it. The light hands it
// over as fifteen values in field order (ToValues, FromValues); the stride and the mode travel as
// whole numbers in floats.
struct SLightingData
{
    static constexpr int c_nNumValues = 15;
    // The weight of each vertex's own normal.
    float m_fBaseWeight = 1.0f;
    // The weights of the directions from the leaf's centre and from the local, intermediate, deep and
    // height anchors.
    float m_fTinyWeight = 0.0f;
    float m_fSmallWeight = 0.0f;
    float m_fMediumWeight = 0.0f;
    float m_fLargeWeight = 0.0f;
    float m_fHugeWeight = 0.0f;
    // The weights of the direction to the nearest projector and of world up.
    float m_fProjectorWeight = 0.0f;
    float m_fWorldUpWeight = 0.0f;
    // Kept for the light; nothing reads it.
    float m_fFurtherValue = 0.0f;
    // How far the small, medium and large anchors shift.
    float m_fSmallShift = 0.0f;
    float m_fMediumShift = 0.0f;
    float m_fLargeShift = 0.0f;
    // Normals drawn: every m_nNormalStride-th vertex (1 all, 10 some), m_nNormalMode 0 never, 1 while
    // the light is selected, 2 always, at m_fNormalScale times the application's normal size.
    int m_nNormalStride = 0;
    int m_nNormalMode = 0;
    float m_fNormalScale = 0.0f;

    void ToValues(float afValues[c_nNumValues]) const;
    // Stride and mode are rounded to whole numbers (values that are not finite give 0).
    void FromValues(const float afValues[c_nNumValues]);
};
