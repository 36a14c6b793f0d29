#pragma once
// One output of texture packing (export/core/TexturePacking.h), as the game files list it.

#include "framework/OrlVector.h"

#include <string>

struct SPackedTexture
{
    // The output exists, as a file or as a constant colour.
    bool m_bUsed = false;
    // The texture file's name without folder; empty for a constant colour.
    std::string m_strFilename;
    // (1, 1, 1, 1) for a file; the constant colour (bytes / 255) otherwise.
    OrlVec4 m_vColor{0.0f, 0.0f, 0.0f, 0.0f};
};
