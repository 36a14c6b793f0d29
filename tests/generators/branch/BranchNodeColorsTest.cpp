/*
 * Checks how a branch packs a colour into its spine samples and how that colour is read back at a
 * percent along the branch. The fixture hangs branches from a parent that records its questions,
 * which tells a colour made from the branch's own properties from one fetched above. Tests of the
 * computing side set the model flag and wind mode, set properties on a new branch, run Colors()
 * and compare the unpacked bytes. The last test writes the samples by hand instead, so it covers
 * the reading side alone.
 */
#include "tests/generators/branch/BranchWindTestSupport.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Dravolith::EWindMode;

// Bounds only the float colours read back through blending; packed bytes are compared exactly.
constexpr float c_fTolerance = 1e-4f;

// A parent of a fixed colour that counts the questions and remembers where it was asked.
class CColorParent : public CBranchNode
{
public:
    // Index, extension flag and position are ignored here, so the tests can check only the percent
    // that reaches the parent.
    OrlVec3 GetVertexColorFromPosition(float fPercent, int /*nIndex*/, bool /*bExtension*/,
                                       const OrlVec3& /*vecPosition*/) override
    {
        ++m_nQuestions;
        m_fAskedPercent = fPercent;
        return m_vecColor;
    }

    OrlVec3 m_vecColor{0.0f, 0.0f, 0.0f};
    int m_nQuestions = 0;
    // Below any start percent used here, so a parent that was never asked cannot pass for one
    // asked at 0.
    float m_fAskedPercent = -1.0f;
};

struct SBytes
{
    unsigned int r, g, b, a;
};

// Red sits in the lowest byte and alpha in the highest: 0xFF0000FF unpacks to r 255, g 0, b 0, a
// 255.
SBytes Bytes(std::uint32_t uiColor)
{
    return {uiColor & 0xFFu, (uiColor >> 8) & 0xFFu, (uiColor >> 16) & 0xFFu, uiColor >> 24};
}

class BranchColor : public dvtest::BranchWindFixture
{
protected:
    // Starts from VFX mode with model colours on, the state the gradient tests rely on. Tests of
    // the other paths override both before they call Colors().
    void SetUp() override
    {
        BranchWindFixture::SetUp();
        Mode(Dravolith::VFX);
        m_cTree.Model().SetComputeVertexColors(true);
        m_pParent = &MakeParent<CColorParent>(false);
    }

    // Adds a new branch on every call, so property values set for one table row do not leak into
    // the next. The eleven samples stand 0.1 apart in percent, which is why the tests take index 5
    // for the middle and index 4 for 0.4.
    CBranchNode& Child(float fAlong = 0.5f)
    {
        CBranchNode& cNode = AddBranch(m_pParent, dvtest::SNodeOptions().Along(fAlong));
        Straight(cNode, OrlVec3(0.0f, 0.0f, 20.0f), OrlVec3(1.0f, 0.0f, 0.0f), 10.0f, 11);
        return cNode;
    }

    static void Colors(CBranchNode& cNode) { cNode.ComputeSpineVertexColors(cNode.m_cLod0); }

    CColorParent* m_pParent = nullptr;
};

TEST_F(BranchColor, ChannelsTurnIntoRoundedBytes)
{
    struct SCase
    {
        float m_fChannel;
        unsigned int m_uiByte;
    };
    // The channel is clamped to 0..1, scaled by 255 and rounded: 0.25 gives 63.75 and so 64, 0.5
    // gives 127.5 and so 128. NaN needs its own row because it compares false with every bound,
    // and converting it to an integer is undefined.
    const SCase aCases[] = {
        {-1.0f, 0u},    {0.0f, 0u},   {0.5f, 128u}, {0.25f, 64u},
        {0.999f, 255u}, {1.0f, 255u}, {7.0f, 255u}, {std::numeric_limits<float>::quiet_NaN(), 0u}};
    for (const SCase& sCase : aCases)
    {
        EXPECT_EQ(CBranchNode::ColorChannelToByte(sCase.m_fChannel), sCase.m_uiByte) << sCase.m_fChannel;
    }
}

