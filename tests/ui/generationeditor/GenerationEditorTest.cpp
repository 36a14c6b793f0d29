// The generation editor without a context: its settings, zoom, wheel and animation arithmetic, and where
// the layout puts the icons of models built by the test tree builder (and of the sample, whose saved
// levels and order values are read back by an independent XML reader).
#include "tests/ui/generationeditor/GenerationEditorFixture.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/widgets/CMiniColorDialog.h"

#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include "scene/CFan.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"

#include "tests/support/TempDir.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <QAction>
#include <QSettings>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using dvtest::GenerationEditorFixture;

namespace
{
void Store(const char* pszKey, const QVariant& cValue)
{
    QSettings cSettings;
    cSettings.setValue(QString::fromLatin1(pszKey), cValue);
    cSettings.sync();
}

QVariant Stored(const char* pszKey)
{
    return QSettings().value(QString::fromLatin1(pszKey));
}

std::vector<std::string> Names(const std::vector<CGenerator*>& vGenerators)
{
    std::vector<std::string> vNames;
    for (const CGenerator* pGenerator : vGenerators)
        vNames.push_back(pGenerator->GetName());
    return vNames;
}
} // namespace

// --- Object and settings ---------------------------------------------------------------------------------

using GenerationEditorSettings = GenerationEditorFixture;

TEST_F(GenerationEditorSettings, AFreshStoreGivesPortraitAutomaticOrientationAllNamesStandardAndNoStatistic)
{
    CGenerationEditor cEditor;
    EXPECT_FALSE(CGenerationEditor::m_bLandScapeMode);
    EXPECT_TRUE(CGenerationEditor::m_bAutoOrientation);
    EXPECT_TRUE(CGenerationEditor::m_bShowAllNames);
    EXPECT_FALSE(CGenerationEditor::m_bCompact);
    EXPECT_EQ(CGenerationEditor::STATISTICS_NONE, cEditor.GetStatistics());
    EXPECT_EQ("GenerationEditor", cEditor.GetType());
    EXPECT_EQ("Generation Editor", cEditor.GetName());
    EXPECT_NE(nullptr, cEditor.GetMiniColorDialog());
    EXPECT_EQ(nullptr, cEditor.GetMiniColorDialog()->parent());
    // The class identifier's two 64-bit words, low word first in memory.
    const ORL_GUID cId = cEditor.GetClassID();
    std::uint64_t auiWords[2] = {0, 0};
    std::memcpy(auiWords, &cId, sizeof(cId));
    EXPECT_EQ(0x4290E5F9934FCCF0ull, auiWords[0]);
    EXPECT_EQ(0x7193D30D542CA086ull, auiWords[1]);
}

TEST_F(GenerationEditorSettings, TheKeysReadLaterWinOverTheOldOnes)
{
    // Each row: the stored keys, then the orientation and the automatic orientation they give.
    const struct
    {
        std::vector<std::pair<const char*, bool>> m_vStored;
        bool m_bLandscape;
        bool m_bAuto;
    } asCases[] = {
        {{{"preferences/generation_editor_landscape", true}}, true, true},
        {{{"preferences/generation_editor_landscape", true}, {"preferences/gen_ed_landscape", false}},
         false,
         true},
        {{{"preferences/generation_editor_auto_landscape", false}}, false, false},
        {{{"preferences/generation_editor_auto_landscape", false}, {"preferences/gen_ed_auto_orient", true}},
         false,
         true},
        {{{"preferences/gen_ed_landscape", true}}, true, true},
    };
    for (const auto& sCase : asCases)
    {
        dvtest::ResetEditorSettings();
        for (const auto& sKey : sCase.m_vStored)
            Store(sKey.first, sKey.second);
        CGenerationEditor cEditor;
        EXPECT_EQ(sCase.m_bLandscape, CGenerationEditor::m_bLandScapeMode) << sCase.m_vStored.front().first;
        EXPECT_EQ(sCase.m_bAuto, CGenerationEditor::m_bAutoOrientation) << sCase.m_vStored.front().first;
    }
}

TEST_F(GenerationEditorSettings, AStoredStatisticOutsideTheListShowsNone)
{
    const std::pair<int, CGenerationEditor::EStatistics> asCases[] = {
        {3, CGenerationEditor::STATISTICS_POLYGON_COUNT},
        {1, CGenerationEditor::STATISTICS_TOTAL_TIME},
        {4, CGenerationEditor::STATISTICS_NONE},
        {-1, CGenerationEditor::STATISTICS_NONE},
        {1000000, CGenerationEditor::STATISTICS_NONE}};
    for (const auto& sCase : asCases)
    {
        Store("preferences/gen_ed_times", sCase.first);
        CGenerationEditor cEditor;
        EXPECT_EQ(sCase.second, cEditor.GetStatistics()) << sCase.first;
    }
}

