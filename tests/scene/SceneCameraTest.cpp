// The scene camera object: its identity and settings, which settings each kind shows, the sizes it
// exports, its frustum, its actions through the view host, and its FBX cameras sampled without a GL
// context (checked against Blender's own evaluation of the committed scene).

#include "scene/CSceneCamera.h"

#include "framework/OrlDisplaySystem.h"
#include "framework/OrlProperty.h"
#include "scene/CFbxWrapper.h"
#include "scene/CSceneCameraViewHost.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// DV_SCENE_TEST_DATA is a macro from outside this code and has to expand to a string. The path is
// only joined, not checked, so a missing file shows up where it is opened.
std::string SceneData(const std::string& strName)
{
    return std::string(DV_SCENE_TEST_DATA) + "/" + strName;
}

// A view host in place of the tree window, and the application's dialogs, recording the order of calls.
class CRecordingHost : public OrlDisplaySystem, public CSceneCameraViewHost
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "RecordingHost"; }
    void GetSceneCameraWindowSize(int& rWidth, int& rHeight) const override
    {
        rWidth = 400;
        rHeight = 300;
    }
    // The entry carries the camera's name, so a test can tell which camera was handed over as well
    // as that the call came.
    void SetSceneCameraForExporting(CSceneCamera* pCamera) override
    {
        m_vCalls.push_back("export view of " + pCamera->GetName());
    }
    void RestoreViewAfterExporting() override { m_vCalls.push_back("restore"); }

    // Public because CDialogApp writes its dialog calls into the same list. One shared list is
    // what lets a test compare the order of host calls and application calls.
    std::vector<std::string> m_vCalls;
};

// Stands in for the application's dialogs: each override opens nothing and leaves one entry in the
// host's list. The camera reaches the host only through GetActiveDisplaySystem, so m_pActive
// decides what it finds.
class CDialogApp : public dvtest::CInteractiveSysApp
{
public:
    OrlDisplaySystem* GetActiveDisplaySystem() override { return m_pActive; }
    void ExportMaterialFromSceneCamera(CSceneCamera*) override { Record("material dialog"); }
    void ExportImageFromSceneCamera(CSceneCamera*) override { Record("image dialog"); }
    void RenderPhotoFromSceneCamera(CSceneCamera*) override { Record("photo dialog"); }

    void Record(const std::string& strCall)
    {
        // Without a host there is no list to write to, so the call goes unrecorded.
        if (m_pHost != nullptr)
            m_pHost->m_vCalls.push_back(strCall);
    }

    // Kept apart from m_pHost on purpose. With m_pActive null or set to some other display, a
    // dialog that opened would still be recorded through m_pHost, so an empty list proves that
    // none did. Neither pointer is owned.
    OrlDisplaySystem* m_pActive = nullptr;
    CRecordingHost* m_pHost = nullptr;
};

// GoogleTest builds a new fixture for each test, so every test starts with a camera at its
// defaults. The application object behind dvtest::SysApp() is shared between tests and has to be
// cleared instead.
class SceneCamera : public ::testing::Test
{
protected:
    // Runs after the camera member is constructed, so anything recorded during construction is
    // dropped too.
    void SetUp() override { dvtest::SysApp().Clear(); }

    OrlProperty* Property(const std::string& strName) { return m_cCamera.GetProperty(strName); }
    // Takes numbers of every kind as double, including enumeration values and integers. The
    // assertion returns from this helper only; the calling test is marked as failed but runs on.
    void Set(const std::string& strName, double dValue)
    {
        ASSERT_NE(nullptr, Property(strName)) << strName;
        Property(strName)->SetAsDouble(dValue);
    }
    // Calculates, then lists the type-dependent settings the property bar shows.
    std::vector<std::string> ShownSettings()
    {
        // Visibility follows from the calculation, so a value changed with Set just before this
        // call already counts in the result.
        m_cCamera.InvokeCalculate();
        std::vector<std::string> vShown;
        // The result keeps the order of this list, so expected lists have to be written in the
        // same order: volume, lens, export, render, FBX. Each name must belong to an existing
        // property, because the pointer is passed on unchecked.
        for (const char* szName :
             {"Settings:Width", "Settings:Height", "Settings:Depth", "Settings:FOV", "Settings:Near",
              "Settings:Far", "Export:Resolution", "Export:Custom resolution", "Export:Export material...",
              "Render:Resolution", "Render:Width", "Render:Height", "Render:Render photo...",
              "Render:Export image...", "Settings:FBX filename", "Settings:Cameras", "Settings:FBX scale"})
        {
            if (m_cCamera.IsPropertyVisible(Property(szName)))
                vShown.emplace_back(szName);
        }
        return vShown;
    }

    CSceneCamera m_cCamera{nullptr};
};

