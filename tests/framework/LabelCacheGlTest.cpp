// The label cache in a shown window: labels drawn as one quad of their image in the atlas show the pixels
// their glyph quads show when drawn in turn, over panels and each other, in any colour, at whole and
// fractional origins, partly outside the view, with a full atlas and with text that changes; the glyph
// quads stay where an image cannot show the same pixels; what is not drawn any more is dropped, a full
// atlas is emptied to make room, and a new font empties the cache.
// The entry points past GL 1.1 are declared with the header.
#define GL_GLEXT_PROTOTYPES
#include "framework/OrlDrawBatch.h"
#include "framework/OrlLabelCache.h"
#include "framework/OrlTextureText.h"

#include "tests/support/GlWindowHost.h"

#include <QImage>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int c_nWidth = 320;
constexpr int c_nHeight = 240;
const std::string c_strFontPath = std::string(DV_APP_DATA_SOURCE_DIR) + "/DejaVuSans.fnt";

// A label, or (with an empty text and bPanel) a shaded panel from (x, y) to (x1, y1).
struct SLabel
{
    std::string m_strText;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fSize = 12.0f;
    ETextAlign m_eAlign = TEXT_ALIGN_BOTTOM_LEFT;
    std::array<float, 4> m_afColour{{1.0f, 1.0f, 1.0f, 1.0f}};
    bool m_bPanel = false;
    float m_fX1 = 0.0f;
    float m_fY1 = 0.0f;
};

SLabel Text(const std::string& strText, float fX, float fY, std::array<float, 4> afColour = {{1, 1, 1, 1}},
            float fSize = 12.0f, ETextAlign eAlign = TEXT_ALIGN_BOTTOM_LEFT)
{
    SLabel sLabel;
    sLabel.m_strText = strText;
    sLabel.m_fX = fX;
    sLabel.m_fY = fY;
    sLabel.m_fSize = fSize;
    sLabel.m_eAlign = eAlign;
    sLabel.m_afColour = afColour;
    return sLabel;
}

SLabel Panel(float fX0, float fY0, float fX1, float fY1, std::array<float, 4> afColour)
{
    SLabel sPanel;
    sPanel.m_bPanel = true;
    sPanel.m_fX = fX0;
    sPanel.m_fY = fY0;
    sPanel.m_fX1 = fX1;
    sPanel.m_fY1 = fY1;
    sPanel.m_afColour = afColour;
    return sPanel;
}

std::array<OrlQuadCorner, 4> PanelCorners(const SLabel& sPanel)
{
    return {{OrlQuadCorner{0, 0, sPanel.m_fX, sPanel.m_fY}, OrlQuadCorner{0, 0, sPanel.m_fX1, sPanel.m_fY},
             OrlQuadCorner{0, 0, sPanel.m_fX1, sPanel.m_fY1},
             OrlQuadCorner{0, 0, sPanel.m_fX, sPanel.m_fY1}}};
}

using Pixels = std::vector<std::uint8_t>;

// How two readings differ: pixels with any channel apart, and the largest step.
struct SDifference
{
    int m_nPixels = 0;
    int m_nLargest = 0;
};

SDifference Compare(const Pixels& vA, const Pixels& vB)
{
    SDifference sDifference;
    for (std::size_t i = 0; i + 3 < vA.size() && i + 3 < vB.size(); i += 4)
    {
        int nLargest = 0;
        for (std::size_t c = 0; c < 4; ++c)
            nLargest = std::max(nLargest, std::abs(int(vA[i + c]) - int(vB[i + c])));
        if (nLargest != 0)
            ++sDifference.m_nPixels;
        sDifference.m_nLargest = std::max(sDifference.m_nLargest, nLargest);
    }
    return sDifference;
}

class LabelCacheWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        m_cHost.MakeCurrent();
        OrlTextureText::DestroyFont();
        std::string strReason;
        ASSERT_TRUE(OrlTextureText::InitializeFromFile(c_strFontPath, strReason)) << strReason;
    }
    void TearDown() override
    {
        m_cHost.MakeCurrent();
        m_cCache.Clear();
        OrlTextureText::DestroyFont();
    }

    // The frame's state: the flat projection over a background that is not black, so that the colour
    // and alpha of the blend show.
    static void StartFrame()
    {
        glClearColor(0.25f, 0.5f, 0.75f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT);
        OrlTextureText::StartFlatProjection(c_nWidth, c_nHeight);
    }

    static Pixels Read()
    {
        Pixels vPixels(std::size_t(4) * c_nWidth * c_nHeight);
        glReadPixels(0, 0, c_nWidth, c_nHeight, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
        return vPixels;
    }

    // Each panel and each label's glyph quads drawn on their own, in order.
    Pixels DrawInTurn(const std::vector<SLabel>& vLabels)
    {
        Pixels vPixels;
        m_cHost.Draw(
            [&]
            {
                StartFrame();
                m_cText.PrepareForDrawing(true);
                glEnableClientState(GL_VERTEX_ARRAY);
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                std::vector<OrlQuadCorner> vCorners;
                for (const SLabel& sLabel : vLabels)
                {
                    vCorners.clear();
                    if (sLabel.m_bPanel)
                    {
                        const std::array<OrlQuadCorner, 4> asPanel = PanelCorners(sLabel);
                        vCorners.assign(asPanel.begin(), asPanel.end());
                        glDisable(GL_TEXTURE_2D);
                    }
                    else
                    {
                        m_cText.SetSize(sLabel.m_fSize);
                        m_cText.SetAlignment(sLabel.m_eAlign);
                        m_cText.LayOut(sLabel.m_strText, 0.0f, sLabel.m_fX, sLabel.m_fY, vCorners);
                        glEnable(GL_TEXTURE_2D);
                    }
                    if (vCorners.empty())
                        continue;
                    glColor4fv(sLabel.m_afColour.data());
                    glVertexPointer(2, GL_FLOAT, sizeof(OrlQuadCorner), &vCorners[0].m_fX);
                    glTexCoordPointer(2, GL_FLOAT, sizeof(OrlQuadCorner), &vCorners[0].m_fU);
                    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vCorners.size()));
                }
                glDisableClientState(GL_VERTEX_ARRAY);
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                vPixels = Read();
                OrlTextureText::EndFlatProjection();
            });
        return vPixels;
    }

    // One frame of the labels through the cache into a batch; fnState may change the GL state first.
    Pixels DrawCached(const std::vector<SLabel>& vLabels, const std::function<void()>& fnState = {})
    {
        Pixels vPixels;
        m_cHost.Draw(
            [&]
            {
                StartFrame();
                m_cText.PrepareForDrawing(true);
                if (fnState)
                    fnState();
                OrlDrawBatch cBatch;
                cBatch.Begin(OrlBox2(OrlVec2(0.0f, 0.0f), OrlVec2(c_nWidth, c_nHeight)), c_nWidth, c_nHeight);
                m_pCache->BeginFrame(c_nWidth, c_nHeight);
                std::vector<OrlQuadCorner> vCorners;
                for (const SLabel& sLabel : vLabels)
                {
                    if (sLabel.m_bPanel)
                    {
                        const std::array<OrlQuadCorner, 4> asPanel = PanelCorners(sLabel);
                        cBatch.AddQuads(0, false, sLabel.m_afColour, asPanel.data(), 1);
                        continue;
                    }
                    m_cText.SetSize(sLabel.m_fSize);
                    m_cText.SetAlignment(sLabel.m_eAlign);
                    m_pCache->AddText(cBatch, m_cText, sLabel.m_strText, 0.0f, sLabel.m_fX, sLabel.m_fY,
                                      sLabel.m_afColour, vCorners);
                }
                m_pCache->RenderPending();
                cBatch.Draw();
                vPixels = Read();
                OrlTextureText::EndFlatProjection();
            });
        return vPixels;
    }

    dvtest::GlWindowHost m_cHost{c_nWidth, c_nHeight};
    OrlTextureText m_cText;
    OrlLabelCache m_cCache;
    // The cache the frames draw through.
    OrlLabelCache* m_pCache = &m_cCache;
};

std::vector<SLabel> Grid(float fX0, float fY0, float fStepX, float fStepY, int nColumns, int nRows,
                         const std::string& strPrefix)
{
    std::vector<SLabel> vLabels;
    for (int j = 0; j < nRows; ++j)
        for (int i = 0; i < nColumns; ++i)
            vLabels.push_back(
                Text(strPrefix + std::to_string(j * nColumns + i), fX0 + fStepX * i, fY0 + fStepY * j));
    return vLabels;
}

void ExpectSamePixels(const Pixels& vReference, const Pixels& vPixels)
{
    const SDifference sDifference = Compare(vReference, vPixels);
    EXPECT_EQ(sDifference.m_nPixels, 0) << "largest step " << sDifference.m_nLargest;
}