TEST_F(GenerationEditorSettings, TheDisplayOptionsSetTheirFlagsAndStoreThem)
{
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    cEditor.SlotShowSelectedNames();
    EXPECT_FALSE(CGenerationEditor::m_bShowAllNames);
    EXPECT_FALSE(Stored("preferences/gen_ed_show_all_names").toBool());
    cEditor.SlotShowAllNames();
    EXPECT_TRUE(CGenerationEditor::m_bShowAllNames);
    EXPECT_TRUE(Stored("preferences/gen_ed_show_all_names").toBool());

    // The style lays the model out again.
    Add("A", Tree(), 1);
    Add("B", Tree(), 1);
    cEditor.SlotCompact();
    EXPECT_TRUE(CGenerationEditor::m_bCompact);
    EXPECT_TRUE(Stored("preferences/gen_ed_compact").toBool());
    EXPECT_AT(Gen("A"), -2.0f, 4.0f);
    cEditor.SlotStandard();
    EXPECT_FALSE(CGenerationEditor::m_bCompact);
    EXPECT_FALSE(Stored("preferences/gen_ed_compact").toBool());
    EXPECT_AT(Gen("A"), -4.0f, 4.0f);

    // The statistic comes from the sending action; a call without one changes nothing.
    QAction cAction(nullptr);
    cAction.setData(3);
    QObject::connect(&cAction, &QAction::triggered, &cEditor, &CGenerationEditor::SlotTimes);
    m_cApp.ResetRedraws();
    cAction.trigger();
    EXPECT_EQ(CGenerationEditor::STATISTICS_POLYGON_COUNT, cEditor.GetStatistics());
    EXPECT_EQ(3, Stored("preferences/gen_ed_times").toInt());
    EXPECT_EQ(1, m_cApp.EditorRedraws());
    cEditor.SlotTimes();
    EXPECT_EQ(CGenerationEditor::STATISTICS_POLYGON_COUNT, cEditor.GetStatistics());
    EXPECT_EQ(1, m_cApp.EditorRedraws());
}

// --- Zoom, wheel and animation ---------------------------------------------------------------------------

using GenerationEditorView = GenerationEditorFixture;

TEST_F(GenerationEditorView, WithoutAModelTheHoverGoesAndEmptyExtentsLeaveTheView)
{
    CGenerationEditor cEditor;
    cEditor.WindowResized(400, 800);
    const OrlBox2 cBefore = cEditor.GetGrid().GetCurrentView();
    cEditor.SetHoverGenerator(Tree());
    cEditor.SetTreeModel(nullptr);
    EXPECT_EQ(nullptr, cEditor.GetHoverGenerator());
    EXPECT_FALSE(cEditor.GetExtents().IsValid());
    EXPECT_BOX(cEditor.GetGrid().GetCurrentView(), cBefore.m_vecMin.x, cBefore.m_vecMin.y, cBefore.m_vecMax.x,
               cBefore.m_vecMax.y);

    // A model shown and then none keeps the extents of the model for the zoom.
    cEditor.SetTreeModel(&Model());
    const OrlBox2 cShown = cEditor.GetGrid().GetCurrentView();
    cEditor.SetTreeModel(nullptr);
    EXPECT_BOX(cEditor.GetExtents(), -3.23f, -3.23f, 3.23f, 3.23f);
    EXPECT_BOX(cEditor.GetGrid().GetCurrentView(), cShown.m_vecMin.x, cShown.m_vecMin.y, cShown.m_vecMax.x,
               cShown.m_vecMax.y);
}

TEST_F(GenerationEditorView, TheZoomAllBoxTurnsWithTheOrientation)
{
    const OrlBox2 cExtents(OrlVec2(-2.0f, 0.0f), OrlVec2(3.0f, 10.0f));
    EXPECT_BOX(CGenerationEditor::ZoomAllBox(cExtents), -2.0f, 0.0f, 3.0f, 10.0f);
    CGenerationEditor::m_bLandScapeMode = true;
    EXPECT_BOX(CGenerationEditor::ZoomAllBox(cExtents), 0.0f, -3.0f, 10.0f, 2.0f);
    // A point of editor space and its view position agree with the box.
    const OrlVec2 vecView = CGenerationEditor::ToView(OrlVec2(3.0f, 10.0f));
    EXPECT_FLOAT_EQ(10.0f, vecView.x);
    EXPECT_FLOAT_EQ(-3.0f, vecView.y);
    const OrlVec2 vecBack = CGenerationEditor::FromView(vecView);
    EXPECT_FLOAT_EQ(3.0f, vecBack.x);
    EXPECT_FLOAT_EQ(10.0f, vecBack.y);
}