TEST_F(BranchColor, TheArtistsGradientSetsOrOffsetsEachChannel)
{
    m_pParent->m_vecColor = OrlVec3(0.4f, 0.8f, 0.2f);
    struct SCase
    {
        // Style (0 set, 1 offset from the parent) and value per channel.
        int m_anStyles[3];
        float m_afValues[3];
        unsigned int m_auiBytes[3];
        bool m_bAsksParent;
    };
    // In the third row red is 0.4 + 0.1 and blue 0.2 + 0.3, both 0.5 and so 128, while green is
    // set to 0 whatever the parent has. In the last row 0.4 - 1.0 clamps to 0, and zero offsets
    // pass on 0.8 as 204 and 0.2 as 51.
    const SCase aCases[] = {
        {{0, 0, 0}, {0.5f, 0.0f, 1.0f}, {128u, 0u, 255u}, false},
        // Offsets add the parent's channel and clamp: 0.8 + 0.5 is full green.
        {{0, 1, 0}, {0.5f, 0.5f, 0.0f}, {128u, 255u, 0u}, true},
        {{1, 0, 1}, {0.1f, 0.0f, 0.3f}, {128u, 0u, 128u}, true},
        {{1, 1, 1}, {-1.0f, 0.0f, 0.0f}, {0u, 204u, 51u}, true},
    };
    for (const SCase& sCase : aCases)
    {
        CBranchNode& cNode = Child(0.3f);
        const int aStyles[] = {CBranchNode::REC_VERTEX_COLOR_RED_STYLE,
                               CBranchNode::REC_VERTEX_COLOR_GREEN_STYLE,
                               CBranchNode::REC_VERTEX_COLOR_BLUE_STYLE};
        const int aValues[] = {CBranchNode::REC_VERTEX_COLOR_RED_VALUE,
                               CBranchNode::REC_VERTEX_COLOR_GREEN_VALUE,
                               CBranchNode::REC_VERTEX_COLOR_BLUE_VALUE};
        for (int c = 0; c < 3; ++c)
        {
            Set(cNode, aStyles[c], sCase.m_anStyles[c]);
            Set(cNode, aValues[c], sCase.m_afValues[c]);
        }
        // The parent is shared by all rows and its counter only grows, so it is cleared before
        // each run.
        m_pParent->m_nQuestions = 0;
        Colors(cNode);
        // One question serves the whole branch, even with three offset channels and eleven
        // samples. With no offset channel the parent must not be asked at all.
        EXPECT_EQ(m_pParent->m_nQuestions, sCase.m_bAsksParent ? 1 : 0);
        if (sCase.m_bAsksParent)
        {
            EXPECT_FLOAT_EQ(m_pParent->m_fAskedPercent, 0.3f);
        }
        for (const CSpineVertex& sSample : cNode.m_cLod0.m_cGeometry.m_vSamples)
        {
            const SBytes s = Bytes(sSample.m_uiColor);
            EXPECT_EQ(s.r, sCase.m_auiBytes[0]);
            EXPECT_EQ(s.g, sCase.m_auiBytes[1]);
            EXPECT_EQ(s.b, sCase.m_auiBytes[2]);
            EXPECT_EQ(s.a, 255u);
        }
    }
}

TEST_F(BranchColor, TheValueProfilesShapeTheGradientAlongTheBranch)
{
    // The profile belongs to the generator, not to the branch, so it has to be shaped before
    // Colors() evaluates the property along the spine.
    OrlBezierSpline* pCurve =
        m_cGenerator.GetProfileCurveForDerivedProperty(CBranchNode::REC_VERTEX_COLOR_RED_VALUE);
    ASSERT_NE(pCurve, nullptr);
    pCurve->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    CBranchNode& cNode = Child();
    Set(cNode, CBranchNode::REC_VERTEX_COLOR_RED_STYLE, 0);
    Set(cNode, CBranchNode::REC_VERTEX_COLOR_RED_VALUE, 1.0f);
    Colors(cNode);
    const std::vector<CSpineVertex>& vSamples = cNode.m_cLod0.m_cGeometry.m_vSamples;
    EXPECT_EQ(Bytes(vSamples.front().m_uiColor).r, 0u);
    // Linear growth scales the value 1.0 by the percent: 0.5 at the middle sample is 127.5,
    // rounded to 128.
    EXPECT_EQ(Bytes(vSamples[5].m_uiColor).r, 128u);
    EXPECT_EQ(Bytes(vSamples.back().m_uiColor).r, 255u);
}

TEST_F(BranchColor, WithoutModelColoursTheSamplesAreWhiteOutsideTheEngineMode)
{
    m_cTree.Model().SetComputeVertexColors(false);
    for (EWindMode eMode : {Dravolith::LEGACY_CUSTOM, Dravolith::SDK, Dravolith::VFX, Dravolith::OFF})
    {
        Mode(eMode);
        CBranchNode& cNode = Child();
        // A red of 0.5 would show as 128 if the gradient still ran, and the wind switch below
        // would show if it were obeyed outside the engine mode. White samples rule out both.
        Set(cNode, CBranchNode::REC_VERTEX_COLOR_RED_STYLE, 0);
        Set(cNode, CBranchNode::REC_VERTEX_COLOR_RED_VALUE, 0.5f);
        Set(cNode, CBranchNode::REC_WIND_ENGINE_APPLY, true);
        Colors(cNode);
        for (const CSpineVertex& sSample : cNode.m_cLod0.m_cGeometry.m_vSamples)
        {
            EXPECT_EQ(sSample.m_uiColor, 0xFFFFFFFFu) << static_cast<int>(eMode);
        }
    }
}

