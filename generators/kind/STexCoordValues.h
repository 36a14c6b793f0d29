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
    // U advance per unit of V.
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

    // --- The branch kind's settings ---------------------------------------------------------------------
    // The relative U repeat, or the fractional U value when fractional U is on.
    float m_fU = 0.0f;
    // m_fU is already a whole repeat count.
    bool m_bUIsCount = false;
    // Carried for kinds that copy a parent's record; the branch kind only copies them.
    bool m_bUOffsetFlag = false;
    float m_afRange0[2] = {0.0f, 1.0f};
    bool m_bVOffsetFlag = false;
    float m_afRange1[2] = {0.0f, 1.0f};
    bool m_bTwistFlag = true;
    float m_afRange2[2] = {0.0f, 1.0f};
    // The node's base radius.
    float m_fRadius = 1.0f;
    // "UV Mapping:U:Absolute".
    int m_nUAbsolute = 1;
    // V keeps the texture's aspect ratio around the branch.
    bool m_bVKeepAspect = false;
    // V counts from the base (else from the tip, with the V scale negated).
    bool m_bVAnchorStart = true;
    // How an extension takes its coordinates from its parent: 0 automatic, 1 match, 2 match U only,
    // 3 full control.
    int m_eExtensionStyle = 0;
};