TEST_F(GenerationEditorView, TheWheelZoomsByAQuarterOfItsDeltaInPixels)
{
    CGenerationEditor cEditor;
    cEditor.WindowResized(400, 400);
    cEditor.GetGrid().SetCurrentView(OrlBox2(OrlVec2(-10.0f, -10.0f), OrlVec2(10.0f, 10.0f)));
    const auto Height = [&cEditor]()
    {
        const OrlBox2 cView = cEditor.GetGrid().GetCurrentView();
        return cView.m_vecMax.y - cView.m_vecMin.y;
    };

    // -3 / 4 is 0: no zoom, only a redraw.
    m_cApp.ResetRedraws();
    cEditor.MouseWheelMotion(OrlMouseState(), -3);
    EXPECT_FLOAT_EQ(20.0f, Height());
    EXPECT_EQ(1, m_cApp.EditorRedraws());

    // A notch away from the user grows the view by 30 pixels' worth on every side.
    cEditor.MouseWheelMotion(OrlMouseState(), 120);
    EXPECT_NEAR(20.0f * (1.0f + 2.0f * 30.0f / 400.0f), Height(), 1e-3f);

    // Each inversion flips the direction; both together cancel.
    const struct
    {
        bool m_bCameraFlag;
        int m_nScheme;
        bool m_bZoomsIn;
    } asCases[] = {{true, 0, true}, {false, 1, true}, {true, 1, false}};
    for (const auto& sCase : asCases)
    {
        cEditor.GetGrid().SetCurrentView(OrlBox2(OrlVec2(-10.0f, -10.0f), OrlVec2(10.0f, 10.0f)));
        Orl3dCamera::SetReverseStates(false, false, sCase.m_bCameraFlag);
        m_cApp.SetControlScheme(sCase.m_nScheme);
        ASSERT_EQ(sCase.m_nScheme == 1, m_cApp.ShouldReverseWheelZoom());
        cEditor.MouseWheelMotion(OrlMouseState(), 120);
        EXPECT_EQ(sCase.m_bZoomsIn, Height() < 20.0f) << sCase.m_bCameraFlag << " " << sCase.m_nScheme;
    }
    Orl3dCamera::SetReverseStates(false, false, false);
    m_cApp.SetControlScheme(0);
}

TEST_F(GenerationEditorView, TheAnimationEasesOutAndASecondStartRestartsIt)
{
    CGenerationEditor cEditor;
    EXPECT_FLOAT_EQ(1.0f, cEditor.GetAnimation());
    m_cApp.SetTime(10.0);
    cEditor.Animate();
    EXPECT_FLOAT_EQ(0.0f, cEditor.GetAnimation());
    m_cApp.SetTime(10.1);
    EXPECT_TRUE(cEditor.Advance());
    EXPECT_NEAR(0.75f, cEditor.GetAnimation(), 1e-5f);

    // Started again 0.1 s later: back to 0, and the end moves to 10.3 s.
    cEditor.Animate();
    EXPECT_FLOAT_EQ(0.0f, cEditor.GetAnimation());
    m_cApp.SetTime(10.25);
    EXPECT_TRUE(cEditor.Advance());
    EXPECT_NEAR(1.0f - 0.25f * 0.25f, cEditor.GetAnimation(), 1e-5f);

    // After the end: false, with one redraw the first time only.
    m_cApp.ResetRedraws();
    m_cApp.SetTime(10.31);
    EXPECT_FALSE(cEditor.Advance());
    EXPECT_FLOAT_EQ(1.0f, cEditor.GetAnimation());
    EXPECT_EQ(1, m_cApp.EditorRedraws());
    EXPECT_FALSE(cEditor.Advance());
    EXPECT_EQ(1, m_cApp.EditorRedraws());
    m_cApp.SetTime(0.0);
}

TEST_F(GenerationEditorView, TheOrientationFollowsTheWindowAndTheLayoutAspects)
{
    // A chain three levels deep is a tall layout: narrower than it is high.
    Add("A", Tree(), 1);
    Add("B", Gen("A"), 2);
    Add("C", Gen("B"), 3);
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    const OrlBox2& cExtents = cEditor.GetExtents();
    ASSERT_LT(cExtents.m_vecMax.x - cExtents.m_vecMin.x, cExtents.m_vecMax.y - cExtents.m_vecMin.y);

    const struct
    {
        unsigned int m_uiWidth;
        unsigned int m_uiHeight;
        bool m_bBefore;
        bool m_bAfter;
    } asCases[] = {
        {800, 400, false, true}, {400, 800, true, false}, {800, 0, false, false}, {800, 0, true, true}};
    for (const auto& sCase : asCases)
    {
        CGenerationEditor::m_bLandScapeMode = sCase.m_bBefore;
        cEditor.WindowResized(sCase.m_uiWidth, sCase.m_uiHeight);
        m_cApp.ResetRedraws();
        cEditor.AutoLandscape();
        EXPECT_EQ(sCase.m_bAfter, CGenerationEditor::m_bLandScapeMode)
            << sCase.m_uiWidth << "x" << sCase.m_uiHeight;
        // A change zooms all, which asks for a redraw.
        EXPECT_EQ(sCase.m_bBefore != sCase.m_bAfter ? 1 : 0, m_cApp.EditorRedraws());
    }
}

// --- Layout ------------------------------------------------------------------------------------------------

using GenerationEditorLayout = GenerationEditorFixture;

TEST_F(GenerationEditorLayout, TheTreeGeneratorAloneStandsAtTheOriginInTheSmallestExtents)
{
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    EXPECT_AT(Tree(), 0.0f, 0.0f);
    EXPECT_BOX(cEditor.GetExtents(), -3.23f, -3.23f, 3.23f, 3.23f);
    EXPECT_EQ(0, Tree()->m_nOrderValue);
}

