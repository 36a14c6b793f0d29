// The extras drawn over a selected card: the vectors of its skin's vertices (0.3 × the card's size long) by
// one hint bit, its parent puffiness anchor with a line to every vertex by another; nothing for a card that
// is not selected; and its points as the indicator.
#include "generators/card/CCardNode.h"

#include "model/tree/CTreeModel.h"

#include "geometry/CSkinVertex.h"

#include "framework/OrlProperty.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/TestNode.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int c_nSize = 100;
constexpr int c_nHintSkinVectors = 0x100;
constexpr int c_nHintLightingAnchors = 0x80;

class CardExtras : public dvtest::TKindFixture<CCardNode>
{
protected:
    void SetUp() override
    {
        TKindFixture::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
    }
    void TearDown() override { dvtest::SysApp().SetEditMode(0); }

    // A card of size 30 whose skin is one triangle with vectors (of length 9), its parent puffiness anchor
    // the height anchor at the origin.
    CCardNode& Card()
    {
        CNode* pParent = &AddNodeOfKind(std::make_unique<dvtest::CTestNode>());
        m_cGenerator.GetProperty(std::string("Lighting:Parent Puffiness:Amount"))->SetAsDouble(0.5);
        m_cGenerator.GetProperty(std::string("Lighting:Parent Puffiness:Anchor"))
            ->SetAsInt(CNode::ANCHOR_HEIGHT);
        CCardNode& cCard = AddNode(pParent);
        cCard.m_fSize = 30.0f;
        CSkin& cSkin = cCard.m_sLod.m_cSkin;
        cSkin.SetNumVertices(3);
        cSkin.SetNumIndices(3);
        const OrlVec3 avecCorners[3] = {{30.0f, 40.0f, 0.0f}, {80.0f, 40.0f, 0.0f}, {30.0f, 85.0f, 0.0f}};
        for (unsigned int i = 0; i < 3; ++i)
        {
            CSkinVertex& sVertex = cSkin.GetVertices()[i];
            sVertex.m_vecPosition = avecCorners[i];
            sVertex.m_vecNormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 0.0f, 1.0f);
            cSkin.GetIndices()[i] = i;
        }
        return cCard;
    }

    std::vector<unsigned char> Draw(CCardNode& cCard, int nHints)
    {
        m_cTree.Model().m_nHintFlags = nHints;
        m_pFramebuffer->Begin();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        cCard.DrawImmediateModeExtras(false, 0, static_cast<EHintFlags>(0), nullptr);
        return m_pFramebuffer->ReadPixels();
    }

    // Pixels lit at all, and those of the anchor's orange (full red, half green, no blue).
    static int LitPixels(const std::vector<unsigned char>& vPixels, bool bOrangeOnly = false)
    {
        int nLit = 0;
        for (std::size_t i = 0; i + 3 < vPixels.size(); i += 4)
        {
            const bool bLit = vPixels[i] > 0 || vPixels[i + 1] > 0 || vPixels[i + 2] > 0;
            const bool bOrange =
                vPixels[i] > 200 && vPixels[i + 1] > 100 && vPixels[i + 1] < 160 && vPixels[i + 2] < 40;
            nLit += bOrangeOnly ? bOrange : bLit;
        }
        return nLit;
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};
} // namespace

TEST_F(CardExtras, ASelectedCardDrawsItsSkinVectorsAndItsPuffinessAnchorByTheHintBits)
{
    CCardNode& cCard = Card();
    // Not selected: nothing, whatever the hints.
    EXPECT_EQ(0, LitPixels(Draw(cCard, c_nHintSkinVectors | c_nHintLightingAnchors)));
    dvtest::SysApp().SetEditMode(1);
    cCard.Select(true);
    EXPECT_EQ(0, LitPixels(Draw(cCard, 0)));
    const std::vector<unsigned char> vVectors = Draw(cCard, c_nHintSkinVectors);
    EXPECT_GT(LitPixels(vVectors), 0);
    EXPECT_EQ(0, LitPixels(vVectors, true));
    const std::vector<unsigned char> vAnchor = Draw(cCard, c_nHintLightingAnchors);
    EXPECT_GT(LitPixels(vAnchor, true), 0);
    const std::vector<unsigned char> vBoth = Draw(cCard, c_nHintSkinVectors | c_nHintLightingAnchors);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/card_selected_extras", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vBoth, c_nSize, c_nSize)));
}

TEST_F(CardExtras, TheIndicatorDrawsTheSkinsPoints)
{
    CCardNode& cCard = Card();
    m_pFramebuffer->Begin();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    cCard.DrawImmediateModeIndicator(0);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    // Three points of 12 pixels.
    EXPECT_GE(LitPixels(vPixels), 3 * 100);
    EXPECT_LE(LitPixels(vPixels), 3 * 170);
}
