/*
 * Checks C3dDisplaySystem through its state alone, without drawing a frame: layouts and view
 * rectangles, grid and snap settings, clip planes, fog and letterbox arithmetic, and the saved
 * arrangement. The storage tests save one system to XML text, often edit that text, and load it
 * into a second system whose recording owner collects the messages. Owners are set before loading,
 * since the messages are part of what is checked. Some tests also touch state outside the system,
 * namely the application's undo flag and the global shader constants.
 */
#include "tests/ui/treewindow/DisplaySystemFixture.h"

#include "render/camera/CProjection.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlXMLInterface.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

using dvtest::DisplaySystemTest;
using dvtest::SysApp;

namespace
{
std::string SavedArrangement(C3dDisplaySystem& cSystem)
{
    // Save() writes beneath the current node, so the "Window" root is created first;
    // LoadArrangement() moves to that same root before it reads.
    OrlMasterXMLInterface cXml;
    cXml.NewData("Window", "");
    cSystem.Save(&cXml);
    return cXml.SaveDataToString();
}

// Loads the text of a "Window" element into the system.
void LoadArrangement(C3dDisplaySystem& cSystem, const std::string& strText)
{
    // A failed ASSERT leaves just this helper, so the calling test goes on with a system that was
    // not loaded and its own checks fail as well.
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString(strText)) << cXml.GetLastError();
    ASSERT_TRUE(cXml.MoveToRootNode());
    cSystem.Load(&cXml);
}

// The saved arrangement with one child element of the root replaced (or removed for an empty text).
std::string WithElement(const std::string& strSaved, const char* pszName, const std::string& strNewText,
                        bool bRemove = false)
{
    // Removal depends on bRemove alone: an empty strNewText without it keeps the element and
    // empties its text. The edit goes through pugixml, so the damaged text does not depend on the
    // class that later reads it.
    pugi::xml_document cDoc;
    EXPECT_TRUE(cDoc.load_string(strSaved.c_str()));
    pugi::xml_node cRoot = cDoc.document_element();
    pugi::xml_node cNode = cRoot.child(pszName);
    // A misspelled name is reported here. pugixml ignores operations on a null node, so the text
    // would otherwise come back unaltered and the test would run on a good document.
    EXPECT_TRUE(cNode) << pszName;
    if (bRemove)
        cRoot.remove_child(cNode);
    else
        cNode.text().set(strNewText.c_str());
    std::ostringstream cOut;
    cDoc.save(cOut);
    return cOut.str();
}

// Kinds are listed by slot: upper left, lower left, upper right, lower right. A new system gives
// {1, 2, 0, 3}, which is XY, XZ, perspective and YZ.
std::vector<int> SlotTypes(const C3dDisplaySystem& cSystem)
{
    std::vector<int> vTypes;
    for (int nSlot = 0; nSlot < C3dDisplaySystem::PT_COUNT; ++nSlot)
        vTypes.push_back(cSystem.GetProjection(nSlot)->GetType());
    return vTypes;
}
} // namespace

TEST_F(DisplaySystemTest, ANewSystemShowsOneViewOfThePerspectiveSlotWithFourViewsToGoBackTo)
{
    EXPECT_EQ(C3dDisplaySystem::LAYOUT_ONE_VIEW, System().GetLayout());
    EXPECT_EQ(C3dDisplaySystem::LAYOUT_FOUR_VIEWS, System().GetPreviousLayout());
    EXPECT_EQ(2, System().m_nActiveViewport);
    EXPECT_EQ(2, System().m_nSingleViewport);
    EXPECT_FLOAT_EQ(0.5f, System().m_fSplitterX);
    EXPECT_FLOAT_EQ(0.5f, System().m_fSplitterY);
    EXPECT_EQ((std::vector<int>{1, 2, 0, 3}), SlotTypes(System()));
    EXPECT_EQ(CProjection::PERSPECTIVE, System().GetCurrentProjectionType());
    for (int nSlot = 0; nSlot < 4; ++nSlot)
    {
        const OrlGrid& cGrid = *System().GetGrid(nSlot);
        EXPECT_EQ(10, cGrid.GetSpacing());
        // Starts as true so that the first EXPECT_FALSE shows that GetRotUnits() really wrote the
        // flag.
        bool bOn = true;
        float fUnits = 0.0f;
        cGrid.GetRotUnits(bOn, fUnits);
        EXPECT_FALSE(bOn);
        EXPECT_FLOAT_EQ(5.0f, fUnits);
        cGrid.GetScaleUnits(bOn, fUnits);
        EXPECT_FALSE(bOn);
        EXPECT_FLOAT_EQ(0.1f, fUnits);
        EXPECT_FLOAT_EQ(45.0f, System().GetCameraDescription(nSlot)->m_fFieldOfView);
    }
    EXPECT_TRUE(m_cOwner.m_vErrors.empty());
}