// Checks the state straight after construction; no calculation is run. The defaults have to be
// read before the calls to Set at the end, which change two of them.
TEST_F(SceneCamera, IsNamedTypedAndIdentifiedAsStoredDocumentsKnowIt)
{
    EXPECT_EQ("SceneCamera", m_cCamera.GetType());
    EXPECT_EQ("Capture Object", m_cCamera.GetName());
    const ORL_GUID cId = m_cCamera.GetClassID();
    const unsigned char auiExpected[16] = {0x51, 0xEC, 0x15, 0x7C, 0x14, 0xD7, 0xFE, 0x47,
                                           0x96, 0x10, 0xC4, 0xC3, 0x81, 0x73, 0x89, 0x65};
    // The identifier is laid out byte by byte with shifts, lowest byte first, so the comparison
    // does not depend on the byte order of the machine. The first number fills bytes 0 to 3, for
    // example byte 3 from a shift by 24.
    unsigned char auiBytes[16];
    for (int i = 0; i < 4; ++i)
        auiBytes[i] = static_cast<unsigned char>(cId.m_uData1 >> (8 * i));
    // The two 16-bit numbers fill bytes 4 and 5 and bytes 6 and 7, again lowest byte first.
    for (int i = 0; i < 2; ++i)
    {
        auiBytes[4 + i] = static_cast<unsigned char>(cId.m_uData2 >> (8 * i));
        auiBytes[6 + i] = static_cast<unsigned char>(cId.m_uData3 >> (8 * i));
    }
    // The last eight bytes are already stored singly and are copied in order.
    for (int i = 0; i < 8; ++i)
        auiBytes[8 + i] = cId.m_aData4[i];
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(auiExpected[i], auiBytes[i]) << "byte " << i;

    // The settings in their order of creation, then the translation and rotation of the transform.
    const std::vector<std::string> vNames = {"Settings:Type",
                                             "Settings:Width",
                                             "Settings:Height",
                                             "Settings:Depth",
                                             "Settings:FOV",
                                             "Settings:Near",
                                             "Settings:Far",
                                             "Visualization:Icon scale",
                                             "Overlay:Show",
                                             "Overlay:Size",
                                             "Export:Resolution",
                                             "Export:Custom resolution",
                                             "Export:Export material...",
                                             "Render:Resolution",
                                             "Render:Width",
                                             "Render:Height",
                                             "Render:Render photo...",
                                             "Render:Export image...",
                                             "Settings:FBX filename",
                                             "Settings:Cameras",
                                             "Settings:FBX scale"};
    // Asserted rather than expected, because the loop below dereferences each property by index.
    // The 21 names plus two transform entries need at least 23 properties.
    ASSERT_GE(m_cCamera.GetNumProperties(), vNames.size() + 2);
    for (unsigned int i = 0; i < vNames.size(); ++i)
        EXPECT_EQ(vNames[i], m_cCamera.GetProperty(i)->GetName());
    // The name used for lookup and the name shown to the user differ here. Lookups such as
    // Property("Overlay:Show") keep using the first.
    EXPECT_EQ("Visualization:Overlay:Style", Property("Overlay:Show")->GetDisplayName());
    EXPECT_EQ("Visualization:Overlay:Size", Property("Overlay:Size")->GetDisplayName());
    EXPECT_EQ(ORL_FILENAME, Property("Settings:FBX filename")->GetDataType());

    struct SDefault
    {
        const char* m_szName;
        double m_dValue;
    };
    // The comparison is exact, so 0.01f and 0.2f are written as float: widened to double they
    // differ from 0.01 and 0.2. Integer properties are read through GetAsInt, and the conditional
    // turns both readings into double.
    for (const SDefault& s :
         {SDefault{"Settings:Type", 0}, SDefault{"Settings:Width", 5}, SDefault{"Settings:Height", 5},
          SDefault{"Settings:Depth", 2}, SDefault{"Settings:FOV", 45}, SDefault{"Settings:Near", 0.01f},
          SDefault{"Settings:Far", 100}, SDefault{"Visualization:Icon scale", 1},
          SDefault{"Overlay:Size", 0.2f}, SDefault{"Export:Custom resolution", 512},
          SDefault{"Render:Resolution", 2}, SDefault{"Render:Width", 1}, SDefault{"Render:Height", 1},
          SDefault{"Settings:FBX scale", 1}})
        EXPECT_EQ(s.m_dValue, Property(s.m_szName)->GetDataType() == ORL_INTEGER
                                  ? Property(s.m_szName)->GetAsInt()
                                  : Property(s.m_szName)->GetAsDouble())
            << s.m_szName;
    // The buttons are push buttons; the transform's own buttons stay the transform's.
    for (const char* szButton :
         {"Export:Export material...", "Render:Render photo...", "Render:Export image..."})
        EXPECT_TRUE(m_cCamera.IsPropertyButton(Property(szButton))) << szButton;
    // The counterexample: an ordinary setting must not be reported as a button.
    EXPECT_FALSE(m_cCamera.IsPropertyButton(Property("Settings:Type")));
    // Values are read clamped to their ranges.
    Set("Settings:FOV", 0.0);
    // The 0 just set is below the range and reads back as its lower end, 0.1. The overlay size
    // below tests the other end, where 3 reads back as 1.
    EXPECT_FLOAT_EQ(0.1f, static_cast<float>(Property("Settings:FOV")->GetAsDouble()));
    Set("Overlay:Size", 3.0);
    EXPECT_EQ(1.0, Property("Overlay:Size")->GetAsDouble());
}