struct SCase
{
    const char* m_pName;
    std::vector<SLabel> m_vLabels;
    // Labels of the frame that are to be drawn from their images once the cache knows them.
    std::size_t m_uiImages;
};

std::vector<SCase> Cases()
{
    std::vector<SCase> vCases;
    vCases.push_back({"whole-pixel origins", Grid(10.0f, 10.0f, 60.0f, 20.0f, 5, 10, "Node "), 50});
    vCases.push_back({"fractional origins", Grid(10.25f, 12.7f, 61.37f, 21.13f, 5, 10, "Leaf "), 50});
    {
        // Labels crowded over each other in changing colours, some translucent, every alignment.
        std::vector<SLabel> vLabels;
        for (int i = 0; i < 60; ++i)
        {
            const std::array<float, 4> afColour{
                {0.2f + 0.013f * i, 1.0f - 0.011f * i, 0.5f, i % 3 == 0 ? 0.45f : 1.0f}};
            vLabels.push_back(Text("Overlap " + std::to_string(i), 40.0f + 3.3f * i, 30.0f + 2.6f * i,
                                   afColour, 9.0f + (i % 4) * 3.0f, static_cast<ETextAlign>(i % 12)));
        }
        // Two right-aligned ones stand across the left edge.
        vCases.push_back({"overlapping labels in changing colours", vLabels, 58});
    }
    {
        // Each label on its own panel, each panel covering a part of the label before it.
        std::vector<SLabel> vLabels;
        for (int i = 0; i < 30; ++i)
        {
            const float fX = 20.0f + 7.5f * i;
            const float fY = 20.0f + 6.25f * i;
            vLabels.push_back(
                Panel(fX - 2.5f, fY - 2.5f, fX + 60.0f, fY + 14.5f, {{0.0f, 0.0f, 0.0f, 0.65f}}));
            vLabels.push_back(Text("Panel " + std::to_string(i), fX, fY, {{0.85f, 0.85f, 0.85f, 1.0f}}));
        }
        vCases.push_back({"labels on panels", vLabels, 30});
    }
    {
        // Four labels across the view's edges and one wholly outside: drawn by their glyphs.
        std::vector<SLabel> vLabels = {Text("Left edge", -20.0f, 100.0f), Text("Right edge", 290.0f, 120.0f),
                                       Text("Bottom", 100.0f, -5.0f),     Text("Top edge", 120.0f, 234.0f),
                                       Text("Outside", 500.0f, 500.0f),   Text("Inside", 150.0f, 150.0f)};
        vCases.push_back({"labels partly outside the view", vLabels, 1});
    }
    {
        // The same texts at many places, each place its own image.
        std::vector<SLabel> vLabels;
        for (int i = 0; i < 40; ++i)
            vLabels.push_back(
                Text("Same " + std::to_string(i % 4), 10.5f + 37.0f * (i % 8), 15.25f + 41.0f * (i / 8)));
        vCases.push_back({"one text in many places", vLabels, 40});
    }
    return vCases;
}
} // namespace

TEST_F(LabelCacheWindow, ImagesShowThePixelsOfTheGlyphQuadsDrawnInTurn)
{
    for (const SCase& sCase : Cases())
    {
        SCOPED_TRACE(sCase.m_pName);
        m_pCache->Clear();
        const Pixels vReference = DrawInTurn(sCase.m_vLabels);
        // The first frame draws glyphs, the second renders the images and draws them, the third only
        // draws them.
        const Pixels vFirst = DrawCached(sCase.m_vLabels);
        EXPECT_EQ(m_pCache->GetFrameCounts().m_uiImages, 0u);
        EXPECT_TRUE(m_pCache->GetFrameCounts().m_bUsable);
        const Pixels vSecond = DrawCached(sCase.m_vLabels);
        EXPECT_EQ(m_pCache->GetFrameCounts().m_uiImages, sCase.m_uiImages);
        const Pixels vThird = DrawCached(sCase.m_vLabels);
        EXPECT_EQ(m_pCache->GetFrameCounts().m_uiImages, sCase.m_uiImages);
        EXPECT_EQ(m_pCache->GetFrameCounts().m_uiRendered, 0u);
        for (const Pixels* pPixels : {&vFirst, &vSecond, &vThird})
            ExpectSamePixels(vReference, *pPixels);
    }
}

