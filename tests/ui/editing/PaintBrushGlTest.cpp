// The paint brush and the paint-map overlay drawn by the node manipulator into an offscreen framebuffer
// over a grey ground, seen from above: the size and falloff circles, the strength stick with its knob and
// the target's icon (the size circle yellow under the pointer, everything but the black circles gone
// while Space is held); the icons made again in a context that shares nothing with the first and
// forgotten when that context's group goes; the map overlay as one texture, uploaded again only when a
// layer changed, the colour layers shown only at one size; and the bend brush's span drawn by the edited
// branch between the brush's start and end. Each frame is compared with its reference (looked at).
#include "ui/editing/CNodeManipulator.h"
#include "ui/editing/CPaintTextures.h"

#include "model/node/CNodeRecords.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"
#include "tests/ui/editing/BendToolFixture.h"
#include "tests/ui/editing/PaintNodes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Pixels = std::vector<unsigned char>;
using Rgb = std::array<int, 3>;

// The ground every frame is drawn on, so that the black parts show.
constexpr float c_fGround = 0.5f;
const Rgb c_aGround = {128, 128, 128};
const Rgb c_aLightBlue = {114, 187, 255};
const Rgb c_aYellow = {255, 255, 0};
const Rgb c_aBlack = {0, 0, 0};
// The smoothed edge of a wide line: the dark rim of a circle two or three pixels out is dark, not black.
constexpr int c_nRim = 40;

Rgb PixelAt(const Pixels& vPixels, int nSize, int x, int y)
{
    const unsigned char* p = &vPixels[static_cast<std::size_t>((y * nSize + x) * 4)];
    return {p[0], p[1], p[2]};
}

bool Near(const Rgb& aExpected, const Rgb& aPixel, int nTolerance = 2)
{
    for (std::size_t c = 0; c < 3; ++c)
    {
        if (std::abs(aExpected[c] - aPixel[c]) > nTolerance)
            return false;
    }
    return true;
}

// Clears to the grey ground, loads the camera's matrices and viewport as a view does, then lets the
// manipulator draw.
Pixels DrawOver(dvtest::GlFramebuffer& cTarget, CNodeManipulator& cManipulator,
                const OrlCameraDescription& cCamera)
{
    cTarget.Begin();
    glClearColor(c_fGround, c_fGround, c_fGround, 1.0f);
    dvtest::LoadCamera(cCamera);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    cManipulator.Draw(&cCamera, true, false);
    return cTarget.ReadPixels();
}

class PaintBrushDraw : public dvtest::CPaintFixture
{
protected:
    void SetUp() override
    {
        dvtest::CPaintFixture::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        // The icons are read from "<executable folder>/../app_data/Property Bar/".
        dvtest::SysApp().SetExePath(DV_APP_DATA_SOURCE_DIR);
    }
    void TearDown() override
    {
        dvtest::SysApp().SetCharacterDown(' ', false);
        dvtest::CPaintFixture::TearDown();
    }

    Pixels Draw() { return DrawOver(*m_pFramebuffer, m_cManipulator, m_cCamera); }
    Rgb Pixel(const Pixels& vPixels, float x, float y) const
    {
        return PixelAt(vPixels, c_nSize, static_cast<int>(x), static_cast<int>(y));
    }
    static QImage Image(const Pixels& vPixels)
    {
        return dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize);
    }
    // Pixels of the displacement icon's light grey ink within 20 pixels of the spot (window point): no
    // other part of the brush is drawn in it.
    static int IconPixels(const Pixels& vPixels, int nSize, const OrlVec3& vecSpot)
    {
        int nInk = 0;
        for (int y = static_cast<int>(vecSpot.y) - 20; y < static_cast<int>(vecSpot.y) + 20; ++y)
        {
            for (int x = static_cast<int>(vecSpot.x) - 20; x < static_cast<int>(vecSpot.x) + 20; ++x)
            {
                const Rgb a = PixelAt(vPixels, nSize, x, y);
                nInk += std::min({a[0], a[1], a[2]}) > 170 &&
                        std::max({a[0], a[1], a[2]}) - std::min({a[0], a[1], a[2]}) < 20;
            }
        }
        return nInk;
    }
    // The brush on the square's point (0.4, 0.4): window (140, 140).
    OrlVec3 PlaceTheBrush()
    {
        EXPECT_TRUE(Hover(0.4f, 0.4f));
        return OrlVec3(static_cast<float>(WindowX(0.4f)), static_cast<float>(WindowY(0.4f)), 0.0f);
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};
} // namespace