// The steps build on each other: the custom render resolution chosen for the perspective kind is
// still in force when the FBX kind is reached, and shapes what is expected there.
TEST_F(SceneCamera, EachKindShowsItsOwnSettingsAndAChangeOfKindRedrawsThePropertyBar)
{
    // Asking for the kind runs the first calculation, which takes "Settings:Type".
    EXPECT_EQ(CSceneCamera::CAMERA_PERSPECTIVE, m_cCamera.GetCameraType());
    const std::vector<std::string> vPerspective = {"Settings:FOV",           "Settings:Near",
                                                   "Settings:Far",           "Render:Resolution",
                                                   "Render:Render photo...", "Render:Export image..."};
    EXPECT_EQ(vPerspective, ShownSettings());
    EXPECT_EQ(CSceneCamera::CAMERA_PERSPECTIVE, m_cCamera.GetCameraType());
    EXPECT_EQ("1080p (1920x1080)", Property("Render:Resolution")->GetEnumerationString());

    // Value 5 is the "Custom" entry of the render resolution, which brings up the explicit width
    // and height.
    Set("Render:Resolution", 5);
    std::vector<std::string> vCustom = vPerspective;
    // Position 4 lies just behind "Render:Resolution", the fourth entry, which matches the order
    // in which ShownSettings asks.
    vCustom.insert(vCustom.begin() + 4, {"Render:Width", "Render:Height"});
    EXPECT_EQ(vCustom, ShownSettings());

    // Drops the redraws recorded so far, so that those found below come from the change of kind.
    dvtest::SysApp().Clear();
    Set("Settings:Type", CSceneCamera::CAMERA_ORTHOGRAPHIC);
    EXPECT_EQ((std::vector<std::string>{"Settings:Width", "Settings:Height", "Settings:Depth",
                                        "Export:Resolution", "Export:Export material..."}),
              ShownSettings());
    // Asserted because back() on an empty list is undefined.
    ASSERT_FALSE(dvtest::SysApp().PropertyBarRedraws().empty());
    // The bar has to be filled anew, since the set of visible settings changed, but the redraw is
    // requested without the immediate flag.
    EXPECT_TRUE(dvtest::SysApp().PropertyBarRedraws().back().m_bRefill);
    EXPECT_FALSE(dvtest::SysApp().PropertyBarRedraws().back().m_bImmediate);

    // In the export list "Custom" is value 4, not 5 as in the render list.
    Set("Export:Resolution", 4);
    EXPECT_EQ(
        (std::vector<std::string>{"Settings:Width", "Settings:Height", "Settings:Depth", "Export:Resolution",
                                  "Export:Custom resolution", "Export:Export material..."}),
        ShownSettings());

    // An FBX camera without a file shows its FBX settings and, its camera not being orthographic, the
    // render settings.
    Set("Settings:Type", CSceneCamera::CAMERA_FBX);
    // Width and height appear because "Render:Resolution" is still 5 from the perspective step
    // above.
    EXPECT_EQ((std::vector<std::string>{"Render:Resolution", "Render:Width", "Render:Height",
                                        "Render:Render photo...", "Render:Export image...",
                                        "Settings:FBX filename", "Settings:Cameras", "Settings:FBX scale"}),
              ShownSettings());
    // The transform's own settings stay visible for an FBX camera; only the type-dependent ones
    // are switched.
    EXPECT_TRUE(
        m_cCamera.IsPropertyVisible(m_cCamera.GetTransformProperty(OrlTransform::TRANSFORM_TRANSLATION_X)));
}

// An orthographic camera gets its export size from the shape of its volume, with the chosen
// resolution as the longer side. A perspective camera takes the render resolution as it stands.
TEST_F(SceneCamera, ExportsTheSizeItsKindAndResolutionGive)
{
    struct SCase
    {
        // 0 is the perspective kind and 1 the orthographic one.
        int m_nType;
        float m_fWidth, m_fHeight;
        // The first two matter to the orthographic rows and the last to the perspective rows. The
        // others hold their default or a filler.
        int m_nExport, m_nCustom, m_nRender;
        int m_nExpectedWidth, m_nExpectedHeight;
    };
    // For example, 10 by 5 at 2048 has aspect 2, so the width is 2048 and the height 2048 / 2 =
    // 1024; 5 by 10 has aspect 0.5 and swaps the two. In the FLT_MAX row the division overflows to
    // infinity. In the 1e6 row 1024 / 1000000 is below one pixel and is raised to 1.
    const SCase aCases[] = {
        {1, 10, 5, 1, 512, 2, 2048, 1024}, // landscape volume at "2048"
        {1, 5, 10, 1, 512, 2, 1024, 2048}, // portrait
        {1, 5, 5, 1, 512, 2, 2048, 2048},  // square
        {1, 5, 0, 0, 512, 2, 1024, 1024},  // no height: aspect 1, a square
        {1, 10, 5, 4, 300, 2, 300, 150},   // "Custom" 300 is the longer side
        {1, 5, 10, 3, 512, 2, 4096, 8192},
        {1, 0, 5, 0, 512, 2, 1024, 1024},            // no width: an aspect of 0 counts as 1
        {1, FLT_MAX, 1e-30f, 0, 512, 2, 1024, 1024}, // a ratio that is no number counts as 1
        {1, 1e6f, 1, 0, 512, 2, 1024, 1},            // a very wide volume: at least one pixel high
        {0, 5, 5, 0, 512, 0, 640, 480},
        {0, 5, 5, 0, 512, 1, 1280, 720},
        {0, 5, 5, 0, 512, 2, 1920, 1080},
        {0, 5, 5, 0, 512, 3, 3840, 2160},
        {0, 5, 5, 0, 512, 4, 7680, 4320},
        {0, 5, 5, 0, 512, 5, 1, 1}, // "Custom" without a size set
    };
    for (const SCase& c : aCases)
    {
        // One camera serves all rows, so each row sets every value it depends on; otherwise it
        // would inherit that of the row before.
        Set("Settings:Type", c.m_nType);
        Set("Settings:Width", c.m_fWidth);
        Set("Settings:Height", c.m_fHeight);
        Set("Export:Resolution", c.m_nExport);
        Set("Export:Custom resolution", c.m_nCustom);
        Set("Render:Resolution", c.m_nRender);
        m_cCamera.InvokeCalculate();
        int nWidth = 0, nHeight = 0;
        m_cCamera.GetExportDimensions(nWidth, nHeight);
        EXPECT_EQ(c.m_nExpectedWidth, nWidth) << c.m_nType << " " << c.m_fWidth << "x" << c.m_fHeight;
        EXPECT_EQ(c.m_nExpectedHeight, nHeight) << c.m_nType << " " << c.m_fWidth << "x" << c.m_fHeight;
        // Holds for the degenerate rows too: the aspect ratio is corrected itself, not just the
        // size derived from it.
        EXPECT_TRUE(std::isfinite(m_cCamera.GetAspectRatio()) && m_cCamera.GetAspectRatio() > 0.0f);
    }
    // With a custom size set, the aspect ratio is that size's: 300 / 100 = 3.
    Set("Settings:Type", 0);
    Set("Render:Resolution", 5);
    Set("Render:Width", 300);
    Set("Render:Height", 100);
    m_cCamera.InvokeCalculate();
    EXPECT_FLOAT_EQ(3.0f, m_cCamera.GetAspectRatio());
}

