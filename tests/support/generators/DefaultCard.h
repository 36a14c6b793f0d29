#pragma once
// The model's default card as the leaf-mesh, card, fin and batched-leaf kinds build it: the card that stands
// above its pivot, U running from 1 at -X to 0 at +X. A skin built from it holds its four corners in the
// card's order, leaf after leaf, each carrying the card's texture coordinates; the card that hangs below
// its pivot carries other coordinates at every corner.

#include "assets/SMeshInfo.h"
#include "geometry/CSkin.h"
#include "model/tree/CTreeModel.h"

#include <gtest/gtest.h>

namespace dvtest
{
inline void ExpectStandingCard(const CSkin& cSkin, const CTreeModel& cModel)
{
    const SMeshInfo& sCard = cModel.GetDefaultMesh();
    ASSERT_FALSE(sCard.m_vLods.empty());
    const auto& vCorners = sCard.m_vLods[0].m_vVertices;
    ASSERT_EQ(4u, vCorners.size());
    ASSERT_GT(cSkin.GetNumVertices(), 0u);
    ASSERT_EQ(0u, cSkin.GetNumVertices() % 4u);
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        const CSkinVertex& sVertex = cSkin.GetVertices()[i];
        const OrlVec2& vecCorner = vCorners[i % 4u].m_vecTexCoords;
        EXPECT_FLOAT_EQ(vecCorner.x, sVertex.m_fU) << "vertex " << i;
        EXPECT_FLOAT_EQ(vecCorner.y, sVertex.m_fV) << "vertex " << i;
    }
}
} // namespace dvtest
