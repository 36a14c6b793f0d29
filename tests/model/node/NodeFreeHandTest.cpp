/*
 * Checks free-hand painting on a node: how a dab changes the texels of a layer, when layers are
 * created or replaced, and how bends and layers are written to XML and read back. A test node
 * supplies the skin, the hit mapping and the wrap flags, so each test decides what Paint gets to
 * see. The fixture connects that node to a generator and offers a dab at a known texel; tests then
 * read single texels, the frame flag and the recorded messages. The document tests build on the
 * same fixture, first with a full write and read of the node, then with a table of single layers
 * that either load or leave the old layer in place.
 */
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/TestNode.h"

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
// Side in texels of the square layers that Paint creates. Brush radii below are divided by it to
// turn texels into u and v units.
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
    // Returns the incoming pair unchanged as the texture position, so a test picks the painted
    // spot directly through the coordinates it hands to Paint. With m_bMaps off, neither output is
    // written.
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
    // Only the address matters: it gives Paint a skin pointer that is not null. Dereferencing that
    // pointer as a CSkin would be undefined behaviour.
    int m_nSkinStandIn = 0;
};

// Goes through Index, so these tests need not know the memory order of a layer. There is no null
// check: the layer must have its data before this is called.
float Texel(const SFreeHandPaint& sLayer, int i, int j)
{
    return sLayer.m_pData[sLayer.Index(i, j)];
}

class PaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The message list is reached through a global accessor, so text left by an earlier test
        // could satisfy a Contains check or break a check for no messages.
        dvtest::SysApp().Clear();
        m_cNode.SetGenerator(&m_cGenerator);
        // Starts from a cleared flag, so that a true value later in a test comes from the paint
        // call.
        m_cNode.m_bFrameDirty.store(false);
    }

    // A dab at the layer's centre texel (512, 512) with a brush of reach r texels.
    void Dab(int nReach, float fStrength, CNode::EPaintOps eOp, CNode::EPaintTarget eTarget,
             float fValue = 1.0f, float fFalloff = 0.0f, const OrlVec3& vecColor = OrlVec3(0, 0, 0),
             int nChannels = 0)
    {
        // Texel i of a layer with 1024 texels sits at i / 1023, because the first texel lies at 0
        // and the last at 1. Dividing by 1024 would put the centre slightly off texel 512 and
        // upset the exact weights expected below.
        const float fCentre = 512.0f / 1023.0f;
        // The extra half texel keeps the brush edge away from texel centres. Reach 4 gives a
        // radius of about 4.5 texels, so a texel 4 away is clearly inside and one 5 away clearly
        // outside, whatever the rounding.
        m_cNode.Paint(0, fCentre, fCentre, (static_cast<float>(nReach) + 0.5f) / kSide, fFalloff, fStrength,
                      fValue, vecColor, nChannels, eTarget, eOp);
    }

    // Needs an existing free-hand record, made either by a dab that got past the skin check or by
    // the test itself. After ClearFreehand, paint again before calling this.
    SFreeHandPaint& Displacement() { return m_cNode.m_pFreeHandData->m_sPaintDisplacement; }

    // The order of these members matters: the generator takes the addresses of the model and the
    // template, and the node is given the generator. Members are destroyed in reverse, so the node
    // goes first, while what it refers to still exists.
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
        // Each case must start from texels of 0. Without this the last case would find the 1.0
        // left by the second one and fail, although a negative strength moves nothing.
        m_cNode.ClearFreehand();
        Dab(4, sCase.fStrength, CNode::PAINT_OP_SET, CNode::PAINT_TARGET_DISPLACEMENT);
        ASSERT_NE(nullptr, m_cNode.m_pFreeHandData);
        ASSERT_EQ(kSide, Displacement().m_nWidth);
        EXPECT_NEAR(sCase.fExpected, Texel(Displacement(), 512, 512), 1e-6f);
        // Four texels out is the last one within reach; with no falloff it moves as far as the
        // centre does.
        EXPECT_NEAR(sCase.fExpected, Texel(Displacement(), 516, 512), 1e-6f);
    }
}

