/*
 * Tests a camera object through its named settings, its navigation object, simulated mouse input
 * and its XML form. Most tests start from the fixture's framed camera, change a setting and let
 * the camera calculate, then send a drag, wheel notch, framing, duplication or load and read back
 * the transform, navigation and settings. Buttons, modifiers and logged messages live in the
 * shared test services, so a test that counts messages or loops over cases must reset what an
 * earlier step left there. The persistence tests write into a small in-memory document, turn it
 * into text and read that text back, optionally spoiling one value on the way.
 */
#include "render/camera/C3dCamera.h"
#include "render/camera/CNavigation.h"

#include "tests/render/camera/CameraFixture.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using dvtest::CameraFixture;
using dvtest::SysApp;

namespace
{
// A document holding one "Camera" element, the cursor on it.
class CameraDocument
{
public:
    // Leaves the cursor on the empty "Camera" element, the place where Save, SaveSpecial, Load and
    // LoadSpecial are then called. Used as it is, it also serves as an element that has no values
    // at all.
    CameraDocument()
    {
        m_cXml.NewData("Document", "");
        m_cXml.AddAndMoveToChildNode("Camera");
    }
    OrlMasterXMLInterface& Xml() { return m_cXml; }
    // The same document read back from its text, the cursor on "Camera".
    void Reload()
    {
        // Going through text makes the loaded values depend on what was really written, number
        // formatting included, and not on the tree still in memory. The cursor is placed again
        // afterwards because the loads start from the current element.
        const std::string strText = m_cXml.SaveDataToString();
        // A fatal assertion in a helper leaves just the helper; the calling test goes on with its
        // next statement.
        ASSERT_TRUE(m_cXml.LoadDataFromString(strText));
        m_cXml.MoveToRootNode();
        ASSERT_TRUE(m_cXml.MoveToChildNode("Camera"));
    }
    // Replaces the text of a value below "Camera" (in the special element when bSpecial).
    void Replace(const std::string& strName, const std::string& strText)
    {
        // Works on the text of the whole document and changes the first element of that name,
        // wherever it is nested. The match includes the closing bracket, so an element written
        // with attributes would not be found.
        std::string strDocument = m_cXml.SaveDataToString();
        const std::string strOpen = "<" + strName + ">";
        const size_t nStart = strDocument.find(strOpen);
        ASSERT_NE(nStart, std::string::npos) << strName;
        const size_t nEnd = strDocument.find("</" + strName + ">", nStart);
        // The length replaced is the text between the tags: for "<ab>12</ab>" at position 0 the
        // opening tag has 4 characters and the closing one starts at 6, so 6 - 0 - 4 = 2
        // characters go.
        strDocument.replace(nStart + strOpen.size(), nEnd - nStart - strOpen.size(), strText);
        ASSERT_TRUE(m_cXml.LoadDataFromString(strDocument));
        m_cXml.MoveToRootNode();
        ASSERT_TRUE(m_cXml.MoveToChildNode("Camera"));
    }

private:
    OrlMasterXMLInterface m_cXml;
};
} // namespace

using CameraTest = CameraFixture;

TEST_F(CameraTest, TheCameraIsNamedAndIdentifiedAsACamera)
{
    // A camera of its own, since the fixture has already framed its member camera and these are
    // the values straight after construction.
    C3dCamera cCamera;
    EXPECT_EQ(cCamera.GetType(), "Camera");
    EXPECT_EQ(cCamera.GetName(), "Camera");
    const ORL_GUID cId = cCamera.GetClassID();
    std::uint64_t auiHalves[2] = {0, 0};
    // Compares the identifier as two 64-bit halves in the machine's byte order. The copy takes the
    // size of the identifier, which must not exceed the 16 bytes of the array.
    std::memcpy(auiHalves, &cId, sizeof(cId));
    EXPECT_EQ(auiHalves[0], 0x407A9231176F12DEull);
    EXPECT_EQ(auiHalves[1], 0x9C9BCA86A46BCDAEull);
    // Half of the 60 that the "Grid size" setting has by default, as the next test expects; the
    // two numbers are not meant to agree.
    EXPECT_EQ(cCamera.GetGridSize(), 30.0f);
    EXPECT_EQ(cCamera.GetCameraState(), 0);
    EXPECT_FALSE(cCamera.ContributesToSceneExtents());
    EXPECT_TRUE(cCamera.CanDraw3D());
    EXPECT_FALSE(cCamera.AllowHighPerformancePicking());
    EXPECT_FALSE(cCamera.OrientsBasedOnPosition());
    EXPECT_EQ(cCamera.GetExtents().m_vecMin, OrlVec3::kZero);
    EXPECT_EQ(cCamera.GetExtents().m_vecMax, OrlVec3::kZero);
    EXPECT_EQ(cCamera.GetIconColor(), OrlVec4(0.6f, 0.68235296f, 0.8980392f, 1.0f));
    EXPECT_EQ(cCamera.GetProjectionType(), Orl3dCamera::PROJECTION_PERSPECTIVE);
    EXPECT_EQ(cCamera.GetNavigation()->GetType(), CNavigation::NAVIGATION_STANDARD);
    EXPECT_EQ(cCamera.GetGuiProperty(), cCamera.GetProperty("Navigation type"));
    EXPECT_NE(cCamera.GetSandboxIconTexture(), nullptr);
    EXPECT_FALSE(cCamera.Advance());
    // One slot each of translation, rotation and scale, to show that the camera exposes properties
    // for the three kinds.
    for (OrlTransform::ETransformProperty eSlot :
         {OrlTransform::TRANSFORM_TRANSLATION_X, OrlTransform::TRANSFORM_ROTATION_ANGLE,
          OrlTransform::TRANSFORM_SCALE_UNIFORM})
    {
        EXPECT_NE(cCamera.GetTransformProperty(eSlot), nullptr) << eSlot;
    }
}