// The steps share one camera and run in order. Near 1 and far 10 stay set through the wide lens
// case, and the later steps rely on the rectangles left by the earlier ones.
TEST_F(SceneCamera, APerspectiveFrustumSpansTheLensAndADegenerateLensStaysFinite)
{
    // The angle is the vertical one. Half of 90 degrees has a tangent of 1, so at distance 1 the
    // half height is 1 and the half width equals the aspect ratio.
    Set("Settings:FOV", 90);
    Set("Settings:Near", 1);
    Set("Settings:Far", 10);
    m_cCamera.InvokeCalculate();
    const OrlBox3& cNear = m_cCamera.GetNearRectangle();
    const OrlBox3& cFar = m_cCamera.GetFarRectangle();
    const float a = 1920.0f / 1080.0f;
    // Minimum and maximum corner as x, y, z. The view runs along Y, so y is the distance 1 in both
    // corners, x spans the width and z the height. The far rectangle at distance 10 is the same
    // one scaled by 10.
    const float afNear[6] = {-a, 1, -1, a, 1, 1};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(afNear[i], cNear.m_vecMin[i], 1e-5f) << i;
        EXPECT_NEAR(afNear[3 + i], cNear.m_vecMax[i], 1e-5f) << i;
        EXPECT_NEAR(10.0f * afNear[i], cFar.m_vecMin[i], 1e-4f) << i;
        EXPECT_NEAR(10.0f * afNear[3 + i], cFar.m_vecMax[i], 1e-4f) << i;
    }

    // A field of view of FLT_MAX degrees is drawn at the widest lens, never as a tangent of nothing.
    Set("Settings:FOV", FLT_MAX);
    m_cCamera.InvokeCalculate();
    EXPECT_EQ(CSceneCamera::c_fMaxFieldOfView, m_cCamera.GetFieldOfView());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(std::isfinite(m_cCamera.GetFarRectangle().m_vecMin[i]));
        EXPECT_TRUE(std::isfinite(m_cCamera.GetFarRectangle().m_vecMax[i]));
    }
    // At distance 10 a half height above 100 needs a tangent above 10, so the limit really is a
    // very wide lens and not a fallback to an ordinary one.
    EXPECT_GT(m_cCamera.GetFarRectangle().m_vecMax.z, 100.0f);

    // An orthographic camera computes no frustum: the rectangles stay as they were.
    const OrlBox3 cKept = m_cCamera.GetFarRectangle();
    Set("Settings:Type", 1);
    // A different far distance makes sure that a frustum computed by mistake would show.
    Set("Settings:Far", 50);
    m_cCamera.InvokeCalculate();
    EXPECT_EQ(cKept.m_vecMax.z, m_cCamera.GetFarRectangle().m_vecMax.z);
    EXPECT_EQ(5.0f, m_cCamera.GetOrthoWidth());
    EXPECT_EQ(2.0f, m_cCamera.GetOrthoDepth());

    // An FBX camera without frames takes the default frame's lens.
    Set("Settings:Type", 2);
    // The default frame has 45 degrees, aspect 1, near 0.1 and far 10. The half width at the far
    // end is 10 * tan(22.5 degrees), about 4.14. The huge field of view and the far distance of 50
    // still set on the camera play no part.
    m_cCamera.InvokeCalculate();
    EXPECT_EQ(1.0f, m_cCamera.GetAspectRatio());
    const float t = std::tan(45.0f * 0.5f * 0.017453292f);
    EXPECT_NEAR(10.0f * t, m_cCamera.GetFarRectangle().m_vecMax.x, 1e-5f);
    EXPECT_NEAR(0.1f, m_cCamera.GetNearRectangle().m_vecMin.y, 1e-7f);
}