TEST_F(GenerationEditorLayout, ThreeChildrenSpreadOverARowInBothStyles)
{
    Add("A", Tree(), 1);
    Add("B", Tree(), 1);
    Add("C", Tree(), 1);
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    EXPECT_AT(Tree(), 0.0f, 0.0f);
    EXPECT_AT(Gen("A"), -4.0f, 4.0f);
    EXPECT_AT(Gen("B"), 0.0f, 4.0f);
    EXPECT_AT(Gen("C"), 4.0f, 4.0f);
    EXPECT_BOX(cEditor.GetExtents(), -5.5f, -3.23f, 5.5f, 6.15f);
    EXPECT_EQ(1, Gen("A")->m_nOrderValue);
    EXPECT_EQ(2, Gen("B")->m_nOrderValue);
    EXPECT_EQ(3, Gen("C")->m_nOrderValue);

    CGenerationEditor::m_bCompact = true;
    cEditor.LayoutGenerators();
    EXPECT_AT(Tree(), 0.0f, 0.0f);
    EXPECT_AT(Gen("A"), -4.0f, 4.0f);
    EXPECT_AT(Gen("B"), 0.0f, 4.0f);
    EXPECT_AT(Gen("C"), 4.0f, 4.0f);
    EXPECT_BOX(cEditor.GetExtents(), -7.0f, -4.15f, 7.0f, 8.3f);
}

TEST_F(GenerationEditorLayout, SiblingsSpreadAndTheFinalCentringTruncates)
{
    // T links to A and B; B links to B1, B2 and B3. T lands on the truncated mean of A's and B's columns.
    Add("A", Tree(), 1);
    Add("B", Tree(), 1);
    Add("B1", Gen("B"), 2);
    Add("B2", Gen("B"), 2);
    Add("B3", Gen("B"), 2);
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    EXPECT_AT(Tree(), 0.0f, 0.0f);
    EXPECT_AT(Gen("A"), 0.0f, 4.0f);
    EXPECT_AT(Gen("B"), 4.0f, 4.0f);
    EXPECT_AT(Gen("B1"), 0.0f, 8.0f);
    EXPECT_AT(Gen("B2"), 4.0f, 8.0f);
    EXPECT_AT(Gen("B3"), 8.0f, 8.0f);
}

TEST_F(GenerationEditorLayout, ALinkThatSkipsLevelsHoldsAColumnInTheRowsInUseBetween)
{
    // Without a level-2 generator nothing holds row 2, and the child sits straight above its parent.
    Add("A", Tree(), 1);
    Add("C", Gen("A"), 3);
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    EXPECT_AT(Tree(), 0.0f, 0.0f);
    EXPECT_AT(Gen("A"), 0.0f, 4.0f);
    EXPECT_AT(Gen("C"), 0.0f, 12.0f);

    // With a level-2 generator at the left, the placeholder of A's link keeps its neighbour clear of it.
    CGenerator* pD = Add("D", Tree(), 1);
    Add("E", pD, 2);
    // Linking below the tree generator gave every generator under it its depth; C is stored at 3 again.
    Gen("C")->SetLevel(3);
    std::vector<CGenerator*>& vList = Model().m_vGenerators;
    std::rotate(vList.begin() + 1, vList.end() - 2, vList.end());
    ASSERT_EQ((std::vector<std::string>{"Tree", "D", "E", "A", "C"}), Names(vList));
    cEditor.LayoutGenerators();
    EXPECT_AT(Gen("D"), -4.0f, 4.0f);
    EXPECT_AT(Gen("E"), -4.0f, 8.0f);
    EXPECT_AT(Gen("A"), 0.0f, 4.0f);
    EXPECT_AT(Gen("C"), 0.0f, 12.0f);
}

TEST_F(GenerationEditorLayout, AGeneratorLinkedFromItsOwnLevelKeepsItsPlaceInTheStandardStyle)
{
    CGenerator* pA = Add("A", Tree(), 1);
    CGenerator* pB = Add("B", pA, 1);
    CGenerator* pC = Add("C", pB, 2);
    pB->SetGenIconPosition(OrlVec2(7.0f, 9.0f), true);
    pC->SetGenIconPosition(OrlVec2(-7.0f, 3.0f), true);
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    EXPECT_AT(pA, 0.0f, 4.0f);
    EXPECT_AT(pB, 7.0f, 9.0f);
    EXPECT_AT(pC, -7.0f, 3.0f);

    // The compact style places every generator by its level.
    CGenerationEditor::m_bCompact = true;
    cEditor.LayoutGenerators();
    EXPECT_AT(pA, -2.0f, 4.0f);
    EXPECT_AT(pB, 2.0f, 4.0f);
    EXPECT_AT(pC, 0.0f, 8.0f);
}

TEST_F(GenerationEditorLayout, TwoGeneratorsAtLevelZeroAreTwoTreesAndAnError)
{
    Add("A", Tree(), 1);
    CGenerator* pSecond = Add("Second", nullptr, 0);
    Add("S1", pSecond, 1);
    CGenerationEditor cEditor;
    m_cApp.Clear();
    cEditor.SetTreeModel(&Model());
    const std::string strError = "<error>Failure to find exactly one start node (found 2).\n";
    EXPECT_EQ(1, m_cApp.Count(strError));
    EXPECT_AT(Tree(), 0.0f, 0.0f);
    EXPECT_AT(Gen("A"), 0.0f, 4.0f);
    EXPECT_AT(pSecond, 4.0f, 0.0f);
    EXPECT_AT(Gen("S1"), 4.0f, 4.0f);

    // The compact layout tells it too, and so does the numbering after it.
    m_cApp.Clear();
    CGenerationEditor::m_bCompact = true;
    cEditor.LayoutGenerators();
    EXPECT_EQ(2, m_cApp.Count(strError));
}