TEST_F(PaintBrushDraw, TheBrushShowsItsCirclesStickKnobAndIconAndSpaceLeavesOnlyTheBlackCircles)
{
    const OrlVec3 vecSpot = PlaceTheBrush();
    // The size circle's radius in pixels; the pixel at its left lies on the circle, the one 2.6 pixels
    // further out in its dark rim only.
    const float R = 100.0f * m_cManipulator.PaintSizeCircleRadius();
    ASSERT_GT(R, 20.0f);
    const Pixels vBrush = Draw();
    EXPECT_TRUE(Near(c_aLightBlue, Pixel(vBrush, vecSpot.x - R, vecSpot.y)));
    EXPECT_TRUE(Near(c_aBlack, Pixel(vBrush, vecSpot.x - R - 2.6f, vecSpot.y), c_nRim));
    // The stick from (R, R) beside the spot, outwards: its knob halfway along, light blue in a dark rim.
    const float fKnob = R * (1.0f + 0.5f / std::sqrt(2.0f));
    EXPECT_TRUE(Near(c_aLightBlue, Pixel(vBrush, vecSpot.x + fKnob, vecSpot.y + fKnob)));
    EXPECT_TRUE(Near(c_aBlack, Pixel(vBrush, vecSpot.x + fKnob + 9.0f, vecSpot.y + fKnob - 9.0f), c_nRim));
    EXPECT_GT(IconPixels(vBrush, c_nSize, vecSpot), 10);
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/paint_brush", 2, 0).Matches(Image(vBrush)));

    // The pointer on the size circle's band: that circle's rim turns yellow, and the brush comes under
    // the pointer.
    m_cManipulator.Hover(WindowX(0.4f) + static_cast<int>(R) + 6, WindowY(0.4f), &m_cCamera);
    ASSERT_EQ(m_cManipulator.GetActiveHandle(),
              m_cManipulator.GetToolHandle(CNodeManipulator::BIT_PAINT_SIZE));
    const OrlVec3 vecMoved(100.0f + 100.0f * m_cManipulator.GetPaintSpot().x,
                           100.0f + 100.0f * m_cManipulator.GetPaintSpot().y, 0.0f);
    EXPECT_NEAR(vecMoved.x, vecSpot.x + static_cast<float>(static_cast<int>(R) + 6), 1.0f);
    const Pixels vHovered = Draw();
    EXPECT_TRUE(Near(c_aYellow, Pixel(vHovered, vecMoved.x - R - 2.6f, vecMoved.y), c_nRim));
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/paint_brush_size_hovered", 2, 0).Matches(Image(vHovered)));

    // Space held: no stick, no icon, and the circles black even under the pointer.
    dvtest::SysApp().SetCharacterDown(' ', true);
    const Pixels vSpace = Draw();
    EXPECT_TRUE(Near(c_aBlack, Pixel(vSpace, vecMoved.x - R - 2.6f, vecMoved.y), c_nRim));
    EXPECT_TRUE(Near(c_aLightBlue, Pixel(vSpace, vecMoved.x - R, vecMoved.y)));
    EXPECT_TRUE(Near(c_aGround, Pixel(vSpace, vecMoved.x + fKnob, vecMoved.y + fKnob)));
    EXPECT_EQ(IconPixels(vSpace, c_nSize, vecMoved), 0);
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/paint_brush_space", 2, 0).Matches(Image(vSpace)));
}

