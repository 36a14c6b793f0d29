/*
 * Draws display objects on a live GL and checks picking by depth, the default 3D and 2D shapes,
 * the selection brackets, and the saving and restoring of render states. A picking round clears
 * the depth buffer, primes one pixel, then draws each candidate and runs PickTest on it before the
 * next is drawn, since the test depends on the depth that the drawing has just left. The pick and
 * the viewport are static state, which the picking fixture resets around each test. Render-state
 * tests set properties, call Apply and then Reset, and compare the GL's own state with the saved
 * fields.
 */
#include "framework/OrlDisplayObject.h"
#include "framework/OrlDisplaySystem.h"
#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"

#include "tests/framework/SceneTestObjects.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace
{
using CObject = dvtest::TSceneObject<OrlDisplayObject>;

// The tests' pixel numbers depend on this size: the centre is (80, 60), and the 4 to 3 shape
// matches the 8 x 6 view of the pick walk.
constexpr int c_nWidth = 160;
constexpr int c_nHeight = 120;

// A quad over [x0, x1] x [y0, y1] at eye depth z; for picking only its depth matters.
void DrawQuad(float fX0, float fY0, float fX1, float fY1, float fZ)
{
    glBegin(GL_QUADS);
    glVertex3f(fX0, fY0, fZ);
    glVertex3f(fX1, fY0, fZ);
    glVertex3f(fX1, fY1, fZ);
    glVertex3f(fX0, fY1, fZ);
    glEnd();
}

// The window as one viewport with an orthographic view of [-1, 1]^3: window depth = (1 - z) / 2.
void SetUpFlatView()
{
    // The first call sets the viewport that picking uses to place its pixel, the second the one
    // that drawing uses. They agree here; the viewport test later changes only the first.
    OrlDisplaySystem::SetCurrentViewportInfo(0, 0, c_nWidth, c_nHeight, c_nWidth, c_nHeight);
    OrlDisplaySystem::SetViewport(0, 0, c_nWidth, c_nHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    // A fragment at equal depth fails with GL_LESS. The pick tests rely on it when two quads lie
    // at the same depth.
    glDepthFunc(GL_LESS);
}

// A view of the object's space from above and aside, the window's aspect kept.
void SetUpTiltedView(int nWidth, int nHeight)
{
    // Scaling the width by the aspect keeps a world unit equally long both ways. In an 80 x 120
    // half window it is 120 / 4.4, about 27 pixels, and 80 / 2.93 gives the same.
    const double dAspect = double(nWidth) / nHeight;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2.2 * dAspect, 2.2 * dAspect, -2.2, 2.2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The rotation given last acts on the vertices first: the object is turned about its y axis
    // and then tilted about the x axis.
    glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(-35.0f, 0.0f, 1.0f, 0.0f);
}

// Provides the window and two named candidates for the pick tests. The candidates are members, so
// they outlive every draw in a test and a pick cannot point to a destroyed one while the test
// compares it.
class DisplayObjectGl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        // The pick is static and outlives a fixture, so it is cleared here as well as in TearDown.
        // A test then does not depend on which one ran before it.
        OrlDisplayObject::ResetPickObject();
    }
    void TearDown() override
    {
        // Clears the static viewport as well, so that a test which forgets to set it cannot work
        // by accident on the values of the one before.
        OrlDisplaySystem::SetCurrentViewportInfo(0, 0, 0, 0, 0, 0);
        OrlDisplayObject::ResetPickObject();
    }

    dvtest::GlWindowHost m_cHost{c_nWidth, c_nHeight};
    CObject m_cFar{"far"};
    CObject m_cNear{"near"};
};
} // namespace