TEST_F(GenerationEditorLayout, TheOrderValuesChangeOnlyWhenTheLayoutDoes)
{
    Add("A", Tree(), 1);
    Add("B", Tree(), 1);
    Add("C", Tree(), 1);
    // The list holds C before A: the numbering follows the layout's columns, not the list.
    std::vector<CGenerator*>& vList = Model().m_vGenerators;
    std::swap(vList[1], vList[3]);
    dvtest::CViewNoticesRecorder cNotices;
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    EXPECT_EQ(0, Tree()->m_nOrderValue);
    EXPECT_EQ(1, Gen("C")->m_nOrderValue);
    EXPECT_EQ(2, Gen("B")->m_nOrderValue);
    EXPECT_EQ(3, Gen("A")->m_nOrderValue);
    EXPECT_GE(cNotices.ActiveViewRedraws(), 1);

    cNotices.Clear();
    cEditor.LayoutGenerators();
    cEditor.SetDrawAndComputeOrderBasedOnLayout();
    EXPECT_EQ(0, cNotices.ActiveViewRedraws());
}

TEST_F(GenerationEditorLayout, AModelWithoutGeneratorsGetsItsOwnExtents)
{
    dvtest::CTestTreeBuilder cEmpty(dvtest::CTestTreeBuilder::EStart::Empty);
    ASSERT_TRUE(cEmpty.Model().GetGenerators().empty());
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&cEmpty.Model());
    EXPECT_BOX(cEditor.GetExtents(), -11.5f, -3.23f, 11.5f, 4.65f);
    EXPECT_FALSE(cEditor.CanAutoLayout());
    cEditor.AutoLayout();
    EXPECT_BOX(cEditor.GetExtents(), -11.5f, -3.23f, 11.5f, 4.65f);
}

TEST_F(GenerationEditorLayout, ACollapsedGeneratorGathersItsDescendantsAtItsIcon)
{
    CGenerator* pA = Add("A", Tree(), 1);
    CGenerator* pB = Add("B", pA, 2);
    Add("C", Tree(), 1);
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    pA->ToggleCollapsed(1.0f);
    ASSERT_TRUE(pB->m_bHiddenByCollapse);
    cEditor.LayoutGenerators();
    // B is out of the layout and follows A's icon; A and C share the row.
    EXPECT_AT(pA, -4.0f, 4.0f);
    EXPECT_AT(Gen("C"), 0.0f, 4.0f);
    const OrlVec2 vecA = pA->GetGenIconPosition(cEditor.GetAnimation());
    EXPECT_AT(pB, vecA.x, vecA.y);
}

TEST_F(GenerationEditorLayout, AutoLayoutRebuildsTheLevelsFromTheLinksBreadthFirst)
{
    CGenerator* pA = Add("A", Tree(), 5);
    Add("A1", pA, 9);
    Add("A2", pA, 6);
    Add("B", Tree(), 1);
    Add("B1", Gen("B"), 3);
    // Linking gives every generator its depth; the levels a damaged document stores are set afterwards.
    pA->SetLevel(5);
    Gen("A1")->SetLevel(9);
    Gen("A2")->SetLevel(6);
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    ASSERT_TRUE(cEditor.CanAutoLayout());
    m_cApp.ResetRedraws();
    cEditor.AutoLayout();
    EXPECT_EQ(1, pA->GetLevel());
    EXPECT_EQ(2, Gen("A1")->GetLevel());
    EXPECT_EQ(2, Gen("A2")->GetLevel());
    EXPECT_EQ(2, Gen("B1")->GetLevel());
    EXPECT_EQ(0, Tree()->GetLevel());
    // Breadth first, then level 1 moved to the front ordered by its parents' positions.
    EXPECT_EQ((std::vector<std::string>{"A", "B", "Tree", "A1", "A2", "B1"}), Names(Model().GetGenerators()));
    EXPECT_AT(Gen("A1"), -4.0f, 8.0f);
    EXPECT_AT(Gen("B1"), 4.0f, 8.0f);
    // The icons glide there, and the editor asks for a redraw.
    EXPECT_FLOAT_EQ(0.0f, cEditor.GetAnimation());
    EXPECT_GE(m_cApp.EditorRedraws(), 1);
}

TEST_F(GenerationEditorLayout, AutoLayoutKeepsEveryGeneratorOutsideTheTreesInItsOldOrder)
{
    // X and Y link to each other past the factory's checks: neither is reachable from a parentless
    // generator.
    CGenerator* pX = Add("X", nullptr, 4);
    CGenerator* pY =
        m_cTree.AddGenerator(m_pTemplate, dvtest::SGeneratorOptions().Named("Y").RawBelow(pX).Level(7));
    m_cTree.RawLink(pY, pX);
    Add("A", Tree(), 3);
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    m_cApp.Clear();
    cEditor.AutoLayout();
    EXPECT_EQ((std::vector<std::string>{"A", "Tree", "X", "Y"}), Names(Model().GetGenerators()));
    EXPECT_EQ(1, m_cApp.Count("INTERNAL ERROR"));
    EXPECT_EQ(1, m_cApp.Count("2 generators lie outside every tree"));
    EXPECT_EQ(4, pX->GetLevel());
    EXPECT_EQ(7, pY->GetLevel());
}