TEST_F(PaintBrushDraw, EachTargetShowsItsOwnIconAndAMissingIconIsTriedAgain)
{
    const OrlVec3 vecSpot = PlaceTheBrush();
    // Without the icon files nothing is drawn at the spot, and nothing is kept.
    dvtest::SysApp().SetExePath(DV_APP_DATA_SOURCE_DIR "/no such folder");
    EXPECT_EQ(IconPixels(Draw(), c_nSize, vecSpot), 0);
    ASSERT_NE(m_cManipulator.GetPaintTextures(), nullptr);
    dvtest::SysApp().SetExePath(DV_APP_DATA_SOURCE_DIR);
    std::vector<unsigned int> vIcons;
    for (int nTarget = 0; nTarget < 3; ++nTarget)
    {
        m_cManipulator.m_ePaintTarget = nTarget;
        const Pixels vPixels = Draw();
        const unsigned int uiIcon =
            const_cast<CPaintTextures*>(m_cManipulator.GetPaintTextures())->Icon(nTarget, std::string());
        EXPECT_NE(uiIcon, 0u) << nTarget;
        EXPECT_EQ(glIsTexture(uiIcon), GL_TRUE) << nTarget;
        vIcons.push_back(uiIcon);
        EXPECT_TRUE(dvtest::GlReferenceImage("editing/paint_brush_icon_" + std::to_string(nTarget), 2, 0)
                        .Matches(Image(vPixels).copy(static_cast<int>(vecSpot.x) - 24,
                                                     c_nSize - static_cast<int>(vecSpot.y) - 24, 48, 48)));
    }
    EXPECT_NE(vIcons[0], vIcons[1]);
    EXPECT_NE(vIcons[1], vIcons[2]);
}