// Selecting a layout always leaves that layout current, even when it was current already; what a
// repeated selection changes is the previous layout, the one to go back to. Each row gives the
// state before, the selection and the state expected after.
TEST_F(DisplaySystemTest, SelectingTheCurrentLayoutAgainTogglesWithOneView)
{
    struct SCase
    {
        C3dDisplaySystem::ELayout m_eFrom;
        int m_nActiveBefore;
        C3dDisplaySystem::ELayout m_eSelect;
        C3dDisplaySystem::ELayout m_ePrevious;
        int m_nActive;
        int m_nSingle;
    };
    const SCase asCases[] = {
        // Four views again: one view of the active slot is what the next toggle brings.
        {C3dDisplaySystem::LAYOUT_FOUR_VIEWS, 0, C3dDisplaySystem::LAYOUT_FOUR_VIEWS,
         C3dDisplaySystem::LAYOUT_ONE_VIEW, 2, 2},
        // One view again: four views become the layout to go back to, the single slot the active one.
        {C3dDisplaySystem::LAYOUT_ONE_VIEW, 1, C3dDisplaySystem::LAYOUT_ONE_VIEW,
         C3dDisplaySystem::LAYOUT_FOUR_VIEWS, 1, 1},
        // From one view to two: the perspective slot becomes active.
        {C3dDisplaySystem::LAYOUT_ONE_VIEW, 3, C3dDisplaySystem::LAYOUT_OVER_UNDER,
         C3dDisplaySystem::LAYOUT_ONE_VIEW, 2, 2},
        // From several views to one: the active slot is the one shown.
        {C3dDisplaySystem::LAYOUT_SIDE_BY_SIDE, 0, C3dDisplaySystem::LAYOUT_ONE_VIEW,
         C3dDisplaySystem::LAYOUT_SIDE_BY_SIDE, 0, 0},
    };
    for (const SCase& sCase : asCases)
    {
        C3dDisplaySystem cSystem;
        // The layout is written straight into the member, so the previous layout is still the
        // default of four views when SetLayout() is called. In the first row it has to turn into
        // one view, and in the last into side by side.
        cSystem.m_eLayout = sCase.m_eFrom;
        cSystem.m_nActiveViewport = sCase.m_nActiveBefore;
        // Cleared by hand so that the check at the end of the loop shows SetLayout() raised it,
        // also when the selected layout is the current one.
        cSystem.m_bViewChanged = false;
        cSystem.SetLayout(sCase.m_eSelect);
        EXPECT_EQ(sCase.m_eSelect, cSystem.GetLayout());
        EXPECT_EQ(sCase.m_ePrevious, cSystem.GetPreviousLayout())
            << sCase.m_eFrom << " -> " << sCase.m_eSelect;
        EXPECT_EQ(sCase.m_nActive, cSystem.m_nActiveViewport) << sCase.m_eFrom << " -> " << sCase.m_eSelect;
        // The single slot is compared just for the rows that select one view, where it must equal
        // the active slot: 1 in the second row and 0 in the last.
        if (sCase.m_eSelect == C3dDisplaySystem::LAYOUT_ONE_VIEW)
        {
            EXPECT_EQ(sCase.m_nSingle, cSystem.m_nSingleViewport);
        }
        EXPECT_TRUE(cSystem.m_bViewChanged);
    }
}

