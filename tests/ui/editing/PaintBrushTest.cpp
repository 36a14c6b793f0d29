// The node manipulator's paint brush on a node whose paint skin is a unit square seen from above: the
// brush settings, the spot under the pointer and what a pointer off the node leaves, strokes of dabs
// (the right button subtracting) and their one undo record, the brush circles' radii, and clearing a
// map by target.
#include "ui/editing/CNodeManipulator.h"

#include "geometry/CSkin.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/ui/editing/ManipulatorCamera.h"
#include "tests/ui/editing/PaintNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CPaintNode;

class NodeManipulatorPaint : public dvtest::CPaintFixture
{
protected:
    bool Dab(float fX, float fY)
    {
        return m_cManipulator.Paint(&m_cCamera, WindowX(fX), WindowY(fY), OrlVec2(1.0f, 0.0f));
    }
    bool HandlesEnabled() const
    {
        for (int nBit : {CNodeManipulator::BIT_PAINT_SIZE, CNodeManipulator::BIT_PAINT_FALLOFF,
                         CNodeManipulator::BIT_PAINT_STRENGTH})
        {
            auto& cManipulator = const_cast<CNodeManipulator&>(m_cManipulator);
            if (!cManipulator.HandleValid(*cManipulator.GetToolHandle(nBit)))
                return false;
        }
        return true;
    }
    const SFreeHandPaint& Displacement() const { return m_pNode->m_pFreeHandData->m_sPaintDisplacement; }
    // The displacement texel under the square's point (u, v).
    float DisplacementAt(float fU, float fV) const { return Displacement().Lookup(fU, fV); }
};

TEST(NodeManipulatorPaintSettings, TheBrushSettersHoldTheirValuesWithinZeroToOne)
{
    struct SCase
    {
        float m_fValue;
        float m_fStored;
    };
    const SCase asCases[] = {{0.3f, 0.3f},
                             {-0.5f, 0.0f},
                             {1.5f, 1.0f},
                             {0.0f, 0.0f},
                             {1.0f, 1.0f},
                             {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                             {std::numeric_limits<float>::infinity(), 1.0f}};
    CNodeManipulator cManipulator;
    EXPECT_FLOAT_EQ(cManipulator.GetPaintBrushSize(), 0.275f);
    EXPECT_FLOAT_EQ(cManipulator.GetPaintBrushFalloff(), 0.5f);
    EXPECT_FLOAT_EQ(cManipulator.GetPaintBrushStrength(), 0.5f);
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_fValue);
        cManipulator.SetPaintBrushSize(sCase.m_fValue);
        cManipulator.SetPaintBrushFalloff(sCase.m_fValue);
        cManipulator.SetPaintBrushStrength(sCase.m_fValue);
        EXPECT_EQ(cManipulator.GetPaintBrushSize(), sCase.m_fStored);
        EXPECT_EQ(cManipulator.GetPaintBrushFalloff(), sCase.m_fStored);
        EXPECT_EQ(cManipulator.GetPaintBrushStrength(), sCase.m_fStored);
    }
}

