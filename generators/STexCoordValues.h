#pragma once
// STexCoordValues: the texture-coordinate settings of one skin pass of a spine-based kind, filled by the
// node's FillBaseTexCoordValues before the rings are built and read by the stages that follow (the
// split decision reads the tile count around the branch). A plain value type; a default record is a
// single tile around with no twist.

struct STexCoordValues
{
    // Number of texture tiles around the branch (U); below 2 a branch end cannot split.
    float m_fUTileCount = 1.0f;
    // Tiles along the branch (V) per unit of length.
    float m_fVScale = 1.0f;
    float m_fUOffset = 0.0f;
    float m_fVOffset = 0.0f;
    float m_fUTwist = 0.0f;
    // The tile counts are absolute rather than relative to the branch's size.
    bool m_bUAbsolute = false;
    bool m_bVAbsolute = false;
    // The coordinates are clamped to [left, right] around and [bottom, top] along the branch.
    bool m_bClampU = false;
    bool m_bClampV = false;
    float m_fClampLeft = 0.0f;
    float m_fClampRight = 1.0f;
    float m_fClampBottom = 0.0f;
    float m_fClampTop = 1.0f;
};