TEST_F(PaintTest, KindsWithoutPaintSkinOrMappingPaintNothing)
{
    // The two refusals happen at different stages. Without a skin not even the free-hand record is
    // made; with a skin but no mapping the record exists, yet its layer has no data. Neither marks
    // the frame.
    m_cNode.m_bHasSkin = false;
    Dab(4, 1.0f, CNode::PAINT_OP_ADD, CNode::PAINT_TARGET_DISPLACEMENT);
    EXPECT_EQ(nullptr, m_cNode.m_pFreeHandData);
    EXPECT_FALSE(m_cNode.m_bFrameDirty.load());

    m_cNode.m_bHasSkin = true;
    m_cNode.m_bMaps = false;
    Dab(4, 1.0f, CNode::PAINT_OP_ADD, CNode::PAINT_TARGET_DISPLACEMENT);
    ASSERT_NE(nullptr, m_cNode.m_pFreeHandData);
    EXPECT_EQ(nullptr, Displacement().m_pData);
    EXPECT_FALSE(m_cNode.m_bFrameDirty.load());
}

TEST_F(PaintTest, BrushArgumentsThatAreNotFiniteAreRefused)
{
    // A NaN radius has to be caught before any work is done: no record may appear, and the refusal
    // must be reported as a message.
    m_cNode.Paint(0, 0.5f, 0.5f, std::nanf(""), 0.0f, 1.0f, 1.0f, OrlVec3(0, 0, 0), 0,
                  CNode::PAINT_TARGET_VERTICES, CNode::PAINT_OP_ADD);
    EXPECT_EQ(nullptr, m_cNode.m_pFreeHandData);
    EXPECT_TRUE(dvtest::SysApp().Contains("not finite"));
}

TEST_F(PaintTest, ABrushTooSmallForOneTexelStillMarksTheFrame)
{
    m_cNode.Paint(0, 0.5f, 0.5f, 0.5f / kSide, 0.0f, 1.0f, 1.0f, OrlVec3(0, 0, 0), 0,
                  CNode::PAINT_TARGET_VERTICES, CNode::PAINT_OP_ADD);
    const SFreeHandPaint& sLayer = m_cNode.m_pFreeHandData->m_sPaintVertices;
    // The layer is created even though texel 512, 512 stays at 0, so the frame flag follows an
    // accepted dab and not a changed texel.
    ASSERT_NE(nullptr, sLayer.m_pData);
    EXPECT_EQ(0.0f, Texel(sLayer, 512, 512));
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
}

TEST_F(PaintTest, AddWeightsTexelsByTheirPlaceInTheBrush)
{
    // No falloff: every covered texel within the brush gets weight 1.
    Dab(4, 0.5f, CNode::PAINT_OP_ADD, CNode::PAINT_TARGET_DISPLACEMENT);
    EXPECT_EQ(0.5f, Texel(Displacement(), 516, 512));
    // Three texels along each axis is a distance of about 4.24, inside the radius of 4.5. Four
    // along each, checked next, is about 5.66 and outside.
    EXPECT_EQ(0.5f, Texel(Displacement(), 515, 509));
    EXPECT_EQ(0.0f, Texel(Displacement(), 516, 516)); // outside the round brush
    EXPECT_EQ(0.0f, Texel(Displacement(), 517, 512)); // beyond its reach

    // Full falloff: half way out the weight is one half; a negative strength lowers.
    m_cNode.ClearFreehand();
    // The value argument is 0 here and the centre still drops by 1, so adding uses the strength
    // and not the value.
    Dab(9, -1.0f, CNode::PAINT_OP_ADD, CNode::PAINT_TARGET_DISPLACEMENT, 0.0f, 1.0f);
    EXPECT_NEAR(-1.0f, Texel(Displacement(), 512, 512), 1e-6f);
    EXPECT_NEAR(-0.5f, Texel(Displacement(), 517, 512), 1e-6f);
    // Eight texels out the weight is below one half, so the lowered texel lies closer to 0, which
    // makes it the greater number.
    EXPECT_GT(Texel(Displacement(), 520, 512), -0.5f);
}