TEST_F(CameraTest, TheTwelveSettingsHaveTheirDefaultsRangesChoicesAndDescriptions)
{
    // One row per setting, in the order of the property index. The default is compared for real
    // and integer rows alone, and the minimum is read just when the row is marked as clamped;
    // elsewhere the zeros are fillers.
    struct SSetting
    {
        const char* m_pszName;
        OrlDataType m_eType;
        double m_dDefault;
        std::vector<std::string> m_vChoices;
        bool m_bClamped;
        float m_fMinimum;
        const char* m_pszDescription;
    };
    const SSetting asSettings[] = {
        {"Projection type",
         ORL_INTEGER,
         0,
         {"Perspective", "Orthographic"},
         false,
         0.0f,
         "Sets the type of projection used by the camera (perspective or orthographic)"},
        {"Navigation type",
         ORL_INTEGER,
         0,
         {"Standard", "Trackball", "Traveler"},
         false,
         0.0f,
         "Determines the type of mouse-based navigation"},
        {"Translation scale",
         ORL_REAL,
         1.0,
         {},
         false,
         0.0f,
         "Scales movement of the camera (panning, zooming)"},
        {"Rotation scale", ORL_REAL, 1.0, {}, false, 0.0f, "Scales rotation of the camera"},
        {"Grid size", ORL_REAL, 60.0, {}, true, 0.0f, "Sets the outer limit of the grid in 3D projections"},
        {"Frozen",
         ORL_INTEGER,
         0,
         {"Normal", "Frozen", "Locked"},
         false,
         0.0f,
         "Controls when and how the camera can be moved"},
        {"Color", ORL_COLOR, 0, {}, false, 0.0f, "The color of the 3D icon"},
        {"Field of view", ORL_REAL, 45.0, {}, true, 0.001f, "Controls the projection's field of view"},
        {"Icon size scale", ORL_REAL, 1.0, {}, true, 0.001f, "Scales the icon"},
        {"Target",
         ORL_DISPLAY_OBJECT,
         0,
         {},
         false,
         0.0f,
         "When linked, the camera will 'look' at this object"},
        {"Look at focal point", ORL_BOOLEAN, 0, {}, false, 0.0f, ""},
        {"Handle zooming by",
         ORL_INTEGER,
         0,
         {"Moving the camera", "Changing the field of view"},
         false,
         0.0f,
         ""},
    };
    C3dCamera cCamera;
    for (size_t i = 0; i < sizeof(asSettings) / sizeof(asSettings[0]); ++i)
    {
        const SSetting& sSetting = asSettings[i];
        // Fetched by index and then checked by name, so inserting or reordering settings in the
        // camera fails here even when each one is still correct.
        OrlProperty* pProperty = cCamera.GetProperty(i);
        ASSERT_NE(pProperty, nullptr);
        EXPECT_EQ(pProperty->GetName(), sSetting.m_pszName);
        EXPECT_EQ(pProperty->GetDataType(), sSetting.m_eType) << sSetting.m_pszName;
        EXPECT_EQ(cCamera.GetPropertyDescription(pProperty), sSetting.m_pszDescription) << sSetting.m_pszName;
        if (sSetting.m_eType == ORL_REAL || sSetting.m_eType == ORL_INTEGER)
        {
            EXPECT_EQ(pProperty->GetAsDouble(), sSetting.m_dDefault) << sSetting.m_pszName;
        }
        std::vector<std::string> vNames;
        std::vector<int> vValues;
        pProperty->GetEnumerationNames(vNames, vValues);
        // A setting without choices must answer an empty list, which is what the empty braces in
        // its row stand for.
        EXPECT_EQ(vNames, sSetting.m_vChoices) << sSetting.m_pszName;
        float fMinimum = 0.0f;
        float fMaximum = 0.0f;
        // The type is tested first, so other types are never asked for a clamp and count as
        // unclamped.
        const bool bClamped = sSetting.m_eType == ORL_REAL && pProperty->GetClamp(fMinimum, fMaximum) != 0;
        EXPECT_EQ(bClamped, sSetting.m_bClamped) << sSetting.m_pszName;
        if (sSetting.m_bClamped)
        {
            EXPECT_EQ(fMinimum, sSetting.m_fMinimum) << sSetting.m_pszName;
            // The upper end is open for the field of view too: its limit of 179 degrees comes from
            // the wheel, drag and SetupCamera code, not from the property's clamp.
            EXPECT_EQ(fMaximum, FLT_MAX) << sSetting.m_pszName;
        }
    }
    // The colour and the boolean are checked here because the loop skips the defaults of their
    // types.
    EXPECT_EQ(cCamera.GetProperty("Color")->GetAsColor(), 0xFF808080u);
    EXPECT_FALSE(static_cast<bool>(*cCamera.GetProperty("Look at focal point")));
    EXPECT_TRUE(cCamera.IsPropertyButton(cCamera.GetProperty("Look at focal point")));
    EXPECT_FALSE(cCamera.IsPropertyButton(cCamera.GetProperty("Frozen")));

    std::vector<OrlProperty*> vShown;
    cCamera.GetDisplaySystemControlledProperties(vShown);
    std::vector<std::string> vNames;
    for (OrlProperty* pProperty : vShown)
    {
        vNames.push_back(pProperty->GetName());
    }
    // Compared as whole vectors, so the order of the shown settings counts as well as their names.
    EXPECT_EQ(vNames, (std::vector<std::string>{"Navigation type", "Translation scale", "Rotation scale",
                                                "Grid size", "Field of view"}));
}