TEST_F(LabelCacheWindow, GlyphQuadsStayWhereAnImageCouldNotShowTheSamePixelsAndImagesWhereTheyDo)
{
    const std::vector<SLabel> vLabels = Grid(12.0f, 14.5f, 61.0f, 22.0f, 5, 8, "Kept ");
    struct SStateCase
    {
        const char* m_pName;
        std::function<void()> m_fnState;
        bool m_bDisable;
        // Whether images show this state's pixels (drawn from the second frame on).
        bool m_bImages;
    };
    const auto DepthTest = []
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
    };
    const auto AlphaTest = [](GLenum eFunc, float fReference)
    {
        return [eFunc, fReference]
        {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(eFunc, fReference);
        };
    };
    const std::vector<SStateCase> vCases = {
        {"the cache switched off", {}, true, false},
        {"depth testing", DepthTest, false, false},
        {"another blending", [] { glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }, false, false},
        {"a viewport other than the view's", [] { glViewport(0, 0, c_nWidth / 2, c_nHeight); }, false, false},
        {"another texture mode", [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE); }, false,
         false},
        // The overlays' alpha test: an alpha above 0.1 is stored as a byte above it.
        {"alpha testing above 0.1", AlphaTest(GL_GREATER, 0.1f), false, true},
        // 255 x 0.2 is 51: an alpha just above 0.2 is stored as 51 / 255, which is not above it.
        {"alpha testing above 0.2", AlphaTest(GL_GREATER, 0.2f), false, false},
        {"alpha testing at or above 0.1", AlphaTest(GL_GEQUAL, 0.1f), false, false},
    };
    for (const SStateCase& sCase : vCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        m_pCache->Clear();
        m_pCache->SetEnabled(!sCase.m_bDisable);
        // The reference in the same state.
        Pixels vReference;
        {
            OrlDrawBatch cBatch;
            m_cHost.Draw(
                [&]
                {
                    StartFrame();
                    m_cText.PrepareForDrawing(true);
                    if (sCase.m_fnState)
                        sCase.m_fnState();
                    cBatch.Begin(OrlBox2(OrlVec2(0.0f, 0.0f), OrlVec2(c_nWidth, c_nHeight)), c_nWidth,
                                 c_nHeight);
                    std::vector<OrlQuadCorner> vCorners;
                    for (const SLabel& sLabel : vLabels)
                    {
                        vCorners.clear();
                        m_cText.SetSize(sLabel.m_fSize);
                        m_cText.SetAlignment(sLabel.m_eAlign);
                        m_cText.LayOut(sLabel.m_strText, 0.0f, sLabel.m_fX, sLabel.m_fY, vCorners);
                        cBatch.AddQuads(OrlTextureText::GetFontTexture(), false, sLabel.m_afColour,
                                        vCorners.data(), vCorners.size() / 4);
                    }
                    cBatch.Draw();
                    vReference = Read();
                    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
                    glDisable(GL_DEPTH_TEST);
                    glDisable(GL_ALPHA_TEST);
                    OrlTextureText::EndFlatProjection();
                });
        }
        for (int nFrame = 0; nFrame < 3; ++nFrame)
        {
            const Pixels vPixels = DrawCached(vLabels,
                                              [&]
                                              {
                                                  if (sCase.m_fnState)
                                                      sCase.m_fnState();
                                              });
            SCOPED_TRACE(nFrame);
            EXPECT_EQ(m_pCache->GetFrameCounts().m_bUsable, sCase.m_bImages);
            EXPECT_EQ(m_pCache->GetFrameCounts().m_uiImages,
                      sCase.m_bImages && nFrame > 0 ? vLabels.size() : 0u);
            ExpectSamePixels(vReference, vPixels);
            m_cHost.Draw(
                []
                {
                    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
                    glDisable(GL_DEPTH_TEST);
                    glDisable(GL_ALPHA_TEST);
                });
        }
    }
    m_pCache->SetEnabled(true);
}