TEST_F(PaintTest, SmoothMovesTexelsTowardsTheirWeightedMean)
{
    // The layer is built by hand to get a single peak of 1 among zeros. It has the side Paint
    // expects, so the dab keeps it instead of replacing it.
    m_cNode.m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
    Displacement().Allocate(kSide);
    Displacement().m_pData[Displacement().Index(512, 512)] = 1.0f;
    // Negative strength: no change.
    Dab(1, -1.0f, CNode::PAINT_OP_SMOOTH, CNode::PAINT_TARGET_DISPLACEMENT, 0.0f);
    EXPECT_EQ(1.0f, Texel(Displacement(), 512, 512));
    // Reach 1 covers the 3 x 3 block; strength 1/3 moves them all the way to 1/9.
    Dab(1, 1.0f / 3.0f, CNode::PAINT_OP_SMOOTH, CNode::PAINT_TARGET_DISPLACEMENT, 0.0f);
    EXPECT_NEAR(1.0f / 9.0f, Texel(Displacement(), 512, 512), 1e-6f);
    // A corner of the block: its distance of about 1.41 is still inside the radius of 1.5. Eight
    // zeros and a single 1 average to 1/9. Texel 514, two away, must stay untouched.
    EXPECT_NEAR(1.0f / 9.0f, Texel(Displacement(), 513, 511), 1e-6f);
    EXPECT_EQ(0.0f, Texel(Displacement(), 514, 512));
}

TEST_F(PaintTest, ColourDabsMakeAllThreeLayersAndPaintTheChosenChannels)
{
    // Channel mask 0 selects no colour, so the dab creates the three layers but leaves their
    // texels at 0.
    Dab(4, 1.0f, CNode::PAINT_OP_SET, CNode::PAINT_TARGET_COLOR, 0.0f, 0.0f, OrlVec3(0.2f, 0.6f, 0.9f), 0);
    CNode::SFreeHandData& sData = *m_cNode.m_pFreeHandData;
    for (const SFreeHandPaint* pLayer : {&sData.m_sPaintRed, &sData.m_sPaintGreen, &sData.m_sPaintBlue})
    {
        ASSERT_NE(nullptr, pLayer->m_pData);
        EXPECT_EQ(0.0f, Texel(*pLayer, 512, 512));
    }
    EXPECT_EQ(nullptr, sData.m_sPaintDisplacement.m_pData);
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());

    // Green and blue only; the layers already made keep their texels.
    sData.m_sPaintRed.m_pData[sData.m_sPaintRed.Index(0, 0)] = 7.0f;
    // Mask 6 leaves out bit 1, which is red. Strength 1 is held at a full move, so green and blue
    // land exactly on the given colour. The 7 in the far corner of red would be lost if this dab
    // allocated the layers again.
    Dab(4, 1.0f, CNode::PAINT_OP_SET, CNode::PAINT_TARGET_COLOR, 0.0f, 0.0f, OrlVec3(0.2f, 0.6f, 0.9f), 6);
    EXPECT_EQ(0.0f, Texel(sData.m_sPaintRed, 512, 512));
    EXPECT_EQ(7.0f, Texel(sData.m_sPaintRed, 0, 0));
    EXPECT_FLOAT_EQ(0.6f, Texel(sData.m_sPaintGreen, 512, 512));
    EXPECT_FLOAT_EQ(0.9f, Texel(sData.m_sPaintBlue, 512, 512));
}