TEST_F(NodeManipulatorPaint, TheSpotFollowsThePointerOnTheNodeAndStaysInvalidWhereItLeftIt)
{
    EXPECT_FALSE(HandlesEnabled());
    ASSERT_TRUE(Hover(0.25f, 0.5f));
    EXPECT_TRUE(m_cManipulator.IsPaintSpotValid());
    EXPECT_NEAR(m_cManipulator.GetPaintSpot().x, 0.25f, 1e-4f);
    EXPECT_NEAR(m_cManipulator.GetPaintSpot().y, 0.5f, 1e-4f);
    EXPECT_EQ(m_cManipulator.GetPaintNormal(), OrlVec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(m_cManipulator.GetPaintRadius(), 0.5f);
    // The radius is asked at the hit's second texture coordinate.
    ASSERT_EQ(m_pNode->m_vPercents.size(), 1u);
    EXPECT_NEAR(m_pNode->m_vPercents.back(), 0.5f, 1e-4f);
    EXPECT_TRUE(HandlesEnabled());

    // Off the node: the last spot stays, invalid, and the handles cannot be hit.
    const OrlVec3 vecSpot = m_cManipulator.GetPaintSpot();
    EXPECT_FALSE(Hover(-0.5f, -0.5f));
    EXPECT_FALSE(m_cManipulator.IsPaintSpotValid());
    EXPECT_EQ(m_cManipulator.GetPaintSpot(), vecSpot);
    EXPECT_FALSE(HandlesEnabled());

    // A hit without a paint position moves the spot but leaves it invalid.
    m_pNode->m_bMapsHits = false;
    EXPECT_FALSE(Hover(0.75f, 0.25f));
    EXPECT_NEAR(m_cManipulator.GetPaintSpot().x, 0.75f, 1e-4f);
    EXPECT_FALSE(m_cManipulator.IsPaintSpotValid());
    EXPECT_FALSE(HandlesEnabled());

    // A node that cannot be painted changes nothing.
    m_pNode->m_bMapsHits = true;
    ASSERT_TRUE(Hover(0.25f, 0.5f));
    m_pNode->m_bPaintable = false;
    EXPECT_FALSE(Hover(0.75f, 0.75f));
    EXPECT_TRUE(m_cManipulator.IsPaintSpotValid());
    EXPECT_NEAR(m_cManipulator.GetPaintSpot().x, 0.25f, 1e-4f);
}

TEST_F(NodeManipulatorPaint, ANewlyEditedNodeGetsTheBrushUnderThePointerOrAtItsStart)
{
    m_cManipulator.FindSpotForPaintBrush(m_pNode, WindowX(0.25f), WindowY(0.75f), &m_cCamera);
    EXPECT_EQ(m_cManipulator.GetPaintSpotNode(), m_pNode);
    EXPECT_NEAR(m_cManipulator.GetPaintSpot().y, 0.75f, 1e-4f);
    // Off the node, and without a camera: the node's start, with the radius at its start.
    const OrlCameraDescription* apCameras[] = {&m_cCamera, nullptr};
    for (const OrlCameraDescription* pCamera : apCameras)
    {
        m_cManipulator.FindSpotForPaintBrush(m_pNode, 10, 10, pCamera);
        EXPECT_EQ(m_cManipulator.GetPaintSpot(), OrlVec3(0.5f, 0.0f, 0.0f));
        EXPECT_EQ(m_pNode->m_vPercents.back(), 0.0f);
        EXPECT_TRUE(m_cManipulator.IsPaintSpotValid());
        EXPECT_TRUE(HandlesEnabled());
    }
}

TEST_F(NodeManipulatorPaint, AStrokePaintsDabsUnderOneUndoRecordAndTheRightButtonSubtracts)
{
    // Without a stroke a dab moves the brush but paints nothing.
    EXPECT_FALSE(Dab(0.5f, 0.5f));
    EXPECT_TRUE(m_cManipulator.IsPaintSpotValid());
    EXPECT_EQ(m_pNode->m_pFreeHandData, nullptr);

    m_cManipulator.SetPaintBrushStrength(1.0f);
    m_cManipulator.m_fPaintSetValue = 1.0f;
    m_cManipulator.BeginPaint();
    ASSERT_TRUE(m_cManipulator.IsPainting());
    const auto vUndo = dvtest::SysApp().UndoCalls();
    ASSERT_EQ(vUndo.size(), 1u);
    EXPECT_EQ(vUndo[0].m_pObject, m_pNode);
    EXPECT_EQ(vUndo[0].m_strLabel, "Paint action");
    EXPECT_TRUE(Dab(0.5f, 0.5f));
    EXPECT_TRUE(Dab(0.55f, 0.5f));
    ASSERT_NE(m_pNode->m_pFreeHandData, nullptr);
    EXPECT_EQ(Displacement().m_nWidth, 1024);
    const float fAdded = DisplacementAt(0.52f, 0.5f);
    EXPECT_GT(fAdded, 0.0f);
    EXPECT_EQ(DisplacementAt(0.05f, 0.95f), 0.0f);
    // Off the node the step is taken but paints nothing.
    EXPECT_TRUE(Dab(-0.5f, 0.5f));
    EXPECT_EQ(DisplacementAt(0.52f, 0.5f), fAdded);
    // The right button held subtracts.
    dvtest::SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT, true);
    EXPECT_TRUE(Dab(0.52f, 0.5f));
    EXPECT_LT(DisplacementAt(0.52f, 0.5f), fAdded);
    m_cManipulator.EndPaint();
    EXPECT_FALSE(m_cManipulator.IsPainting());
    EXPECT_EQ(dvtest::SysApp().UndoCalls().size(), 1u);
}

TEST_F(NodeManipulatorPaint, AStrokeNeedsThePaintToolAndANodeThatCanBePainted)
{
    m_cManipulator.SetFreeHandMode(CNodeManipulator::TOOL_BEND);
    m_cManipulator.BeginPaint();
    EXPECT_FALSE(m_cManipulator.IsPainting());
    m_cManipulator.SetFreeHandMode(CNodeManipulator::TOOL_PAINT);
    m_pNode->m_bPaintable = false;
    m_cManipulator.BeginPaint();
    EXPECT_FALSE(m_cManipulator.IsPainting());
    EXPECT_FALSE(Dab(0.5f, 0.5f));
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
}