TEST_F(DisplayObjectGl, OfTwoQuadsAtTheSamePixelTheNearerIsPickedInEitherOrder)
{
    m_cHost.Draw(
        [&]
        {
            SetUpFlatView();
            // Far at window depth 0.5, near at 0.25; both cover the window's centre.
            OrlDisplayObject::PrimePicking(c_nWidth / 2, c_nHeight / 2);
            // Priming starts the pick at the far end of the depth range, so anything drawn nearer
            // can take it.
            EXPECT_FLOAT_EQ(1.0f, OrlDisplayObject::GetPickedObjectDepth());
            DrawQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f);
            EXPECT_TRUE(OrlDisplayObject::PickTest(&m_cFar));
            DrawQuad(-0.2f, -0.8f, 0.8f, 0.2f, 0.5f);
            EXPECT_TRUE(OrlDisplayObject::PickTest(&m_cNear));
            EXPECT_EQ(&m_cNear, OrlDisplayObject::GetPickedObject());
            // Eye depth 0.5 gives (1 - 0.5) / 2 = 0.25. The tolerance allows for the rounding of
            // the depth buffer.
            EXPECT_NEAR(0.25f, OrlDisplayObject::GetPickedObjectDepth(), 1e-5f);

            // Near first: the far quad fails the depth test there and is not picked.
            glClear(GL_DEPTH_BUFFER_BIT);
            OrlDisplayObject::PrimePicking(c_nWidth / 2, c_nHeight / 2);
            // Priming also forgets the object picked in the round before; otherwise the near
            // object would still be reported here.
            EXPECT_EQ(nullptr, OrlDisplayObject::GetPickedObject());
            DrawQuad(-0.2f, -0.8f, 0.8f, 0.2f, 0.5f);
            EXPECT_TRUE(OrlDisplayObject::PickTest(&m_cNear));
            DrawQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f);
            // The near quad left 0.25 at the pixel and the far one would need 0.5, so the depth
            // there does not change and the test has nothing new to credit to the far object.
            EXPECT_FALSE(OrlDisplayObject::PickTest(&m_cFar));
            EXPECT_EQ(&m_cNear, OrlDisplayObject::GetPickedObject());

            // At the same depth the first drawn keeps the pick.
            glClear(GL_DEPTH_BUFFER_BIT);
            OrlDisplayObject::PrimePicking(c_nWidth / 2, c_nHeight / 2);
            DrawQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f);
            EXPECT_TRUE(OrlDisplayObject::PickTest(&m_cFar));
            DrawQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f);
            // The second quad has the depth 0.5 already stored, fails GL_LESS and leaves the pixel
            // as it was.
            EXPECT_FALSE(OrlDisplayObject::PickTest(&m_cNear));
            EXPECT_EQ(&m_cFar, OrlDisplayObject::GetPickedObject());
            EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        });
}

TEST_F(DisplayObjectGl, NothingIsPickedWhereNoCandidateCoversThePixel)
{
    m_cHost.Draw(
        [&]
        {
            SetUpFlatView();
            // Pixels on empty space, and pixels outside the window, where GL reads nothing.
            for (const auto& anPixel :
                 {std::array<int, 2>{5, 5}, std::array<int, 2>{-3, 40}, std::array<int, 2>{c_nWidth + 10, 40},
                  std::array<int, 2>{80, 100000}})
            {
                // Each pixel needs a fresh depth buffer, because the quads of the previous round
                // are still in it.
                glClear(GL_DEPTH_BUFFER_BIT);
                OrlDisplayObject::PrimePicking(anPixel[0], anPixel[1]);
                DrawQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f);
                // At (5, 5) the window is empty on both quads: the pixel lies near -0.93 in view
                // units, while the quads reach no further than -0.5 and -0.8. The other three
                // pixels lie left of, right of and far above or below the 160 x 120 window.
                EXPECT_FALSE(OrlDisplayObject::PickTest(&m_cFar));
                DrawQuad(-0.2f, -0.8f, 0.8f, 0.2f, 0.5f);
                EXPECT_FALSE(OrlDisplayObject::PickTest(&m_cNear));
                EXPECT_EQ(nullptr, OrlDisplayObject::GetPickedObject()) << anPixel[0] << ", " << anPixel[1];
                EXPECT_FLOAT_EQ(1.0f, OrlDisplayObject::GetPickedObjectDepth());
            }
            // Reading outside the window raises no error.
            EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        });
}