TEST_F(PaintTest, LayersOfAnotherSizeAreReplacedByTheNextDab)
{
    m_cNode.m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
    // Half the expected side and filled with 1, so old content that was kept or resampled would
    // show up as a nonzero texel at 0, 0.
    Displacement().Allocate(512);
    std::fill(Displacement().m_pData.get(), Displacement().m_pData.get() + 512 * 512, 1.0f);
    Dab(4, 0.25f, CNode::PAINT_OP_ADD, CNode::PAINT_TARGET_DISPLACEMENT);
    ASSERT_EQ(kSide, Displacement().m_nWidth);
    ASSERT_EQ(kSide, Displacement().m_nHeight);
    EXPECT_EQ(0.0f, Texel(Displacement(), 0, 0));
    // Exactly the strength of this one dab: the new layer started from 0, not from the old 1.
    EXPECT_EQ(0.25f, Texel(Displacement(), 512, 512));

    // An unknown target paints nothing but still marks the frame.
    m_cNode.m_bFrameDirty.store(false);
    // The cast produces a value that Paint has no layer for. The displacement texel checked next
    // shows that the dab does not fall through to another target.
    Dab(4, 0.25f, CNode::PAINT_OP_ADD, static_cast<CNode::EPaintTarget>(5));
    EXPECT_EQ(0.25f, Texel(Displacement(), 512, 512));
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
}

TEST_F(PaintTest, WrappingSidesTakeTexelsFromTheOtherEnd)
{
    for (bool bWrap : {false, true})
    {
        SCOPED_TRACE(bWrap);
        m_cNode.ClearFreehand();
        m_cNode.m_bWrapU = bWrap;
        // Centred on the corner texel, so about half of the brush hangs over each of the two low
        // sides.
        m_cNode.Paint(0, 0.0f, 0.0f, 4.5f / kSide, 0.0f, 1.0f, 0.0f, OrlVec3(0, 0, 0), 0,
                      CNode::PAINT_TARGET_DISPLACEMENT, CNode::PAINT_OP_ADD);
        EXPECT_EQ(1.0f, Texel(Displacement(), 0, 0));
        // Across the seam this column is at most four texels from column 0 and so within reach;
        // without wrapping it is over a thousand away.
        EXPECT_EQ(bWrap ? 1.0f : 0.0f, Texel(Displacement(), kSide - 4, 0));
        EXPECT_EQ(bWrap ? 1.0f : 0.0f, Texel(Displacement(), kSide - 1, 2));
        // v does not wrap.
        EXPECT_EQ(0.0f, Texel(Displacement(), 0, kSide - 1));
    }
}

TEST_F(PaintTest, TheUvScaleNarrowsTheBrushAlongV)
{
    m_cNode.m_fScale = 2.0f;
    Dab(4, 1.0f, CNode::PAINT_OP_ADD, CNode::PAINT_TARGET_DISPLACEMENT);
    EXPECT_EQ(1.0f, Texel(Displacement(), 516, 512));
    // The scale of 2 doubles distances along v: two texels count as 4, inside 4.5, while three
    // count as 6 and fall outside. The reach along u stays at four.
    EXPECT_EQ(1.0f, Texel(Displacement(), 512, 514));
    EXPECT_EQ(0.0f, Texel(Displacement(), 512, 515));
}

