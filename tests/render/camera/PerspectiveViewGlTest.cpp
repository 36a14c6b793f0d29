/*
 * Drives a perspective view with Qt mouse and wheel events, then checks the camera's numbers and,
 * at chosen points, the rendered picture against a stored reference. Gestures start at the centre
 * of the view, and the results are read back from the camera transform and the navigation's pivot.
 * The steps within a test build on each other: each picture shows the camera as the gestures
 * before it left it, so inserting or reordering one changes what later references must contain.
 */
#include "tests/render/camera/ProjectionDriver.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/GlReferenceImage.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using dvtest::PerspectiveViewFixture;

namespace
{
class PerspectiveViewGlTest : public PerspectiveViewFixture
{
protected:
    QPoint Centre() const { return QPoint(c_nWidth / 2, c_nHeight / 2); }

    void Drag(Qt::MouseButton eButton, int nDx, int nDy)
    {
        dvtest::DragInView(m_pView.get(), eButton, Centre(), nDx, nDy);
    }

    void Wheel(int nDelta) { dvtest::WheelInView(m_pView.get(), Centre(), nDelta); }

    // Angle of the look direction in the XY plane, in degrees counterclockwise from +X as seen
    // from above. It jumps at 180 degrees, so subtracting two headings gives the turn only when
    // the orbit does not cross -X.
    float Heading() const
    {
        const OrlVec3 vecLook = CNavigation::LookOf(Transform());
        return std::atan2(vecLook.y, vecLook.x) * 57.295776f;
    }
    float Distance() const { return (Camera().GetNavigation()->GetPivot() - Transform().Column(3)).Length(); }
};
} // namespace

TEST_F(PerspectiveViewGlTest, APersonOrbitsCopiesOrbitsAwayAndPastesBack)
{
    EXPECT_TRUE(dvtest::GlReferenceImage("camera/perspective_inactive", 2, 0).Matches(m_pView->Grab()));
    // A click makes the view active: its label turns light yellow.
    QTest::mouseClick(m_pView.get(), Qt::LeftButton, Qt::NoModifier, Centre());
    EXPECT_TRUE(m_pView->IsActive());
    EXPECT_TRUE(dvtest::GlReferenceImage("camera/perspective_active", 2, 0).Matches(m_pView->Grab()));

    // 60 pixels to the right in scheme 0: 30 degrees about +Z.
    const float fHeading = Heading();
    Drag(Qt::LeftButton, 60, 0);
    // 60 pixels at 0.5 degrees each; the sign is negative because a drag to the right turns the
    // view clockwise from above.
    EXPECT_NEAR(Heading() - fHeading, -30.0f, 1e-3f);
    EXPECT_TRUE(m_pPerspective->MovedEnough());
    // The pasted transform is stored as translation, rotation and scale again, which may move an edge
    // pixel or two: the orbited view and the pasted one both match the reference with a few pixels off.
    const dvtest::GlReferenceImage cOrbitedReference("camera/perspective_orbited", 2, 8);
    EXPECT_TRUE(cOrbitedReference.Matches(m_pView->Grab()));

    m_pPerspective->CopyCamera();
    const OrlMatrix4 matCopied = Transform();
    Drag(Qt::LeftButton, -100, 40);
    Drag(Qt::MiddleButton, 20, 0);
    // Proves the two drags really moved the camera, so the match after pasting cannot come from a
    // view that stayed put.
    EXPECT_GT((Transform().Column(3) - matCopied.Column(3)).Length(), 1.0f);
    m_pPerspective->PasteCamera();
    EXPECT_MAT4_NEAR(Transform(), matCopied, 1e-5f);
    EXPECT_TRUE(cOrbitedReference.Matches(m_pView->Grab()));
}

TEST_F(PerspectiveViewGlTest, AWheelNotchDolliesAndALockedViewIgnoresDragsAndWheel)
{
    const float fDistance = Distance();
    Wheel(-120);
    // One notch is a step of 0.12, and the negative delta moves inwards: 1 - 0.12 = 0.88.
    EXPECT_NEAR(Distance(), fDistance * 0.88f, 1e-4f);
    m_pPerspective->SetLocked(true);
    const OrlMatrix4 matLocked = Transform();
    Drag(Qt::LeftButton, 80, 0);
    Wheel(120);
    // The tolerance is 0 because a locked view must not touch the transform at all, not even by
    // rounding.
    EXPECT_MAT4_NEAR(Transform(), matLocked, 0.0f);
    // The locked view still learns where the pointer went.
    EXPECT_EQ(m_pPerspective->GetMouseX(), c_nWidth / 2 + 80);
    EXPECT_TRUE(dvtest::GlReferenceImage("camera/perspective_locked_dolly", 2, 0).Matches(m_pView->Grab()));
}

TEST_F(PerspectiveViewGlTest, AThreePixelWiggleHasNotMovedAndFourHas)
{
    QTest::mousePress(m_pView.get(), Qt::MiddleButton, Qt::NoModifier, Centre());
    for (const QPoint& cOffset : {QPoint(3, 0), QPoint(4, 0)})
    {
        // Both offsets count from the press. The second event is only one pixel beyond the first,
        // so the threshold cannot be judged by the last step alone.
        const QPoint cAt = Centre() + cOffset;
        QMouseEvent cMove(QEvent::MouseMove, cAt, m_pView->mapToGlobal(cAt), Qt::NoButton, Qt::MiddleButton,
                          Qt::NoModifier);
        QApplication::sendEvent(m_pView.get(), &cMove);
        EXPECT_EQ(m_pPerspective->MovedEnough(), cOffset.x() == 4) << cOffset.x();
    }
    QTest::mouseRelease(m_pView.get(), Qt::MiddleButton, Qt::NoModifier, Centre() + QPoint(4, 0));
    EXPECT_FALSE(m_pPerspective->IsMiddleButtonDown());
}
