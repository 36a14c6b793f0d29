// The tree window without a widget, as the command line holds it: its identity and name, its settings at
// their slots with their defaults, ranges and choices, what the property bar asks of them, the one-time
// warnings, resizing, deletions, the services routed to it and the idle step.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowViewNotices.h"

#include "render/camera/CProjection.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include "model/node/CNode.h"
#include "model/services/CExportServices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "scene/CAxis.h"
#include "scene/CFan.h"
#include "scene/OrlLight.h"

#include "framework/OrlImage.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "framework/OrlVariant.h"
#include "framework/OrlXMLInterface.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <pugixml.hpp>

namespace
{
// Gives each test a new window and an emptied record of application calls. There is no widget, so
// the tests read results from the window's settings, its model, its display system and what the
// application was told. The window is held by pointer because some tests close it before they end.
class TreeWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_pWindow = std::make_unique<CTreeWindow>();
    }
    void TearDown() override
    {
        // The window goes first, so that whatever its destruction reports to the application is
        // cleared too and does not reach the next test.
        m_pWindow.reset();
        dvtest::SysApp().Clear();
    }
    CTreeWindow& Window() { return *m_pWindow; }
    // Takes the full name, groups and name joined by colons, as in "Viewport:Grid spacing".
    // Lookups by slot number go through GetSetting instead.
    OrlProperty* Setting(const std::string& strName) { return Window().GetProperty(strName); }

    std::unique_ptr<CTreeWindow> m_pWindow;
};

TEST_F(TreeWindow, ANewWindowIsNamedNewDravolithAndCarriesItsIdentity)
{
    EXPECT_EQ(Window().GetName(), "New Dravolith");
    EXPECT_EQ(Window().GetType(), "Tree Window");
    EXPECT_EQ(Window().GetHelpFilename(), "Scene_Graph_Renderer_User_Manual.chm");
    const unsigned char aucExpected[16] = {0xBF, 0xB3, 0xA2, 0xC6, 0x74, 0xA2, 0xB1, 0x4B,
                                           0x82, 0x71, 0xF0, 0x16, 0xB2, 0x2D, 0x26, 0x29};
    // Compared as 16 bytes in memory, so the order of the bytes within the GUID's fields counts as
    // well as its value.
    const ORL_GUID sGuid = Window().GetClassID();
    EXPECT_EQ(std::memcmp(&sGuid, aucExpected, sizeof(aucExpected)), 0);
    // One icon texture for all windows, and it stays empty.
    CTreeWindow cOther;
    // The same address from two windows shows that the texture is shared and not made for each
    // window.
    EXPECT_EQ(Window().GetSandboxIconTexture(), cOther.GetSandboxIconTexture());
    EXPECT_FALSE(Window().GetSandboxIconTexture()->IsValid());
}

TEST_F(TreeWindow, OneHundredAndThreeSettingsFillTheSlotsButEightToThirteenInCreationOrder)
{
    // The vector is indexed by slot and has gaps: of its 109 places, the six from 8 to 13 are
    // null, which leaves 103 settings. Code that walks it has to check for null, as the loops
    // below do.
    const std::vector<OrlProperty*>& vSlots = Window().GetSettings();
    ASSERT_EQ(vSlots.size(), 109u);
    int nFilled = 0;
    for (size_t nSlot = 0; nSlot < vSlots.size(); ++nSlot)
    {
        const bool bEmpty = nSlot >= 8 && nSlot <= 13;
        EXPECT_EQ(vSlots[nSlot] == nullptr, bEmpty) << "slot " << nSlot;
        nFilled += vSlots[nSlot] != nullptr ? 1 : 0;
    }
    EXPECT_EQ(nFilled, 103);
    EXPECT_EQ(Window().GetNumProperties(), 103u);

    // The container lists them in the order they were made.
    const int aiOrder[] = {36, 74, 38, 39, 40, 42,  64,  41,  73,  75,  62,  44,  45, 46, 47, 48, 49, 50,
                           51, 52, 53, 43, 93, 77,  37,  76,  98,  99,  100, 3,   4,  5,  7,  24, 23, 6,
                           63, 14, 15, 17, 18, 19,  20,  21,  22,  16,  0,   1,   2,  25, 26, 27, 28, 29,
                           30, 31, 34, 35, 32, 33,  78,  79,  54,  55,  56,  57,  58, 80, 81, 82, 59, 60,
                           61, 83, 84, 85, 86, 87,  88,  89,  90,  91,  92,  65,  66, 67, 68, 69, 70, 71,
                           72, 94, 95, 96, 97, 101, 102, 103, 104, 105, 106, 107, 108};
    // Ties the table to the loop's fixed count, so that the loop cannot read past its end after an
    // edit.
    ASSERT_EQ(sizeof(aiOrder) / sizeof(aiOrder[0]), 103u);
    for (unsigned int i = 0; i < 103; ++i)
        EXPECT_EQ(Window().GetProperty(i), vSlots[static_cast<size_t>(aiOrder[i])]) << "position " << i;
}

// Every setting as a new window has it: name, type, default, range and choices. The values are those a
// user sees in a fresh document; a range of (-FLT_MAX, FLT_MAX) stands for none.
struct SExpected
{
    int m_nSlot;
    const char* m_szName;
    OrlDataType m_eType;
    // One double holds defaults of every type: false and true as 0 and 1, and colours as whole
    // numbers. A 32-bit colour fits exactly, since a double keeps 53 bits.
    double m_dDefault;
    double m_dMin;
    double m_dMax;
    // The number of named choices, or 0 for a setting that has none.
    int m_nChoices;
};