TEST_F(GenerationEditorLayout, AligningALevelOrdersItByItsParentsListPositions)
{
    // List: Tree, P, A (below Q), B (below Tree)... positions 3 and 0 for the two level-1 parents.
    CGenerator* pP = Add("P", nullptr, 0);
    CGenerator* pQ = Add("Q", nullptr, 0);
    CGenerator* pA = Add("A", pQ, 1);
    CGenerator* pB = Add("B", Tree(), 1);
    std::vector<CGenerator*>& vList = Model().m_vGenerators;
    vList = {Tree(), pP, pA, pQ, pB};
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    cEditor.AlignLevelsRecursive(1);
    // B (parent at 0) first, then A (parent at 3); the rest keep their order.
    EXPECT_EQ((std::vector<std::string>{"B", "A", "Tree", "P", "Q"}), Names(Model().GetGenerators()));

    // A level without generators only lays out.
    cEditor.AlignLevelsRecursive(9);
    EXPECT_EQ((std::vector<std::string>{"B", "A", "Tree", "P", "Q"}), Names(Model().GetGenerators()));
}

TEST_F(GenerationEditorLayout, DescendantFlagsFollowTheLinks)
{
    CGenerator* pA = Add("A", Tree(), 1);
    CGenerator* pB = Add("B", pA, 2);
    pB->m_bHasDescendants = true;
    Tree()->m_bHasDescendants = false;
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    cEditor.UpdateGeneratorDescendants();
    EXPECT_TRUE(Tree()->m_bHasDescendants);
    EXPECT_TRUE(pA->m_bHasDescendants);
    EXPECT_FALSE(pB->m_bHasDescendants);
}

TEST_F(GenerationEditorLayout, OnlyTwoDeepGeneratorsAllowAnAutomaticLayout)
{
    CGenerationEditor cEditor;
    EXPECT_FALSE(cEditor.CanAutoLayout());
    cEditor.SetTreeModel(&Model());
    Add("A", Tree(), 1);
    Add("B", Gen("A"), 2);
    EXPECT_FALSE(cEditor.CanAutoLayout());
    Add("C", Gen("A"), 2);
    EXPECT_TRUE(cEditor.CanAutoLayout());
}

// --- Badge texts --------------------------------------------------------------------------------------------

using GenerationEditorBadges = GenerationEditorFixture;

TEST_F(GenerationEditorBadges, ThePolygonCountHasThousandsSeparatorsAndTheTreeGeneratorShowsNoStatistic)
{
    CGenerator* pA = Add("A", Tree(), 1);
    pA->m_nPolygonCount = 1234567;
    Tree()->m_nPolygonCount = 99;
    Store("preferences/gen_ed_times", 3);
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    EXPECT_EQ("1,234,567 polys", cEditor.GetStatisticText(pA));
    EXPECT_EQ("", cEditor.GetStatisticText(Tree()));
    Store("preferences/gen_ed_times", 0);
    CGenerationEditor cPlain;
    EXPECT_EQ("", cPlain.GetStatisticText(pA));
}

TEST_F(GenerationEditorBadges, AWindLevelShowsItsDigitAndTheEngineModeAW)
{
    CGenerator* pA = Add("A", Tree(), 1);
    m_cTree.AddNode(std::make_unique<dvtest::CWindNode>(3), pA, m_cTree.Node("S"));
    CGenerator* pB = Add("B", Tree(), 1);
    m_cTree.AddNode(std::make_unique<dvtest::CWindNode>(5), pB, m_cTree.Node("S"));
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    ASSERT_EQ(3, pA->GetWindLevel());
    // Without wind there is no badge.
    EXPECT_EQ("", cEditor.GetWindBadgeText(pA));
    OrlProperty* pEnabled = Model().GetFan()->GetProperty("Settings:Enabled");
    ASSERT_NE(nullptr, pEnabled);
    pEnabled->SetAsBool(true);
    ASSERT_TRUE(Model().IsWindEnabled());
    Model().m_cWindStateMgr.SetMode(Dravolith::SDK);
    EXPECT_EQ("3", cEditor.GetWindBadgeText(pA));
    // Levels outside 1 to 4 show nothing.
    EXPECT_EQ("", cEditor.GetWindBadgeText(pB));
    Model().m_cWindStateMgr.SetMode(Dravolith::ENGINE);
    EXPECT_EQ("W", cEditor.GetWindBadgeText(pA));
}

// --- Damaged documents and lost generators ---------------------------------------------------------------

using GenerationEditorDamage = GenerationEditorFixture;

TEST_F(GenerationEditorDamage, ATreeGeneratorAboveLevelZeroNormalisesOnTheLowestRowInUse)
{
    Tree()->SetLevel(3);
    Add("A", Tree(), 4);
    Add("B", Tree(), 4);
    CGenerationEditor cEditor;
    m_cApp.Clear();
    cEditor.SetTreeModel(&Model());
    EXPECT_EQ(1, m_cApp.Count("(found 0)"));
    EXPECT_AT(Tree(), 0.0f, 12.0f);
    EXPECT_AT(Gen("A"), -4.0f, 16.0f);
    EXPECT_AT(Gen("B"), 0.0f, 16.0f);
}