TEST_F(DisplayObjectGl, ThePickPixelIsPlacedInTheCurrentViewport)
{
    m_cHost.Draw(
        [&]
        {
            SetUpFlatView();
            // A quad over the left half of the window only.
            glClear(GL_DEPTH_BUFFER_BIT);
            // The pick pixel counts from this viewport's corner: x = 10 becomes window column 110,
            // to the right of the quad, which covers columns 0 to 79. The GL's own viewport stays
            // as wide as the window, so both rounds draw the same.
            OrlDisplaySystem::SetCurrentViewportInfo(100, 0, 60, c_nHeight, c_nWidth, c_nHeight);
            OrlDisplayObject::PrimePicking(10, 60);
            DrawQuad(-1.0f, -1.0f, 0.0f, 1.0f, 0.0f);
            EXPECT_FALSE(OrlDisplayObject::PickTest(&m_cFar));

            glClear(GL_DEPTH_BUFFER_BIT);
            // With the viewport at column 0 the same pick pixel falls on window column 10, inside
            // the quad. The quad spans the full height, so the row plays no part.
            OrlDisplaySystem::SetCurrentViewportInfo(0, 0, 60, c_nHeight, c_nWidth, c_nHeight);
            OrlDisplayObject::PrimePicking(10, 60);
            DrawQuad(-1.0f, -1.0f, 0.0f, 1.0f, 0.0f);
            EXPECT_TRUE(OrlDisplayObject::PickTest(&m_cFar));
        });
}

TEST_F(DisplayObjectGl, PickingReadsIntoItsOwnDepthWhateverPackStateTheCallerLeft)
{
    m_cHost.Draw(
        [&]
        {
            SetUpFlatView();
            // Pack settings that would move a one-pixel read past its variable, and a bound pack buffer
            // that would take it instead.
            GLuint uiBuffer = 0;
            // While a pack buffer is bound, the GL takes the pointer of a pixel read as an offset
            // into that buffer, and a read meant for a variable would never reach it.
            glGenBuffers(1, &uiBuffer);
            glBindBuffer(GL_PIXEL_PACK_BUFFER, uiBuffer);
            glBufferData(GL_PIXEL_PACK_BUFFER, 64, nullptr, GL_STREAM_READ);
            // Together these settings move a one-pixel float read by 3 * 9 + 5 = 32 floats, 128
            // bytes from the address it is given. That is also beyond the end of the 64-byte
            // buffer.
            glPixelStorei(GL_PACK_SKIP_PIXELS, 5);
            glPixelStorei(GL_PACK_SKIP_ROWS, 3);
            glPixelStorei(GL_PACK_ROW_LENGTH, 9);

            OrlDisplayObject::PrimePicking(c_nWidth / 2, c_nHeight / 2);
            DrawQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f);
            EXPECT_TRUE(OrlDisplayObject::PickTest(&m_cFar));
            // Reading the exact depth of the quad shows that the value arrived in the pick's own
            // variable and not merely that the test returned true.
            EXPECT_NEAR(0.5f, OrlDisplayObject::GetPickedObjectDepth(), 1e-5f);

            GLint nBound = 0;
            GLint nSkip = 0;
            GLint nRowLength = 0;
            // Picking may change the pack state for its read but has to put it back, since the
            // caller's own settings must survive a pick.
            glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &nBound);
            glGetIntegerv(GL_PACK_SKIP_PIXELS, &nSkip);
            glGetIntegerv(GL_PACK_ROW_LENGTH, &nRowLength);
            EXPECT_EQ(GLint(uiBuffer), nBound);
            EXPECT_EQ(5, nSkip);
            EXPECT_EQ(9, nRowLength);
            // Back to the defaults before the callback ends, so that later pixel reads on this
            // context are not shifted.
            glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
            glPixelStorei(GL_PACK_SKIP_ROWS, 0);
            glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
            glDeleteBuffers(1, &uiBuffer);
            EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        });
}