// Each button is pressed twice, first without an active display and then with the host. The three
// entries prove that the export view is set up before the dialog opens and restored after it.
TEST_F(SceneCamera, TheButtonsOpenTheirDialogsInsideTheHostsExportViewAndDoNothingWithoutAHost)
{
    CDialogApp cApp;
    CRecordingHost cHost;
    // Stays set throughout, so a dialog opened without an active host would be recorded as well.
    cApp.m_pHost = &cHost;
    m_cCamera.SetName("Front");

    struct SCase
    {
        const char* m_szButton;
        const char* m_szDialog;
    };
    for (const SCase& c :
         {SCase{"Export:Export material...", "material dialog"},
          SCase{"Render:Export image...", "image dialog"}, SCase{"Render:Render photo...", "photo dialog"}})
    {
        cHost.m_vCalls.clear();
        cApp.m_pActive = nullptr;
        m_cCamera.ButtonPressed(Property(c.m_szButton));
        EXPECT_TRUE(cHost.m_vCalls.empty()) << c.m_szButton;

        cApp.m_pActive = &cHost;
        m_cCamera.ButtonPressed(Property(c.m_szButton));
        EXPECT_EQ((std::vector<std::string>{"export view of Front", c.m_szDialog, "restore"}), cHost.m_vCalls)
            << c.m_szButton;
    }

    // A display system that is no view host gets nothing.
    class CPlainDisplay : public OrlDisplaySystem
    {
    public:
        ORL_GUID GetClassID() const override { return ORL_GUID{}; }
        std::string GetType() const override { return "Plain"; }
    } cPlain;
    cApp.m_pActive = &cPlain;
    cHost.m_vCalls.clear();
    m_cCamera.ButtonPressed(Property("Render:Export image..."));
    // Empty means that the dialog stayed closed too, since it would have been recorded in this
    // list.
    EXPECT_TRUE(cHost.m_vCalls.empty());
}

// --- FBX cameras ---

// The committed scene's frames as Blender evaluates them: each camera's world matrix by frame.
struct SBlenderFrames
{
    // Both limits are inclusive. They stay 0 when the file could not be read, which the test
    // notices before it uses any frame.
    int m_nStart = 0, m_nEnd = 0;
    // Keyed by the frame number as decimal text, then by camera name; the value is the matrix as
    // an array of rows.
    QJsonObject m_cFrames;

    // Blender's camera looks along its local -Z with +Y up; its position is the matrix's last column.
    void Camera(int nFrame, const char* szCamera, OrlVec3& vPosition, OrlVec3& vDirection, OrlVec3& vUp) const
    {
        const QJsonArray aRows = m_cFrames[QString::number(nFrame)].toObject()[szCamera].toArray();
        // Takes row first, then column; swapping them would read the transposed matrix.
        const auto fnAt = [&aRows](int r, int c)
        { return static_cast<float>(aRows[r].toArray()[c].toDouble()); };
        vPosition = OrlVec3(fnAt(0, 3), fnAt(1, 3), fnAt(2, 3));
        vDirection = OrlVec3(-fnAt(0, 2), -fnAt(1, 2), -fnAt(2, 2));
        vUp = OrlVec3(fnAt(0, 1), fnAt(1, 1), fnAt(2, 1));
    }
};

// Reports no error itself. A file that cannot be opened or parsed gives a start and end of 0, so
// callers have to check the range before they trust the frames.
SBlenderFrames ReadBlenderFrames()
{
    QFile cFile(QString::fromStdString(SceneData("scene_cameras.json")));
    SBlenderFrames s;
    if (!cFile.open(QIODevice::ReadOnly))
        return s;
    const QJsonObject cRoot = QJsonDocument::fromJson(cFile.readAll()).object();
    s.m_nStart = cRoot["frame_start"].toInt();
    s.m_nEnd = cRoot["frame_end"].toInt();
    s.m_cFrames = cRoot["frames"].toObject();
    return s;
}

// Blender's exporter writes lengths in centimetres and the reader keeps the file's units ("Settings:FBX
// scale" brings them to the scene's).
constexpr float c_fFileUnits = 100.0f;

// Compares axis by axis and reports every axis that is off. A tolerance of 0 demands equal values.
// Failures are reported from inside this helper, so strWhat has to say which comparison it was.
void ExpectNear(const OrlVec3& vExpected, const OrlVec3& vActual, float fTolerance,
                const std::string& strWhat)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(vExpected[i], vActual[i], fTolerance) << strWhat << " axis " << i;
}

// Replaces the timeline with a number the test sets. The camera asks for it through the function,
// so changing m_uiTimelineFrame is enough to move the current sample.
class SceneCameraFbx : public SceneCamera
{
protected:
    void SetUp() override
    {
        // Has to be called explicitly, since this override replaces the base version that clears
        // the shared application object.
        SceneCamera::SetUp();
        m_cCamera.SetFrameSource([this]() { return m_uiTimelineFrame; });
    }

    unsigned int m_uiTimelineFrame = 0;
};