TEST_F(GenerationEditorDamage, LevelsFarApartCostNoRowsForTheLevelsBetween)
{
    // A child stored a million levels above its parent: one row per level in use, icons at level x 4.
    Add("A", Tree(), 1);
    Add("Far", Gen("A"), CGenerator::c_nMaxLevel);
    Add("Below", Gen("A"), 1);
    Gen("Far")->SetLevel(CGenerator::c_nMaxLevel);
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    EXPECT_AT(Gen("Far"), 0.0f, 4.0f * static_cast<float>(CGenerator::c_nMaxLevel));
    EXPECT_AT(Gen("A"), 0.0f, 4.0f);
    // A child stored at its parent's level stays out of the layout with its own icon place.
    EXPECT_AT(Gen("Below"), 0.0f, 0.0f);
    CGenerationEditor::m_bCompact = true;
    cEditor.LayoutGenerators();
    EXPECT_AT(Gen("Far"), 0.0f, 4.0f * static_cast<float>(CGenerator::c_nMaxLevel));
    EXPECT_NEAR(4.0f * static_cast<float>(CGenerator::c_nMaxLevel) + 1.0f + 0.5f - 0.1f + 0.75f + 2.15f,
                cEditor.GetExtents().m_vecMax.y, 1.0f);
}

TEST_F(GenerationEditorDamage, LongNamesAndAmpersandsLayOutLikeAnyOther)
{
    Add(std::string(10000, 'n'), Tree(), 1);
    Add("Leaves & twigs", Tree(), 1);
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    EXPECT_AT(Gen(std::string(10000, 'n')), -4.0f, 4.0f);
    EXPECT_AT(Gen("Leaves & twigs"), 0.0f, 4.0f);
}

TEST_F(GenerationEditorDamage, KeptGeneratorsGoWithTheModelThatListsThem)
{
    CGenerator* pA = Add("A", Tree(), 1);
    CGenerator* pB = Add("B", Tree(), 1);
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&Model());
    cEditor.SetHoverGenerator(pA);
    cEditor.SetMessageHoverGenerator(pA);
    cEditor.SetPressedGenerator(pA);
    cEditor.SetDragSet({{1, pA, OrlVec2(0.0f, 0.0f)}, {2, pB, OrlVec2(1.0f, 0.0f)}});

    // A is no longer listed (deleted, or undone): the next layout drops every pointer to it.
    std::vector<CGenerator*>& vList = Model().m_vGenerators;
    vList.erase(std::find(vList.begin(), vList.end(), pA));
    cEditor.LayoutGenerators();
    EXPECT_EQ(nullptr, cEditor.GetHoverGenerator());
    EXPECT_EQ(nullptr, cEditor.GetMessageHoverGenerator());
    EXPECT_EQ(nullptr, cEditor.GetPressedGenerator());
    ASSERT_EQ(1u, cEditor.GetDragSet().size());
    EXPECT_EQ(pB, cEditor.GetDragSet().begin()->m_pGenerator);
    vList.push_back(pA);

    // Another model, none, or the same one shown again forgets them all.
    CTreeModel cOther;
    for (CTreeModel* pNext : {&cOther, static_cast<CTreeModel*>(nullptr), &Model()})
    {
        cEditor.SetHoverGenerator(pB);
        cEditor.SetPressedGenerator(pB);
        cEditor.SetMessageHoverGenerator(pB);
        cEditor.SetDragSet({{2, pB, OrlVec2(1.0f, 0.0f)}});
        cEditor.SetTreeModel(pNext);
        EXPECT_EQ(nullptr, cEditor.GetHoverGenerator());
        EXPECT_EQ(nullptr, cEditor.GetMessageHoverGenerator());
        EXPECT_EQ(nullptr, cEditor.GetPressedGenerator());
        EXPECT_TRUE(cEditor.GetDragSet().empty());
    }
}

// --- The sample --------------------------------------------------------------------------------------------