TEST(PaintLayerTest, LookupReadsTexelIAlongUAndJAlongV)
{
    SFreeHandPaint sLayer;
    sLayer.Allocate(3);
    // Writes by raw position, not through Index, which pins the memory order: i selects the row of
    // three and j the place within it. The value 10 * i + j makes a swap of the two visible, as 21
    // would read 12.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            sLayer.m_pData[static_cast<size_t>(i * 3 + j)] = static_cast<float>(10 * i + j);
    EXPECT_FLOAT_EQ(0.0f, sLayer.Lookup(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(21.0f, sLayer.Lookup(1.0f, 0.5f));
    EXPECT_FLOAT_EQ(22.0f, sLayer.Lookup(1.0f, 1.0f));
    // u = 0.25 lies half way between texels 0 and 1, whose values are 0 and 10, giving 5. The same
    // step along v lies between 0 and 1 and gives 0.5.
    EXPECT_FLOAT_EQ(5.0f, sLayer.Lookup(0.25f, 0.0f));
    EXPECT_FLOAT_EQ(0.5f, sLayer.Lookup(0.0f, 0.25f));
    // Weights never leave 0..1: between two texels the value stays between them.
    EXPECT_FLOAT_EQ(13.0f, sLayer.Lookup(0.65f, 0.0f));
    // Bad coordinates must not index outside the data: NaN and negatives read as 0, values above 1
    // as 1. A layer without data reads 0 everywhere.
    EXPECT_FLOAT_EQ(0.0f, sLayer.Lookup(std::nanf(""), -3.0f));
    EXPECT_FLOAT_EQ(22.0f, sLayer.Lookup(7.0f, 7.0f));
    EXPECT_EQ(0.0f, SFreeHandPaint().Lookup(0.5f, 0.5f));
}

// --- Document form ---------------------------------------------------------------------------------------

class PaintDocumentTest : public PaintTest
{
protected:
    // The node's free-hand element written and read back into cTarget through a document.
    void RoundTrip(CPaintNode& cTarget)
    {
        OrlMasterXMLInterface cOut;
        cOut.NewData("Node", "");
        cOut.AddAndMoveToChildNode("FreeHand");
        m_cNode.SaveFreeHandBendsAndPaint(&cOut);
        // Saving must leave the document on the element it was called on, or whatever a caller
        // writes next would end up in the wrong place. Loading keeps the same rule, checked below.
        EXPECT_EQ("FreeHand", cOut.GetNodeName());
        OrlMasterXMLInterface cIn;
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // checks the loaded record itself before using it.
        ASSERT_TRUE(cIn.LoadDataFromString(cOut.SaveDataToString()));
        ASSERT_TRUE(cIn.MoveToChildNode("FreeHand"));
        cTarget.LoadFreeHandBendsAndPaint(&cIn);
        EXPECT_EQ("FreeHand", cIn.GetNodeName());
    }
};

TEST_F(PaintDocumentTest, BendsAndPaintSurviveARoundTrip)
{
    // Half falloff spreads many different values over the layer, which makes the comparison of the
    // whole layer below a stronger check than a flat dab would.
    Dab(6, 0.3f, CNode::PAINT_OP_ADD, CNode::PAINT_TARGET_DISPLACEMENT, 0.0f, 0.5f);
    Dab(3, 0.2f, CNode::PAINT_OP_SET, CNode::PAINT_TARGET_COLOR, 0.0f, 0.0f, OrlVec3(0.5f, 0, 0), 1);
    CNode::SFreeHandData& sData = *m_cNode.m_pFreeHandData;
    // The two bends differ in pivot, rotation, position and twist flag, so bends loaded in the
    // wrong order or merged into one would be noticed.
    for (int i = 0; i < 2; ++i)
    {
        SFreeHandBend sBend;
        sBend.m_fPivot = 0.25f * static_cast<float>(i + 1);
        sBend.m_fGrab = 0.75f;
        sBend.m_matStartWhenApplied = OrlMatrix3::Rotation(OrlVec3(0, 0, 1), 30.0f * static_cast<float>(i));
        sBend.m_vecBendPos = OrlVec3(1, 2, static_cast<float>(i));
        sBend.m_vecPivotPosWhenApplied = OrlVec3(4, 5, 6);
        sBend.m_fCurvature = 0.125f;
        sBend.m_fTwist = 45.0f;
        sBend.m_bTwist = i == 1;
        sBend.m_bShift = true;
        sData.m_vBends.push_back(sBend);
    }
    sData.m_nCurrentBendIndex = 2;

    CPaintNode cLoaded;
    cLoaded.SetGenerator(&m_cGenerator);
    RoundTrip(cLoaded);
    ASSERT_NE(nullptr, cLoaded.m_pFreeHandData);
    const CNode::SFreeHandData& sLoaded = *cLoaded.m_pFreeHandData;
    EXPECT_EQ(2, sLoaded.m_nCurrentBendIndex);
    ASSERT_EQ(2u, sLoaded.m_vBends.size());
    for (size_t i = 0; i < 2; ++i)
    {
        const SFreeHandBend& a = sData.m_vBends[i];
        const SFreeHandBend& b = sLoaded.m_vBends[i];
        EXPECT_EQ(a.m_fPivot, b.m_fPivot);
        EXPECT_EQ(a.m_fGrab, b.m_fGrab);
        EXPECT_EQ(a.m_matStartWhenApplied, b.m_matStartWhenApplied);
        EXPECT_EQ(a.m_vecBendPos, b.m_vecBendPos);
        EXPECT_EQ(a.m_vecPivotPosWhenApplied, b.m_vecPivotPosWhenApplied);
        EXPECT_EQ(a.m_fCurvature, b.m_fCurvature);
        EXPECT_EQ(a.m_fTwist, b.m_fTwist);
        EXPECT_EQ(a.m_bTwist, b.m_bTwist);
        EXPECT_EQ(a.m_bShift, b.m_bShift);
    }
    const size_t nCount = static_cast<size_t>(kSide) * kSide;
    ASSERT_NE(nullptr, sLoaded.m_sPaintDisplacement.m_pData);
    EXPECT_TRUE(std::equal(sData.m_sPaintDisplacement.m_pData.get(),
                           sData.m_sPaintDisplacement.m_pData.get() + nCount,
                           sLoaded.m_sPaintDisplacement.m_pData.get()));
    ASSERT_NE(nullptr, sLoaded.m_sPaintRed.m_pData);
    // The set dab of strength 0.2 moves 60 % of the way from 0 to 0.5, which is 0.3.
    EXPECT_FLOAT_EQ(0.3f, Texel(sLoaded.m_sPaintRed, 512, 512));
    // A layer that was never painted stays without data after loading, and its absence is not
    // reported as damage.
    EXPECT_EQ(nullptr, sLoaded.m_sPaintVertices.m_pData);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(PaintDocumentTest, ABendIndexBeyondTheBendsIsBroughtWithinThem)
{
    // FreeHand is the root here, so the document already stands on it and no move to a child is
    // needed, unlike in the round trip.
    OrlMasterXMLInterface cIn;
    ASSERT_TRUE(cIn.LoadDataFromString("<FreeHand><Bends><m_nCurrentBendIndex>9</m_nCurrentBendIndex>"
                                       "<Bend><m_fPivot>0.5</m_fPivot></Bend></Bends></FreeHand>"));
    m_cNode.LoadFreeHandBendsAndPaint(&cIn);
    EXPECT_EQ("FreeHand", cIn.GetNodeName());
    // The 9 is lowered to the number of bends. The index counts from one, so 1 reaches the only
    // bend there is.
    EXPECT_EQ(1, m_cNode.GetBendIndex());
    ASSERT_NE(nullptr, m_cNode.GetCurrentBend());
    EXPECT_EQ(0.5f, m_cNode.GetCurrentBend()->m_fPivot);
    // The bend lists only its pivot. It is kept with that value, and the absent ones are reported.
    EXPECT_TRUE(dvtest::SysApp().Contains("bend values are missing or damaged"));
}

// Must stay an aggregate: the table below fills the named base first and then these fields in
// their order of declaration.
struct SLayerCase : dvtest::NamedCase
{
    std::string strBody;
    // Empty: the layer loads.
    std::string strWarning;
    // First texel after the attempt: 1 when the layer loaded, and still 4 when it was refused.
    float fFirst;
};

class PaintLayerDocumentTest : public PaintTest, public ::testing::WithParamInterface<SLayerCase>
{
};

// A layer of w x h needs exactly w * h floats: four bytes are too few for 2 x 2, and eight are too
// many for 1 x 1. Size faults are reported ahead of missing data, as the oversized and negative
// cases carry no data at all.
TEST_P(PaintLayerDocumentTest, LayersLoadOnlyWhenTheirDataMatchesTheirSize)
{
    const SLayerCase& sCase = GetParam();
    // The layer before loading: 2 x 2, all 4.
    SFreeHandPaint sLayer;
    sLayer.Allocate(2);
    std::fill(sLayer.m_pData.get(), sLayer.m_pData.get() + 4, 4.0f);
    OrlMasterXMLInterface cIn;
    ASSERT_TRUE(cIn.LoadDataFromString("<PaintRed>" + sCase.strBody + "</PaintRed>"));
    const bool bLoaded = m_cNode.LoadPaint(&cIn, sLayer, "PaintRed");
    EXPECT_EQ(sCase.strWarning.empty(), bLoaded);
    if (!sCase.strWarning.empty())
    {
        EXPECT_TRUE(dvtest::SysApp().Contains(sCase.strWarning))
            << ::testing::PrintToString(dvtest::SysApp().Messages());
        EXPECT_TRUE(dvtest::SysApp().Contains("PaintRed of node " + m_cNode.GetName()));
        // A refused load must not leave a half-changed layer. If the size were stored before the
        // data was checked, it would no longer match the buffer and later reads could run past its
        // end.
        EXPECT_EQ(2, sLayer.m_nWidth);
        EXPECT_EQ(2, sLayer.m_nHeight);
    }
    else
    {
        EXPECT_TRUE(dvtest::SysApp().Messages().empty());
    }
    ASSERT_NE(nullptr, sLayer.m_pData);
    EXPECT_EQ(sCase.fFirst, sLayer.m_pData[0]);
}

// 1.0f is the bytes 00 00 80 3f: "AACAPw==". Four of them: "AACAPwAAgD8AAIA/AACAPw==".
INSTANTIATE_TEST_SUITE_P(
    Paint, PaintLayerDocumentTest,
    ::testing::Values(
        SLayerCase{{"OneTexel"},
                   "<m_nWidth>1</m_nWidth><m_nHeight>1</m_nHeight><m_pData>AACAPw==</m_pData>",
                   "",
                   1.0f},
        SLayerCase{{"SizesMissingKeepTheLayers"}, "<m_pData>AACAPwAAgD8AAIA/AACAPw==</m_pData>", "", 1.0f},
        SLayerCase{{"DataShort"},
                   "<m_nWidth>2</m_nWidth><m_nHeight>2</m_nHeight><m_pData>AACAPw==</m_pData>",
                   "does not hold 2 x 2 values",
                   4.0f},
        SLayerCase{{"DataLong"},
                   "<m_nWidth>1</m_nWidth><m_nHeight>1</m_nHeight><m_pData>AACAPwAAgD8=</m_pData>",
                   "does not hold 1 x 1 values",
                   4.0f},
        SLayerCase{{"DataMissing"}, "<m_nWidth>2</m_nWidth><m_nHeight>2</m_nHeight>", "is missing", 4.0f},
        SLayerCase{{"DataNotBase64"},
                   "<m_nWidth>1</m_nWidth><m_nHeight>1</m_nHeight><m_pData>AA*APw==</m_pData>",
                   "does not hold",
                   4.0f},
        // The lenient reading took "=" as a zero digit and loaded 0.5 instead of 1.
        SLayerCase{{"DataWithPaddingInside"},
                   "<m_nWidth>1</m_nWidth><m_nHeight>1</m_nHeight><m_pData>AA=APw==</m_pData>",
                   "does not hold 1 x 1 values",
                   4.0f},
        SLayerCase{{"NotSquare"},
                   "<m_nWidth>2</m_nWidth><m_nHeight>1</m_nHeight><m_pData>AACAPwAAgD8=</m_pData>",
                   "only square layers",
                   4.0f},
        SLayerCase{{"TooLarge"},
                   "<m_nWidth>100000</m_nWidth><m_nHeight>100000</m_nHeight>",
                   "only square layers",
                   4.0f},
        SLayerCase{
            {"NegativeSize"}, "<m_nWidth>-2</m_nWidth><m_nHeight>2</m_nHeight>", "no valid size", 4.0f}),
    dvtest::CaseName());
} // namespace
