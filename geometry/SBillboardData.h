#pragma once
// One billboard card of a game export's billboard level of detail: where the card stands in model
// space, the camera that sees it, its cell in the billboard atlas and the outline cut to its opaque part.
// A value record; the caller's list owns the records.

#include "assets/SGenerateMap.h"
#include "framework/OrlVector.h"

#include <cstdint>
#include <string>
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

// How the billboard capture renders one map layer: the render mode (a path below the render modes'
// folder) and the colour the atlas is cleared to, which stays wherever no card shows the tree (Normal
// clears to a flat normal, Custom to white, Custom2 to black).
struct SBillboardLayer
{
    const char* m_pszRenderMode = nullptr;
    float m_afClearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
// The entry of eLayer; the Color entry for a value outside the twelve layers.
const SBillboardLayer& BillboardLayer(EMapLayer eLayer);
// The file name of a layer's billboard image: "Billboard_" + the map name + ".tif".
std::string BillboardImageName(EMapLayer eLayer);

// Every card's outline from the atlas's opacity render (pBitmap: nRes x nRes pixels of three bytes, blue
// first, rows bottom-up without padding), in card order.
void ComputeBillboardOutlines(const std::uint8_t* pBitmap, int nRes,
                              std::vector<SBillboardData>& vBillboards);
