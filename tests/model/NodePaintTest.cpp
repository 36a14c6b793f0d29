#include "model/CGenerator.h"
#include "model/CNode.h"
#include "model/CNodeRecords.h"
#include "model/CTreeModel.h"
#include "tests/model/TestNode.h"

#include "framework/OrlXMLInterface.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using dvtest::CTestNode;
constexpr int kSide = 1024;

// A kind with a paint skin whose hit mapping reads the barycentric coordinates as u and v.
class CPaintNode : public CTestNode
{
public:
    CSkin* GetPaintSkin(int /*nLod*/) override
    {
        // Paint only asks whether there is a skin; it never looks into it.
        return m_bHasSkin ? reinterpret_cast<CSkin*>(&m_nSkinStandIn) : nullptr;
    }
    bool ConvertRayHitToNormalizedUV(unsigned int& /*uiTriangle*/, float& fU, float& fV, OrlVec2& vecUV,
                                     float& fScale) override
    {
        if (!m_bMaps)
            return false;
        vecUV = OrlVec2(fU, fV);
        fScale = m_fScale;
        return true;
    }
    void AllowPaintWrapping(bool& bU, bool& bV) override
    {
        bU = m_bWrapU;
        bV = m_bWrapV;
    }

    bool m_bHasSkin = true;
    bool m_bMaps = true;
    bool m_bWrapU = false;
    bool m_bWrapV = false;
    float m_fScale = 1.0f;

private:
    int m_nSkinStandIn = 0;
};

float Texel(const SFreeHandPaint& sLayer, int i, int j)
{
    return sLayer.m_pData[sLayer.Index(i, j)];
}

class PaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_cNode.SetGenerator(&m_cGenerator);
        m_cNode.m_bFrameDirty.store(false);
    }

    // A dab at the layer's centre texel (512, 512) with a brush of reach r texels.
    void Dab(int nReach, float fStrength, CNode::EPaintOps eOp, CNode::EPaintTarget eTarget,
             float fValue = 1.0f, float fFalloff = 0.0f, const OrlVec3& vecColor = OrlVec3(0, 0, 0),
             int nChannels = 0)
    {
        const float fCentre = 512.0f / 1023.0f;
        m_cNode.Paint(0, fCentre, fCentre, (static_cast<float>(nReach) + 0.5f) / kSide, fFalloff, fStrength,
                      fValue, vecColor, nChannels, eTarget, eOp);
    }

    SFreeHandPaint& Displacement() { return m_cNode.m_pFreeHandData->m_sPaintDisplacement; }

    CTreeModel m_cModel;
    CTestNode m_cTemplate;
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    CPaintNode m_cNode;
};

TEST_F(PaintTest, ASetDabMovesTexelsByThreeTimesItsStrength)
{
    struct SCase
    {
        float fStrength;
        float fExpected;
    };
    // 0.1 moves 30 % of the way; 0.5 would move 150 % and is held at all the way; negative: not at all.
    for (const SCase& sCase : {SCase{0.1f, 0.3f}, SCase{0.5f, 1.0f}, SCase{-0.5f, 0.0f}})
    {
        SCOPED_TRACE(sCase.fStrength);
        m_cNode.ClearFreehand();
        Dab(4, sCase.fStrength, CNode::PAINT_OP_SET, CNode::PAINT_TARGET_DISPLACEMENT);
        ASSERT_NE(nullptr, m_cNode.m_pFreeHandData);
        ASSERT_EQ(kSide, Displacement().m_nWidth);
        EXPECT_NEAR(sCase.fExpected, Texel(Displacement(), 512, 512), 1e-6f);
        EXPECT_NEAR(sCase.fExpected, Texel(Displacement(), 516, 512), 1e-6f);
    }
}
} // namespace