TEST_F(DisplayObjectGl, AnObjectPickedAndDestroyedIsForgotten)
{
    m_cHost.Draw(
        [&]
        {
            SetUpFlatView();
            // Kept on the heap so that the object can be destroyed in the middle of the test while
            // its pick is still current.
            auto pObject = std::make_unique<CObject>("short-lived");
            OrlDisplayObject::PrimePicking(c_nWidth / 2, c_nHeight / 2);
            DrawQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f);
            EXPECT_TRUE(OrlDisplayObject::PickTest(pObject.get()));
            pObject.reset();
            // Without this the static pick would hold a dangling pointer, and the next caller to
            // use the picked object would read freed memory.
            EXPECT_EQ(nullptr, OrlDisplayObject::GetPickedObject());
        });
}

TEST_F(DisplayObjectGl, APickWalkOverDefaultCubesPicksTheChildInFrontOfItsParent)
{
    // A parent cube at the origin and, in front of it toward the viewer, its half-size child; both drawn
    // as the pick walk draws them (composite transform, Draw3D twice, then the pick test).
    CObject cParent("parent");
    CObject cChild("child");
    cParent.AddChild(&cChild, true);
    cChild.AddTransformProperties(true, false, true);
    // Halved and moved, the child spans x from 0 to 1 and z from 0.5 to 1.5. The parent's front
    // face is at z = 1, so the child stands half a unit before it.
    cChild.SetTranslation(OrlVec3(0.5f, 0.0f, 1.0f));
    cChild.SetScale(OrlVec3(0.5f, 0.5f, 0.5f));
    m_cHost.Draw(
        [&]
        {
            OrlDisplaySystem::SetCurrentViewportInfo(0, 0, c_nWidth, c_nHeight, c_nWidth, c_nHeight);
            OrlDisplaySystem::SetViewport(0, 0, c_nWidth, c_nHeight);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(-4, 4, -3, 3, -10, 10);
            glMatrixMode(GL_MODELVIEW);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            // Makes one full pick round for a pixel and returns the winner. The result of each
            // PickTest is ignored because a later, nearer object may still replace the pick; only
            // the state after the last object counts.
            const auto fnPick = [&](int nX, int nY)
            {
                glClear(GL_DEPTH_BUFFER_BIT);
                OrlDisplayObject::PrimePicking(nX, nY);
                for (CObject* pObject : {&cParent, &cChild})
                {
                    // Loads the object's whole transform in place of the previous one, so nothing
                    // of the parent's matrix has to be popped before the child is drawn.
                    glLoadMatrixf(pObject->ComputeCompositeTransform().Data());
                    // The two calls differ only in the last flag, and PickTest comes after both,
                    // so whatever either of them draws counts for this object.
                    pObject->Draw3D(10000000, false, nullptr, false);
                    pObject->Draw3D(10000000, false, nullptr, true);
                    OrlDisplayObject::PickTest(pObject);
                }
                return OrlDisplayObject::GetPickedObject();
            };
            // The child covers x in [0, 1] of the parent's [-1, 1]: one world unit is 20 pixels.
            EXPECT_EQ(&cChild, fnPick(c_nWidth / 2 + 10, c_nHeight / 2));
            // Ten pixels left of the centre is x = -0.5, where only the parent lies. Thirty to the
            // right is x = 1.5, beyond both cubes.
            EXPECT_EQ(&cParent, fnPick(c_nWidth / 2 - 10, c_nHeight / 2));
            EXPECT_EQ(nullptr, fnPick(c_nWidth / 2 + 30, c_nHeight / 2));
            EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        });
}

