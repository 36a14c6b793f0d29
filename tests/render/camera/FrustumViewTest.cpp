/*
 * Drives a CPerspective the way a window would, with mouse calls, sequence steps, idle steps and
 * saved XML, and reads the outcome from the camera it holds and that camera's navigation pivot.
 * The fixture frames a cube before each test, so drags and steps start from a known pose and turn
 * by known angles. Time comes from m_cApp.m_dNow, which the tests set by hand before Advance.
 * Three stored cameras are kept apart: the copy buffer shared between views, the camera kept by
 * SaveCamera, and the loaded one that ResetCamera returns to. The last tests fill a scene camera
 * from the view.
 */
#include "render/camera/C3dCamera.h"
#include "render/camera/CFrustumView.h"
#include "render/camera/CNavigation.h"

#include "tests/render/camera/ProjectionFixture.h"
#include "tests/support/DomainAsserts.h"

#include "framework/OrlInputState.h"
#include "framework/OrlProperty.h"
#include "framework/OrlTransform.h"
#include "framework/OrlVariant.h"
#include "framework/OrlXMLInterface.h"

#include "scene/CSceneCamera.h"

#include <QByteArray>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using dvtest::ProjectionFixture;

namespace
{
class PerspectiveTest : public ProjectionFixture
{
protected:
    // The base is set up first, because framing already works on the view that uses the fixture's
    // grid and record.
    void SetUp() override
    {
        ProjectionFixture::SetUp();
        Frame(m_cView);
    }

    // Frames the cube from -1 to 1: pivot at the origin, four units away.
    static void Frame(CPerspective& cView)
    {
        // The extents must be set before ZoomAll, which takes no box of its own. Tests also call
        // Frame later, to move a view away from a stored pose or back to the start.
        cView.SetExtents(OrlBox3(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f)));
        cView.ZoomAll(OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
    }

    static C3dCamera& Camera(const CPerspective& cView)
    {
        // The cast is unchecked and relies on a perspective view holding a C3dCamera.
        return *static_cast<C3dCamera*>(cView.GetCamera());
    }
    static OrlMatrix4 Transform(const CPerspective& cView)
    {
        OrlMatrix4 mat;
        Camera(cView).GetTransform(mat);
        return mat;
    }
    static OrlVec3 Pivot(const CPerspective& cView) { return Camera(cView).GetNavigation()->GetPivot(); }
    static float Heading(const CPerspective& cView)
    {
        // The angle lies between -180 and 180 degrees, so the difference of two headings is the
        // turn only if the drag does not cross that seam.
        const OrlVec3 vecLook = CNavigation::LookOf(Transform(cView));
        return std::atan2(vecLook.y, vecLook.x) * 57.295776f;
    }

    // A left drag of (dx, 0) through the view, the left button held.
    void LeftDrag(CPerspective& cView, int nDx)
    {
        // The button is marked as held before the press and freed before the release, so the
        // motion in between runs with the left button down.
        Hold(true, false);
        cView.LeftMouseDown(50, 50, m_cMouse, true, false);
        bool bMoved = false;
        cView.MouseMotion(50 + nDx, 50, nDx, 0, m_cMouse, true, bMoved);
        Hold(false, false);
        cView.LeftMouseUp(50 + nDx, 50, m_cMouse, true);
    }

    // The view's saved document element.
    static std::string Saved(CPerspective& cView)
    {
        OrlMasterXMLInterface cXml;
        // The root element has to exist before Save, which adds its elements beneath it. Tests
        // that write their text by hand use the same root name.
        cXml.NewData("Projection_Upper_Left", "");
        cView.Save(&cXml);
        return cXml.SaveDataToString();
    }

    static bool Load(CPerspective& cView, const std::string& strText)
    {
        OrlMasterXMLInterface cXml;
        // The function returns a value, so an ASSERT, which returns without one, cannot be used;
        // after a parse error the load still runs.
        EXPECT_TRUE(cXml.LoadDataFromString(strText));
        return cView.Load(&cXml);
    }