TEST_F(DisplaySystemTest, EachLayoutCutsTheWindowIntoItsViewsInDrawingOrder)
{
    using SView = C3dDisplaySystem::SViewRect;
    auto same = [](const std::vector<SView>& vGot, const std::vector<SView>& vWanted)
    {
        // Equal sizes are required before the loop indexes both lists. The ASSERT leaves the
        // lambda, not the test, so later layouts are still compared.
        ASSERT_EQ(vWanted.size(), vGot.size());
        for (size_t n = 0; n < vGot.size(); ++n)
        {
            EXPECT_EQ(vWanted[n].m_nSlot, vGot[n].m_nSlot) << n;
            EXPECT_EQ(vWanted[n].m_nX, vGot[n].m_nX) << n;
            EXPECT_EQ(vWanted[n].m_nY, vGot[n].m_nY) << n;
            EXPECT_EQ(vWanted[n].m_nWidth, vGot[n].m_nWidth) << n;
            EXPECT_EQ(vWanted[n].m_nHeight, vGot[n].m_nHeight) << n;
        }
    };
    // A 201 x 101 window: the centre at (100, 50), bars 2 wide either side, views one pixel further.
    System().m_uiWidth = 201;
    System().m_uiHeight = 101;
    System().m_eLayout = C3dDisplaySystem::LAYOUT_FOUR_VIEWS;
    // Half of 201 is cut to 100 and half of 101 to 50. The right views start at 100 + 2 + 1 = 103
    // and are 201 - 103 = 98 wide, while the left ones cover columns 0 to 96. Upward, the upper
    // views start at 53 with height 48 and the lower ones cover rows 0 to 46. The perspective slot
    // 2 comes first in the list.
    same(System().GetLayoutViews(), {SView{2, 103, 53, 98, 48}, SView{0, 0, 53, 97, 48},
                                     SView{1, 0, 0, 97, 47}, SView{3, 103, 0, 98, 47}});
    System().m_eLayout = C3dDisplaySystem::LAYOUT_OVER_UNDER;
    // Over and under keeps slots 2 and 3 at the full width, with the same cut in height as four
    // views.
    same(System().GetLayoutViews(), {SView{2, 0, 53, 201, 48}, SView{3, 0, 0, 201, 47}});
    System().m_eLayout = C3dDisplaySystem::LAYOUT_SIDE_BY_SIDE;
    // Side by side keeps slot 2 on the right and slot 0 on the left at the full height.
    same(System().GetLayoutViews(), {SView{2, 103, 0, 98, 101}, SView{0, 0, 0, 97, 101}});
    System().m_eLayout = C3dDisplaySystem::LAYOUT_ONE_VIEW;
    // With one view the active slot is the one returned, and it gets the whole window without room
    // for a splitter.
    System().m_nActiveViewport = 1;
    same(System().GetLayoutViews(), {SView{1, 0, 0, 201, 101}});
    EXPECT_FLOAT_EQ(50.5f, System().GetSplitterHeight());

    // Several views need more than 10 pixels both ways; one view is drawn at any size.
    System().m_uiWidth = 10;
    System().m_eLayout = C3dDisplaySystem::LAYOUT_FOUR_VIEWS;
    EXPECT_TRUE(System().GetLayoutViews().empty());
    EXPECT_FLOAT_EQ(50.0f, System().GetSplitterHeight());
    System().m_eLayout = C3dDisplaySystem::LAYOUT_ONE_VIEW;
    same(System().GetLayoutViews(), {SView{1, 0, 0, 10, 101}});
}