TEST_F(SceneCameraFbx, SamplesTheChosenCameraAtEveryFrameAsBlenderPlacesIt)
{
    const SBlenderFrames sBlender = ReadBlenderFrames();
    // The span is asserted because the sample count of 31 and the index nFrame - 10 below are
    // built on it.
    ASSERT_EQ(10, sBlender.m_nStart);
    ASSERT_EQ(40, sBlender.m_nEnd);

    // The last argument decides the name: with false the camera takes over that of the FBX camera,
    // with true it keeps its own.
    m_cCamera.SetFbxFile(SceneData("scene_cameras.fbx"), 0, false);
    ASSERT_NE(nullptr, m_cCamera.GetFbxWrapper());
    EXPECT_EQ(CSceneCamera::CAMERA_FBX,
              static_cast<CSceneCamera::ECameraType>(Property("Settings:Type")->GetAsInt()));
    const std::string strFirst = m_cCamera.GetName();
    // Either name will do, as the order of the cameras in the file is not taken for granted.
    EXPECT_TRUE(strFirst == "Dolly" || strFirst == "Plan") << strFirst;

    // The next calculation opens the file again, lists its cameras and samples the first, all without a
    // GL context (this program has none).
    m_cCamera.InvokeCalculate();
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    ASSERT_TRUE(Property("Settings:Cameras")->GetEnumerationNames(vNames, vValues));
    ASSERT_EQ(2u, vNames.size());
    // The position in the list is also the value that chooses the camera.
    const int nDolly = vNames[0] == "Dolly" ? 0 : 1;
    // Index 0 is sampled already, so a second calculation is needed only if "Dolly" comes second.
    if (nDolly != 0)
    {
        Set("Settings:Cameras", nDolly);
        m_cCamera.InvokeCalculate();
    }
    EXPECT_EQ("Dolly", m_cCamera.GetFbxCameraName());
    EXPECT_EQ(nDolly, m_cCamera.GetFbxCameraIndex());
    EXPECT_EQ(10, m_cCamera.GetFirstFbxFrame());
    EXPECT_EQ(40, m_cCamera.GetLastFbxFrame());
    // A reference into the camera, taken after the last calculation of this test, so no later
    // sampling changes it while it is in use.
    const std::vector<CSceneCamera::SCameraFrame>& vFrames = m_cCamera.GetFbxFrames();
    // Both ends count: 40 - 10 + 1 = 31. Asserted because the loop indexes the samples directly.
    ASSERT_EQ(31u, vFrames.size());
    EXPECT_FALSE(m_cCamera.IsFbxCameraOrthographic());

    // Blender's Z-up world is the system's too: positions and directions agree frame by frame.
    OrlBox3 cPath;
    for (int nFrame = sBlender.m_nStart; nFrame <= sBlender.m_nEnd; ++nFrame)
    {
        OrlVec3 vPosition, vDirection, vUp;
        sBlender.Camera(nFrame, "Dolly", vPosition, vDirection, vUp);
        // Only the position has a length unit and needs the factor; direction and up are compared
        // as they are. The position tolerance is scaled along with it, to 0.01 file units.
        vPosition = vPosition * c_fFileUnits;
        const CSceneCamera::SCameraFrame& s = vFrames[static_cast<std::size_t>(nFrame - 10)];
        const std::string strFrame = "frame " + std::to_string(nFrame);
        ExpectNear(vPosition, s.m_vecPosition, 1e-4f * c_fFileUnits, strFrame + " position");
        ExpectNear(vDirection, s.m_vecDirection, 1e-4f, strFrame + " direction");
        ExpectNear(vUp, s.m_vecUp, 1e-4f, strFrame + " up");
        EXPECT_FALSE(s.m_bOrthographic) << strFrame;
        // The reader scales the clipping distances by the node's scale as well: only their ratio is Blender's.
        EXPECT_GT(s.m_fNear, 0.0f) << strFrame;
        EXPECT_NEAR(400.0f, s.m_fFar / s.m_fNear, 1e-3f) << strFrame;
        // Collects Blender's positions, not the sampled ones, so that the box compared below is
        // independent of the camera's own.
        cPath.ExpandAround(vPosition);
    }
    ExpectNear(cPath.m_vecMin, m_cCamera.GetFbxPathBox().m_vecMin, 1e-4f * c_fFileUnits, "path minimum");
    ExpectNear(cPath.m_vecMax, m_cCamera.GetFbxPathBox().m_vecMax, 1e-4f * c_fFileUnits, "path maximum");
    // The lens narrows from 35 mm to 50 mm.
    EXPECT_GT(vFrames.front().m_fFieldOfView, vFrames.back().m_fFieldOfView + 5.0f);
    // The orientation's columns are right, up and direction turned half a turn about Y.
    const CSceneCamera::SCameraFrame& s = vFrames[15];
    // Half a turn about Y reverses X and Z and leaves Y alone, hence the two factors of -1.
    ExpectNear(s.m_vecRight * -1.0f, s.m_matOrientation.Column(0), 1e-5f, "orientation X");
    ExpectNear(s.m_vecUp, s.m_matOrientation.Column(1), 1e-5f, "orientation Y");
    ExpectNear(s.m_vecDirection * -1.0f, s.m_matOrientation.Column(2), 1e-5f, "orientation Z");

    // Timeline frames before, inside and after the span take the first, the matching and the last sample.
    struct SCase
    {
        unsigned int m_uiTimeline;
        std::size_t m_uiSample;
    };
    // Frame 25 gives 25 - 10 = 15. Frame 5 lies before the span and takes sample 0, frame 90 lies
    // after it and takes sample 30. 4000000000 does not fit a signed 32-bit number: converted to
    // one it would turn negative and wrongly pick the first sample.
    for (const SCase& c :
         {SCase{5, 0}, SCase{10, 0}, SCase{25, 15}, SCase{40, 30}, SCase{90, 30}, SCase{4000000000u, 30}})
    {
        m_uiTimelineFrame = c.m_uiTimeline;
        // Tolerance 0, because the result has to be that very sample and not one blended from its
        // neighbours.
        ExpectNear(vFrames[c.m_uiSample].m_vecPosition, m_cCamera.GetCurrentFrameFbx().m_vecPosition, 0.0f,
                   "timeline frame " + std::to_string(c.m_uiTimeline));
    }
    // The perspective frustum follows the current sample's lens.
    m_cCamera.ComputeFrustum();
    // The far rectangle lies at the sample's far distance along Y.
    EXPECT_EQ(vFrames[30].m_fFar, m_cCamera.GetFarRectangle().m_vecMin.y);
}