TEST_F(TreeWindow, EverySettingHasItsNameTypeDefaultRangeAndChoices)
{
    // A short name for FLT_MAX, so that -o and o in the table read as "no bound on this side". A
    // row may have just one bound, such as a spacing with 0.0001 and o.
    const double o = FLT_MAX;
    const SExpected asExpected[] = {
        {36, "Viewport:Layout", ORL_INTEGER, 0, 0, 3, 4},
        {38, "Viewport:Grid lines color", ORL_COLOR, 28u << 24, -o, o, 0},
        {39, "Viewport:Label color", ORL_COLOR, 0x59FFFFFFu, -o, o, 0},
        {40, "Viewport:Show labels", ORL_INTEGER, 1, 0, 2, 3},
        {42, "Viewport:Show overlay", ORL_BOOLEAN, 1, -o, o, 0},
        {44, "Viewport:Show grid", ORL_BOOLEAN, 1, -o, o, 0},
        {47, "Viewport:Grid:Translation snap spacing", ORL_REAL, 1, 0.0001, o, 0},
        {48, "Viewport:Grid spacing", ORL_INTEGER, 10, 1, 1073741823, 0},
        {52, "Viewport:Grid:Scale snap units", ORL_REAL, 0.1, 0.0001, o, 0},
        {93, "Viewport:Lightmap view %", ORL_REAL, 0.3, 0, 1, 0},
        {77, "Viewport:Background:Style", ORL_INTEGER, 0, 0, 5, 6},
        {37, "Viewport:Background:Color", ORL_COLOR, 0xFF8E7E6Fu, -o, o, 0},
        {98, "Viewport:Background:Panorama Adjustments:Brightness", ORL_REAL, 0, -1, 1, 0},
        {100, "Viewport:Background:Panorama Adjustments:Rotation", ORL_REAL, 0, -o, o, 0},
        {24, "General Rendering:Transparency", ORL_INTEGER, 0, 0, 4, 5},
        {23, "General Rendering:Alpha test value", ORL_REAL, 0.333, -o, o, 0},
        {6, "General Rendering:Anisotropic filtering", ORL_INTEGER, 4, 0, 4, 5},
        {0, "General Rendering:3D icons", ORL_INTEGER, 2, 0, 2, 3},
        {1, "General Rendering:3D icon scale", ORL_REAL, 2, 0.0001, o, 0},
        {20, "General Rendering:Render States:Point size", ORL_REAL, 3, 0.0001, o, 0},
        {14, "General Rendering:Render States:Wireframe", ORL_BOOLEAN, 0, -o, o, 0},
        {25, "Manipulator:Mode", ORL_INTEGER, 1, 0, 3, 4},
        {26, "Manipulator:Coordinate system", ORL_INTEGER, 0, 0, 2, 3},
        {29, "Manipulator:Size scale", ORL_REAL, 1, 0.05, o, 0},
        {32, "Frustum:Manual near clipping plane", ORL_REAL, 0.1, 0.0001, o, 0},
        {33, "Frustum:Manual far clipping plane", ORL_REAL, 100, 0.1001, o, 0},
        {78, "Frustum:Fog start", ORL_REAL, 0.5, -1, 1, 0},
        {79, "Frustum:Fog exponent", ORL_REAL, 1, 0, o, 0},
        {54, "Hover:Object", ORL_DISPLAY_OBJECT, 0, -o, o, 0},
        {81, "Screenshot Safe Frame:Width", ORL_INTEGER, 1024, 16, 4096, 0},
        {84, "Screenshot Assist:Seed", ORL_INTEGER, 42, -o, o, 0},
        {88, "Screenshot Assist:Variations:Chance", ORL_REAL, 1, 0, 1, 0},
        {65, "User Shader Constant 1:X", ORL_REAL, 1, -o, o, 0},
        {101, "Capture Camera:Style", ORL_INTEGER, 0, 0, 2, 3},
        {108, "Force debug:Enabled", ORL_BOOLEAN, 0, -o, o, 0},
        {74, "Viewport:Camera FBX file", ORL_FILENAME, 0, -o, o, 0},
    };
    for (const SExpected& sExpected : asExpected)
    {
        SCOPED_TRACE(sExpected.m_szName);
        OrlProperty* pProperty = Window().GetSetting(sExpected.m_nSlot);
        ASSERT_NE(pProperty, nullptr);
        EXPECT_EQ(pProperty->GetName(), sExpected.m_szName);
        EXPECT_EQ(pProperty->GetDataType(), sExpected.m_eType);
        // Each setting listed here is one that is saved.
        EXPECT_TRUE(pProperty->IsSaved());
        std::vector<std::string> vNames;
        std::vector<int> vValues;
        pProperty->GetEnumerationNames(vNames, vValues);
        EXPECT_EQ(static_cast<int>(vNames.size()), sExpected.m_nChoices);
        switch (sExpected.m_eType)
        {
            case ORL_INTEGER:
            {
                EXPECT_EQ(pProperty->GetAsInt(), static_cast<int>(sExpected.m_dDefault));
                int nMin = 0;
                int nMax = 0;
                // The answer tells which bounds are in force; for an integer without a range it is
                // 0 and the two numbers are not looked at.
                const int nBits = pProperty->GetClamp(nMin, nMax);
                if (sExpected.m_dMin > -o)
                {
                    // The bounds are kept as floats.
                    EXPECT_EQ(nMin, static_cast<int>(static_cast<float>(sExpected.m_dMin)));
                    // A float has 24 bits of precision, so a large bound is rounded: the grid
                    // spacing's 1073741823 comes back as 1073741824. Comparing with the plain
                    // integer would fail there.
                    EXPECT_EQ(nMax, static_cast<int>(static_cast<float>(sExpected.m_dMax)));
                }
                else
                {
                    EXPECT_EQ(nBits, 0);
                }
                break;
            }
            case ORL_REAL:
            {
                EXPECT_FLOAT_EQ(static_cast<float>(pProperty->GetAsDouble()),
                                static_cast<float>(sExpected.m_dDefault));
                float fMin = 0.0f;
                float fMax = 0.0f;
                // Both bounds are written even where a setting has none: they then come back as
                // -FLT_MAX and FLT_MAX, not as the zeros they start from here.
                pProperty->GetClamp(fMin, fMax);
                EXPECT_FLOAT_EQ(fMin, static_cast<float>(sExpected.m_dMin));
                EXPECT_FLOAT_EQ(fMax, static_cast<float>(sExpected.m_dMax));
                break;
            }
            case ORL_BOOLEAN:
                EXPECT_EQ(static_cast<bool>(*pProperty), sExpected.m_dDefault != 0.0);
                break;
            case ORL_COLOR:
                EXPECT_EQ(pProperty->GetAsColor(), static_cast<unsigned int>(sExpected.m_dDefault));
                break;
            // Files and display objects have no number to compare; for them the name, type, saved
            // flag and count of choices are what is checked.
            default:
                break;
        }
    }
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    // The order matters, as the stored number picks the name: 0 is the best available style and 3
    // is alpha test and blending.
    Setting("General Rendering:Transparency")->GetEnumerationNames(vNames, vValues);
    EXPECT_EQ(vNames, (std::vector<std::string>{"Best available (A2C if possible)", "Alpha test only",
                                                "Blending only", "Alpha test and blending", "None"}));
}

// Values set out of range, as a document or a script may set them, are held by the settings' ranges.
TEST_F(TreeWindow, SettingsSetOutOfRangeAreClampedByTheirRanges)
{
    struct SCase
    {
        const char* m_szName;
        double m_dSet;
        double m_dStored;
    };
    // Both ends of a range belong to it: the fog start keeps -1 and 1, while -2 becomes -1. The
    // far plane's lowest value, 0.1001, is the near plane's default of 0.1 plus 0.0001.
    const SCase asCases[] = {
        {"Screenshot Safe Frame:Width", 5000, 4096},
        {"Screenshot Safe Frame:Width", 3, 16},
        {"Viewport:Lightmap view %", 1.5, 1.0},
        {"Frustum:Fog start", -1, -1},
        {"Frustum:Fog start", 1, 1},
        {"Frustum:Fog start", -2, -1},
        {"Frustum:Manual far clipping plane", 0.05, 0.1001},
        {"Viewport:Grid spacing", 0, 1},
        {"Viewport:Layout", 7, 3},
        {"Manipulator:Size scale", 0, 0.05},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(std::string(sCase.m_szName) + " set to " + std::to_string(sCase.m_dSet));
        OrlProperty* pProperty = Setting(sCase.m_szName);
        ASSERT_NE(pProperty, nullptr);
        // An integer setting is set and read as an integer; the table's doubles are whole numbers
        // there, so the cast loses nothing.
        if (pProperty->GetDataType() == ORL_INTEGER)
        {
            pProperty->SetAsInt(static_cast<int>(sCase.m_dSet));
            EXPECT_EQ(pProperty->GetAsInt(), static_cast<int>(sCase.m_dStored));
        }
        else
        {
            pProperty->SetAsDouble(sCase.m_dSet);
            // A small tolerance is needed because bounds such as 0.05 and 0.1001 have no exact
            // float.
            EXPECT_NEAR(pProperty->GetAsDouble(), sCase.m_dStored, 1e-6);
        }
    }
    // The far plane's range stays where the near plane was at construction.
    Setting("Frustum:Manual near clipping plane")->SetAsDouble(10.0);
    // The near plane is at 10 now, yet 1 is accepted, because the lower bound is still 0.1001. The
    // settings can thus hold a far plane in front of the near one; a later test checks what the
    // views are given in that case.
    Setting("Frustum:Manual far clipping plane")->SetAsDouble(1.0);
    EXPECT_NEAR(Setting("Frustum:Manual far clipping plane")->GetAsDouble(), 1.0, 1e-6);
}