TEST(GenerationEditorSample, TheSavedDocumentHoldsTheLayoutsLevelsAndOrder)
{
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    dvtest::ResetEditorSettings();
    dvtest::CEditorSysApp cApp;
    CTreeDocument cDocument;
    ASSERT_TRUE(cDocument.LoadFile(std::string(DV_DATA_SOURCE_DIR) + "/samples/sample_tree.dvm"));
    CTreeModel& cModel = cDocument.GetModel();
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&cModel);
    cEditor.AutoLayout();

    // The editor's numbers: level by level, left to right.
    std::map<std::string, std::pair<int, int>> mapExpected;
    for (const CGenerator* pGenerator : cModel.GetGenerators())
        mapExpected[pGenerator->GetName()] = {pGenerator->GetLevel(), pGenerator->m_nOrderValue};
    ASSERT_GE(mapExpected.size(), 3u);

    OrlMasterXMLInterface cXml;
    cDocument.InitializeXML(&cXml);
    cDocument.SaveDocumentContents(&cXml, std::string());
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(cXml.SaveDataToString().c_str()));
    std::vector<std::pair<int, int>> vRead;
    std::map<std::string, std::pair<int, int>> mapRead;
    for (const pugi::xpath_node& cNode : cDoc.select_nodes("//Generators/Generator"))
    {
        const pugi::xml_node cGenerator = cNode.node();
        const std::string strName = cGenerator.child("Name").text().as_string();
        const pugi::xml_node cLevel =
            cGenerator.find_child([](pugi::xml_node c) { return std::strcmp(c.name(), "Level") == 0; });
        const pugi::xml_node cOrder = cGenerator.find_node(
            [](pugi::xml_node c) { return std::strcmp(c.name(), "m_nOrderValue") == 0; });
        ASSERT_TRUE(cOrder) << strName;
        const int nLevel =
            cLevel
                ? cLevel.text().as_int(-1)
                : cGenerator.find_node([](pugi::xml_node c) { return std::strcmp(c.name(), "Level") == 0; })
                      .text()
                      .as_int(-1);
        mapRead[strName] = {nLevel, cOrder.text().as_int(-1)};
        vRead.push_back(mapRead[strName]);
    }
    EXPECT_EQ(mapExpected, mapRead);
    // The order values number the generators 0, 1, 2, ... with the tree generator first, and grow with the
    // level.
    std::sort(vRead.begin(), vRead.end(),
              [](const std::pair<int, int>& sA, const std::pair<int, int>& sB)
              { return sA.second < sB.second; });
    for (size_t i = 0; i < vRead.size(); ++i)
    {
        EXPECT_EQ(static_cast<int>(i), vRead[i].second);
        if (i > 0)
        {
            EXPECT_LE(vRead[i - 1].first, vRead[i].first);
        }
    }
    EXPECT_EQ(0, vRead.front().first);
    dvtest::ResetEditorSettings();
}

TEST(GenerationEditorSample, ADamagedDocumentIsLaidOutByTheLevelsItStores)
{
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    dvtest::ResetEditorSettings();
    dvtest::CEditorSysApp cApp;
    // The sample written out as plain XML, with the tree generator stored at level 3, the second
    // generator a million levels up and the last one at the level of the one before it.
    std::string strXml;
    {
        CTreeDocument cSample;
        ASSERT_TRUE(cSample.LoadFile(std::string(DV_DATA_SOURCE_DIR) + "/samples/sample_tree.dvm"));
        OrlMasterXMLInterface cXml;
        cSample.InitializeXML(&cXml);
        cSample.SaveDocumentContents(&cXml, std::string());
        strXml = cXml.SaveDataToString();
    }
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(strXml.c_str()));
    const pugi::xpath_node_set cGenerators = cDoc.select_nodes("//Generators/Generator");
    ASSERT_GE(cGenerators.size(), 3u);
    const auto Level = [](pugi::xml_node cGenerator) { return cGenerator.child("Level"); };
    ASSERT_TRUE(Level(cGenerators[0].node()));
    Level(cGenerators[0].node()).text().set(3);
    Level(cGenerators[1].node()).text().set(CGenerator::c_nMaxLevel);
    const pugi::xml_node cLast = cGenerators[cGenerators.size() - 1].node();
    Level(cLast).text().set(Level(cGenerators[cGenerators.size() - 2].node()).text().as_int());
    dvtest::TempDir cDir;
    const std::string strPath = cDir.File("damaged.dvm");
    ASSERT_TRUE(cDoc.save_file(strPath.c_str()));

    CTreeDocument cDocument;
    ASSERT_TRUE(cDocument.LoadFile(strPath)) << strPath;
    CTreeModel& cModel = cDocument.GetModel();
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&cModel);
    // Every generator the layout reaches stands at its stored level x 4, and the extents hold them.
    float fHighest = 0.0f;
    for (const CGenerator* pGenerator : cModel.GetGenerators())
        fHighest = std::max(fHighest, pGenerator->GetGenIconTarget().y);
    EXPECT_GE(cEditor.GetExtents().m_vecMax.y, fHighest);
    const CGenerator* pTree = cModel.GetTreeGenerator();
    ASSERT_NE(nullptr, pTree);
    if (pTree->GetLevel() == 3)
    {
        EXPECT_FLOAT_EQ(12.0f, pTree->GetGenIconTarget().y);
        EXPECT_FLOAT_EQ(0.0f, pTree->GetGenIconTarget().x);
    }
    // The automatic layout gives every child its parent's level + 1 (a parentless generator keeps its
    // own), keeping every generator once.
    const size_t uiCount = cModel.GetGenerators().size();
    const int nTreeLevel = pTree->GetLevel();
    cEditor.AutoLayout();
    EXPECT_EQ(uiCount, cModel.GetGenerators().size());
    EXPECT_EQ(nTreeLevel, pTree->GetLevel());
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        std::vector<CGenerator*> vParents;
        cModel.GetAllGeneratorsLinkedTo(pGenerator, vParents);
        if (!vParents.empty())
        {
            EXPECT_EQ(vParents.front()->GetLevel() + 1, pGenerator->GetLevel()) << pGenerator->GetName();
        }
        EXPECT_FLOAT_EQ(4.0f * static_cast<float>(pGenerator->GetLevel()), pGenerator->GetGenIconTarget().y);
    }
    dvtest::ResetEditorSettings();
}