TEST_F(DisplaySystemTest, SnapSettersAddressTheActiveGridOrAllFourWithTheActiveGridsOtherHalf)
{
    // Grids 1 and 3 get opposite switches and different units, so the checks below can tell a
    // value that was kept from one that was copied over.
    System().m_nActiveViewport = 1;
    System().GetGrid(1)->SetRotSnap(true, 5.0f);
    System().GetGrid(3)->SetRotSnap(false, 7.0f);

    System().SetApplyViewportSettingsToAllProjections(false);
    // With apply-to-all off, just the active grid 1 changes: its units go from 5 to 15 and its
    // switch stays on. Grid 3 keeps off and 7, and grid 0 keeps its default of 5.
    System().SetCurrentRotSnapUnits(15.0f);
    bool bOn = false;
    float fUnits = 0.0f;
    System().GetGrid(1)->GetRotUnits(bOn, fUnits);
    EXPECT_TRUE(bOn);
    EXPECT_FLOAT_EQ(15.0f, fUnits);
    System().GetGrid(3)->GetRotUnits(bOn, fUnits);
    EXPECT_FALSE(bOn);
    EXPECT_FLOAT_EQ(7.0f, fUnits);
    System().GetGrid(0)->GetRotUnits(bOn, fUnits);
    EXPECT_FLOAT_EQ(5.0f, fUnits);

    System().SetApplyViewportSettingsToAllProjections(true);
    // Now the new units reach all four grids together with the active grid's switch. Grid 3 was
    // off and is turned on, because grid 1 is on.
    System().SetCurrentRotSnapUnits(30.0f);
    System().SetCurrentScaleSnapUnits(0.25f);
    for (int nSlot = 0; nSlot < 4; ++nSlot)
    {
        System().GetGrid(nSlot)->GetRotUnits(bOn, fUnits);
        EXPECT_TRUE(bOn) << nSlot;
        EXPECT_FLOAT_EQ(30.0f, fUnits) << nSlot;
        System().GetGrid(nSlot)->GetScaleUnits(bOn, fUnits);
        // Scale snapping is off in grid 1 by default, so the same rule leaves it off everywhere
        // while the units become 0.25.
        EXPECT_FALSE(bOn) << nSlot;
        EXPECT_FLOAT_EQ(0.25f, fUnits) << nSlot;
    }

    // The manipulator's copy follows the active grid.
    System().SetCurrentTransSnap(true);
    // The snap settings are a separate copy, brought up to date by this call; it comes after the
    // setters and before the values are read.
    System().UpdateSnapSettings();
    EXPECT_TRUE(System().GetSnapSettings().m_bTransOn);
    EXPECT_TRUE(System().GetSnapSettings().m_bRotOn);
    EXPECT_FLOAT_EQ(30.0f, System().GetSnapSettings().m_fRotUnits);
    EXPECT_FLOAT_EQ(0.25f, System().GetSnapSettings().m_fScaleUnits);
}

TEST_F(DisplaySystemTest, GridLineSettersFollowApplyToAllAndTheColourReachesEveryGrid)
{
    System().SetApplyViewportSettingsToAllProjections(false);
    // Slot 2 is active in a new system, so these two setters change grid 2, while grid 0 goes on
    // rendering with its spacing of 10.
    System().SetCurrentGridRendering(false);
    System().SetCurrentSnapsPerTick(4);
    EXPECT_FALSE(System().GetCurrentGridRendering());
    EXPECT_TRUE(System().GetGrid(0)->IsRenderingEnabled());
    EXPECT_EQ(4, System().GetGrid(2)->GetSpacing());
    EXPECT_EQ(10, System().GetGrid(0)->GetSpacing());

    const OrlVec4 vecColor(0.1f, 0.2f, 0.3f, 1.0f);
    // Apply-to-all is still off here, yet the colour must arrive in each of the four grids: it
    // does not follow that switch.
    System().SetGridLinesColor(vecColor);
    for (int nSlot = 0; nSlot < 4; ++nSlot)
        EXPECT_FLOAT_EQ(0.3f, System().GetGrid(nSlot)->GetGridColor().z) << nSlot;

    // Setting the background also writes it into the global shader constants, starting at
    // c_nBackgroundColor: the first component at offset 0 and the third at offset 2.
    System().SetBackgroundColor(OrlVec4(0.5f, 0.25f, 0.125f, 1.0f));
    EXPECT_FLOAT_EQ(0.5f, g_cShaderConstants[CShaderConstants::c_nBackgroundColor]);
    EXPECT_FLOAT_EQ(0.125f, g_cShaderConstants[CShaderConstants::c_nBackgroundColor + 2]);
}