TEST_F(TreeWindow, ThePropertyBarShowsTwentyFourSettingsAndTheHoverOnesAreReadOnly)
{
    // A set, since only which settings are shown is checked here, not their order.
    std::set<std::string> setShown;
    for (OrlProperty* pProperty : Window().GetSettings())
    {
        if (pProperty != nullptr && Window().IsPropertyVisible(pProperty))
            setShown.insert(pProperty->GetName());
    }
    const std::set<std::string> setExpected = {"Viewport:Layout",
                                               "Viewport:Grid lines color",
                                               "Viewport:Grid spacing",
                                               "Viewport:Lightmap view %",
                                               "Viewport:Background:Style",
                                               "Viewport:Background:Color",
                                               "Viewport:Background:Image",
                                               "Viewport:Background:Panorama Adjustments:Brightness",
                                               "Viewport:Background:Panorama Adjustments:Contrast",
                                               "Viewport:Background:Panorama Adjustments:Rotation",
                                               "General Rendering:Transparency",
                                               "General Rendering:Anisotropic filtering",
                                               "General Rendering:3D icon scale",
                                               "General Rendering:Normals scale",
                                               "Manipulator:Mode",
                                               "Manipulator:Coordinate system",
                                               "Manipulator:Size scale",
                                               "Screenshot Safe Frame:Show",
                                               "Screenshot Safe Frame:Width",
                                               "Screenshot Safe Frame:Height",
                                               "User Shader Constant 1:X",
                                               "User Shader Constant 1:Y",
                                               "User Shader Constant 1:Z",
                                               "User Shader Constant 1:W"};
    EXPECT_EQ(setShown, setExpected);
    // The window's table says the same.
    for (const CTreeWindow::SSetting& sSetting : CTreeWindow::Settings())
        EXPECT_EQ(sSetting.m_bShown, setExpected.count(sSetting.m_szName) == 1) << sSetting.m_szName;

    // Relies on the hover settings having consecutive slots between these two; a setting placed
    // among them has to be read-only too.
    for (int nSlot = CTreeWindow::PROP_HOVER_OBJECT; nSlot <= CTreeWindow::PROP_HOVER_Y_PERCENT; ++nSlot)
        EXPECT_FALSE(Window().GetSetting(nSlot)->IsGuiEditable()) << nSlot;
    EXPECT_TRUE(Setting("Viewport:Layout")->IsGuiEditable());
}

TEST_F(TreeWindow, TooltipsFilterTabsButtonsAndTheImageFilterAnswerThePropertyBar)
{
    EXPECT_EQ(Window().GetPropertyDescription(Setting("Viewport:Layout")),
              "Determines the number of viewports visible");
    EXPECT_EQ(Window().GetPropertyDescription(Setting("Hover:Object")), "The object under the pointer");
    EXPECT_FALSE(Window().GetPropertyDescription(Setting("Hover:Y")).empty());
    // A setting without its own tooltip has the container's.
    OrlProperty* pPlain = Setting("Viewport:Show height");
    // The qualified call goes past the window's override to the container's own text, which is
    // what the override has to fall back on.
    EXPECT_EQ(Window().GetPropertyDescription(pPlain),
              Window().OrlPropertyContainer::GetPropertyDescription(pPlain));

    // The list is handed over with five groups, one of them labelled, so that the three found
    // afterwards prove it is replaced and not added to.
    std::vector<CDravolithBaseObject::SFilterGroup> vGroups(5);
    vGroups[0].m_strLabel = "Old";
    Window().GetFilterGroups(vGroups, nullptr);
    ASSERT_EQ(vGroups.size(), 3u);
    EXPECT_EQ(vGroups[0].m_strLabel, "Rendering");
    EXPECT_EQ(vGroups[0].m_strFilter, "General Rendering:|Shadow Mapping:|Frustum:|Misc");
    EXPECT_EQ(vGroups[1].m_strLabel, "Viewport");
    EXPECT_EQ(vGroups[1].m_strFilter, "Viewport:|Screenshot");
    EXPECT_EQ(vGroups[2].m_strLabel, "Interaction");
    EXPECT_EQ(vGroups[2].m_strFilter, "Manipulator:|Hand Draw");

    std::vector<std::string> vButtons;
    // Walks the slots in rising order, so the expected list is in slot order too.
    for (OrlProperty* pProperty : Window().GetSettings())
    {
        if (pProperty != nullptr && Window().IsPropertyButton(pProperty))
            vButtons.push_back(pProperty->GetName());
    }
    EXPECT_EQ(vButtons, (std::vector<std::string>{"Frustum:Update automatic planes now",
                                                  "Viewport:Reset to defaults"}));

    EXPECT_EQ(Window().GetPropertyFilenameFilter(Setting("Viewport:Background:Image")),
              OrlImage::GetQtFilenameFilters());
    EXPECT_EQ(Window().GetPropertyFilenameFilter(Setting("Viewport:Camera FBX file")),
              Window().OrlPropertyContainer::GetPropertyFilenameFilter(Setting("Viewport:Camera FBX file")));
}

TEST_F(TreeWindow, AOneTimeWarningPrintsOncePerWindowAndTheRememberedKindNever)
{
    const std::string strProxies = "<warning>Exporting of proxies not supported in this version.\n";
    // The answer says whether the warning had been given before: false at the first call, when it
    // is printed, and true from then on.
    EXPECT_FALSE(Window().OneTimeWarning(OrlSysApp::WARNING_PROXY_EXPORT));
    EXPECT_TRUE(Window().OneTimeWarning(OrlSysApp::WARNING_PROXY_EXPORT));
    EXPECT_EQ(dvtest::SysApp().Count("Exporting of proxies"), 1);
    CTreeWindow cSecond;
    EXPECT_FALSE(cSecond.OneTimeWarning(OrlSysApp::WARNING_PROXY_EXPORT));
    // One message from each of the two windows, so the memory of what was said belongs to the
    // window and not to the program.
    EXPECT_EQ(dvtest::SysApp().Count(strProxies), 2);

    // The remembered kind answers false and then true like the others, but the number of messages
    // must not move.
    const size_t uiBefore = dvtest::SysApp().Messages().size();
    EXPECT_FALSE(Window().OneTimeWarning(OrlSysApp::WARNING_REMEMBERED_ONLY));
    EXPECT_TRUE(Window().OneTimeWarning(OrlSysApp::WARNING_REMEMBERED_ONLY));
    EXPECT_EQ(dvtest::SysApp().Messages().size(), uiBefore);

    EXPECT_FALSE(Window().OneTimeWarning(OrlSysApp::WARNING_QUADS));
    EXPECT_TRUE(
        dvtest::SysApp().Contains("<warning>Quads not supported in this version, reverting to triangles.\n"));
    EXPECT_FALSE(Window().OneTimeWarning(static_cast<OrlSysApp::EOneTimeWarning>(9)));
}

