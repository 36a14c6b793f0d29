#pragma once
// What the paint brush's tests paint: a node kind whose paint skin is a unit square, edited with the
// paint tool in free-hand editing and seen from above.

#include "ui/editing/CNodeManipulator.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/ui/editing/ManipulatorCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace dvtest
{
// A kind painted on a unit square in z = 0 (two triangles, texture coordinates equal to x and y), with
// a paint radius of 0.5 and the normal +z everywhere.
class CPaintNode : public dvtest::CTestNode
{
public:
    CPaintNode()
    {
        m_cSkin.SetNumVertices(4);
        const OrlVec3 avecCorners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (unsigned int v = 0; v < 4; ++v)
        {
            CSkinVertex& cVertex = m_cSkin.GetVertices()[v];
            cVertex.m_vecPosition = avecCorners[v];
            cVertex.m_fU = avecCorners[v].x;
            cVertex.m_fV = avecCorners[v].y;
        }
        m_cSkin.SetNumIndices(6);
        const unsigned int auiIndices[] = {0, 1, 2, 0, 2, 3};
        std::copy(auiIndices, auiIndices + 6, m_cSkin.GetIndices());
    }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CPaintNode>(); }
    bool CanBePainted() const override { return m_bPaintable; }
    CSkin* GetPaintSkin(int /*nLod*/) override { return &m_cSkin; }
    CSkin* GetEditSkin(int /*nIndex*/, int /*nLod*/) override { return &m_cSkin; }
    bool ConvertRayHitToNormalizedUV(unsigned int& uiIndex, float& fB1, float& fB2, OrlVec2& vecUV,
                                     float& fScale) override
    {
        if (!m_bMapsHits || uiIndex + 2 >= m_cSkin.GetNumIndices())
            return false;
        const float afWeights[3] = {1.0f - fB1 - fB2, fB1, fB2};
        vecUV = OrlVec2(0.0f, 0.0f);
        for (unsigned int c = 0; c < 3; ++c)
        {
            const CSkinVertex& cVertex = m_cSkin.GetVertices()[m_cSkin.GetIndices()[uiIndex + c]];
            vecUV.x += afWeights[c] * cVertex.m_fU;
            vecUV.y += afWeights[c] * cVertex.m_fV;
        }
        fScale = 1.0f;
        return true;
    }
    float ConvertPositionToPaintRadius(float fPercent, const OrlVec3& /*vecPosition*/,
                                       OrlVec3& vecOut) override
    {
        m_vPercents.push_back(fPercent);
        vecOut = OrlVec3(0.0f, 0.0f, 1.0f);
        return 0.5f;
    }
    OrlVec3 GetStartPosition() const override { return OrlVec3(0.5f, 0.0f, 0.0f); }

    CSkin m_cSkin;
    bool m_bPaintable = true;
    bool m_bMapsHits = true;
    std::vector<float> m_vPercents;
};

// The paint tool on one such node, the model's edited node, in a view of 200 pixels looking down -z at
// the origin, 100 pixels per unit: world (x, y) at window (100 + 100 x, 100 + 100 y).
class CPaintFixture : public testing::Test
{
protected:
    static constexpr int c_nSize = 200;

    void SetUp() override
    {
        dvtest::SysApp().Clear();
        CNode* pKind = m_cTree.KeepTemplate(std::make_unique<CPaintNode>());
        CGenerator* pGenerator = m_cTree.AddGenerator(
            pKind, dvtest::SGeneratorOptions().Named("Painted").Below(m_cTree.Model().GetTreeGenerator()));
        m_pNode = m_cTree.AddNode(std::make_unique<CPaintNode>(), pGenerator, nullptr);
        // Computed, as a node with a mesh is.
        m_pNode->m_bValidPosition.store(true);
        m_pNode->m_bHasSkin.store(true);
        m_cTree.Model().SetHelperNode(m_pNode);
        m_cManipulator.SetTreeModel(&m_cTree.Model());
        m_cManipulator.SetEditMode(CNodeManipulator::EDIT_FREEHAND);
        m_cManipulator.SetFreeHandMode(CNodeManipulator::TOOL_PAINT);
    }
    void TearDown() override
    {
        dvtest::SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT, false);
        m_cTree.Model().SetHelperNode(nullptr);
    }
    // The window point over world (x, y) of the square.
    static int WindowX(float fX) { return static_cast<int>(std::lround(100.0f + 100.0f * fX)); }
    static int WindowY(float fY) { return static_cast<int>(std::lround(100.0f + 100.0f * fY)); }
    bool Hover(float fX, float fY) { return m_cManipulator.PaintHover(WindowX(fX), WindowY(fY), &m_cCamera); }

    dvtest::CTestTreeBuilder m_cTree;
    CPaintNode* m_pNode = nullptr;
    OrlCameraDescription m_cCamera =
        dvtest::ManipulatorCamera(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f), c_nSize, true);
    CNodeManipulator m_cManipulator;
};
} // namespace dvtest