TEST_F(NodeManipulatorPaint, TheCirclesShrinkWithTheFalloffAndVanishWithTheSize)
{
    m_cManipulator.FindSpotForPaintBrush(m_pNode, 0, 0, nullptr);
    struct SCase
    {
        float m_fSize;
        float m_fFalloff;
        float m_fSizeRadius;
        float m_fFalloffRadius;
    };
    // Paint radius 0.5: R = size x 0.5 x 2 pi x 0.25, Rf = (1 - falloff) x R x 0.95.
    const float fQuarterTurn = 0.25f * 6.2831853f * 0.5f;
    const SCase asCases[] = {{1.0f, 0.0f, fQuarterTurn, 0.95f * fQuarterTurn},
                             {0.5f, 0.5f, 0.5f * fQuarterTurn, 0.2375f * fQuarterTurn},
                             {1.0f, 1.0f, fQuarterTurn, 0.0f},
                             {0.0f, 0.3f, 0.0f, 0.0f}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(std::to_string(sCase.m_fSize) + " " + std::to_string(sCase.m_fFalloff));
        m_cManipulator.SetPaintBrushSize(sCase.m_fSize);
        m_cManipulator.SetPaintBrushFalloff(sCase.m_fFalloff);
        EXPECT_NEAR(m_cManipulator.PaintSizeCircleRadius(), sCase.m_fSizeRadius, 1e-5f);
        EXPECT_NEAR(m_cManipulator.PaintFalloffCircleRadius(), sCase.m_fFalloffRadius, 1e-5f);
    }
}

TEST_F(NodeManipulatorPaint, ClearingEmptiesTheMapsOfTheCurrentTargetAlone)
{
    struct SCase
    {
        int m_nTarget;
        // Displacement, vertices, red, green, blue left with values.
        bool m_abKept[5];
    };
    const SCase asCases[] = {{0, {false, true, true, true, true}},
                             {1, {true, false, true, true, true}},
                             {2, {true, true, false, false, false}},
                             {5, {true, true, true, true, true}}};
    m_cManipulator.ClearPaintMap();
    EXPECT_EQ(m_pNode->m_pFreeHandData, nullptr);
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nTarget);
        m_cManipulator.m_ePaintTarget = CNode::PAINT_TARGET_DISPLACEMENT;
        m_cManipulator.BeginPaint();
        for (int nTarget = 0; nTarget < 3; ++nTarget)
        {
            m_cManipulator.m_ePaintTarget = nTarget;
            Dab(0.5f, 0.5f);
        }
        m_cManipulator.EndPaint();
        m_cManipulator.m_ePaintTarget = sCase.m_nTarget;
        m_cManipulator.ClearPaintMap();
        const CNode::SFreeHandData& sData = *m_pNode->m_pFreeHandData;
        const SFreeHandPaint* apLayers[] = {&sData.m_sPaintDisplacement, &sData.m_sPaintVertices,
                                            &sData.m_sPaintRed, &sData.m_sPaintGreen, &sData.m_sPaintBlue};
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(apLayers[i]->m_pData != nullptr, sCase.m_abKept[i]) << i;
            EXPECT_EQ(apLayers[i]->m_nWidth, sCase.m_abKept[i] ? 1024 : 0) << i;
            EXPECT_EQ(apLayers[i]->m_nHeight, sCase.m_abKept[i] ? 1024 : 0) << i;
        }
    }
}