TEST_F(CameraTest, TheWheelChangesTheFieldOfViewByTheModifiers)
{
    // With "Handle zooming by" 1 a notch of +120 adds 4.8 degrees at translation scale 1: x4 with Alt
    // alone, x0.25 with Ctrl alone, x1 with both; the reverse zoom flag subtracts.
    struct SCase
    {
        bool m_bAlt;
        bool m_bCtrl;
        bool m_bReverse;
        double m_dTranslationScale;
        float m_fChange;
    };
    // The expected change is 4.8 times the modifier factor times the translation scale: Alt gives
    // 4.8 * 4 = 19.2 and ends at 64.2 degrees, while scale 0.5 gives 2.4 and ends at 47.4.
    const SCase asCases[] = {{false, false, false, 1.0, 4.8f}, {true, false, false, 1.0, 19.2f},
                             {false, true, false, 1.0, 1.2f},  {true, true, false, 1.0, 4.8f},
                             {false, false, true, 1.0, -4.8f}, {false, false, false, 0.5, 2.4f}};
    for (const SCase& sCase : asCases)
    {
        // The cases share the fixture's camera, so the field of view is put back to 45 each time;
        // otherwise the changes would add up from case to case.
        SetInteger("Handle zooming by", 1);
        SetReal("Field of view", 45.0);
        SetReal("Translation scale", sCase.m_dTranslationScale);
        // Ctrl is the second argument and Alt the third, the opposite of their order in the case
        // table.
        SysApp().SetModifiers(false, sCase.m_bCtrl, sCase.m_bAlt);
        Orl3dCamera::SetReverseStates(false, false, sCase.m_bReverse);
        const OrlMatrix4 matBefore = Transform();
        m_cCamera.MouseWheelMotion(m_cMouse, 120);
        EXPECT_NEAR(Real("Field of view"), 45.0f + sCase.m_fChange, 1e-4f)
            << sCase.m_bAlt << sCase.m_bCtrl << sCase.m_bReverse;
        // In this mode the wheel must leave the camera where it is, hence the exact comparison.
        EXPECT_EQ(Transform(), matBefore);
    }
}