TEST_F(TreeWindow, AResizeWithoutHeightKeepsARatioOfOneAndLeavesTheNodeManipulatorsSize)
{
    Window().WindowResized(640, 480);
    EXPECT_DOUBLE_EQ(Window().GetAspectRatio(), 640.0 / 480.0);
    // A reference, so the later checks read the same manipulator after the second resize.
    const CNodeManipulator& cNodes = Window().DisplaySystem().m_cNodeManipulator;
    EXPECT_EQ(cNodes.GetWindowWidth(), 640u);
    EXPECT_EQ(cNodes.GetWindowHeight(), 480u);

    // Dividing by this height would give no usable ratio, so the window answers 1. The node
    // manipulator is not told of the size and keeps 640 by 480, the last one with an area.
    Window().WindowResized(300, 0);
    EXPECT_EQ(Window().GetWidth(), 300u);
    EXPECT_EQ(Window().GetHeight(), 0u);
    EXPECT_DOUBLE_EQ(Window().GetAspectRatio(), 1.0);
    // The display system keeps a ratio of its own, which must not become infinite either.
    EXPECT_TRUE(std::isfinite(Window().DisplaySystem().m_dAspectRatio));
    EXPECT_EQ(cNodes.GetWindowWidth(), 640u);
    EXPECT_EQ(cNodes.GetWindowHeight(), 480u);
    unsigned int uiWidth = 0;
    // Starts at 7 so that the 0 read back must have been written by the call.
    unsigned int uiHeight = 7;
    Window().GetWindowSize(uiWidth, uiHeight, false);
    EXPECT_EQ(uiWidth, 300u);
    EXPECT_EQ(uiHeight, 0u);
}

TEST_F(TreeWindow, TheLightWindAxisAndEditHelperAreInTheViewsAndLeaveWithTheWindow)
{
    CTreeModel& cModel = Window().GetModel();
    const std::vector<OrlDisplayObject*>& vObjects = *Window().GetDisplayObjects();
    ASSERT_GE(vObjects.size(), 4u);
    // The wind object and the axis ask to be at the front of the views' objects: the axis, added after
    // the wind object and the light, leads.
    EXPECT_EQ(vObjects[0], static_cast<OrlDisplayObject*>(cModel.GetAxis()));
    EXPECT_EQ(vObjects[1], static_cast<OrlDisplayObject*>(cModel.GetFan()));
    EXPECT_EQ(vObjects[2], static_cast<OrlDisplayObject*>(cModel.GetLight()));
    const CNodeManipulator& cNodes = Window().DisplaySystem().m_cNodeManipulator;
    EXPECT_EQ(cNodes.GetTreeModel(), &cModel);
    ASSERT_NE(cNodes.GetEditHelper(), nullptr);
    // The cast serves only to compare two addresses; nothing is called through the result.
    EXPECT_EQ(vObjects[3], reinterpret_cast<OrlDisplayObject*>(cNodes.GetEditHelper()));
    // The list is the display system's own, not a copy.
    EXPECT_EQ(Window().GetDisplayObjects(), &Window().DisplaySystem().Objects());

    // The model is added as the views' object by whoever loads it.
    Window().AddObject(&cModel);
    // Adding the same object a second time changes nothing: four objects become five, not six, and
    // one removal brings them back to four.
    Window().AddObject(&cModel);
    EXPECT_EQ(Window().GetDisplayObjects()->size(), 5u);
    Window().RemoveObject(&cModel);
    EXPECT_EQ(Window().GetDisplayObjects()->size(), 4u);
}

TEST_F(TreeWindow, DeletingTheHelperNodeClearsTheNodeManipulatorAndTheModelsHelper)
{
    CTreeModel& cModel = Window().GetModel();
    CNode* pNode = cModel.GetStartNode();
    ASSERT_NE(pNode, nullptr);
    cModel.SetHelperNode(pNode);
    ASSERT_EQ(cModel.GetHelperNode(), pNode);
    // Taken as a starting point, since the manipulator may have been cleared before; the deletion
    // has to add exactly one.
    const int nClears = Window().DisplaySystem().m_cNodeManipulator.GetClearCount();

    // Another object's deletion leaves the helper.
    Window().OnObjectDeletion(cModel.GetLight());
    EXPECT_EQ(cModel.GetHelperNode(), pNode);
    EXPECT_FALSE(Window().WasHelperNodeDeleted());

    // Gone during a drag: the drag's motions are ignored until the release.
    Window().DisplaySystem().m_cMouse.SetButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    Window().OnObjectDeletion(pNode);
    EXPECT_TRUE(Window().WasHelperNodeDeleted());
    EXPECT_EQ(cModel.GetHelperNode(), nullptr);
    EXPECT_EQ(Window().DisplaySystem().m_cNodeManipulator.GetClearCount(), nClears + 1);

    // A list of deletions with nulls and objects that are no display objects is taken in order.
    std::vector<OrlBase*> vList = {nullptr, &Window(), cModel.GetLight()};
    // Nothing is compared afterwards: the list has to be worked through without failing on the
    // null entry or on the window itself.
    Window().HandleObjectDeletion(vList);
}

// A deletion reported late (after a parallel compute) names an object that is gone: its address is only
// compared. The stand-in is bytes that are no object at all, so that following or casting it fails.
TEST_F(TreeWindow, ALateDeletionNoticeOnlyComparesTheAddress)
{
    alignas(OrlBase) unsigned char aucGone[256];
    // Every byte is 0xA5, so a virtual table pointer read from here would be no valid one, and a
    // call through it would fail instead of passing by luck.
    std::fill(std::begin(aucGone), std::end(aucGone), static_cast<unsigned char>(0xA5));
    Window().OnObjectDeletion(reinterpret_cast<OrlBase*>(aucGone));
    // What the views show is still there, and a shown object's notice takes it out of their list.
    std::vector<OrlDisplayObject*> vShown;
    Window().DisplaySystem().GetDisplayObjects(vShown);
    ASSERT_FALSE(vShown.empty());
    OrlDisplayObject* pLight = Window().GetModel().GetLight();
    // The light has to be in the list beforehand, or its absence at the end would prove nothing.
    ASSERT_NE(std::find(vShown.begin(), vShown.end(), pLight), vShown.end());
    Window().OnObjectDeletion(pLight);
    // The same vector is handed over again, so the light found in the first list is removed before
    // the second look.
    vShown.clear();
    Window().DisplaySystem().GetDisplayObjects(vShown);
    EXPECT_EQ(std::find(vShown.begin(), vShown.end(), pLight), vShown.end());
}

TEST_F(TreeWindow, ServicesAnswerWithoutAWidget)
{
    EXPECT_EQ(Window().GetViewWidget(), nullptr);
    EXPECT_EQ(Window().GetHostWidget(), nullptr);
    EXPECT_FLOAT_EQ(Window().GetControlPointSizeScalar(), 1.0f);
    EXPECT_FALSE(Window().ConserveGraphicsCardMemory());
    Window().GetSetting(CTreeWindow::PROP_CONSERVE_MEMORY)->SetAsBool(true);
    // The service reads the setting at each call: changing the setting is enough, without a
    // calculation in between.
    EXPECT_TRUE(Window().ConserveGraphicsCardMemory());
    Window().GetSetting(CTreeWindow::PROP_TRANSPARENCY)->SetAsInt(3);
    EXPECT_EQ(Window().GetTransparencyStyle(), 3);

    // The normal size scales with the setting and the scene's size.
    const float fNormal = Window().GetNormalSize();
    EXPECT_GT(fNormal, 0.0f);
    Window().GetSetting(CTreeWindow::PROP_NORMALS_SCALE)->SetAsDouble(4.0);
    // With the setting at 4 the size is four times the first one, so the first was measured at a
    // scale of 1.
    EXPECT_FLOAT_EQ(Window().GetNormalSize(), 4.0f * fNormal);

    Window().GetSetting(CTreeWindow::PROP_BACKGROUND_STYLE)->SetAsInt(3);
    Window().ForceAmbientBackgroundRendering();
    // Asking for the ambient background puts the style setting itself back from 3 to 0; the
    // earlier choice is not kept in it.
    EXPECT_EQ(Window().GetSetting(CTreeWindow::PROP_BACKGROUND_STYLE)->GetAsInt(), 0);

    // No message dialog without a widget: the update reaches nothing.
    Window().UpdateMessages();
    EXPECT_TRUE(Window().IsManagingScreenClears());
    EXPECT_FALSE(Window().IsSwapSuspended());
    EXPECT_FALSE(Window().IsUsingLocalCoordinates());
    Window().DisplaySystem().m_cManipulator.SetCoordinateSystem(CManipulator::COORDINATES_LOCAL);
    EXPECT_TRUE(Window().IsUsingLocalCoordinates());
    const OrlVec3 vecLook = Window().GetLookVector();
    // The squared length is 1, so the look vector comes normalised.
    EXPECT_NEAR(vecLook.x * vecLook.x + vecLook.y * vecLook.y + vecLook.z * vecLook.z, 1.0f, 1e-5f);
    EXPECT_TRUE(Window().IsOverlayOn());
    Window().GetSetting(CTreeWindow::PROP_SHOW_OVERLAY)->SetAsBool(false);
    EXPECT_FALSE(Window().IsOverlayOn());
}