TEST_F(PaintBrushDraw, TheIconsAreMadeInEachGroupOfContextsAndForgottenWithIt)
{
    const OrlVec3 vecSpot = PlaceTheBrush();
    EXPECT_GT(IconPixels(Draw(), c_nSize, vecSpot), 10);
    const CPaintTextures* pTextures = m_cManipulator.GetPaintTextures();
    ASSERT_NE(pTextures, nullptr);
    ASSERT_EQ(pTextures->GroupCount(), 1u);
    const unsigned int uiFirst = const_cast<CPaintTextures*>(pTextures)->Icon(0, std::string());
    ASSERT_NE(uiFirst, 0u);
    {
        // A context that shares nothing with the first: the first group's names mean nothing in it.
        QSurfaceFormat cFormat;
        cFormat.setVersion(2, 1);
        cFormat.setProfile(QSurfaceFormat::CompatibilityProfile);
        QOffscreenSurface cSurface;
        cSurface.setFormat(cFormat);
        cSurface.create();
        auto pAlone = std::make_unique<QOpenGLContext>();
        pAlone->setFormat(cFormat);
        ASSERT_TRUE(pAlone->create());
        ASSERT_TRUE(pAlone->makeCurrent(&cSurface));
        ASSERT_FALSE(QOpenGLContext::areSharing(pAlone.get(), m_cGl.Context()));
        {
            dvtest::GlFramebuffer cAlone(c_nSize);
            ASSERT_TRUE(cAlone.IsComplete());
            const Pixels vAlone = DrawOver(cAlone, m_cManipulator, m_cCamera);
            EXPECT_GT(IconPixels(vAlone, c_nSize, vecSpot), 10);
            EXPECT_EQ(pTextures->GroupCount(), 2u);
            const unsigned int uiAlone = const_cast<CPaintTextures*>(pTextures)->Icon(0, std::string());
            EXPECT_EQ(glIsTexture(uiAlone), GL_TRUE);
        }
        pAlone->doneCurrent();
        pAlone.reset();
        // The group goes once its last context has gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(pTextures->GroupCount(), 1u);
    // Back in the first context its icon is the one made there.
    ASSERT_TRUE(m_cGl.MakeCurrent());
    EXPECT_GT(IconPixels(Draw(), c_nSize, vecSpot), 10);
    EXPECT_EQ(const_cast<CPaintTextures*>(pTextures)->Icon(0, std::string()), uiFirst);
}

TEST_F(PaintBrushDraw, AManipulatorThatGoesDeletesItsTexturesInTheCurrentContext)
{
    auto pManipulator = std::make_unique<CNodeManipulator>();
    pManipulator->SetTreeModel(&m_cTree.Model());
    pManipulator->SetEditMode(CNodeManipulator::EDIT_FREEHAND);
    pManipulator->SetFreeHandMode(CNodeManipulator::TOOL_PAINT);
    ASSERT_TRUE(pManipulator->PaintHover(WindowX(0.4f), WindowY(0.4f), &m_cCamera));
    DrawOver(*m_pFramebuffer, *pManipulator, m_cCamera);
    ASSERT_NE(pManipulator->GetPaintTextures(), nullptr);
    const unsigned int uiIcon =
        const_cast<CPaintTextures*>(pManipulator->GetPaintTextures())->Icon(0, std::string());
    ASSERT_EQ(glIsTexture(uiIcon), GL_TRUE);
    pManipulator.reset();
    EXPECT_EQ(glIsTexture(uiIcon), GL_FALSE);
}

namespace
{
// A layer of n x n values, entry k of fScale x (2 k / n² - 1): from -fScale up to fScale.
void Ramp(SFreeHandPaint& sLayer, int n, float fScale)
{
    sLayer.Allocate(n);
    for (int k = 0; k < n * n; ++k)
        sLayer.m_pData[static_cast<std::size_t>(k)] =
            fScale * (2.0f * static_cast<float>(k) / static_cast<float>(n * n) - 1.0f);
}

int Level(float f)
{
    return static_cast<int>(255.0f * std::min(1.0f, std::max(0.0f, f)) + 0.5f);
}
} // namespace

TEST_F(PaintBrushDraw, TheMapShowsAsOneTextureUploadedAgainOnlyWhenALayerChanged)
{
    constexpr int n = 64;
    // The brush away from the overlay's corner.
    m_cManipulator.SetPaintBrushSize(0.0f);
    PlaceTheBrush();
    m_pNode->m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
    CNode::SFreeHandData& sData = *m_pNode->m_pFreeHandData;
    Ramp(sData.m_sPaintDisplacement, n, 1.0f);
    m_cManipulator.m_bShowPaintMap = true;
    const Pixels vGrey = Draw();
    const CPaintTextures* pTextures = m_cManipulator.GetPaintTextures();
    ASSERT_NE(pTextures, nullptr);
    EXPECT_EQ(pTextures->MapUploads(), 1);
    // Texel (i, j) at window (30 + i, 30 + j) shows entry i x n + j in grey 0.5 x value + 0.75.
    for (const auto& aAt : {std::array<int, 2>{3, 50}, {50, 3}, {0, 0}, {63, 63}})
    {
        const float v = sData.m_sPaintDisplacement.m_pData[static_cast<std::size_t>(aAt[0] * n + aAt[1])];
        const int nGrey = Level(0.5f * v + 0.75f);
        EXPECT_TRUE(Near({nGrey, nGrey, nGrey}, PixelAt(vGrey, c_nSize, 30 + aAt[0], 30 + aAt[1]), 1))
            << aAt[0] << ", " << aAt[1];
    }
    EXPECT_TRUE(Near(c_aGround, PixelAt(vGrey, c_nSize, 29, 40)));
    EXPECT_TRUE(Near(c_aGround, PixelAt(vGrey, c_nSize, 30 + n, 40)));
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/paint_map_displacement", 2, 0).Matches(Image(vGrey)));

    // The same map again: no upload; one value changed: one, of its row.
    Draw();
    EXPECT_EQ(pTextures->MapUploads(), 1);
    sData.m_sPaintDisplacement.m_pData[5 * n + 7] = -1.0f;
    const Pixels vChanged = Draw();
    EXPECT_EQ(pTextures->MapUploads(), 2);
    EXPECT_TRUE(Near({64, 64, 64}, PixelAt(vChanged, c_nSize, 35, 37), 1));
    // Only the changed row went up again, and nothing else of the frame changed.
    int nChanged = 0;
    for (std::size_t i = 0; i < vGrey.size(); i += 4)
        nChanged +=
            vGrey[i] != vChanged[i] || vGrey[i + 1] != vChanged[i + 1] || vGrey[i + 2] != vChanged[i + 2];
    EXPECT_EQ(nChanged, 1);

    // The colour target: nothing while the green layer is larger, the three layers once they agree.
    m_cManipulator.m_ePaintTarget = CNode::PAINT_TARGET_COLOR;
    Ramp(sData.m_sPaintRed, n, 1.0f);
    Ramp(sData.m_sPaintGreen, 2 * n, 1.0f);
    Ramp(sData.m_sPaintBlue, n, 0.5f);
    const Pixels vMismatched = Draw();
    EXPECT_TRUE(Near(c_aGround, PixelAt(vMismatched, c_nSize, 40, 40)));
    EXPECT_EQ(pTextures->MapUploads(), 2);
    sData.m_sPaintGreen.Allocate(0);
    Ramp(sData.m_sPaintGreen, n, -1.0f);
    const Pixels vColour = Draw();
    EXPECT_EQ(pTextures->MapUploads(), 3);
    const std::size_t uiEntry = 50 * n + 3;
    EXPECT_TRUE(Near({Level(sData.m_sPaintRed.m_pData[uiEntry]), Level(sData.m_sPaintGreen.m_pData[uiEntry]),
                      Level(sData.m_sPaintBlue.m_pData[uiEntry])},
                     PixelAt(vColour, c_nSize, 80, 33), 1));
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/paint_map_colours", 2, 0).Matches(Image(vColour)));

    // Another tool: no map.
    m_cManipulator.SetFreeHandMode(CNodeManipulator::TOOL_BEND);
    EXPECT_TRUE(Near(c_aGround, PixelAt(Draw(), c_nSize, 40, 40)));
}

namespace
{
// The bend tool on a branch up +y through the origin, seen from above at 100 pixels per unit in a view
// of 200 pixels: branch point y at window row 100 + 100 y.
class BendBrushDraw : public dvtest::CBendToolFixture
{
protected:
    static constexpr int c_nSize = 200;

    void SetUp() override
    {
        dvtest::CBendToolFixture::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
    }
    Pixels Draw() { return DrawOver(*m_pFramebuffer, Manipulator(), m_cCamera); }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    OrlCameraDescription m_cCamera =
        dvtest::ManipulatorCamera(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f), c_nSize, true);
};
} // namespace