TEST_F(CameraTest, TheFieldOfViewStaysBetweenAThousandthAndOneHundredSeventyNineDegrees)
{
    SetInteger("Handle zooming by", 1);
    // A delta of -1200 is ten notches, or -48 degrees, so the first pass already goes below zero
    // from 45. The further passes show that the value stays at the limit. Upwards, four steps of
    // 48 are enough to pass 179.
    for (int i = 0; i < 20; ++i)
    {
        m_cCamera.MouseWheelMotion(m_cMouse, -1200);
    }
    EXPECT_NEAR(Real("Field of view"), 0.001f, 1e-6f);
    for (int i = 0; i < 50; ++i)
    {
        m_cCamera.MouseWheelMotion(m_cMouse, 1200);
    }
    EXPECT_EQ(Real("Field of view"), 179.0f);
    // The left and middle drag stops there too.
    Hold(true, true, false);
    bool bMoved = false;
    m_cCamera.MouseMotion(m_cMouse, OrlVec2(0.0f, 30.0f), bMoved);
    EXPECT_EQ(Real("Field of view"), 179.0f);
    EXPECT_FALSE(bMoved);
    // A larger stored value is drawn as 179 degrees.
    SetReal("Field of view", 250.0);
    OrlCameraDescription cRecord;
    m_cCamera.SetupCamera(&cRecord);
    EXPECT_EQ(cRecord.m_fFieldOfView, 179.0f);
}

TEST_F(CameraTest, TheLeftAndMiddleDragChangesTheFieldOfViewInsteadOfMoving)
{
    SetInteger("Handle zooming by", 1);
    Hold(true, true, false);
    const OrlMatrix4 matBefore = Transform();
    bool bMoved = false;
    // One pixel of vertical movement is one degree at translation scale 1, so -10 takes 45 to 35;
    // the 5 horizontal pixels have no effect. With Alt the 2 pixels below count four times: 35 + 8
    // = 43.
    m_cCamera.MouseMotion(m_cMouse, OrlVec2(5.0f, -10.0f), bMoved);
    EXPECT_NEAR(Real("Field of view"), 35.0f, 1e-4f);
    // The moved flag reports a change of the transform, so it stays false although the field of
    // view has changed.
    EXPECT_FALSE(bMoved);
    EXPECT_EQ(Transform(), matBefore);
    SysApp().SetModifiers(false, false, true);
    m_cCamera.MouseMotion(m_cMouse, OrlVec2(0.0f, 2.0f), bMoved);
    EXPECT_NEAR(Real("Field of view"), 43.0f, 1e-4f);
    // Other drags move the camera.
    Hold(true, false, false);
    SysApp().SetModifiers(false, false, false);
    EXPECT_TRUE(Drag(10.0f, 0.0f));
    EXPECT_NE(Transform(), matBefore);
}

TEST_F(CameraTest, ChangingTheNavigationTypeKeepsTheState)
{
    // This point lies on the camera's line of view. A pivot beside that line would not come
    // through the switch to the traveler unchanged, and the check in the loop would fail.
    Navigation().SetPivot(OrlVec3(0.5f, 0.0f, 0.0f));
    SetReal("Translation scale", 2.0);
    OrlMatrix4 matParent;
    matParent.Translate(1.0f, 2.0f, 3.0f);
    // Set directly on the navigation, with no parent attached, to see that a switch hands it over.
    // SetupCamera would overwrite it from the real parent, so it must not be called in between.
    Navigation().SetParentTransform(matParent);
    // Kept for an identity check before the first real change of type. After that the camera may
    // own a different navigation object, and this pointer must not be used.
    const CNavigation* pBefore = m_cCamera.GetNavigation();
    // Setting the current type changes nothing.
    SetInteger("Navigation type", 0);
    EXPECT_EQ(m_cCamera.GetNavigation(), pBefore);
    // Starting from type 0, each step is a real change, and the last one returns to the standard
    // navigation, so every type is entered once.
    const int anTypes[] = {1, 2, 0};
    for (int nType : anTypes)
    {
        SetInteger("Navigation type", nType);
        EXPECT_EQ(Navigation().GetType(), nType);
        // The traveler puts the pivot back in front of the camera, where it was.
        EXPECT_VEC3_NEAR(Navigation().GetPivot(), OrlVec3(0.5f, 0.0f, 0.0f), 1e-5f) << nType;
        EXPECT_EQ(Navigation().GetLongestExtent(), 2.0f);
        EXPECT_EQ(Navigation().GetParentTransform(), matParent);
        float fTranslation = 0.0f;
        float fRotation = 0.0f;
        // The user scales come from the settings and are separate from the navigation's own
        // speeds: here the user's translation scale is 2 while the speed checked after the loop is
        // 0.015.
        Navigation().GetUserScales(fTranslation, fRotation);
        EXPECT_EQ(fTranslation, 2.0f);
    }
    // The traveler took its own speeds when it re-oriented the camera, and they stay.
    EXPECT_FLOAT_EQ(Navigation().GetTranslationScale(), 0.015f);
    EXPECT_EQ(Navigation().GetRotationScale(), 0.25f);
    // The scales follow their settings.
    SetReal("Rotation scale", 3.0);
    float fTranslation = 0.0f;
    float fRotation = 0.0f;
    Navigation().GetUserScales(fTranslation, fRotation);
    EXPECT_EQ(fRotation, 3.0f);
}

