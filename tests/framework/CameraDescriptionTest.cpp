/*
 * Checks a camera record's starting values, its assignment, its rule for which objects draw an
 * icon, and its measurement of how many world units one pixel covers. Two helpers write the
 * matrices and the viewport into the record; a test then adjusts the axes, position or far plane
 * and calls UpdateUnitsPerPixel. Expected sizes are worked out by hand from the viewport width.
 * Every test builds its own records, so no state passes from one to the next.
 */
#include "framework/OrlCameraDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Copies both matrices in index order, without transposing, into the record's raw arrays. The
// m_matView and m_matProjection members stay as they were, so the measurements below depend on the
// arrays alone.
void SetMatrices(OrlCameraDescription& cCamera, const OrlMatrix4& matModelView,
                 const OrlMatrix4& matProjection)
{
    for (int i = 0; i < 16; ++i)
    {
        cCamera.m_adModelView[i] = matModelView[i];
        cCamera.m_adProjection[i] = matProjection[i];
    }
}

// A 100 x 100 viewport at the origin.
void SetViewport(OrlCameraDescription& cCamera)
{
    cCamera.m_aiViewport[0] = 0;
    cCamera.m_aiViewport[1] = 0;
    // The width of 100 is the divisor behind both expected results below, 2 / 100 and 20 / 100;
    // changing it means changing those figures too.
    cCamera.m_aiViewport[2] = 100;
    cCamera.m_aiViewport[3] = 100;
}
} // namespace