TEST_F(DisplayObjectGl, TheDefaultCubeCoversTheUnitBoxOnEveryFace)
{
    // Left: filled with depth testing; right: every quad's outline, so that a missing face shows.
    CObject cObject("cube");
    const QImage cImage = m_cHost.Draw(
        [&]
        {
            OrlDisplaySystem::SetCurrentViewportInfo(0, 0, c_nWidth, c_nHeight, c_nWidth, c_nHeight);
            glEnable(GL_DEPTH_TEST);
            // The view is set up for the half width and not for the window, otherwise the cube
            // would appear squeezed.
            OrlDisplaySystem::SetViewport(0, 0, c_nWidth / 2, c_nHeight);
            SetUpTiltedView(c_nWidth / 2, c_nHeight);
            cObject.Draw3D(10000000, false, nullptr, false);
            // With the skip flag nothing is drawn.
            glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
            cObject.Draw3D(10000000, true, nullptr, false);

            // Without depth testing the edges at the back are not hidden by those in front, so all
            // outlines reach the image.
            glDisable(GL_DEPTH_TEST);
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            OrlDisplaySystem::SetViewport(c_nWidth / 2, 0, c_nWidth / 2, c_nHeight);
            SetUpTiltedView(c_nWidth / 2, c_nHeight);
            cObject.Draw3D(~0u, false, nullptr, true);
            // Polygon mode is context state; left at lines it would also affect whatever is drawn
            // later on this context.
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        });
    // Fatal, because the checks below read pixels from the image.
    ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
    EXPECT_TRUE(dvtest::GlReferenceImage("display_objects/default_cube", 2, 0).Matches(cImage));
    // The cube's colour at its centre.
    EXPECT_EQ(QColor::fromRgbF(0.2, 1.0, 0.5).rgb(), cImage.pixelColor(c_nWidth / 4, c_nHeight / 2).rgb());
}

TEST_F(DisplayObjectGl, TheSelectionBracketsMarkTheCornersOfTheExtentsAndKeepTheState)
{
    CObject cObject("box");
    // A box of 3 x 2 x 1 units around the origin, with a different length on each axis so that
    // mixed-up axes would show in the image.
    cObject.SetExtents(OrlBox3(OrlVec3(-1.5f, -1.0f, -0.5f), OrlVec3(1.5f, 1.0f, 0.5f)));
    CObject cUnset("unset");
    // Declared outside the callback because they are filled while the context is in use and
    // checked after it. The starting values differ from the expected ones, so a query that was
    // never made would fail the test.
    GLboolean bLighting = GL_FALSE;
    GLfloat fLineWidth = 0.0f;
    GLfloat afColour[4] = {0, 0, 0, 0};
    const QImage cImage = m_cHost.Draw(
        [&]
        {
            SetUpTiltedView(c_nWidth, c_nHeight);
            // Lighting, line width and colour are set to known values first. The three checks
            // after the draw show that the brackets, which are yellow lines, do not leave their
            // own settings behind.
            glEnable(GL_LIGHTING);
            glLineWidth(1.0f);
            glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
            cObject.Draw3DSelected(10000000, false, nullptr);
            // Unset extents and the skip flag draw nothing.
            cUnset.Draw3DSelected(10000000, false, nullptr);
            cObject.Draw3DSelected(10000000, true, nullptr);
            // Read before lighting is switched off again below; afterwards the query would say
            // nothing about the brackets.
            bLighting = glIsEnabled(GL_LIGHTING);
            glGetFloatv(GL_LINE_WIDTH, &fLineWidth);
            glGetFloatv(GL_CURRENT_COLOR, afColour);
            glDisable(GL_LIGHTING);
            EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        });
    ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
    EXPECT_TRUE(bLighting);
    EXPECT_FLOAT_EQ(1.0f, fLineWidth);
    EXPECT_FLOAT_EQ(0.3f, afColour[2]);
    EXPECT_TRUE(dvtest::GlReferenceImage("display_objects/selection_brackets", 2, 0).Matches(cImage));
    // Yellow lines at the corners; the middle of the box stays empty.
    int nYellow = 0;
    // Counts exact yellow only, so a blended or shaded pixel does not add to the total.
    for (int y = 0; y < cImage.height(); ++y)
    {
        for (int x = 0; x < cImage.width(); ++x)
        {
            nYellow += cImage.pixelColor(x, y).rgb() == QColor(255, 255, 0).rgb();
        }
    }
    // A loose lower bound out of 160 * 120 = 19200 pixels; the exact shape is left to the
    // reference image.
    EXPECT_GT(nYellow, 100);
    EXPECT_EQ(QColor(0, 0, 0).rgb(), cImage.pixelColor(c_nWidth / 2, c_nHeight / 2).rgb());
}