TEST_F(CameraTest, ANavigationTypeOutsideTheChoicesKeepsTheNavigationWithAnError)
{
    const CNavigation* pBefore = m_cCamera.GetNavigation();
    OrlProperty* pType = m_cCamera.GetProperty("Navigation type");
    pType->SetAsInt(5);
    m_cCamera.InvokeCalculate();
    // Whether 5 survives depends on how the property treats a value outside its choices, so it is
    // read back and the test accepts either behaviour, each with its own expectations.
    const int nStored = pType->GetAsInt();
    if (nStored == 5)
    {
        EXPECT_TRUE(SysApp().Contains("Default reached in C3dCamera::Calculate( ) [5]"));
        EXPECT_EQ(m_cCamera.GetNavigation(), pBefore);
        EXPECT_EQ(Navigation().GetType(), CNavigation::NAVIGATION_STANDARD);
    }
    else
    {
        // The choice list keeps the value to its choices: the navigation is the one of the kept value.
        ASSERT_GE(nStored, 0);
        ASSERT_LE(nStored, 2);
        EXPECT_EQ(Navigation().GetType(), nStored);
    }
}

TEST_F(CameraTest, SetupCameraWritesTheTransformTheFieldOfViewAndTheParentTransform)
{
    // Any object with a transform can be the parent; a second camera is simply at hand. It is
    // local to the test while the fixture's camera outlives it, so the link is cut before the test
    // ends.
    C3dCamera cParentObject;
    cParentObject.SetTranslation(OrlVec3(0.0f, 0.0f, 10.0f));
    m_cCamera.SetParent(&cParentObject, true);
    SetReal("Field of view", 60.0);
    OrlCameraDescription cRecord;
    m_cCamera.SetupCamera(&cRecord);
    const OrlMatrix4 matComposite = m_cCamera.ComputeCompositeTransform();
    // The record's m_matView holds the composite transform itself and m_matCameraToWorld its
    // inverse, which is why their product must be the identity.
    EXPECT_EQ(cRecord.m_matView, matComposite);
    EXPECT_MAT4_NEAR(cRecord.m_matCameraToWorld * matComposite, OrlMatrix4(), 1e-5f);
    EXPECT_EQ(cRecord.m_fFieldOfView, 60.0f);
    // SetupCamera has passed the parent's transform on to the navigation; element 14 is its Z
    // translation.
    EXPECT_EQ(Navigation().GetParentTransform()[14], 10.0f);
    m_cCamera.SetParent(nullptr, true);
    // Removing the parent is not enough for this check: the navigation gets the identity when
    // SetupCamera runs again.
    m_cCamera.SetupCamera(&cRecord);
    EXPECT_EQ(Navigation().GetParentTransform(), OrlMatrix4());
}