// The export guard comes first: during an export a paint neither computes nor touches the window.
class CExportingServices : public CExportServices
{
public:
    bool IsExporting() override { return true; }
};

TEST_F(TreeWindow, DuringAnExportDrawDoesNothing)
{
    CExportingServices cExporting;
    // Starts from the services in force and replaces just the export one, so that the window's
    // other needs are still met.
    SModelServices sServices = ModelServices();
    sServices.m_pExport = &cExporting;
    // Declared last, so it ends first, before the services object and the export answer it was set
    // up with.
    CModelServicesScope cScope(sServices);
    // Leaves work for Draw to do. The flag still being set afterwards shows that it was not done.
    Window().GetModel().NeedsCompute();
    // With the assist on, a paint that went ahead could write the assist values; their first
    // component has to stay 0.
    Window().GetSetting(CTreeWindow::PROP_ASSIST_ENABLED)->SetAsBool(true);
    Window().Draw();
    EXPECT_TRUE(Window().GetModel().IsComputeNeeded());
    EXPECT_EQ(Window().GetModel().m_avecScreenshotAssist[0].x, 0.0f);
    EXPECT_TRUE(Window().IsShadowRebuildPending());
}

TEST(TreeWindowShadow, TheFrustumOfAnEmptyModelIsATinyBoxAroundTheOrigin)
{
    // Starts away from the origin so that the zeros below must have been written.
    OrlVec3 vecCentre(9.0f, 9.0f, 9.0f);
    float fHalf = 0.0f;
    CTreeWindow::ComputeShadowFrustum(
        OrlBox3(OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX), OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX)), vecCentre, fHalf);
    // The small constant keeps the frustum from having no size at all when there is nothing to
    // enclose.
    EXPECT_FLOAT_EQ(fHalf, 0.00001f);
    EXPECT_FLOAT_EQ(vecCentre.x, 0.0f);
    EXPECT_FLOAT_EQ(vecCentre.z, 0.0f);
    // A minimum beyond its maximum is no box either.
    CTreeWindow::ComputeShadowFrustum(OrlBox3(OrlVec3(1, 0, 0), OrlVec3(0, 1, 1)), vecCentre, fHalf);
    // Only x is reversed in this box, and that is enough for the whole box to count as empty.
    EXPECT_FLOAT_EQ(fHalf, 0.00001f);

    // The box is 2 by 4 by 8. Half of the longest side is 4, one and a half times that is 6, and
    // the small constant is added. The centre lies midway on each axis: (-2 + 2) / 2 = 0 in y and
    // (0 + 8) / 2 = 4 in z.
    CTreeWindow::ComputeShadowFrustum(OrlBox3(OrlVec3(-1, -2, 0), OrlVec3(1, 2, 8)), vecCentre, fHalf);
    EXPECT_FLOAT_EQ(vecCentre.z, 4.0f);
    EXPECT_FLOAT_EQ(vecCentre.y, 0.0f);
    EXPECT_FLOAT_EQ(fHalf, 1.5f * 4.0f + 0.00001f);
}

TEST_F(TreeWindow, TheInteractiveCaptureCameraFirstRecordsTheTimeThenTurnsTheLight)
{
    OrlLight* pLight = Window().GetModel().GetLight();
    ASSERT_NE(pLight, nullptr);
    const OrlVec4 vecBefore = pLight->GetRotation();
    // A speed: one degree for each tenth of a second. With the capture style still 0 it has no
    // effect, so the first Advance answers false.
    Window().GetSetting(CTreeWindow::PROP_CAPTURE_LIGHT_AZIMUTH)->SetAsDouble(1.0);
    dvtest::SysApp().SetTime(2.0);
    EXPECT_FALSE(Window().Advance());
    // -1 stands for no time recorded yet.
    EXPECT_FLOAT_EQ(Window().m_fSequenceStartTime, -1.0f);

    Window().GetSetting(CTreeWindow::PROP_CAPTURE_STYLE)->SetAsInt(1);
    EXPECT_TRUE(Window().Advance());
    EXPECT_FLOAT_EQ(Window().m_fSequenceStartTime, 2.0f);
    const OrlVec4 vecFirst = pLight->GetRotation();
    // The first step has no earlier time to measure from, so it notes 2.0 and leaves the light as
    // it was. Turning at once would use a span counted from -1.
    EXPECT_FLOAT_EQ(vecFirst.w, vecBefore.w);

    // Half a second at one degree a tenth of a second: five degrees about the vertical.
    dvtest::SysApp().SetTime(2.5);
    EXPECT_TRUE(Window().Advance());
    OrlMatrix4 matExpected;
    matExpected.Rotate(OrlVec3(0.0f, 0.0f, 1.0f), 5.0f);
    OrlMatrix4 matBefore;
    matBefore.Rotate(vecBefore);
    // The turn about the vertical stands on the left, so it is applied in the world's axes on top
    // of the light's earlier rotation. The other order would turn about the light's own axis.
    matExpected = matExpected * matBefore;
    OrlMatrix4 matAfter;
    matAfter.Rotate(pLight->GetRotation());
    // Matrices are compared, because one rotation can be written as more than one vector of four
    // numbers.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(matAfter[i], matExpected[i], 1e-4f) << i;
    // The recorded time moves along with each step, so the next step covers only the time since
    // this one.
    EXPECT_FLOAT_EQ(Window().m_fSequenceStartTime, 2.5f);
}

TEST_F(TreeWindow, TheIsolateFadeRunsDownOverAQuarterSecond)
{
    dvtest::SysApp().SetTime(10.0);
    Window().m_fIsolateStart = 1.0f;
    Window().m_fIsolateTarget = 0.0f;
    // The fade lasts 0.25 seconds and ends at 10.125. At 10.0 half of it remains, 0.125 / 0.25, so
    // the opacity on the way from 1 to 0 is 0.5.
    Window().m_fIsolateFadeEnd = 10.125f;
    EXPECT_TRUE(Window().Advance());
    EXPECT_NEAR(Window().IsolateOpacity(), 0.5f, 1e-4f);
    dvtest::SysApp().SetTime(11.0);
    // Past the end nothing is left to animate: Advance answers false and the opacity rests exactly
    // on its target, not beyond it.
    EXPECT_FALSE(Window().Advance());
    EXPECT_FLOAT_EQ(Window().IsolateOpacity(), 0.0f);
}