TEST_F(LabelCacheWindow, AFullAtlasAndChangingTextsKeepThePicture)
{
    // An atlas of room for a few labels only: the rest keep their glyphs, the picture stays.
    OrlLabelCache cSmall(96);
    const std::vector<SLabel> vLabels = Grid(10.5f, 10.0f, 60.0f, 20.0f, 5, 10, "Full ");
    const Pixels vReference = DrawInTurn(vLabels);
    m_pCache = &cSmall;
    for (int nFrame = 0; nFrame < 4; ++nFrame)
    {
        const Pixels vPixels = DrawCached(vLabels);
        ExpectSamePixels(vReference, vPixels);
    }
    const OrlLabelCache::SFrameCounts sCounts = m_pCache->GetFrameCounts();
    EXPECT_GT(sCounts.m_uiImages, 0u);
    EXPECT_GT(sCounts.m_uiGlyphs, 0u);
    EXPECT_EQ(sCounts.m_uiImages + sCounts.m_uiGlyphs, vLabels.size());
    m_cHost.MakeCurrent();
    cSmall.Clear();
    m_pCache = &m_cCache;

    // A label whose text (or colour) changes where it stands shows its new text, not the old image.
    std::vector<SLabel> vBefore = Grid(20.25f, 30.5f, 70.0f, 30.0f, 4, 5, "Value ");
    std::vector<SLabel> vAfter = vBefore;
    for (std::size_t i = 0; i < vAfter.size(); i += 2)
        vAfter[i].m_strText += "9";
    for (std::size_t i = 1; i < vAfter.size(); i += 4)
        vAfter[i].m_afColour = {{1.0f, 0.5f, 0.25f, 0.75f}};
    m_pCache->Clear();
    for (int nFrame = 0; nFrame < 3; ++nFrame)
        DrawCached(vBefore);
    EXPECT_EQ(m_pCache->GetFrameCounts().m_uiImages, vBefore.size());
    const Pixels vAfterReference = DrawInTurn(vAfter);
    for (int nFrame = 0; nFrame < 3; ++nFrame)
    {
        SCOPED_TRACE(nFrame);
        const Pixels vPixels = DrawCached(vAfter);
        ExpectSamePixels(vAfterReference, vPixels);
        EXPECT_EQ(m_pCache->GetFrameCounts().m_uiImages, nFrame == 0 ? vAfter.size() / 4 : vAfter.size());
    }
}

TEST_F(LabelCacheWindow, WhatIsNotDrawnIsDroppedAFullAtlasEmptiesAndANewFontEmptiesIt)
{
    // Labels not drawn for a while are forgotten.
    const std::vector<SLabel> vFirst = Grid(10.0f, 10.0f, 60.0f, 20.0f, 5, 4, "First ");
    const std::vector<SLabel> vSecond = Grid(10.0f, 100.0f, 60.0f, 20.0f, 5, 4, "Second ");
    for (int nFrame = 0; nFrame < 3; ++nFrame)
        DrawCached(vFirst);
    EXPECT_EQ(m_pCache->GetEntryCount(), vFirst.size());
    for (int nFrame = 0; nFrame < 160; ++nFrame)
        DrawCached(vSecond);
    EXPECT_EQ(m_pCache->GetEntryCount(), vSecond.size());
    EXPECT_EQ(m_pCache->GetFrameCounts().m_uiImages, vSecond.size());

    // An atlas that the first labels filled is emptied once they are gone, and the second get images.
    OrlLabelCache cSmall(96);
    m_pCache = &cSmall;
    for (int nFrame = 0; nFrame < 3; ++nFrame)
        DrawCached(vFirst);
    EXPECT_TRUE(cSmall.GetFrameCounts().m_bAtlasFull);
    const std::size_t uiFirstImages = cSmall.GetFrameCounts().m_uiImages;
    EXPECT_GT(uiFirstImages, 0u);
    EXPECT_EQ(cSmall.GetResetCount(), 0u);
    const Pixels vReference = DrawInTurn(vSecond);
    Pixels vPixels;
    for (int nFrame = 0; nFrame < 4; ++nFrame)
        vPixels = DrawCached(vSecond);
    EXPECT_EQ(cSmall.GetResetCount(), 1u);
    EXPECT_GT(cSmall.GetFrameCounts().m_uiImages, 0u);
    EXPECT_EQ(cSmall.GetFrameCounts().m_uiImages + cSmall.GetFrameCounts().m_uiGlyphs, vSecond.size());
    ExpectSamePixels(vReference, vPixels);
    m_cHost.MakeCurrent();
    cSmall.Clear();
    m_pCache = &m_cCache;

    // A new font: the images drawn with the old one go with the atlas.
    EXPECT_NE(m_pCache->GetAtlasTexture(), 0u);
    m_cHost.MakeCurrent();
    OrlTextureText::DestroyFont();
    std::string strReason;
    ASSERT_TRUE(OrlTextureText::InitializeFromFile(c_strFontPath, strReason)) << strReason;
    DrawCached(vSecond);
    EXPECT_EQ(m_pCache->GetAtlasTexture(), 0u);
    EXPECT_EQ(m_pCache->GetFrameCounts().m_uiImages, 0u);
    EXPECT_EQ(m_pCache->GetEntryCount(), vSecond.size());
}