TEST(CameraDescriptionTest, ANeverDrawnRecordHoldsTheInitialValues)
{
    const OrlCameraDescription cCamera;
    EXPECT_EQ(cCamera.m_vecPosition, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(cCamera.m_vecLook, OrlVec3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(cCamera.m_vecRight, OrlVec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(cCamera.m_vecUp, OrlVec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(cCamera.m_matView, OrlMatrix4());
    EXPECT_EQ(cCamera.m_matCameraToWorld, OrlMatrix4());
    EXPECT_EQ(cCamera.m_matProjection, OrlMatrix4());
    // The raw arrays start as zeros, not as identity matrices. That is what makes a never-drawn
    // record impossible to measure in the last test.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(cCamera.m_adModelView[i], 0.0) << i;
        EXPECT_EQ(cCamera.m_adProjection[i], 0.0) << i;
        EXPECT_EQ(cCamera.m_adPickProjection[i], 0.0) << i;
    }
    EXPECT_EQ(cCamera.m_fFieldOfView, 45.0f);
    EXPECT_EQ(cCamera.m_fNearPlane, 0.1f);
    EXPECT_EQ(cCamera.m_fFarPlane, 100.0f);
    EXPECT_FALSE(cCamera.m_bOrthographic);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(cCamera.m_aiViewport[i], 0) << i;
        EXPECT_EQ(cCamera.m_aiViewRect[i], 0) << i;
    }
    EXPECT_EQ(cCamera.m_nWindowWidth, 0);
    EXPECT_EQ(cCamera.m_nWindowHeight, 0);
    EXPECT_EQ(cCamera.m_f3dIconScale, 1.0f);
    EXPECT_EQ(cCamera.m_f3dIconSize, 1.0f);
    EXPECT_EQ(cCamera.m_fUnitsPerPixel, 1.0f);
    EXPECT_EQ(cCamera.m_e3dIconStyle, OrlCameraDescription::ICON_STYLE_ALL);
    // Pins the enum's storage at four bytes, so a change of its underlying type fails here.
    EXPECT_EQ(sizeof(cCamera.m_e3dIconStyle), 4u);
    EXPECT_EQ(cCamera.m_nNumViews, 1);
    EXPECT_EQ(cCamera.m_nViewIndex, 0);
    EXPECT_FALSE(cCamera.m_bPicking);
    EXPECT_EQ(cCamera.m_vecPickPoint, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(cCamera.m_bShadowPass);
    EXPECT_FALSE(cCamera.m_bHandDrawing);
    EXPECT_EQ(cCamera.m_pSceneCamera, nullptr);
    EXPECT_EQ(cCamera.m_fBillboardTopDownHeight, -1.0f);
    EXPECT_EQ(cCamera.m_fBoundsMode, -1.0f);
    EXPECT_FALSE(cCamera.m_bOffset);
    EXPECT_EQ(cCamera.m_fOffsetDistance, 0.0f);
    EXPECT_FALSE(cCamera.m_bDragging);
    EXPECT_FALSE(cCamera.m_bMouseMoving);
    EXPECT_EQ(cCamera.m_vecClickPoint, OrlVec3(0.0f, 0.0f, 0.0f));
}

TEST(CameraDescriptionTest, AssignmentCopiesEveryField)
{
    OrlCameraDescription cSource;
    // Each value set here differs from the initial one, so a field left out of the assignment
    // would show: the field of view would stay 45 instead of becoming 30.
    cSource.m_vecLook = OrlVec3(0.0f, 0.0f, -1.0f);
    cSource.m_matView.Translate(1.0f, 2.0f, 3.0f);
    cSource.m_adPickProjection[5] = 7.0;
    cSource.m_aiViewRect[3] = 14;
    cSource.m_fFieldOfView = 30.0f;
    cSource.m_e3dIconStyle = OrlCameraDescription::ICON_STYLE_NONE;
    cSource.m_vecClickPoint = OrlVec3(4.0f, 5.0f, 6.0f);
    cSource.m_bMouseMoving = true;
    OrlCameraDescription cCopy;
    cCopy = cSource;
    EXPECT_EQ(cCopy.m_vecLook, cSource.m_vecLook);
    EXPECT_EQ(cCopy.m_matView, cSource.m_matView);
    EXPECT_EQ(cCopy.m_adPickProjection[5], 7.0);
    EXPECT_EQ(cCopy.m_aiViewRect[3], 14);
    EXPECT_EQ(cCopy.m_fFieldOfView, 30.0f);
    EXPECT_EQ(cCopy.m_e3dIconStyle, OrlCameraDescription::ICON_STYLE_NONE);
    EXPECT_EQ(cCopy.m_vecClickPoint, cSource.m_vecClickPoint);
    EXPECT_TRUE(cCopy.m_bMouseMoving);
}

TEST(CameraDescriptionTest, IconStylesDecideWhichObjectsDrawTheirIcon)
{
    // One icon style with the expected answer for a selected and for an unselected object.
    struct SCase
    {
        OrlCameraDescription::E3dIconStyle m_eStyle;
        bool m_bSelectedDraws;
        bool m_bUnselectedDraws;
    };
    const SCase asCases[] = {
        {OrlCameraDescription::ICON_STYLE_NONE, false, false},
        {OrlCameraDescription::ICON_STYLE_SELECTED, true, false},
        {OrlCameraDescription::ICON_STYLE_ALL, true, true},
    };
    for (const SCase& sCase : asCases)
    {
        OrlCameraDescription cCamera;
        cCamera.m_e3dIconStyle = sCase.m_eStyle;
        // The argument of DrawsIcon says whether the object is selected. The streamed style tells
        // which row failed.
        EXPECT_EQ(cCamera.DrawsIcon(true), sCase.m_bSelectedDraws) << sCase.m_eStyle;
        EXPECT_EQ(cCamera.DrawsIcon(false), sCase.m_bUnselectedDraws) << sCase.m_eStyle;
    }
}

TEST(CameraDescriptionTest, UnitsPerPixelComeFromTwoProjectedPoints)
{
    // Identity matrices over 100 pixels: two units of view are 100 pixels wide.
    OrlCameraDescription cFlat;
    SetMatrices(cFlat, OrlMatrix4(), OrlMatrix4());
    SetViewport(cFlat);
    cFlat.m_vecLook = OrlVec3(0.0f, 0.0f, -1.0f);
    // A tenth of 5 is 0.5, so a point that far ahead stays inside the -1 to 1 depth range of
    // identity matrices; with the initial far plane of 100 it would lie at 10.
    cFlat.m_fFarPlane = 5.0f;
    cFlat.UpdateUnitsPerPixel();
    EXPECT_FLOAT_EQ(cFlat.m_fUnitsPerPixel, 0.02f);

    // A 90 degree perspective: at a tenth of the far plane (10 units ahead) the view is 20 units wide.
    OrlCameraDescription cPerspective;
    OrlMatrix4 matProjection;
    // The far plane given here equals the record's initial 100, so a tenth of it is 10 units. At
    // 90 degrees the half width there is 10 * tan(45) = 10, and 20 units over 100 pixels give 0.2.
    matProjection.Perspective(90.0f, 1.0f, 0.1f, 100.0f);
    SetMatrices(cPerspective, OrlMatrix4(), matProjection);
    SetViewport(cPerspective);
    cPerspective.m_vecLook = OrlVec3(0.0f, 0.0f, -1.0f);
    cPerspective.UpdateUnitsPerPixel();
    EXPECT_NEAR(cPerspective.m_fUnitsPerPixel, 0.2f, 1e-5f);
}

TEST(CameraDescriptionTest, UnitsPerPixelKeepTheirValueWhenThePointsCannotBeMeasured)
{
    // A never-drawn record (all-zero matrices), a zero right axis (the points coincide), and a
    // non-finite position.
    OrlCameraDescription cNeverDrawn;
    // The value 3 is neither the initial 1 nor a size these matrices would give, so finding it
    // again shows that the call left the field alone.
    cNeverDrawn.m_fUnitsPerPixel = 3.0f;
    cNeverDrawn.UpdateUnitsPerPixel();
    EXPECT_EQ(cNeverDrawn.m_fUnitsPerPixel, 3.0f);

    OrlCameraDescription cCoinciding;
    SetMatrices(cCoinciding, OrlMatrix4(), OrlMatrix4());
    SetViewport(cCoinciding);
    // Without a right axis both points project to the same pixel, and a distance of zero pixels
    // cannot serve as a divisor.
    cCoinciding.m_vecRight = OrlVec3(0.0f, 0.0f, 0.0f);
    cCoinciding.m_fUnitsPerPixel = 3.0f;
    cCoinciding.UpdateUnitsPerPixel();
    EXPECT_EQ(cCoinciding.m_fUnitsPerPixel, 3.0f);

    OrlCameraDescription cNotFinite = cCoinciding;
    // The copy gets a usable right axis back, which leaves the NaN in the position as the one
    // reason not to measure.
    cNotFinite.m_vecRight = OrlVec3(1.0f, 0.0f, 0.0f);
    cNotFinite.m_vecPosition.x = std::numeric_limits<float>::quiet_NaN();
    cNotFinite.UpdateUnitsPerPixel();
    EXPECT_EQ(cNotFinite.m_fUnitsPerPixel, 3.0f);
}