TEST_F(DisplaySystemTest, ClippingGivesTheAutomaticPlanesScaledOrTheManualOnesUnscaled)
{
    System().m_fNearClip = 0.5f;
    System().m_fFarClip = 200.0f;
    System().m_fNearScale = 2.0f;
    System().m_fFarScale = 0.5f;
    System().m_fManualNear = 3.0f;
    System().m_fManualFar = 30.0f;
    // The automatic planes are multiplied by their scales: 0.5 x 2 = 1 for the near plane and 200
    // x 0.5 = 100 for the far one. The same pair goes to all four cameras.
    System().UpdateClippingPlanes();
    for (int nSlot = 0; nSlot < 4; ++nSlot)
    {
        EXPECT_FLOAT_EQ(1.0f, System().GetCameraDescription(nSlot)->m_fNearPlane);
        EXPECT_FLOAT_EQ(100.0f, System().GetCameraDescription(nSlot)->m_fFarPlane);
    }
    System().Set3dIconScale(2.0f);
    // The icon size uses the automatic far plane before its scale.
    EXPECT_FLOAT_EQ(4.0f, System().GetCameraDescription(3)->m_f3dIconSize);

    // The scales of 2 and 0.5 are still set, so the manual planes would come out as 6 and 15 if
    // they were scaled too.
    System().m_bAutomaticClipping = false;
    System().UpdateClippingPlanes();
    EXPECT_FLOAT_EQ(3.0f, System().GetCameraDescription(0)->m_fNearPlane);
    EXPECT_FLOAT_EQ(30.0f, System().GetCameraDescription(0)->m_fFarPlane);

    // Nothing to measure: the automatic planes stay.
    System().ComputeClippingPlanes();
    EXPECT_FLOAT_EQ(0.5f, System().m_fNearClip);
    EXPECT_FLOAT_EQ(200.0f, System().m_fFarClip);
}

TEST_F(DisplaySystemTest, TheArrangementIsWrittenAsTheDocumentsElementsAndReadBack)
{
    // The values set here differ from those of a new system, so a value that failed to travel
    // through the text would show up as a default after loading.
    System().ChangeProjection(C3dDisplaySystem::PT_UPPER_LEFT, CProjection::YZ_PLANE);
    System().ChangeProjection(C3dDisplaySystem::PT_LOWER_RIGHT, CProjection::PERSPECTIVE);
    System().m_nActiveViewport = 1;
    System().m_fNearClip = 0.25f;
    System().m_fFarClip = 250.0f;
    System().GetGrid(1)->SetSpacing(7);
    const std::string strSaved = SavedArrangement(System());

    // An independent reader sees the element names and values.
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(strSaved.c_str()));
    const pugi::xml_node cRoot = cDoc.document_element();
    EXPECT_FLOAT_EQ(0.25f, cRoot.child("Near_Clip").text().as_float());
    EXPECT_FLOAT_EQ(250.0f, cRoot.child("Far_Clip").text().as_float());
    const pugi::xml_node cTypes = cRoot.child("Projection_Types");
    // The fallback of -1 separates a missing element from a stored 0, which is the perspective
    // kind.
    EXPECT_EQ(3, cTypes.child("PT_UPPER_LEFT").text().as_int(-1));
    EXPECT_EQ(2, cTypes.child("PT_LOWER_LEFT").text().as_int(-1));
    EXPECT_EQ(0, cTypes.child("PT_UPPER_RIGHT").text().as_int(-1));
    EXPECT_EQ(0, cTypes.child("PT_LOWER_RIGHT").text().as_int(-1));
    for (const char* pszName : {"Grid_Upper_Left", "Grid_Lower_Left", "Grid_Upper_Right", "Grid_Lower_Right",
                                "Projection_Upper_Left", "Projection_Lower_Left", "Projection_Upper_Right",
                                "Projection_Lower_Right"})
        EXPECT_TRUE(cRoot.child(pszName)) << pszName;
    EXPECT_EQ(1, cRoot.child("Current_Projection").text().as_int(-1));

    C3dDisplaySystem cLoaded;
    dvtest::CRecordingOwner cOwner;
    cLoaded.SetOwner(&cOwner);
    LoadArrangement(cLoaded, strSaved);
    EXPECT_TRUE(cOwner.m_vErrors.empty()) << cOwner.m_vErrors.front();
    EXPECT_EQ((std::vector<int>{3, 2, 0, 0}), SlotTypes(cLoaded));
    EXPECT_EQ(1, cLoaded.m_nActiveViewport);
    // The text holds one current projection; loading it sets the active and the single slot alike.
    EXPECT_EQ(1, cLoaded.m_nSingleViewport);
    EXPECT_EQ(7, cLoaded.GetGrid(1)->GetSpacing());
    EXPECT_FLOAT_EQ(0.25f, cLoaded.m_fNearClip);
    EXPECT_FLOAT_EQ(250.0f, cLoaded.m_fFarClip);
    // Saved again, the arrangement reads as it did.
    pugi::xml_document cAgain;
    // The loaded system is saved once more and the new text read, which checks that loading left a
    // state that writes the same values.
    ASSERT_TRUE(cAgain.load_string(SavedArrangement(cLoaded).c_str()));
    EXPECT_EQ(3,
              cAgain.document_element().child("Projection_Types").child("PT_UPPER_LEFT").text().as_int(-1));
    EXPECT_EQ(1, cAgain.document_element().child("Current_Projection").text().as_int(-1));
}