// An independent importer reads the same file: it lists the cameras the camera offers, and places the
// still plan camera where the first sample does.
TEST_F(SceneCameraFbx, AnotherImporterListsTheSameCamerasAndPlacesThePlanCameraAlike)
{
    // Owns the scene that ReadFile returns, so it has to live as long as pScene is used.
    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFile(SceneData("scene_cameras.fbx"), 0);
    ASSERT_NE(nullptr, pScene) << cImporter.GetErrorString();
    std::vector<std::string> vTheirs;
    for (unsigned int i = 0; i < pScene->mNumCameras; ++i)
        vTheirs.emplace_back(pScene->mCameras[i]->mName.C_Str());

    m_cCamera.SetFbxFile(SceneData("scene_cameras.fbx"), 0, false);
    m_cCamera.InvokeCalculate();
    std::vector<std::string> vListed;
    std::vector<int> vValues;
    ASSERT_TRUE(Property("Settings:Cameras")->GetEnumerationNames(vListed, vValues));
    // Sorted copies are compared because the two importers may list the cameras in different
    // orders. vListed stays unsorted, since its positions are the values of "Settings:Cameras".
    std::vector<std::string> vOurs = vListed;
    std::sort(vTheirs.begin(), vTheirs.end());
    std::sort(vOurs.begin(), vOurs.end());
    EXPECT_EQ((std::vector<std::string>{"Dolly", "Plan"}), vOurs);
    EXPECT_EQ(vOurs, vTheirs);

    // The plan camera's node, carried to the world through its parents.
    const aiNode* pPlan = pScene->mRootNode->FindNode("Plan");
    ASSERT_NE(nullptr, pPlan);
    // Starts as the identity.
    aiMatrix4x4 matWorld;
    // Climbs from the node to the root and multiplies each parent on the left, so the camera's own
    // transformation is applied first and the root's last.
    for (const aiNode* pNode = pPlan; pNode != nullptr; pNode = pNode->mParent)
        matWorld = pNode->mTransformation * matWorld;
    Set("Settings:Cameras", vListed[0] == "Plan" ? 0 : 1);
    m_cCamera.InvokeCalculate();
    ASSERT_EQ("Plan", m_cCamera.GetFbxCameraName());
    const OrlVec3 vPosition = m_cCamera.GetCurrentFrameFbx().m_vecPosition;
    // The fourth column of the matrix holds the translation.
    const aiVector3D vTheirPosition(matWorld.a4, matWorld.b4, matWorld.c4);
    const float fLength = vPosition.Length();
    // Only the distance from the origin is compared, because the two readers may turn the axes
    // differently and a rotation keeps lengths. The tolerance is relative to that length.
    EXPECT_NEAR(fLength, vTheirPosition.Length(), 1e-4f * fLength);
}

// Follows one camera through three states: the plan camera chosen, no camera chosen, and no file.
// The samples from the first state have to outlast the other two.
TEST_F(SceneCameraFbx, ChoosingTheOrthographicCameraShowsTheExportSettings)
{
    m_cCamera.SetFbxFile(SceneData("scene_cameras.fbx"), 0, true);
    EXPECT_EQ("Capture Object", m_cCamera.GetName()) << "the name is kept";
    m_cCamera.InvokeCalculate();
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    ASSERT_TRUE(Property("Settings:Cameras")->GetEnumerationNames(vNames, vValues));
    ASSERT_EQ(2u, vNames.size());
    Set("Settings:Cameras", vNames[0] == "Plan" ? 0 : 1);
    // The custom resolution is absent because "Export:Resolution" is not at "Custom". The render
    // settings give way to the export settings as soon as the chosen FBX camera is orthographic.
    EXPECT_EQ((std::vector<std::string>{"Export:Resolution", "Export:Export material...",
                                        "Settings:FBX filename", "Settings:Cameras", "Settings:FBX scale"}),
              ShownSettings());
    EXPECT_EQ("Plan", m_cCamera.GetFbxCameraName());
    EXPECT_TRUE(m_cCamera.IsFbxCameraOrthographic());
    const CSceneCamera::SCameraFrame s = m_cCamera.GetCurrentFrameFbx();
    EXPECT_TRUE(s.m_bOrthographic);
    // 25 units above the origin in Blender are 2500 in the file's units, and the camera looks
    // straight down.
    ExpectNear(OrlVec3(0, 0, 25) * c_fFileUnits, s.m_vecPosition, 1e-4f * c_fFileUnits, "plan position");
    ExpectNear(OrlVec3(0, 0, -1), s.m_vecDirection, 1e-5f, "plan direction");
    EXPECT_GT(s.m_fOrthoWidth, 0.0f);
    EXPECT_NEAR(s.m_fOrthoWidth / s.m_fOrthoHeight, s.m_fAspectRatio, 1e-5f);
    EXPECT_NEAR(s.m_fAspectRatio, m_cCamera.GetAspectRatio(), 1e-6f);

    // An index outside the file's cameras chooses none and keeps the samples.
    const std::size_t uiFrames = m_cCamera.GetFbxFrames().size();
    // Gives the property an entry for value 2, although the file has two cameras, 0 and 1.
    Property("Settings:Cameras")->SetEnumerationNames({"a", "b", "c"}, {});
    Set("Settings:Cameras", 2);
    m_cCamera.InvokeCalculate();
    // An index of -1 together with an empty name stands for no camera.
    EXPECT_EQ(-1, m_cCamera.GetFbxCameraIndex());
    EXPECT_EQ("", m_cCamera.GetFbxCameraName());
    EXPECT_EQ(uiFrames, m_cCamera.GetFbxFrames().size());

    // Clearing the file name closes the reader; the samples taken stay.
    Property("Settings:FBX filename")->SetAsString("");
    m_cCamera.InvokeCalculate();
    EXPECT_EQ(nullptr, m_cCamera.GetFbxWrapper());
    EXPECT_EQ(uiFrames, m_cCamera.GetFbxFrames().size());
}