TEST_F(DisplayObjectGl, TheDefault2DDrawingIsAColouredUnitSquare)
{
    CObject cObject("square");
    const QImage cImage = m_cHost.Draw(
        [&]
        {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // Maps the unit square onto the whole window, so the corner pixels of the image show
            // the colours of the square's corners.
            glOrtho(0, 1, 0, 1, -1, 1);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            cObject.Draw2D();
        });
    ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
    // The grab is top row first: (0, 0) of the square is the lower left.
    const struct
    {
        int nX;
        int nY;
        QColor cColour;
    } aCorners[] = {{0, c_nHeight - 1, QColor(255, 0, 0)},
                    {0, 0, QColor(0, 255, 0)},
                    {c_nWidth - 1, c_nHeight - 1, QColor(0, 0, 255)},
                    {c_nWidth - 1, 0, QColor(0, 255, 255)}};
    // The colours blend across the square and a pixel's centre lies half a pixel inside the
    // corner. That shifts a channel by up to 255 * (0.5 / 160 + 0.5 / 120), about 2, which the
    // tolerance of 6 covers.
    for (const auto& sCorner : aCorners)
    {
        const QColor cActual = cImage.pixelColor(sCorner.nX, sCorner.nY);
        EXPECT_NEAR(sCorner.cColour.red(), cActual.red(), 6) << sCorner.nX << ", " << sCorner.nY;
        EXPECT_NEAR(sCorner.cColour.green(), cActual.green(), 6) << sCorner.nX << ", " << sCorner.nY;
        EXPECT_NEAR(sCorner.cColour.blue(), cActual.blue(), 6) << sCorner.nX << ", " << sCorner.nY;
    }
}

namespace
{
// A bare container that gives the render-state properties a place to live, so the states can be
// tested without a display object.
class CStateContainer : public OrlPropertyContainer
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Render-state container"; }
};

// The two saved bytes behind the six property pointers; the second byte's four high bits hold nothing.
std::array<unsigned char, 2> SavedBytes(const OrlDisplayObject::SRenderStateData& sStates)
{
    // Reads the raw bytes because the packing itself is under test: each saved field takes two
    // bits, the first from the lowest. Fields of 3, 1, 3 and 2 give 3 + 4 + 48 + 128 = 183 in the
    // first byte. This holds only while the six pointers come first in the struct.
    std::array<unsigned char, 2> auiBytes = {0, 0};
    std::memcpy(auiBytes.data(), reinterpret_cast<const unsigned char*>(&sStates) + 6 * sizeof(void*), 2);
    // The unused bits may contain anything, so they are cleared before a comparison.
    auiBytes[1] &= 0x0f;
    return auiBytes;
}

// Each test gets fresh properties on a fresh set of states. The container is declared before the
// states and is therefore destroyed after them.
class RenderStatesGl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        // Fills the property pointers of the states; the tests set values through them, so this
        // has to come first.
        m_sStates.CreateProperties(&m_cContainer);
    }

    dvtest::GlContext m_cGl;
    CStateContainer m_cContainer;
    OrlDisplayObject::SRenderStateData m_sStates;
};

// The GL returns two values here, for front and back faces, so the array needs both places. The
// tests set both faces alike, and the first value is enough.
GLint PolygonMode()
{
    GLint anMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, anMode);
    return anMode[0];
}

// Tells which face would be culled, even while culling is off. The tests therefore check
// GL_CULL_FACE separately.
GLint CullFace()
{
    GLint nFace = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &nFace);
    return nFace;
}
} // namespace