TEST_F(CameraTest, FramingWithAParentUsesTheParentsExtentsAndACubeAroundIt)
{
    // Without a parent the pivot is the centre of the box, scaled about it.
    m_cCamera.Zoom(OrlBox3(OrlVec3(2.0f, 0.0f, 0.0f), OrlVec3(4.0f, 2.0f, 2.0f)), OrlVec3::kUnitX,
                   OrlVec3::kUnitZ, 2.0f);
    EXPECT_VEC3_NEAR(Navigation().GetPivot(), OrlVec3(3.0f, 1.0f, 1.0f), 1e-6f);
    EXPECT_EQ(Navigation().GetLongestExtent(), 4.0f);

    // With a parent at (10, 0, 0) the box becomes the cube that holds it as seen from there.
    OrlBox3 cBox(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f));
    C3dCamera::AdjustZoomData(OrlVec3(10.0f, 0.0f, 0.0f), cBox);
    // The corners at x = -1 are the farthest from (10, 0, 0): 11 along X and 1 along Y and Z, so
    // sqrt(121 + 2), about 11.09. That is the edge of the cube, which reaches half of it, about
    // 5.55, to each side of the box's centre.
    const float fFarthest = std::sqrt(11.0f * 11.0f + 2.0f);
    EXPECT_NEAR(cBox.m_vecMax.x, fFarthest * 0.5f, 1e-4f);
    EXPECT_NEAR(cBox.m_vecMin.z, -fFarthest * 0.5f, 1e-4f);
    // A point at the centre, or a box that holds nothing, changes nothing.
    OrlBox3 cSame(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f));
    C3dCamera::AdjustZoomData(OrlVec3::kZero, cSame);
    EXPECT_EQ(cSame.m_vecMax, OrlVec3(1.0f, 1.0f, 1.0f));
    // A default box is invalid and must stay so; growing it into a cube would make an empty scene
    // look as if it had a size.
    OrlBox3 cEmpty;
    C3dCamera::AdjustZoomData(OrlVec3(10.0f, 0.0f, 0.0f), cEmpty);
    EXPECT_FALSE(cEmpty.IsValid());

    C3dCamera cParentObject;
    cParentObject.SetTranslation(OrlVec3(10.0f, 0.0f, 0.0f));
    cParentObject.SetExtents(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(2.0f, 4.0f, 6.0f)));
    m_cCamera.SetParent(&cParentObject, true);
    m_cCamera.Zoom(UnitCube(), OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
    // The pivot is the centre of the parent's extents, without the parent's translation of 10
    // added, while the size comes from the framed box seen from the parent's position.
    EXPECT_VEC3_NEAR(Navigation().GetPivot(), OrlVec3(1.0f, 2.0f, 3.0f), 1e-6f);
    EXPECT_NEAR(Navigation().GetLongestExtent(), fFarthest, 1e-4f);
    // Framing an empty box with a parent leaves the camera finite and movable.
    m_cCamera.Zoom(OrlBox3(), OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
    // An empty box gives no size to work with, so the extent falls back to 1, keeping the distance
    // and the speeds derived from it finite.
    EXPECT_EQ(Navigation().GetLongestExtent(), 1.0f);
    EXPECT_TRUE(std::isfinite(Position().Length()));
    m_cCamera.SetParent(nullptr, true);
}

TEST_F(CameraTest, LookAtFocusTurnsToTheParentsExtentsAndNeedsAParent)
{
    const OrlMatrix4 matBefore = Transform();
    // Pressed without a parent first: there is nothing to look at, so the transform must not
    // change at all.
    m_cCamera.ButtonPressed(m_cCamera.GetProperty("Look at focal point"));
    EXPECT_EQ(Transform(), matBefore);
    C3dCamera cParentObject;
    // Flat along Z, which still counts as usable extents; the centre is (1, 1, 0).
    cParentObject.SetExtents(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(2.0f, 2.0f, 0.0f)));
    m_cCamera.SetParent(&cParentObject, true);
    m_cCamera.ButtonPressed(m_cCamera.GetProperty("Look at focal point"));
    EXPECT_VEC3_NEAR(Navigation().GetPivot(), OrlVec3(1.0f, 1.0f, 0.0f), 1e-6f);
    // Taken from the position after the press and normalized, since it is compared with a unit
    // direction.
    OrlVec3 vecToPivot = OrlVec3(1.0f, 1.0f, 0.0f) - Position();
    vecToPivot.Normalize();
    EXPECT_VEC3_NEAR(Look(), vecToPivot, 1e-5f);
    m_cCamera.SetParent(nullptr, true);
}