TEST_F(BranchColor, TheEngineModeCarriesWindInGreenAndBlue)
{
    m_cTree.Model().SetComputeVertexColors(false);
    Mode(Dravolith::ENGINE);
    // A flat profile keeps the weight equal on every sample; otherwise one expected colour could
    // not hold for the whole branch.
    FlatProfile(CBranchNode::REC_WIND_ENGINE_WEIGHT, 1.0f);
    m_pParent->m_vecColor = OrlVec3(0.6f, 0.2f, 0.4f);
    struct SCase
    {
        bool m_bApply;
        int m_nLevel;
        float m_fWeight;
        SBytes m_sBytes;
    };
    // The parent's 0.6, 0.2 and 0.4 are the bytes 153, 51 and 102. Once wind applies, red is 0 and
    // blue is the parent's blue times one minus the weight: 0.4 * (1 - 0.5) = 0.2, so 51.
    const SCase aCases[] = {
        // Off: the parent's colour.
        {false, 1, 1.0f, {153u, 51u, 102u, 255u}},
        // A level-1 branch: its hidden green; full weight fades blue out.
        {true, 1, 1.0f, {0u, 128u, 0u, 255u}},
        // Other levels keep the parent's green; half weight halves the parent's blue.
        {true, 2, 0.5f, {0u, 51u, 51u, 255u}},
        {true, 0, 0.0f, {0u, 51u, 102u, 255u}},
    };
    for (const SCase& sCase : aCases)
    {
        CBranchNode& cNode = Child();
        Set(cNode, CBranchNode::REC_WIND_ENGINE_APPLY, sCase.m_bApply);
        Set(cNode, CBranchNode::REC_WIND_ENGINE_WEIGHT, sCase.m_fWeight);
        // Set for every row, so the 51 expected at levels 0 and 2 also proves that the hidden
        // green is left out there.
        Set(cNode, CBranchNode::REC_VERTEX_COLOR_HIDDEN_GREEN, 0.5f);
        cNode.m_nWindLevel = sCase.m_nLevel;
        Colors(cNode);
        for (const CSpineVertex& sSample : cNode.m_cLod0.m_cGeometry.m_vSamples)
        {
            const SBytes s = Bytes(sSample.m_uiColor);
            EXPECT_EQ(s.r, sCase.m_sBytes.r) << sCase.m_nLevel;
            EXPECT_EQ(s.g, sCase.m_sBytes.g) << sCase.m_nLevel;
            EXPECT_EQ(s.b, sCase.m_sBytes.b) << sCase.m_nLevel;
            EXPECT_EQ(s.a, 255u);
        }
    }
}

TEST_F(BranchColor, ChildrenReadTheColourBlendedAlongTheBranch)
{
    CBranchNode& cNode = Child(0.25f);
    std::vector<CSpineVertex>& vSamples = cNode.m_cLod0.m_cGeometry.m_vSamples;
    for (CSpineVertex& sSample : vSamples)
    {
        sSample.m_uiColor = 0xFF000000u;
    }
    // Only the sample at 0.4 is red and only the last is green, so a wrong neighbour or blend
    // factor changes the result.
    vSamples[4].m_uiColor = 0xFF0000FFu;
    vSamples.back().m_uiColor = 0xFF00FF00u;
    struct SCase
    {
        float m_fPercent;
        bool m_bExtension;
        OrlVec3 m_vecColor;
    };
    // 0.35 lies midway between the black sample at 0.3 and the red one at 0.4, which gives 0.5
    // red.
    const SCase aCases[] = {
        // Halfway between opaque red and opaque black.
        {0.35f, false, OrlVec3(0.5f, 0.0f, 0.0f)},
        {0.4f, false, OrlVec3(1.0f, 0.0f, 0.0f)},
        // An extension continues from the last sample; past the spine is black.
        {0.1f, true, OrlVec3(0.0f, 1.0f, 0.0f)},
        {1.5f, false, OrlVec3(0.0f, 0.0f, 0.0f)},
    };
    for (const SCase& sCase : aCases)
    {
        const OrlVec3 vecColor = cNode.GetVertexColorFromPosition(sCase.m_fPercent, 3, sCase.m_bExtension,
                                                                  OrlVec3(9.0f, 9.0f, 9.0f));
        EXPECT_LT((vecColor - sCase.m_vecColor).Length(), c_fTolerance) << sCase.m_fPercent;
    }

    // Without samples the parent answers at the branch's start, without its position offset.
    m_pParent->m_vecColor = OrlVec3(0.1f, 0.2f, 0.3f);
    // Straight() is not called here, so the branch has no samples to blend. The parent is then
    // asked at 0.6, where the branch starts, and not at the 0.9 passed in.
    CBranchNode& cEmpty = AddBranch(m_pParent, dvtest::SNodeOptions().Along(0.6f));
    const OrlVec3 vecColor = cEmpty.GetVertexColorFromPosition(0.9f, -1, false, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_LT((vecColor - OrlVec3(0.1f, 0.2f, 0.3f)).Length(), c_fTolerance);
    EXPECT_FLOAT_EQ(m_pParent->m_fAskedPercent, 0.6f);
}
} // namespace
