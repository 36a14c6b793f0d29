#pragma once
// One billboard card of a game export's billboard level of detail: where the card stands in model
// space, the camera that sees it, its cell in the billboard atlas and the outline cut to its opaque part.
// A value record; the caller's list owns the records.

#include "framework/OrlVector.h"

#include <cstdint>
#include <vector>

struct SBillboardData
{
    // Centre of the card in model space, its width along m_vecRight and height along m_vecUp.
    OrlVec3 m_vecCenter{0.0f, 0.0f, 0.0f};
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    // The card seen from above.
    bool m_bTopDown = false;
    // Lower-left corner and size of the card's cell in the atlas, in texture coordinates (origin lower
    // left).
    OrlVec2 m_vecCellPos{0.0f, 0.0f};
    OrlVec2 m_vecCellSize{0.0f, 0.0f};
    // Outline points in cell coordinates ([0, 1], y up) and three indices into them per triangle; both
    // empty when the card shows nothing.
    std::vector<OrlVec2> m_aOutline;
    std::vector<std::uint32_t> m_aTriangles;
    // The direction the card's camera looks in, and the horizontal and vertical axes of its image.
    OrlVec3 m_vecDirection{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecRight{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecUp{0.0f, 0.0f, 0.0f};
    // Depth scale d of the card's camera: it stands 2d in front of the centre and sees from d to 3d.
    float m_fDepth = 0.0f;
};