TEST_F(DisplaySystemTest, ADocumentWithoutProjectionTypesSaysSoOnceAndLoadsTheRest)
{
    System().GetGrid(3)->SetSpacing(3);
    System().m_nActiveViewport = 0;
    const std::string strText = WithElement(SavedArrangement(System()), "Projection_Types", "", true);

    C3dDisplaySystem cLoaded;
    dvtest::CRecordingOwner cOwner;
    cLoaded.SetOwner(&cOwner);
    // Slot 0 gets kind 2, which is neither the default nor the saved 1. Finding 2 after loading
    // proves that the view was left alone rather than reset.
    cLoaded.ChangeProjection(C3dDisplaySystem::PT_UPPER_LEFT, CProjection::XZ_PLANE);
    LoadArrangement(cLoaded, strText);
    ASSERT_EQ(1u, cOwner.m_vErrors.size());
    EXPECT_EQ("Failed to locate node 'Projection_Types'\n", cOwner.m_vErrors.front());
    EXPECT_EQ((std::vector<int>{2, 2, 0, 3}), SlotTypes(cLoaded));
    // The grid spacing and the active slot still arrive, so the missing element did not stop the
    // load.
    EXPECT_EQ(3, cLoaded.GetGrid(3)->GetSpacing());
    EXPECT_EQ(0, cLoaded.m_nActiveViewport);
}

TEST_F(DisplaySystemTest, WhileUndoingTheStoredKindsAreIgnoredAndTheStatesStillLoad)
{
    // The text now stores the perspective kind for slot 1 while the system to be loaded has XZ
    // there, so applying the stored kind would be visible.
    System().ChangeProjection(C3dDisplaySystem::PT_LOWER_LEFT, CProjection::PERSPECTIVE);
    System().GetGrid(0)->SetSpacing(5);
    const std::string strSaved = SavedArrangement(System());

    C3dDisplaySystem cLoaded;
    dvtest::CRecordingOwner cOwner;
    cLoaded.SetOwner(&cOwner);
    // The pointer is kept because comparing kinds alone would not notice a projection that was
    // replaced by a new one of the same kind.
    const CProjection* pBefore = cLoaded.GetProjection(1);
    SysApp().SetUndoing(true);
    LoadArrangement(cLoaded, strSaved);
    // The flag lives in the shared application object. A failed ASSERT inside LoadArrangement()
    // returns to this test, so the flag is still put back.
    SysApp().SetUndoing(false);
    EXPECT_EQ(pBefore, cLoaded.GetProjection(1));
    EXPECT_EQ((std::vector<int>{1, 2, 0, 3}), SlotTypes(cLoaded));
    EXPECT_EQ(5, cLoaded.GetGrid(0)->GetSpacing());
    EXPECT_TRUE(cOwner.m_vErrors.empty());
}