TEST_F(RenderStatesGl, ApplySavesWhatItChangesAndResetPutsItBack)
{
    // Every state that is going to be changed starts with a value other than the one applied, so
    // both the change and the return are visible.
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glEnable(GL_FOG);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);

    // For the switches 1 means on and 2 means off. Culling 2 selects back faces and polygon mode 1
    // selects points. Blending is not set, so Apply must leave it alone.
    m_sStates.m_pLighting->SetAsInt(1);
    m_sStates.m_pTexturing->SetAsInt(2);
    m_sStates.m_pFog->SetAsInt(2);
    m_sStates.m_pCulling->SetAsInt(2);
    m_sStates.m_pPolygonMode->SetAsInt(1);
    m_sStates.Apply();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GL_BACK, CullFace());
    EXPECT_EQ(GL_POINT, PolygonMode());
    // The saved codes describe the state before Apply: for a switch 1 was on and 3 was off, for
    // culling 3 is front faces, for polygon mode 2 is lines. 0 means that nothing was saved, as
    // with blending, and Reset then leaves that state alone.
    EXPECT_EQ(3u, m_sStates.m_uiSavedLighting);
    EXPECT_EQ(1u, m_sStates.m_uiSavedTexturing);
    EXPECT_EQ(0u, m_sStates.m_uiSavedBlending);
    EXPECT_EQ(1u, m_sStates.m_uiSavedFog);
    EXPECT_EQ(3u, m_sStates.m_uiSavedCulling);
    EXPECT_EQ(2u, m_sStates.m_uiSavedPolygonMode);
    // Lighting, texturing, culling and polygon mode from the low bits of the first byte; blending and
    // fog in the second.
    EXPECT_EQ((std::array<unsigned char, 2>{3 | 1 << 2 | 3 << 4 | 2 << 6, 0 | 1 << 2}),
              SavedBytes(m_sStates));

    // Works from the saved fields, so it has to follow an Apply. Culling needs two steps back: the
    // switch and the face.
    m_sStates.Reset();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GL_FRONT, CullFace());
    EXPECT_EQ(GL_LINE, PolygonMode());
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(RenderStatesGl, CullingAndPolygonModeRestoreTheirThreeSavedForms)
{
    // Culling off is put back off, another polygon mode comes back as fill; a value without a name
    // changes nothing and clears its saved field.
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_BLEND);
    // 3 selects front faces and 2 selects lines; 7 is the value without a name.
    m_sStates.m_pCulling->SetAsInt(3);
    m_sStates.m_pPolygonMode->SetAsInt(2);
    m_sStates.m_pBlending->SetAsInt(7);
    m_sStates.Apply();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GL_FRONT, CullFace());
    EXPECT_EQ(GL_LINE, PolygonMode());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // 1 records that culling was off, so Reset only has to switch it off. A polygon mode of 3
    // stands for neither points nor lines and is restored as fill.
    EXPECT_EQ(1u, m_sStates.m_uiSavedCulling);
    EXPECT_EQ(3u, m_sStates.m_uiSavedPolygonMode);
    EXPECT_EQ(0u, m_sStates.m_uiSavedBlending);
    m_sStates.Reset();
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GL_FILL, PolygonMode());

    // From back-face culling, "None" turns it off and Reset turns back-face culling on again.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    m_sStates.m_pCulling->SetAsInt(1);
    m_sStates.m_pPolygonMode->SetAsInt(3);
    m_sStates.Apply();
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GL_FILL, PolygonMode());
    // 2 records back faces. The switch alone would not be enough for Reset, as it also has to know
    // which face to cull.
    EXPECT_EQ(2u, m_sStates.m_uiSavedCulling);
    EXPECT_EQ(1u, m_sStates.m_uiSavedPolygonMode);
    m_sStates.Reset();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GL_BACK, CullFace());
    EXPECT_EQ(GL_POINT, PolygonMode());

    // Back to "No change": Apply clears every saved field and Reset touches nothing.
    for (OrlProperty* pProperty : {m_sStates.m_pCulling, m_sStates.m_pPolygonMode, m_sStates.m_pBlending})
    {
        // Lighting, texturing and fog were never set in this test, so clearing these three is
        // enough for both saved bytes to become 0.
        pProperty->SetAsInt(0);
    }
    m_sStates.Apply();
    EXPECT_EQ((std::array<unsigned char, 2>{0, 0}), SavedBytes(m_sStates));
    // Reset had left culling on, and it is switched off by hand here. A leftover code of 2 in the
    // saved field would make the next Reset switch it on again.
    glDisable(GL_CULL_FACE);
    m_sStates.Reset();
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}