TEST_F(TreeWindow, TheLightsRequestsReachTheWindowOfItsModel)
{
    // The notices get a function instead of a pointer, so the window is looked up when a notice
    // arrives and may have changed or gone by then.
    CTreeWindowViewNotices cNotices([this]() { return m_pWindow.get(); });
    CTreeModel& cModel = Window().GetModel();
    // The first paint builds the buffer in any case.
    EXPECT_TRUE(Window().IsShadowRebuildPending());
    cNotices.RebuildShadowBuffers(&cModel);
    EXPECT_TRUE(Window().IsShadowRebuildPending());
    // Set to false first, so that the true read after the notice can only come from it.
    cModel.m_bShadersNeedLoading = false;
    cNotices.ReloadModelShaders(&cModel);
    EXPECT_TRUE(cModel.m_bShadersNeedLoading);
    cModel.m_bAmbientOcclusionRequest = false;
    cNotices.ComputeAmbientOcclusion(&cModel);
    EXPECT_TRUE(cModel.m_bAmbientOcclusionRequest);
    // Without a widget the window has no message dialog: the notice reaches nothing.
    cNotices.UpdateMessages();
    // A model of no window asks nothing of this one.
    CTreeModel cLoose;
    cNotices.RebuildShadowBuffers(&cLoose);
    // A null model is passed here; like the loose model, it belongs to no window and the call must
    // simply come back.
    cNotices.ForceAmbientBackground(nullptr);
}

TEST_F(TreeWindow, SceneObjectsHandedOverLeaveWhenRemovedOrWithTheWindow)
{
    // A scene object that tells when it is destroyed.
    struct SProbe : OrlDisplayObject
    {
        explicit SProbe(bool& bGone) : m_bGone(bGone) {}
        ~SProbe() override { m_bGone = true; }
        ORL_GUID GetClassID() const override { return ORL_GUID{}; }
        std::string GetType() const override { return "Probe"; }
        // A reference to the test's flag, which has to outlive the probe because the destructor
        // writes to it.
        bool& m_bGone;
    };
    CTreeWindowViewNotices cNotices([this]() { return m_pWindow.get(); });
    const std::size_t uiBefore = Window().GetDisplayObjects()->size();
    bool bFirstGone = false;
    bool bSecondGone = false;
    // Made with plain new because the window takes ownership once AddDisplayObject answers true;
    // the test must not delete them itself.
    auto* pFirst = new SProbe(bFirstGone);
    auto* pSecond = new SProbe(bSecondGone);
    ASSERT_TRUE(cNotices.AddDisplayObject(pFirst));
    ASSERT_TRUE(cNotices.AddDisplayObject(pSecond));
    EXPECT_EQ(Window().GetDisplayObjects()->size(), uiBefore + 2);
    EXPECT_EQ(Window().GetHostedObjects().size(), 2u);
    // Removed: out of the views and destroyed.
    cNotices.RemoveDisplayObject(pFirst);
    EXPECT_TRUE(bFirstGone);
    EXPECT_EQ(Window().GetDisplayObjects()->size(), uiBefore + 1);
    // The window closes: what it holds goes with it, and a later removal finds nothing to destroy again.
    m_pWindow.reset();
    EXPECT_TRUE(bSecondGone);
    // pSecond points to a destroyed object by now, so the notice must not follow it. A second
    // delete here would be undefined.
    cNotices.RemoveDisplayObject(pSecond);
    // Without a window nothing is taken.
    bool bKeptGone = false;
    // Lives on the stack, which is right only because the notices refuse it: with the answer false
    // the caller keeps the object, and taking it would end in a delete of a local variable.
    SProbe cKept(bKeptGone);
    EXPECT_FALSE(cNotices.AddDisplayObject(&cKept));
}

TEST(TreeWindowViewNotices, ThePropertyBarsNoticesReachTheShellOnTheGuiThreadAndOnlyWhileTheyLive)
{
    dvtest::SysApp().Clear();
    int nClears = 0;
    CTreeWindowViewNotices::SShell sShell;
    sShell.m_pApp = &dvtest::SysApp();
    sShell.m_fnClearPropertyBar = [&nClears]() { ++nClears; };
    // No window is needed for these notices: the property bar is reached through the shell alone.
    const auto NoWindow = []() -> CTreeWindow* { return nullptr; };
    {
        // The block ends the life of the notices while one of their calls is still queued, which
        // the last part relies on.
        CTreeWindowViewNotices cNotices(NoWindow, sShell);
        cNotices.RedrawPropertyBars(true, false);
        cNotices.ClearPropertyBar();
        // On the GUI thread the call is carried out at once, without waiting for events.
        EXPECT_EQ(1, nClears);
        ASSERT_EQ(1u, dvtest::SysApp().PropertyBarRedraws().size());
        EXPECT_TRUE(dvtest::SysApp().PropertyBarRedraws()[0].m_bRefill);
        // From another thread: carried out by the GUI thread's events.
        std::thread cWorker(
            [&cNotices]()
            {
                cNotices.ClearPropertyBar();
                cNotices.RedrawPropertyBars(false, true);
            });
        // Joined before the check, so that both calls have certainly been made: the count still at
        // 1 then means that they are queued and not merely late.
        cWorker.join();
        EXPECT_EQ(1, nClears);
        // Runs what the worker queued, which brings the clears from 1 to 2 and the redraws from 1
        // to 2.
        QCoreApplication::processEvents();
        EXPECT_EQ(2, nClears);
        ASSERT_EQ(2u, dvtest::SysApp().PropertyBarRedraws().size());
        EXPECT_TRUE(dvtest::SysApp().PropertyBarRedraws()[1].m_bImmediate);
        // Still queued when the notices go: dropped.
        std::thread([&cNotices]() { cNotices.ClearPropertyBar(); }).join();
    }
    QCoreApplication::processEvents();
    // The third clear was queued by an object that no longer exists. The count staying at 2 shows
    // that it was dropped with its sender instead of running on a dead object.
    EXPECT_EQ(2, nClears);
    // Without a shell (the command line) nothing reaches anything.
    CTreeWindowViewNotices cBare(NoWindow);
    cBare.ClearPropertyBar();
    cBare.RedrawPropertyBars(true, true);
    cBare.SelectionChanged(true);
    // Still the two redraws from before: without a shell the notices have nowhere to go.
    EXPECT_EQ(2u, dvtest::SysApp().PropertyBarRedraws().size());
    dvtest::SysApp().Clear();
}
// While the model's collision pass runs on its thread the overlay shows "Computing collision solution"
// in green, queued twice at one spot; once the pass has ended the line goes.
TEST_F(TreeWindow, TheOverlayShowsTheCollisionLineWhileThePassRuns)
{
    CTreeModel& cModel = Window().GetModel();
    EXPECT_TRUE(Window().StatusLines().empty());
    std::atomic<bool> bStarted{false};
    // The work given to the thread only reports that it has begun and then waits for the stop
    // request, so the pass lasts exactly as long as the test wants.
    ASSERT_TRUE(cModel.m_cCollisionThread.Start(
        [&]
        {
            bStarted.store(true);
            while (!cModel.CollisionStopRequested())
                std::this_thread::yield();
        }));
    // Waits until the work has really begun; asking for the status lines earlier could come before
    // the pass runs.
    while (!bStarted.load())
        std::this_thread::yield();
    const std::vector<CTreeWindow::SStatusLine> vLines = Window().StatusLines();
    ASSERT_EQ(vLines.size(), 1u);
    EXPECT_EQ(vLines[0].m_strText, "Computing collision solution");
    EXPECT_EQ(vLines[0].m_nTimes, 2);
    EXPECT_FLOAT_EQ(vLines[0].m_vecColor.x, 0.1f);
    EXPECT_FLOAT_EQ(vLines[0].m_vecColor.y, 0.75f);
    EXPECT_FLOAT_EQ(vLines[0].m_vecColor.z, 0.1f);
    EXPECT_FLOAT_EQ(vLines[0].m_vecColor.w, 1.0f);

    // Raises the request the loop above is polling. It has to come before the test returns,
    // because the thread's work refers to local variables, and the line must be gone as soon as
    // the call is back.
    cModel.StopCollisionThread();
    EXPECT_TRUE(Window().StatusLines().empty());
}

} // namespace