TEST_F(DisplaySystemTest, BadStoredValuesTakeTheirDefaultsWithOneMessageEach)
{
    const std::string strSaved = SavedArrangement(System());
    struct SCase
    {
        const char* m_pszElement;
        const char* m_pszText;
        const char* m_pszMessage;
    };
    // The clip rows fail in different ways: text after the number, no number, not finite, a near
    // plane that is not above zero, and a far plane of 0.05 that lies before the near plane of
    // 0.1. Of the projection rows, 4294967297 is 2 to the power of 32 plus 1, which cut to 32 bits
    // would be the valid view 1; the twenty nines exceed 64 bits as well.
    const SCase asCases[] = {
        {"Current_Projection", "7", "\"Current_Projection\" (7)"},
        {"Current_Projection", "-1", "\"Current_Projection\" (-1)"},
        {"Current_Projection", "two", "\"Current_Projection\" (two)"},
        // Something after the number, and numbers past int that would wrap onto a view when cut down.
        {"Current_Projection", "1x", "\"Current_Projection\" (1x)"},
        {"Current_Projection", "4294967297", "\"Current_Projection\" (4294967297)"},
        {"Current_Projection", "99999999999999999999", "\"Current_Projection\" (99999999999999999999)"},
        {"Near_Clip", "0.5m", "clip planes"},
        {"Near_Clip", "nan", "clip planes"},
        {"Near_Clip", "0", "clip planes"},
        {"Far_Clip", "inf", "clip planes"},
        {"Far_Clip", "0.05", "clip planes"},
        {"Far_Clip", "far", "clip planes"},
    };
    for (const SCase& sCase : asCases)
    {
        C3dDisplaySystem cLoaded;
        dvtest::CRecordingOwner cOwner;
        cLoaded.SetOwner(&cOwner);
        // Slot 0 is neither the stored nor the default value, so ending at 2 shows that the load
        // set it: from the default in the Current_Projection rows, from the text in the clip plane
        // rows.
        cLoaded.m_nActiveViewport = 0;
        LoadArrangement(cLoaded, WithElement(strSaved, sCase.m_pszElement, sCase.m_pszText));
        // Exactly one message is allowed in total, so a bad value must not set off complaints
        // about the elements that were left intact.
        ASSERT_EQ(1u, cOwner.m_vErrors.size()) << sCase.m_pszElement << " " << sCase.m_pszText;
        EXPECT_EQ(1, cOwner.Count(sCase.m_pszMessage)) << cOwner.m_vErrors.front();
        EXPECT_EQ(2, cLoaded.m_nActiveViewport);
        EXPECT_EQ(2, cLoaded.m_nSingleViewport);
        EXPECT_FLOAT_EQ(0.1f, cLoaded.m_fNearClip);
        EXPECT_FLOAT_EQ(100.0f, cLoaded.m_fFarClip);
        EXPECT_EQ((std::vector<int>{1, 2, 0, 3}), SlotTypes(cLoaded));
    }
}

// The counterpart of the "1x" and "0.5m" rows above: white space after a number is accepted
// without a message, while other characters there are not.
TEST_F(DisplaySystemTest, StoredNumbersFollowedByWhiteSpaceAreRead)
{
    const std::string strSaved = SavedArrangement(System());
    std::string strText = WithElement(strSaved, "Current_Projection", "1 \t");
    // This edit starts from strText, not strSaved, so both changed elements end up in the one
    // document.
    strText = WithElement(strText, "Near_Clip", "0.5\n");
    C3dDisplaySystem cLoaded;
    dvtest::CRecordingOwner cOwner;
    cLoaded.SetOwner(&cOwner);
    LoadArrangement(cLoaded, strText);
    EXPECT_TRUE(cOwner.m_vErrors.empty()) << cOwner.m_vErrors.front();
    EXPECT_EQ(1, cLoaded.m_nActiveViewport);
    EXPECT_FLOAT_EQ(0.5f, cLoaded.m_fNearClip);
}