    // The grid and the record belong to the base class, so they exist before the view and outlive
    // it.
    CPerspective m_cView{&m_cGrid, &m_cRecord};
    OrlMouseState m_cMouse;
};

// A camera object as a scene camera carries it: the transform and the four settings the view fills.
class CTestSceneCamera : public OrlTransform
{
public:
    CTestSceneCamera()
    {
        AddTransformProperties(true, true, true);
        // Starts at 1 so that the 0 expected after FillOutCamera shows that the view wrote it.
        CreateProperty("Settings:Type", ORL_INTEGER, true)->SetAsInt(1);
        CreateProperty("Settings:FOV", ORL_REAL, true);
        CreateProperty("Settings:Near", ORL_REAL, true);
        CreateProperty("Settings:Far", ORL_REAL, true);
    }
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "SceneCamera"; }
};
} // namespace

TEST_F(PerspectiveTest, TheViewIsNamedAndTypedAndOwnsANamedCamera)
{
    EXPECT_EQ(m_cView.GetName(), "perspective");
    EXPECT_EQ(m_cView.GetType(), CProjection::PERSPECTIVE);
    ASSERT_NE(m_cView.GetCamera(), nullptr);
    EXPECT_EQ(m_cView.GetCamera()->GetName(), "Perspective Camera");
    EXPECT_TRUE(m_cView.CanCopyCamera());
    // A reset needs a camera read by Load, and a kept camera needs SaveCamera; a fresh view has
    // had neither.
    EXPECT_FALSE(m_cView.CanResetCamera());
    EXPECT_FALSE(m_cView.HasSavedCamera());
    EXPECT_EQ(m_cView.GetLabelText(), "perspective");
    m_cView.SetLocked(true);
    EXPECT_EQ(m_cView.GetLabelText(), "perspective-LOCKED!");
}

TEST_F(PerspectiveTest, ACameraCopiedInOneWindowPastesIntoAnother)
{
    // Another window's viewport: its own grid, record and view.
    CViewGrid cOtherGrid;
    OrlCameraDescription cOtherRecord;
    CPerspective cOther(&cOtherGrid, &cOtherRecord);
    Frame(cOther);
    // Both views were framed alike, so the drag and the new pivot are what make the paste visible.
    LeftDrag(m_cView, 60);
    Camera(m_cView).GetNavigation()->SetPivot(OrlVec3(0.5f, 0.25f, 0.0f));
    m_cView.CopyCamera();
    EXPECT_TRUE(cOther.CanPasteCamera());
    const int nRedraws = m_cApp.ActiveDisplayRedraws();
    cOther.PasteCamera();
    EXPECT_MAT4_NEAR(Transform(cOther), Transform(m_cView), 1e-6f);
    EXPECT_VEC3_NEAR(Pivot(cOther), OrlVec3(0.5f, 0.25f, 0.0f), 0.0f);
    // Exactly one redraw is asked for by a paste.
    EXPECT_EQ(m_cApp.ActiveDisplayRedraws(), nRedraws + 1);
    // The buffer stays for the rest of the run, also for views made later.
    CPerspective cLater(&cOtherGrid, &cOtherRecord);
    // This view has copied nothing itself, so the buffer is not part of a view. Tests that run
    // later in the same process also find it filled, so none of them can count on CanPasteCamera
    // being false.
    EXPECT_TRUE(cLater.CanPasteCamera());
}

TEST_F(PerspectiveTest, AMotionScaleScalesTheDragTheCameraSees)
{
    struct SCase
    {
        float m_fScale;
        float m_fTurn;
    };
    // 20 pixels at the framed rotation scale of 0.5 degrees a pixel.
    const SCase asCases[] = {{1.0f, -10.0f}, {0.0f, 0.0f}, {2.0f, -20.0f}};
    for (const SCase& sCase : asCases)
    {
        // Framing again each round undoes the turn of the round before.
        Frame(m_cView);
        const float fBefore = Heading(m_cView);
        m_cView.SetMotionScale(sCase.m_fScale);
        LeftDrag(m_cView, 20);
        // A drag to the right lowers the heading: 20 pixels * 0.5 degrees * scale 2 gives -20, and
        // scale 0 stops the turn altogether.
        EXPECT_NEAR(Heading(m_cView) - fBefore, sCase.m_fTurn, 1e-3f) << sCase.m_fScale;
    }
}