// Two kinds of failure have to end alike: a file that does not exist, and one that begins like an
// FBX file but has no valid content.
TEST_F(SceneCameraFbx, AFileThatCannotBeReadNamesTheCameraErrorAndLeavesNoReader)
{
    dvtest::TempDir cDir;
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first of them.
    const std::string strCorrupt =
        cDir.WriteFile("corrupt.fbx", std::string("Kaydara FBX Binary  \0\x1a\0 not really", 35));
    for (const std::string& strPath : {cDir.Path() + "/missing.fbx", strCorrupt})
    {
        // Messages from the previous path must not satisfy the checks for this one.
        dvtest::SysApp().Clear();
        // A new camera for each path, so that no name, reader or sample is carried over.
        CSceneCamera cCamera(nullptr);
        cCamera.SetFbxFile(strPath, 0, false);
        EXPECT_EQ("Error!", cCamera.GetName()) << strPath;
        EXPECT_EQ(nullptr, cCamera.GetFbxWrapper()) << strPath;
        EXPECT_TRUE(
            dvtest::SysApp().Contains("<error>Failed to load camera at index 0 in file '" + strPath + "'.\n"))
            << strPath;
        // The camera keeps its kind and file; the next calculation tries the file once more and says so.
        cCamera.InvokeCalculate();
        EXPECT_EQ(CSceneCamera::CAMERA_FBX, cCamera.GetCameraType());
        EXPECT_EQ(strPath, cCamera.GetProperty("Settings:FBX filename")->GetAsString());
        // This message comes from the calculation and carries no index, unlike the one from
        // SetFbxFile above, so the two attempts can be told apart.
        EXPECT_TRUE(dvtest::SysApp().Contains("<error>Failed to load camera from file '" + strPath + "'.\n"))
            << strPath;
        EXPECT_EQ(nullptr, cCamera.GetFbxWrapper());
        EXPECT_TRUE(cCamera.GetFbxFrames().empty());
        // With no samples the camera falls back to the default frame, whose aspect ratio is 1.
        EXPECT_EQ(1.0f, cCamera.GetAspectRatio());
    }
}

// The file itself is valid, so this is no error: the reader stays open, and the result is an empty
// choice.
TEST_F(SceneCameraFbx, ASceneWithoutCamerasChoosesNone)
{
    // The fixture of the platform layer holds one cube and no camera.
    const std::string strPath = std::string(DV_FBX_TEST_DATA) + "/blender_cube.fbx";
    m_cCamera.SetFbxFile(strPath, 0, false);
    // The name stays although false allows a change, since there is no camera to take it from. It
    // is not "Error!" either, as it would be for an unreadable file.
    EXPECT_EQ("Capture Object", m_cCamera.GetName());
    m_cCamera.InvokeCalculate();
    ASSERT_NE(nullptr, m_cCamera.GetFbxWrapper());
    EXPECT_EQ(-1, m_cCamera.GetFbxCameraIndex());
    EXPECT_TRUE(m_cCamera.GetFbxFrames().empty());
    EXPECT_EQ("None", Property("Settings:Cameras")->GetEnumerationString());
}
// Goes through the properties alone, without SetFbxFile, so nothing is opened until the first
// calculation.
TEST_F(SceneCameraFbx, ACameraReadFromADocumentOpensItsFileAndTakesItsStoredCameraAgain)
{
    // As a document restores the settings: kind, file and chosen camera before the first calculation.
    const std::string strPath = SceneData("scene_cameras.fbx");
    std::string strSecond;
    {
        // A separate camera looks up the name at index 1, so that m_cCamera is still untouched
        // when its settings are restored. The block ends its life before that.
        CSceneCamera cProbe(nullptr);
        cProbe.SetFbxFile(strPath, 1, true);
        cProbe.InvokeCalculate();
        strSecond = cProbe.GetFbxWrapper()->GetCameraName(1);
    }
    Property("Settings:Type")->SetAsInt(CSceneCamera::CAMERA_FBX);
    Property("Settings:FBX filename")->SetAsString(strPath);
    // Set before the list of cameras has been read from the file. Filling the list must keep this
    // value and not fall back to the first camera.
    Property("Settings:Cameras")->SetAsInt(1);
    // This question triggers the first calculation, which opens the file and samples the stored
    // camera; the checks below depend on it.
    EXPECT_EQ(CSceneCamera::CAMERA_FBX, m_cCamera.GetCameraType());
    ASSERT_NE(nullptr, m_cCamera.GetFbxWrapper());
    EXPECT_EQ(1, m_cCamera.GetFbxCameraIndex());
    EXPECT_EQ(strSecond, m_cCamera.GetFbxCameraName());
    EXPECT_EQ(31u, m_cCamera.GetFbxFrames().size());
}
} // namespace