namespace
{
// The saved document's text through the program's own reader (the file is compressed), as pugixml reads it.
bool ReadSaved(const std::string& strPath, pugi::xml_document& cDoc)
{
    OrlMasterXMLInterface cXml;
    // The text is asked for only if the file could be loaded. It is a temporary, which is fine
    // here as load_string parses a copy of its own.
    return cXml.LoadDataFromFile(strPath) && cDoc.load_string(cXml.SaveDataToString().c_str());
}

// Counts the reader's messages about elements it did not find. The count covers everything since
// the last Clear, so the tests clear right before a load.
int FailedLocates()
{
    return dvtest::SysApp().Count("Failed to locate");
}
} // namespace

TEST_F(TreeWindow, TheViewsArrangementTravelsWithTheDocumentAndAnOlderDocumentLeavesItQuietly)
{
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    QTemporaryDir cDir;
    ASSERT_TRUE(cDir.isValid());
    const std::string strPath = cDir.filePath("views.dvm").toStdString();

    C3dDisplaySystem& cViews = Window().DisplaySystem();
    // The values set here differ from what a new window has, where the upper left view shows the
    // XY plane and the upper right one is active. A load that did nothing would therefore be
    // noticed.
    cViews.ChangeProjection(C3dDisplaySystem::PT_UPPER_LEFT, CProjection::PERSPECTIVE);
    cViews.ChangeProjection(C3dDisplaySystem::PT_LOWER_RIGHT, CProjection::XZ_PLANE);
    cViews.m_nActiveViewport = C3dDisplaySystem::PT_LOWER_LEFT;
    cViews.m_fNearClip = 0.5f;
    cViews.m_fFarClip = 400.0f;
    ASSERT_TRUE(Window().SaveFile(strPath, false, false));

    // The window's element holds the model's part, then the views', then the window's own values.
    pugi::xml_document cDoc;
    ASSERT_TRUE(ReadSaved(strPath, cDoc));
    const pugi::xml_node cExtra = cDoc.child("Dravolith").child("Window").child("Extra");
    ASSERT_TRUE(cExtra);
    EXPECT_TRUE(cExtra.child("m_eCollisionQuality"));
    // (The automatic clip planes, on by default, follow the scene again once it is opened.)
    EXPECT_FLOAT_EQ(0.5f, cExtra.child("Near_Clip").text().as_float());
    EXPECT_FLOAT_EQ(400.0f, cExtra.child("Far_Clip").text().as_float());
    // The view's type is stored as a number, 0 for perspective and 2 for the XZ plane. The default
    // of -1 keeps an absent element from being read as perspective.
    EXPECT_EQ(0, cExtra.child("Projection_Types").child("PT_UPPER_LEFT").text().as_int(-1));
    EXPECT_EQ(2, cExtra.child("Projection_Types").child("PT_LOWER_RIGHT").text().as_int(-1));
    EXPECT_EQ(1, cExtra.child("Current_Projection").text().as_int(-1));
    EXPECT_TRUE(cExtra.child("Projection_Upper_Right"));
    EXPECT_TRUE(cExtra.child("Grid_Lower_Left"));
    EXPECT_EQ(32, cExtra.child("RestoreExtras").text().as_int(-1));
    EXPECT_STREQ("true", cExtra.child("RestoreLowDetailNavState").text().get());
    // offset_debug gives the place of an element in the parsed text, so these comparisons check
    // the order in which the three parts were written.
    EXPECT_LT(cExtra.child("m_eCollisionQuality").offset_debug(), cExtra.child("Near_Clip").offset_debug());
    EXPECT_LT(cExtra.child("Current_Projection").offset_debug(),
              cExtra.child("RestoreExtras").offset_debug());

    // A new window that opens the document shows the same views.
    dvtest::SysApp().Clear();
    CTreeWindow cOpened;
    ASSERT_TRUE(cOpened.LoadFile(strPath));
    const C3dDisplaySystem& cBack = cOpened.DisplaySystem();
    EXPECT_EQ(CProjection::PERSPECTIVE, cBack.GetProjection(C3dDisplaySystem::PT_UPPER_LEFT)->GetType());
    EXPECT_EQ(CProjection::XZ_PLANE, cBack.GetProjection(C3dDisplaySystem::PT_LOWER_RIGHT)->GetType());
    EXPECT_EQ(C3dDisplaySystem::PT_LOWER_LEFT, cBack.m_nActiveViewport);
    // A full document must give no such message, which shows that each element written is found
    // again under the same name.
    EXPECT_EQ(0, FailedLocates());

    // A document written without a window (the samples are) keeps the views' defaults without a message
    // for each element it lacks.
    dvtest::SysApp().Clear();
    CTreeWindow cSample;
    ASSERT_TRUE(cSample.LoadFile(std::string(DV_DATA_SOURCE_DIR) + "/samples/sample_tree.dvm"));
    EXPECT_EQ(0, FailedLocates());
    EXPECT_EQ(CProjection::XY_PLANE,
              cSample.DisplaySystem().GetProjection(C3dDisplaySystem::PT_UPPER_LEFT)->GetType());
    // Together with the XY plane above this is the arrangement of a new window, so the sample's
    // load left the views untouched.
    EXPECT_EQ(C3dDisplaySystem::PT_UPPER_RIGHT, cSample.DisplaySystem().m_nActiveViewport);
}

TEST_F(TreeWindow, AThumbnailWithoutAViewOrADrawingContextIsEmptyAndSaysSoOnce)
{
    // The command line has no active window; this window has no widget, so no context to draw in.
    for (const bool bWindow : {false, true})
    {
        // Covers both ways to have no picture: the first pass has no active window at all, the
        // second has one that cannot draw.
        CTreeWindowViewNotices cNotices([this, bWindow]() { return bWindow ? m_pWindow.get() : nullptr; });
        dvtest::SysApp().Clear();
        EXPECT_TRUE(cNotices.RenderThumbnail().empty()) << bWindow;
        const std::vector<std::string> vMessages = dvtest::SysApp().Messages();
        // Cleared at the start of each pass, the record must hold exactly one message, so neither
        // way is silent and neither repeats itself.
        ASSERT_EQ(vMessages.size(), 1u) << bWindow;
        EXPECT_NE(vMessages[0].find("saved without a thumbnail"), std::string::npos) << vMessages[0];
    }
}

// --- The window's commands, zoom and global scale ----------------------------------------------------------------