TEST_F(BendBrushDraw, TheBranchDrawsTheBrushSpanFromItsStartToItsEnd)
{
    // A branch up +y from (0, -0.9) to (0, 0.9) in 19 samples, 10 pixels apart; the brush's span of it
    // is drawn as a dark line with points that grow towards its end, where the pivot sits.
    CBranchNode& cBranch = AddSpine(nullptr, OrlVec3(0.0f, -0.9f, 0.0f), OrlVec3(0.0f, 0.9f, 0.0f), 19,
                                    dvtest::FrameAlong(OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f)));
    m_cTree.Model().SetHelperNode(&cBranch);
    CNodeManipulator& m = Manipulator();
    m.UpdateBendHandle(m_cCamera, false);
    // The span's samples, the first three or more before the last.
    const int nFirst = static_cast<int>(m.GetBendStart() * 18.0f + 0.5f);
    const int nLast = static_cast<int>(m.GetBendEnd() * 18.0f + 0.5f);
    ASSERT_GE(nLast - nFirst, 3);
    const Pixels vBrush = Draw();
    const auto fnRow = [](float y) { return static_cast<int>(std::lround(100.0f + 100.0f * y)); };
    const float fStart = -0.9f + 0.1f * static_cast<float>(nFirst);
    // Halfway along the span, between two samples: the outline's black line (5 pixels wide).
    const float fBetween = fStart + 0.1f * static_cast<float>((nLast - nFirst) / 2) + 0.05f;
    EXPECT_TRUE(Near(c_aBlack, PixelAt(vBrush, c_nSize, 100, fnRow(fBetween)), 4));
    EXPECT_TRUE(Near(c_aBlack, PixelAt(vBrush, c_nSize, 101, fnRow(fBetween)), 4));
    // Before its start (marked by a white point in a black one, 18 pixels across) on the branch: the
    // ground.
    EXPECT_TRUE(Near(c_aGround, PixelAt(vBrush, c_nSize, 100, fnRow(fStart - 0.15f))));
    EXPECT_TRUE(Near({255, 255, 255}, PixelAt(vBrush, c_nSize, 100, fnRow(fStart))));
    // Beside it: the ground.
    EXPECT_TRUE(Near(c_aGround, PixelAt(vBrush, c_nSize, 108, fnRow(fBetween))));
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/bend_brush_span", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vBrush, c_nSize, c_nSize)));

    // Without the brush's tool bit the span is not drawn.
    m.SetActiveToolBits(CNodeManipulator::BIT_BEND_PIVOT);
    EXPECT_TRUE(Near(c_aGround, PixelAt(Draw(), c_nSize, 100, fnRow(fBetween))));
}