TEST_F(PerspectiveTest, PressesAndReleasesReachTheCameraAndAnswerTrue)
{
    Hold(false, true);
    EXPECT_TRUE(m_cView.MiddleMouseDown(10, 10, m_cMouse, true));
    EXPECT_TRUE(m_cView.IsMiddleButtonDown());
    Hold(false, false);
    EXPECT_TRUE(m_cView.MiddleMouseUp(10, 10, m_cMouse, true));
    EXPECT_FALSE(m_cView.IsMiddleButtonDown());
    // A wheel notch dollies the camera 12 percent farther.
    const float fDistance = (Pivot(m_cView) - Transform(m_cView).Column(3)).Length();
    EXPECT_TRUE(m_cView.MouseWheelMotion(10, 10, 120, m_cMouse, true));
    EXPECT_NEAR((Pivot(m_cView) - Transform(m_cView).Column(3)).Length(), fDistance * 1.12f, 1e-4f);
}

TEST_F(PerspectiveTest, SequenceStepsOrbitWithTheLeftRatesAndPanWithTheMiddleOnes)
{
    // No button is held: the marks of the synthetic drags decide.
    const float fBefore = Heading(m_cView);
    // The first two arguments are the left drag, the last two the middle one. Ten pixels at 0.5
    // degrees turn the view by 5 and must leave the pivot alone.
    m_cView.StepSequence(10.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(Heading(m_cView) - fBefore, -5.0f, 1e-3f);
    EXPECT_VEC3_NEAR(Pivot(m_cView), OrlVec3::kZero, 1e-6f);
    const float fTurned = Heading(m_cView);
    m_cView.StepSequence(0.0f, 0.0f, 10.0f, 0.0f);
    EXPECT_NEAR(Heading(m_cView), fTurned, 1e-3f);
    // A pan carries the pivot along with the camera, while the heading stays as it was.
    EXPECT_GT(Pivot(m_cView).Length(), 0.01f);
}

TEST_F(PerspectiveTest, TheCaptureCameraDrivesTheSequenceSteps)
{
    m_cView.SetCaptureCameraData(true, 1.0f, 0.0f, 0.0f, 0.0f);
    m_cApp.m_dNow = 3.0;
    const float fBefore = Heading(m_cView);
    EXPECT_TRUE(m_cView.Advance());
    // The first step only takes the time as its start. Had it counted three seconds from zero, the
    // view would have turned by 15 degrees.
    EXPECT_NEAR(Heading(m_cView), fBefore, 1e-4f);
    // A second at rate 1 is a 10-pixel drag: 5 degrees.
    m_cApp.m_dNow = 4.0;
    EXPECT_TRUE(m_cView.Advance());
    EXPECT_NEAR(Heading(m_cView) - fBefore, -5.0f, 1e-3f);
}

TEST_F(PerspectiveTest, AGlideEasesThePivotToThePickedPoint)
{
    m_cApp.m_dNow = 100.0;
    m_cView.HandleNewNavPoint(OrlVec3(2.0f, 0.0f, 0.0f));
    EXPECT_TRUE(m_cView.IsGliding());
    m_cApp.m_dNow = 100.25;
    EXPECT_TRUE(m_cView.Advance());
    // The glide takes half a second along a logistic curve, 1 / (1 + e^-x), with x running from -6
    // to 6. Halfway x is 0 and the curve 0.5, so the pivot has gone 1 of the 2 units.
    EXPECT_VEC3_NEAR(Pivot(m_cView), OrlVec3(1.0f, 0.0f, 0.0f), 1e-5f);
    EXPECT_TRUE(m_cView.IsGliding());
    // Left for longer than the glide: it ends near, not exactly at, the target.
    m_cApp.m_dNow = 101.0;
    EXPECT_TRUE(m_cView.Advance());
    // The time is held at the end of the curve, where x = 6 gives 1 / (1 + e^-6) = 0.99752738; the
    // pivot stops at about 1.995.
    EXPECT_NEAR(Pivot(m_cView).x, 2.0f * 0.99752738f, 1e-5f);
    EXPECT_FALSE(m_cView.IsGliding());
    // With the glide over, the idle step reports that nothing moves any more.
    EXPECT_FALSE(m_cView.Advance());
}

TEST_F(PerspectiveTest, AGlideAfterDaysOfUptimeStillTakesItsSteps)
{
    // Ten days: float seconds would see every time of the glide as one.
    m_cApp.m_dNow = 864000.0;
    m_cView.HandleNewNavPoint(OrlVec3(2.0f, 0.0f, 0.0f));
    m_cApp.m_dNow = 864000.0 + 0.125;
    m_cView.Advance();
    // An eighth of a second is a quarter of the glide, where x = -3; the pivot has gone 2 / (1 +
    // e^3), about 0.095.
    const float fQuarter = 2.0f / (1.0f + std::exp(3.0f));
    EXPECT_NEAR(Pivot(m_cView).x, fQuarter, 1e-4f);
    EXPECT_TRUE(m_cView.IsGliding());
}

TEST_F(PerspectiveTest, RestoringWithoutAKeptCameraDoesNothing)
{
    const OrlMatrix4 matBefore = Transform(m_cView);
    m_cView.RestoreCamera();
    EXPECT_MAT4_NEAR(Transform(m_cView), matBefore, 0.0f);
    m_cView.SaveCamera();
    EXPECT_TRUE(m_cView.HasSavedCamera());
    LeftDrag(m_cView, 40);
    // The pivot is moved as well, because the kept camera consists of transform and pivot and both
    // must come back.
    Camera(m_cView).GetNavigation()->SetPivot(OrlVec3(1.0f, 1.0f, 1.0f));
    m_cView.RestoreCamera();
    EXPECT_MAT4_NEAR(Transform(m_cView), matBefore, 1e-6f);
    EXPECT_VEC3_NEAR(Pivot(m_cView), OrlVec3::kZero, 0.0f);
}

TEST_F(PerspectiveTest, TheSavedElementsReadBackWithAnIndependentReader)
{
    m_cView.SaveCamera();
    const OrlMatrix4 matKept = Transform(m_cView);
    pugi::xml_document cDocument;
    ASSERT_TRUE(cDocument.load_string(Saved(m_cView).c_str()));
    const pugi::xml_node cRoot = cDocument.child("Projection_Upper_Left");
    // The common elements first, then the camera, then the kept camera.
    std::string strOrder;
    for (const pugi::xml_node& cChild : cRoot.children())
    {
        strOrder += std::string(cChild.name()) + " ";
    }
    // The 24 characters are the first element's name and the space added after it.
    EXPECT_EQ(strOrder.substr(0, 24), "m_boxExtents_m_vecMin_0 ");
    // Searching for the three names in a row also proves that no element stands between them.
    EXPECT_NE(strOrder.find("m_bShowBackground Camera SavedCamera "), std::string::npos) << strOrder;
    EXPECT_TRUE(cRoot.child("Camera").child("Special_Camera_Attributes"));
    const pugi::xml_node cSaved = cRoot.child("SavedCamera");
    const QByteArray cMatrix = QByteArray::fromBase64(cSaved.child("m_matSavedCamera").text().get());
    // Sixteen floats of four bytes. This must be an ASSERT, since the memcpy below would read past
    // the end of shorter data.
    ASSERT_EQ(cMatrix.size(), 64);
    float afMatrix[16];
    std::memcpy(afMatrix, cMatrix.constData(), sizeof(afMatrix));
    for (int i = 0; i < 16; ++i)
    {
        // The floats are stored as raw bytes, so they must come back exactly, without the rounding
        // that decimal text could bring.
        EXPECT_EQ(afMatrix[i], matKept[i]) << i;
    }
    // The pivot is three floats, 12 bytes.
    EXPECT_EQ(QByteArray::fromBase64(cSaved.child("m_vecSavedPivot").text().get()).size(), 12);
}

TEST_F(PerspectiveTest, ALoadTakesTheCameraAndTheKeptCameraAndAllowsAReset)
{
    LeftDrag(m_cView, 60);
    Camera(m_cView).GetNavigation()->SetPivot(OrlVec3(0.0f, 0.5f, 0.0f));
    const OrlMatrix4 matStored = Transform(m_cView);
    // Kept after the drag, so Camera and SavedCamera in the text hold the same pose and one matrix
    // serves for both checks.
    m_cView.SaveCamera();
    const std::string strSaved = Saved(m_cView);

    CPerspective cLoaded(&m_cGrid, &m_cRecord);
    EXPECT_TRUE(Load(cLoaded, strSaved));
    EXPECT_MAT4_NEAR(Transform(cLoaded), matStored, 1e-6f);
    EXPECT_TRUE(cLoaded.CanResetCamera());
    EXPECT_TRUE(cLoaded.HasSavedCamera());
    // Framing moves the view off the stored pose; otherwise the reset, and the restore further
    // down, would have nothing to undo.
    Frame(cLoaded);
    cLoaded.ResetCamera();
    EXPECT_MAT4_NEAR(Transform(cLoaded), matStored, 1e-6f);
    Frame(cLoaded);
    cLoaded.RestoreCamera();
    EXPECT_MAT4_NEAR(Transform(cLoaded), matStored, 1e-6f);
}

TEST_F(PerspectiveTest, UndoWritesAndReadsOnlyTheCommonElements)
{
    m_cView.SaveCamera();
    m_cApp.SetUndoing(true);
    const std::string strUndo = Saved(m_cView);
    // The search also matches inside SavedCamera, so neither of the two elements may be there,
    // although a camera was kept.
    EXPECT_EQ(strUndo.find("Camera"), std::string::npos);
    m_cApp.SetUndoing(false);

    const std::string strFull = Saved(m_cView);
    CPerspective cOther(&m_cGrid, &m_cRecord);
    const OrlMatrix4 matBefore = Transform(cOther);
    // The text now does hold both cameras; the load has to pass over them because an undo is
    // running, and it still answers true.
    m_cApp.SetUndoing(true);
    EXPECT_TRUE(Load(cOther, strFull));
    m_cApp.SetUndoing(false);
    EXPECT_MAT4_NEAR(Transform(cOther), matBefore, 0.0f);
    EXPECT_FALSE(cOther.CanResetCamera());
    EXPECT_FALSE(cOther.HasSavedCamera());
}

TEST_F(PerspectiveTest, AMissingCameraElementIsReportedAndTheCameraKept)
{
    const OrlMatrix4 matBefore = Transform(m_cView);
    // A missing camera is reported in the log but does not make the load fail.
    EXPECT_TRUE(Load(m_cView, "<Projection_Upper_Left/>"));
    EXPECT_TRUE(m_cApp.Contains("<error>Scene Graph Renderer:  Failed to find child node 'Camera'\n"));
    EXPECT_MAT4_NEAR(Transform(m_cView), matBefore, 0.0f);
    // No camera was read, so there is none to reset to.
    EXPECT_FALSE(m_cView.CanResetCamera());
}

TEST_F(PerspectiveTest, ADamagedKeptCameraLeavesAUsableView)
{
    m_cView.SaveCamera();
    const OrlMatrix4 matKept = Transform(m_cView);
    struct SCase
    {
        const char* m_pszMatrix;
        const char* m_pszWhat;
        bool m_bWarns;
    };
    // Base64 of sixteen NaNs; text too short; text that is no Base64 at all.
    const std::string strNaN = []
    {
        float afNaN[16];
        for (float& f : afNaN)
            f = std::numeric_limits<float>::quiet_NaN();
        return QByteArray(reinterpret_cast<const char*>(afNaN), 64).toBase64().toStdString();
    }();
    // "AAAA" decodes to 3 bytes where 64 are needed. Short or unreadable data is passed over
    // silently; a matrix of full size with NaNs in it is passed over with a warning.
    const SCase asCases[] = {
        {strNaN.c_str(), "not finite", true}, {"AAAA", "short", false}, {"!!!!****", "not Base64", false}};
    for (const SCase& sCase : asCases)
    {
        // The log is emptied each round, or the warning of the first case would still be found in
        // the two that expect none.
        m_cApp.Clear();
        const std::string strText = std::string("<Projection_Upper_Left><SavedCamera><m_matSavedCamera>") +
                                    sCase.m_pszMatrix +
                                    "</m_matSavedCamera></SavedCamera></Projection_Upper_Left>";
        EXPECT_TRUE(Load(m_cView, strText)) << sCase.m_pszWhat;
        // The camera kept before the load survives the damaged one.
        EXPECT_TRUE(m_cView.HasSavedCamera());
        Frame(m_cView);
        m_cView.RestoreCamera();
        const OrlMatrix4 matNow = Transform(m_cView);
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_TRUE(std::isfinite(matNow[i])) << sCase.m_pszWhat;
        }
        EXPECT_MAT4_NEAR(matNow, matKept, 1e-6f) << sCase.m_pszWhat;
        EXPECT_EQ(m_cApp.Contains("\"m_matSavedCamera\" is not finite"), sCase.m_bWarns) << sCase.m_pszWhat;
    }
}