TEST_F(DisplaySystemTest, UnknownOrUnreadableProjectionTypesKeepTheViewWithAMessage)
{
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(SavedArrangement(System()).c_str()));
    pugi::xml_node cTypes = cDoc.document_element().child("Projection_Types");
    // Two kinds of bad type in one document: 9 is a number but no known projection, while the word
    // in the other slot is not a number. They must give different messages.
    cTypes.child("PT_UPPER_LEFT").text().set("9");
    cTypes.child("PT_LOWER_RIGHT").text().set("perspective");
    // A missing grid element is added to the same document, to show that the problems are reported
    // independently and none of them ends the load.
    cDoc.document_element().remove_child("Grid_Lower_Left");
    std::ostringstream cOut;
    cDoc.save(cOut);

    C3dDisplaySystem cLoaded;
    dvtest::CRecordingOwner cOwner;
    cLoaded.SetOwner(&cOwner);
    LoadArrangement(cLoaded, cOut.str());
    EXPECT_EQ(1, cOwner.Count("Invalid projection type (projection unchanged)."));
    EXPECT_EQ(1, cOwner.Count("\"PT_LOWER_RIGHT\" is not a number"));
    EXPECT_EQ(1, cOwner.Count("Failed to locate node 'Grid_Lower_Left'"));
    // With the three counts of one above, this leaves no room for a further message.
    EXPECT_EQ(3u, cOwner.m_vErrors.size());
    EXPECT_EQ((std::vector<int>{1, 2, 0, 3}), SlotTypes(cLoaded));
}

TEST_F(DisplaySystemTest, TheFogScaleIsZeroWheneverItsDivisorIsNotAPositiveNumber)
{
    struct SCase
    {
        float m_fStart;
        float m_fFar;
        float m_fWantedStart;
        float m_fWantedScale;
    };
    // The first row: the span is 101 - 1 = 100, the start 0.5 x 100 = 50 and the scale 1 / (100 -
    // 50) = 0.02. With a start factor of 1 the divisor is 0, and with 1.5 it is -50. For an
    // infinite far plane it is infinity minus infinity, a NaN. In those cases the scale must be 0
    // while the start keeps its computed value.
    const SCase asCases[] = {
        {0.5f, 101.0f, 50.0f, 0.02f},
        {0.0f, 11.0f, 0.0f, 0.1f},
        // A start at or past the far plane.
        {1.0f, 101.0f, 100.0f, 0.0f},
        {1.5f, 101.0f, 150.0f, 0.0f},
        // A far plane of 1 leaves nothing to fog over; one below 1 a negative span.
        {0.5f, 1.0f, 0.0f, 0.0f},
        {0.5f, 0.5f, -0.25f, 0.0f},
        // A far plane that is not a number.
        {0.5f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const SCase& sCase : asCases)
    {
        // Filled with -1, which no row expects, so each of the four results has to be written by
        // the call. The third must be the second argument unchanged and the fourth 0.
        float afFog[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        C3dDisplaySystem::ComputeFogConstants(sCase.m_fStart, 3.0f, sCase.m_fFar, afFog);
        EXPECT_FLOAT_EQ(sCase.m_fWantedStart, afFog[0]) << sCase.m_fStart << " " << sCase.m_fFar;
        EXPECT_FLOAT_EQ(sCase.m_fWantedScale, afFog[1]) << sCase.m_fStart << " " << sCase.m_fFar;
        EXPECT_FLOAT_EQ(3.0f, afFog[2]);
        EXPECT_FLOAT_EQ(0.0f, afFog[3]);
    }
}

TEST_F(DisplaySystemTest, AFixedAspectViewIsCentredWithBarsAcrossItsLongerSide)
{
    int aiInner[4] = {};
    // The offsets begin at -1 so that an expected 0 shows it was written and not left over.
    int nOffsetX = -1;
    int nOffsetY = -1;
    // Wider than the view: bars above and below.
    C3dDisplaySystem::ComputeLetterbox(2.0f, 10, 20, 100, 101, aiInner, nOffsetX, nOffsetY);
    EXPECT_EQ((std::vector<int>{10, 45, 100, 50}), std::vector<int>(aiInner, aiInner + 4));
    EXPECT_EQ(0, nOffsetX);
    EXPECT_EQ(25, nOffsetY);
    // Narrower: bars left and right.
    C3dDisplaySystem::ComputeLetterbox(0.5f, 10, 20, 101, 100, aiInner, nOffsetX, nOffsetY);
    EXPECT_EQ((std::vector<int>{35, 20, 50, 100}), std::vector<int>(aiInner, aiInner + 4));
    EXPECT_EQ(25, nOffsetX);
    EXPECT_EQ(0, nOffsetY);
}