TEST_F(CameraTest, DuplicateFromTakesTheOtherCamerasNavigation)
{
    C3dCamera cOther;
    cOther.GetProperty("Navigation type")->SetAsInt(1);
    cOther.GetProperty("Translation scale")->SetAsDouble(3.0);
    // One calculation applies both settings. It comes before the framing and the pivot so that
    // these act on the trackball navigation and not on the one it replaces.
    cOther.InvokeCalculate();
    cOther.Zoom(UnitCube(), OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
    cOther.GetNavigation()->SetPivot(OrlVec3(0.0f, 0.0f, 1.0f));
    // Gives the receiver a state that differs from the source, so that the 0 expected below proves
    // the state was copied too.
    SetInteger("Frozen", 2);
    m_cCamera.DuplicateFrom(&cOther);
    EXPECT_EQ(Navigation().GetType(), CNavigation::NAVIGATION_TRACKBALL);
    // The navigation must point back to the camera that received it. The source camera is local
    // and ends with the test, so a link to it would be left dangling.
    EXPECT_EQ(Navigation().GetCamera(), &m_cCamera);
    EXPECT_EQ(Navigation().GetPivot(), OrlVec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(m_cCamera.GetProperty("Navigation type")->GetAsInt(), 1);
    EXPECT_EQ(Real("Translation scale"), 3.0f);
    EXPECT_EQ(m_cCamera.GetCameraState(), 0);
    // The type's change made no second navigation.
    EXPECT_EQ(Navigation().GetPivot(), OrlVec3(0.0f, 0.0f, 1.0f));
}

TEST_F(CameraTest, ANavigationLoadedWithoutValuesTakesTheLoadDefaults)
{
    CameraDocument cDocument;
    // Moved off the default first, so that the zero pivot below shows the load has overwritten it.
    // The longest extent likewise falls from the fixture's 2 to 1.
    Navigation().SetPivot(OrlVec3(1.0f, 1.0f, 1.0f));
    m_cCamera.Load(&cDocument.Xml());
    EXPECT_EQ(Navigation().GetPivot(), OrlVec3::kZero);
    EXPECT_EQ(Navigation().GetExtents().m_vecMin, OrlVec3(-1.0f, -1.0f, -1.0f));
    EXPECT_EQ(Navigation().GetExtents().m_vecMax, OrlVec3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Navigation().GetTranslationScale(), 1.0f);
    EXPECT_EQ(Navigation().GetRotationScale(), 0.5f);
    EXPECT_EQ(Navigation().GetLongestExtent(), 1.0f);
    EXPECT_EQ(Navigation().GetCameraToPivot(), OrlVec3::kZero);
    // Values that are absent take their defaults silently; a warning is kept for values that are
    // present but unusable.
    EXPECT_TRUE(SysApp().Messages().empty());
}

TEST_F(CameraTest, ACameraRoundTripsThroughItsElement)
{
    SetInteger("Navigation type", 1);
    SetReal("Translation scale", 2.5);
    Hold(true, false, false);
    Drag(37.0f, 11.0f);
    Navigation().SetPivot(OrlVec3(0.25f, 0.0f, -0.5f));
    CameraDocument cDocument;
    // Save stores the navigation's own values and SaveSpecial the settings and the transform, so
    // both calls are needed for a full copy, and both loads on the way back.
    m_cCamera.Save(&cDocument.Xml());
    m_cCamera.SaveSpecial(&cDocument.Xml());
    cDocument.Reload();
    C3dCamera cLoaded;
    cLoaded.Load(&cDocument.Xml());
    cLoaded.LoadSpecial(&cDocument.Xml());
    EXPECT_EQ(cLoaded.GetNavigation()->GetType(), CNavigation::NAVIGATION_TRACKBALL);
    EXPECT_EQ(cLoaded.GetNavigation()->GetPivot(), OrlVec3(0.25f, 0.0f, -0.5f));
    EXPECT_EQ(cLoaded.GetNavigation()->GetLongestExtent(), 2.0f);
    // Compared exactly: the numbers written as text must read back to the same floats.
    EXPECT_EQ(cLoaded.GetNavigation()->GetCameraToPivot(), Navigation().GetCameraToPivot());
    EXPECT_EQ(static_cast<float>(cLoaded.GetProperty("Translation scale")->GetAsDouble()), 2.5f);
    OrlMatrix4 matLoaded;
    cLoaded.GetTransform(matLoaded);
    EXPECT_MAT4_NEAR(matLoaded, Transform(), 1e-5f);
    EXPECT_TRUE(SysApp().Messages().empty());
}

TEST_F(CameraTest, ATravelerTypeIsInstalledBeforeTheTransformIsRead)
{
    // The stored transform: a camera at (3, -4, 2) rolled about its view, which a traveler would level.
    C3dCamera cSource;
    OrlMatrix4 matStored = CNavigation::LevelRotation(OrlVec3(3.0f, -4.0f, 2.0f), 0.0f);
    matStored = matStored * CNavigation::Rotation(OrlVec3::kUnitZ, 20.0f);
    // The position is written after the roll is multiplied in, into elements 12 to 14, the ones
    // the fixture's Position() reads.
    matStored[12] = 3.0f;
    matStored[13] = -4.0f;
    matStored[14] = 2.0f;
    cSource.GetProperty("Navigation type")->SetAsInt(2);
    // The traveler is installed before the transform is set. In the opposite order its
    // installation would level the source camera, and there would be no roll left to save.
    cSource.InvokeCalculate();
    cSource.SetTransform(matStored);
    CameraDocument cDocument;
    cSource.SaveSpecial(&cDocument.Xml());
    cDocument.Reload();
    m_cCamera.LoadSpecial(&cDocument.Xml());
    EXPECT_EQ(Navigation().GetType(), CNavigation::NAVIGATION_TRAVELER);
    // The transform read afterwards is the final one: the roll is still there.
    EXPECT_MAT4_NEAR(Transform(), matStored, 1e-5f);
    EXPECT_TRUE(SysApp().Messages().empty());
}

TEST_F(CameraTest, AMissingSpecialElementChangesNothing)
{
    CameraDocument cDocument;
    SetReal("Translation scale", 2.0);
    const OrlMatrix4 matBefore = Transform();
    // The element is there but has no special child, so the load logs the failure and returns with
    // settings and transform untouched.
    m_cCamera.LoadSpecial(&cDocument.Xml());
    EXPECT_TRUE(SysApp().Contains("Failed to find child node 'Special_Camera_Attributes'"));
    EXPECT_EQ(Real("Translation scale"), 2.0f);
    EXPECT_EQ(Transform(), matBefore);
}

TEST_F(CameraTest, BadValuesOfACameraElementTakeTheirDefaultsWithOneWarningEach)
{
    // Each case spoils one value of a saved camera; the value takes its default (or the transform
    // stays) with one warning naming it, and the view can still be moved.
    struct SCase
    {
        const char* m_pszElement;
        const char* m_pszText;
        const char* m_pszWarning;
    };
    // A space in a setting's name becomes an underscore in its element, so "Navigation type" is
    // stored as "Navigation_type". The texts cover the kinds of bad value: not finite, not above
    // zero, outside the choices, and a matrix that cannot be inverted.
    const SCase asCases[] = {
        {"m_vecPivot_1", "nan", "\"m_vecPivot_1\" is not a finite number"},
        {"m_boxExtents_max_2", "inf", "\"m_boxExtents_max_2\" is not a finite number"},
        {"m_fTranslationScale", "-inf", "\"m_fTranslationScale\" is not a finite number"},
        {"m_fRotationScale", "-2", "\"m_fRotationScale\" is not above 0"},
        {"m_fLongestExtent", "0", "\"m_fLongestExtent\" is not above 0"},
        {"m_vecCameraToPivot_0", "nan", "\"m_vecCameraToPivot_0\" is not a finite number"},
        {"Navigation_type", "7", "\"Navigation_type\" 7 is not a navigation type"},
        {"Translation_scale", "nan", "\"Translation_scale\" is not a finite number"},
        {"transform_3_0", "inf", "\"transform_3_0\" is not a finite number"},
        {"transform_0_0", "0", "the stored transform is singular"},
    };
    for (const SCase& sCase : asCases)
    {
        m_cCamera.Zoom(UnitCube(), OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
        CameraDocument cDocument;
        m_cCamera.Save(&cDocument.Xml());
        m_cCamera.SaveSpecial(&cDocument.Xml());
        cDocument.Replace(sCase.m_pszElement, sCase.m_pszText);
        if (std::string(sCase.m_pszElement) == "transform_0_0")
        {
            // The whole X axis, so that the rotation is singular.
            cDocument.Replace("transform_0_1", "0");
            cDocument.Replace("transform_0_2", "0");
        }
        // Cleared after saving and before loading, so that the count below covers the two loads
        // alone. It also releases the button the previous case left held.
        SysApp().Clear();
        C3dCamera cLoaded;
        // Differs from the saved position, so finding it again after the singular transform proves
        // that the stored one was rejected as a whole.
        const OrlVec3 vecStart(0.0f, -7.0f, 0.0f);
        cLoaded.SetTranslation(vecStart);
        cLoaded.Load(&cDocument.Xml());
        cLoaded.LoadSpecial(&cDocument.Xml());
        const std::vector<std::string> vMessages = SysApp().Messages();
        // Fatal, because the next lines read the first message. Exactly one is expected even for
        // the singular case, where three values were spoiled.
        ASSERT_EQ(vMessages.size(), 1u) << sCase.m_pszElement;
        EXPECT_NE(vMessages[0].find(sCase.m_pszWarning), std::string::npos) << vMessages[0];
        EXPECT_NE(vMessages[0].find("Camera"), std::string::npos) << vMessages[0];
        const CNavigation& cNavigation = *cLoaded.GetNavigation();
        EXPECT_TRUE(std::isfinite(cNavigation.GetPivot().Length())) << sCase.m_pszElement;
        EXPECT_GT(cNavigation.GetTranslationScale(), 0.0f);
        EXPECT_GT(cNavigation.GetRotationScale(), 0.0f);
        EXPECT_GT(cNavigation.GetLongestExtent(), 0.0f);
        OrlMatrix4 matLoaded;
        cLoaded.GetTransform(matLoaded);
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_TRUE(std::isfinite(matLoaded[i])) << sCase.m_pszElement << i;
        }
        if (std::string(sCase.m_pszElement) == "transform_0_0")
        {
            EXPECT_EQ(cLoaded.GetTranslation(), vecStart);
        }
        // The view still answers a drag and a wheel notch.
        Hold(true, false, false);
        bool bMoved = false;
        matLoaded = OrlMatrix4();
        cLoaded.GetTransform(matLoaded);
        // The flag comes from the drag alone, as the wheel call does not take it; the comparison
        // of transforms covers the two movements together.
        cLoaded.MouseMotion(m_cMouse, OrlVec2(20.0f, 0.0f), bMoved);
        cLoaded.MouseWheelMotion(m_cMouse, 120);
        OrlMatrix4 matMoved;
        cLoaded.GetTransform(matMoved);
        EXPECT_TRUE(bMoved);
        EXPECT_NE(matMoved, matLoaded) << sCase.m_pszElement;
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_TRUE(std::isfinite(matMoved[i])) << sCase.m_pszElement << i;
        }
    }
}