TEST_F(NodeManipulatorPaint, TheBrushShowsItsCirclesAndStickAndSpaceOrAStrokeHidesTheStick)
{
    ASSERT_TRUE(Hover(0.5f, 0.5f));
    CNodeManipulator::SPaintBrushShape sShape;
    ASSERT_TRUE(m_cManipulator.BuildPaintBrush(m_cCamera, false, sShape));
    ASSERT_EQ(sShape.m_vSizeCircle.size(), 64u);
    ASSERT_EQ(sShape.m_vFalloffCircle.size(), 64u);
    const float R = m_cManipulator.PaintSizeCircleRadius();
    const OrlVec3 vecSpot = m_cManipulator.GetPaintSpot();
    EXPECT_NEAR((sShape.m_vSizeCircle[10] - vecSpot).Length(), R, 1e-5f);
    EXPECT_NEAR((sShape.m_vFalloffCircle[10] - vecSpot).Length(), m_cManipulator.PaintFalloffCircleRadius(),
                1e-5f);
    // The first point lies along the frame's X axis, the camera's right.
    EXPECT_NEAR(sShape.m_vSizeCircle[0].x - vecSpot.x, R, 1e-5f);
    EXPECT_TRUE(sShape.m_bStick);
    // The stick runs from (R, R) beside the spot outward by R; the knob sits at the strength's share.
    EXPECT_NEAR(sShape.m_vStickBase.x - vecSpot.x, R, 1e-5f);
    EXPECT_NEAR(sShape.m_vStickBase.y - vecSpot.y, R, 1e-5f);
    EXPECT_NEAR((sShape.m_vStickEnd - sShape.m_vStickBase).Length(), R, 1e-5f);
    EXPECT_NEAR((sShape.m_vKnob - sShape.m_vStickBase).Length(), 0.5f * R, 1e-5f);
    // Each circle's band records two window points per angle; the stick a quad.
    const auto* pSize = m_cManipulator.GetToolHandle(CNodeManipulator::BIT_PAINT_SIZE);
    EXPECT_EQ(pSize->m_vScreenOutline.size(), 128u);
    EXPECT_EQ(pSize->m_vWorldOutline.size(), 128u);
    EXPECT_EQ(m_cManipulator.GetToolHandle(CNodeManipulator::BIT_PAINT_STRENGTH)->m_vScreenOutline.size(),
              4u);

    // The pointer on the size circle's band (and outside the falloff's) makes it the active handle,
    // drawn yellow; Space draws it black and hides the stick.
    m_cManipulator.Hover(WindowX(0.5f + R + 0.06f), WindowY(0.5f), &m_cCamera);
    ASSERT_EQ(m_cManipulator.GetActiveHandle(), pSize);
    ASSERT_TRUE(m_cManipulator.BuildPaintBrush(m_cCamera, false, sShape));
    EXPECT_EQ(sShape.m_vSizeColour, OrlVec4(1.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(sShape.m_vFalloffColour, OrlVec4(0.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(m_cManipulator.BuildPaintBrush(m_cCamera, true, sShape));
    EXPECT_EQ(sShape.m_vSizeColour, OrlVec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(sShape.m_bStick);
    // Dragging it changes the size, within 0 to 1, and paints nothing.
    const float fSize = m_cManipulator.GetPaintBrushSize();
    ASSERT_TRUE(m_cManipulator.Init(&m_cCamera, WindowX(0.5f + R + 0.06f), WindowY(0.5f)));
    EXPECT_TRUE(m_cManipulator.Manipulate(&m_cCamera, WindowX(0.5f + R + 0.06f), WindowY(0.5f) + 30,
                                          OrlVec2(0.0f, 30.0f)));
    EXPECT_NE(m_cManipulator.GetPaintBrushSize(), fSize);
    EXPECT_GE(m_cManipulator.GetPaintBrushSize(), 0.0f);
    EXPECT_LE(m_cManipulator.GetPaintBrushSize(), 1.0f);
    EXPECT_EQ(m_pNode->m_pFreeHandData, nullptr);
    m_cManipulator.Finish();
    // A stroke hides the stick too.
    m_cManipulator.BeginPaint();
    ASSERT_TRUE(m_cManipulator.BuildPaintBrush(m_cCamera, false, sShape));
    EXPECT_FALSE(sShape.m_bStick);
    m_cManipulator.EndPaint();

    // A size of 0 draws both circles on the spot; no brush with another tool.
    m_cManipulator.SetPaintBrushSize(0.0f);
    ASSERT_TRUE(m_cManipulator.BuildPaintBrush(m_cCamera, false, sShape));
    for (const OrlVec3& vecPoint : sShape.m_vSizeCircle)
        EXPECT_NEAR((vecPoint - m_cManipulator.GetPaintSpot()).Length(), 0.0f, 1e-6f);
    for (const OrlVec3& vecPoint : sShape.m_vFalloffCircle)
        EXPECT_NEAR((vecPoint - m_cManipulator.GetPaintSpot()).Length(), 0.0f, 1e-6f);
    m_cManipulator.SetFreeHandMode(CNodeManipulator::TOOL_BEND);
    EXPECT_FALSE(m_cManipulator.BuildPaintBrush(m_cCamera, false, sShape));
}

// A layer of n x n values, value k at entry k divided by the count.
void FillLayer(SFreeHandPaint& sLayer, int n, float fScale = 1.0f)
{
    sLayer.Allocate(n);
    for (int k = 0; k < n * n; ++k)
        sLayer.m_pData[static_cast<std::size_t>(k)] =
            fScale * static_cast<float>(k) / static_cast<float>(n * n);
}

TEST_F(NodeManipulatorPaint, TheMapViewReadsTheColourLayersTogetherOnlyAtOneSize)
{
    m_cManipulator.m_bShowPaintMap = true;
    std::vector<unsigned char> vRgba;
    int nWidth = 0;
    int nHeight = 0;
    EXPECT_FALSE(m_cManipulator.PaintMapImage(vRgba, nWidth, nHeight));
    m_cManipulator.FindSpotForPaintBrush(m_pNode, 0, 0, nullptr);
    m_pNode->m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
    CNode::SFreeHandData& sData = *m_pNode->m_pFreeHandData;
    struct SCase
    {
        const char* m_pszWhat;
        int m_nRed;
        int m_nGreen;
        int m_nBlue;
        bool m_bDrawn;
    };
    const SCase asCases[] = {{"three layers of one size", 4, 4, 4, true},
                             {"a larger green layer", 4, 8, 4, false},
                             {"a smaller blue layer", 8, 8, 2, false},
                             {"an empty blue layer", 4, 4, 0, false},
                             {"no layers", 0, 0, 0, false}};
    m_cManipulator.m_ePaintTarget = CNode::PAINT_TARGET_COLOR;
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_pszWhat);
        FillLayer(sData.m_sPaintRed, sCase.m_nRed);
        FillLayer(sData.m_sPaintGreen, sCase.m_nGreen, 0.5f);
        FillLayer(sData.m_sPaintBlue, sCase.m_nBlue, 0.25f);
        vRgba.clear();
        ASSERT_EQ(m_cManipulator.PaintMapImage(vRgba, nWidth, nHeight), sCase.m_bDrawn);
        if (!sCase.m_bDrawn)
            continue;
        ASSERT_EQ(nWidth, 4);
        ASSERT_EQ(nHeight, 4);
        ASSERT_EQ(vRgba.size(), 64u);
        // Texel (i, j) = (1, 2) shows entry 1 x 4 + 2 = 6 of 16.
        const unsigned char* pTexel = &vRgba[(2 * 4 + 1) * 4];
        EXPECT_EQ(pTexel[0], std::lround(255.0f * 6.0f / 16.0f));
        EXPECT_EQ(pTexel[1], std::lround(255.0f * 0.5f * 6.0f / 16.0f));
        EXPECT_EQ(pTexel[2], std::lround(255.0f * 0.25f * 6.0f / 16.0f));
        EXPECT_EQ(pTexel[3], 255);
    }
    // The displacement map in grey, 0.5 x value + 0.75.
    m_cManipulator.m_ePaintTarget = CNode::PAINT_TARGET_DISPLACEMENT;
    EXPECT_FALSE(m_cManipulator.PaintMapImage(vRgba, nWidth, nHeight));
    FillLayer(sData.m_sPaintDisplacement, 2);
    ASSERT_TRUE(m_cManipulator.PaintMapImage(vRgba, nWidth, nHeight));
    // Texel (1, 0) shows entry 2 of 4: grey 0.5 x 0.5 + 0.75 = 1.
    EXPECT_EQ(vRgba[(0 * 2 + 1) * 4], 255);
    EXPECT_EQ(vRgba[(1 * 2 + 0) * 4], std::lround(255.0f * (0.5f * 0.25f + 0.75f)));
    // Hidden, with another tool, or in generator editing: nothing.
    m_cManipulator.SetFreeHandMode(CNodeManipulator::TOOL_BEND);
    EXPECT_FALSE(m_cManipulator.PaintMapImage(vRgba, nWidth, nHeight));
    m_cManipulator.SetFreeHandMode(CNodeManipulator::TOOL_PAINT);
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_GENERATOR);
    EXPECT_FALSE(m_cManipulator.PaintMapImage(vRgba, nWidth, nHeight));
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_FREEHAND);
    m_cManipulator.m_bShowPaintMap = false;
    EXPECT_FALSE(m_cManipulator.PaintMapImage(vRgba, nWidth, nHeight));
}

TEST_F(NodeManipulatorPaint, TheVertexColourMessageShowsOnlyWhileTheModelLeavesColoursOut)
{
    m_cTree.Model().SetComputeVertexColors(true);
    EXPECT_TRUE(m_cManipulator.VertexColorsEnabled());
    EXPECT_EQ(m_cManipulator.GetVertexColorPaintMessage(), "");
    m_cTree.Model().SetComputeVertexColors(false);
    EXPECT_FALSE(m_cManipulator.VertexColorsEnabled());
    EXPECT_EQ(m_cManipulator.GetVertexColorPaintMessage(),
              "Vertex colors are disabled. Select the 'Tree' generator to enable them.");
}
} // namespace