TEST_F(PerspectiveTest, ADroppedCameraLooksAlongTheViewWhateverTheTurn)
{
    struct SCase
    {
        OrlVec3 m_vecLook;
        OrlVec3 m_vecUp;
    };
    // Along +Y needs no turn; -Y is a half turn of the look; a view whose up is -Z a half turn of the up.
    const SCase asCases[] = {
        {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},  {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}}, {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
        {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},  {{0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}},
        {{0.6f, -0.8f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    };
    for (const SCase& sCase : asCases)
    {
        // The unturned camera looks along +Y with +Z up, so the matrix must carry those two axes
        // onto the look and the up.
        const OrlMatrix3 mat = CPerspective::OrientationLookingAlong(sCase.m_vecLook, sCase.m_vecUp);
        EXPECT_VEC3_NEAR(mat * OrlVec3::kUnitY, sCase.m_vecLook, 1e-5f);
        EXPECT_VEC3_NEAR(mat * OrlVec3::kUnitZ, sCase.m_vecUp, 1e-5f);
        // A rotation, never a mirror.
        EXPECT_NEAR((mat * OrlVec3::kUnitX).Dot(sCase.m_vecLook.Cross(sCase.m_vecUp)), 1.0f, 1e-5f);
    }
}

TEST_F(PerspectiveTest, ADroppedCameraTakesTheRecordsView)
{
    // The view's lens and pose are taken from the record, so the test writes them there and need
    // not move the camera.
    m_cRecord.m_fFieldOfView = 50.0f;
    m_cRecord.m_fNearPlane = 0.5f;
    m_cRecord.m_fFarPlane = 250.0f;
    m_cRecord.m_vecPosition = OrlVec3(1.0f, -8.0f, 2.0f);
    m_cRecord.m_vecLook = OrlVec3(0.0f, 1.0f, 0.0f);
    m_cRecord.m_vecUp = OrlVec3(0.0f, 0.0f, 1.0f);
    CTestSceneCamera cCamera;
    m_cView.FillOutCamera(&cCamera, OrlBox3());
    EXPECT_EQ(cCamera.GetName(), "Dropped perspective camera");
    EXPECT_EQ(cCamera.GetProperty("Settings:Type")->GetAsInt(), 0);
    // The property hands out a double; cast back to float it can be compared with the record's
    // value.
    EXPECT_FLOAT_EQ(static_cast<float>(cCamera.GetProperty("Settings:FOV")->GetAsDouble()), 50.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(cCamera.GetProperty("Settings:Near")->GetAsDouble()), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(cCamera.GetProperty("Settings:Far")->GetAsDouble()), 250.0f);
    EXPECT_VEC3_NEAR(cCamera.GetTranslation(), OrlVec3(1.0f, -8.0f, 2.0f), 0.0f);
    // Looking straight along +Y with +Z up: no turn.
    EXPECT_EQ(cCamera.GetRotation().w, 0.0f);
    EXPECT_TRUE(cCamera.IsSelected());
}

// The tree window drops a camera of the scene through the projection it holds. (The scene camera takes
// the view's transform and lens once it has those properties; the test camera above shows those.)
TEST_F(PerspectiveTest, ADroppedSceneCameraIsNamedAndSelectedThroughTheProjection)
{
    CSceneCamera cCamera(nullptr);
    // The call is made through the base class and must still reach the perspective view, which the
    // name below shows.
    CProjection& cProjection = m_cView;
    cProjection.FillOutSceneCamera(&cCamera, OrlBox3());
    EXPECT_EQ(cCamera.GetName(), "Dropped perspective camera");
    EXPECT_TRUE(cCamera.IsSelected());
}