TEST_F(TreeWindow, CustomCommandsRunByTheirWordAndWrongArgumentsSayWhyAndAnswerFalse)
{
    EXPECT_EQ((std::vector<std::string>{"SetCameraByName (string)", "SetCameraByPointer (unsigned int)",
                                        "Perspective", "XY plane", "XZ plane", "YZ plane", "Zoom all",
                                        "Zoom selected"}),
              Window().GetCustomCommands());
    // Two windows give the same address, so the list is shared. It must not belong to the
    // temporary window, which is gone after this statement.
    EXPECT_EQ(&Window().GetCustomCommands(), &CTreeWindow().GetCustomCommands());
    C3dDisplaySystem& cView = Window().DisplaySystem();
    OrlVariant cOne;
    cOne = 1u;
    // The rows run in this order on one window and build on each other: after the third row the
    // view is the YZ plane, and each failing row must leave it there. A plane command ignores a
    // surplus argument, and the words are matched with their case, so "perspective" is unknown.
    const struct
    {
        const char* m_pszCommand;
        std::vector<OrlVariant> m_vArguments;
        CProjection::EType m_eViewAfter;
        const char* m_pszMessage;
    } asCases[] = {
        {"XZ plane", {}, CProjection::XZ_PLANE, nullptr},
        {"Perspective", {}, CProjection::PERSPECTIVE, nullptr},
        {"YZ plane", {cOne}, CProjection::YZ_PLANE, nullptr},
        {"SetCameraByPointer",
         {cOne, cOne},
         CProjection::YZ_PLANE,
         "SetCameraByPointer expects one argument (2 were passed in).\n"},
        {"SetCameraByName",
         {},
         CProjection::YZ_PLANE,
         "SetCameraByName expects one argument (0 were passed in).\n"},
        {"SetCameraByName",
         {cOne},
         CProjection::YZ_PLANE,
         "SetCameraByName is not supported with this argument.\n"},
        {"perspective", {}, CProjection::YZ_PLANE, "Command not recognized ('perspective').\n"},
    };
    Window().CalculateIfDirty();
    for (const auto& sCase : asCases)
    {
        dvtest::SysApp().Clear();
        // The answer is false for the commands that worked too, so a caller cannot tell success
        // from failure by it; only the messages differ.
        EXPECT_FALSE(Window().CustomCommand(sCase.m_pszCommand, sCase.m_vArguments)) << sCase.m_pszCommand;
        EXPECT_EQ(sCase.m_eViewAfter, cView.GetCurrentProjectionType()) << sCase.m_pszCommand;
        // Always a redraw, whatever the command did.
        EXPECT_GE(dvtest::SysApp().ActiveDisplayRedraws(), 1) << sCase.m_pszCommand;
        const std::vector<std::string> vMessages = dvtest::SysApp().Messages();
        if (sCase.m_pszMessage == nullptr)
            EXPECT_TRUE(vMessages.empty()) << sCase.m_pszCommand;
        else
        {
            ASSERT_EQ(1u, vMessages.size()) << sCase.m_pszCommand;
            // Position 0 means that the message begins with the error mark; the text itself may
            // stand anywhere after it.
            EXPECT_EQ(0u, vMessages.front().find("<error>")) << vMessages.front();
            EXPECT_NE(std::string::npos, vMessages.front().find(sCase.m_pszMessage)) << vMessages.front();
        }
    }
}

TEST_F(TreeWindow, ZoomOfAnUnknownKindSaysSoAndGlobalScaleRecordsTheWindowAndScalesTheIcons)
{
    // Brings the window up to date first, so that a pending calculation cannot add to the redraws
    // counted next.
    Window().CalculateIfDirty();
    const int nRedraws = dvtest::SysApp().ActiveDisplayRedraws();
    Window().Zoom(static_cast<OrlDisplaySystem::EZoomTypes>(2));
    EXPECT_TRUE(dvtest::SysApp().Contains("Invalid zoom type (navigation state unchanged)\n"));
    // An unknown kind must return before the redraw, so the count has to be exactly the same,
    // while a real zoom raises it.
    EXPECT_EQ(nRedraws, dvtest::SysApp().ActiveDisplayRedraws());
    Window().Zoom(OrlDisplaySystem::ZOOM_ALL);
    EXPECT_GT(dvtest::SysApp().ActiveDisplayRedraws(), nRedraws);

    OrlProperty* pScale = Setting("General Rendering:3D icon scale");
    ASSERT_NE(nullptr, pScale);
    const double dBefore = pScale->GetAsDouble();
    Window().GlobalScale(2.0f, "scale scene");
    // The icon scale is multiplied by the factor, not set to it: 2 becomes 4. The tolerance grows
    // with the value it is compared with.
    EXPECT_NEAR(2.0 * dBefore, pScale->GetAsDouble(), 1e-6 * dBefore);
    const std::vector<dvtest::TestSysApp::SUndoCall> vUndo = dvtest::SysApp().UndoCalls();
    ASSERT_EQ(1u, vUndo.size());
    // The undo call gets the window as its OrlSandboxIcon base, whose address may differ from the
    // window's own, so the cast has to be made before the comparison.
    EXPECT_EQ(static_cast<OrlSandboxIcon*>(&Window()), vUndo.front().m_pObject);
    EXPECT_EQ("scale scene", vUndo.front().m_strLabel);
    EXPECT_FALSE(vUndo.front().m_bCreated);
}

TEST_F(TreeWindow, TheErrorCheckReachesTheViewsAndANearPlaneAboveTheFarOneStillGivesThemFarBeyondNear)
{
    C3dDisplaySystem& cView = Window().DisplaySystem();
    Window().CalculateIfDirty();
    EXPECT_FALSE(cView.m_bCheckGlErrors);
    Setting("Miscellaneous:Check for OpenGL errors on each object")->SetAsInt(1);
    // The views take over the changed setting during the calculation, which is why each change
    // here is followed by one.
    Window().CalculateIfDirty();
    EXPECT_TRUE(cView.m_bCheckGlErrors);

    Setting("Frustum:Manual far clipping plane")->SetAsDouble(50.0);
    // Puts the near plane at 80, behind the far one at 50; both values are within their own
    // ranges, so the settings accept them.
    Setting("Frustum:Manual near clipping plane")->SetAsDouble(80.0);
    Window().CalculateIfDirty();
    EXPECT_FLOAT_EQ(80.0f, cView.m_fManualNear);
    // The views get a far plane at least a thousandth beyond the near one, here 80.08 instead of
    // the 50 that was set. With far at or before near a projection would have no depth.
    EXPECT_GE(cView.m_fManualFar, 80.0f * 1.001f);
}

TEST_F(TreeWindow, TheScreenshotSizeFollowsAShownSafeFrameAndOtherwiseTheWindow)
{
    Window().WindowResized(1000, 700);
    Setting("Screenshot Safe Frame:Width")->SetAsDouble(1024.0);
    Setting("Screenshot Safe Frame:Height")->SetAsDouble(512.0);
    const struct
    {
        bool m_bShown;
        bool m_bAsked;
        // The frame counts only if it is both shown and asked for. Its 1024 by 512 then gives the
        // shape and not the size: the window's width of 1000 stays and the height becomes 1000 *
        // 512 / 1024 = 500. Otherwise the window's own 700 is used.
        int m_nHeight;
    } asCases[] = {{true, true, 500}, {false, true, 700}, {true, false, 700}};
    for (const auto& sCase : asCases)
    {
        Setting("Screenshot Safe Frame:Show")->SetAsInt(sCase.m_bShown ? 1 : 0);
        int nWidth = 0;
        int nHeight = 0;
        Window().GetScreenshotWindowSize(nWidth, nHeight, sCase.m_bAsked);
        EXPECT_EQ(1000, nWidth);
        EXPECT_EQ(sCase.m_nHeight, nHeight) << sCase.m_bShown << sCase.m_bAsked;
    }
}
