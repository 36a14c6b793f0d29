// The mesh converter's actions over the shipped internal templates: a trunk linked under the tree, an
// unlinked branch at level 1, the stitch and branch in place with the source hidden, the values they are
// dressed with (length, radius, density, segment profiles), the blend-source warning, a missing
// template, a cancelled export, and one undo that takes a conversion back whole.
#include "generators/stitch/CStitchNode.h"
#include "generators/tools/CConversionToolsNode.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/services/CExportServices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "tests/generators/stitch/StitchNodeFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/ActiveDocument.h"
#include "tests/support/model/StitchableTube.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using C = CConversionToolsNode;
using dvtest::CStitchableTubeSource;
using dvtest::SysApp;

// Rounded to float; SetUp uses it to turn a circumference back into a radius.
constexpr float c_fTwoPi = 6.2831855f;

// Stands in for the map export, so no texture is rendered. The answer plays the path of the
// written tile; an empty one, its state until SetUp fills it, plays a cancelled export.
class CFileTileExport : public CExportServices
{
public:
    std::string ExportTileTexture(CNode*, int, int, const std::string*) override
    {
        // Counted before answering, so a cancelled export counts too and a test can tell "not
        // asked" from "asked and cancelled".
        ++m_nCalls;
        return m_strAnswer;
    }
    int m_nCalls = 0;
    std::string m_strAnswer;
};

// Reads the scalar value of a derived spline property, leaving its variance and profile aside. The
// cast gives null for a property of another type as well as for a null pointer, and the far-off
// value then makes a comparison with an expected number fail instead of crashing the test.
float CurveValue(CGenerator* pGenerator, unsigned int uiIndex)
{
    const auto* pCurve = dynamic_cast<CSplineProperty*>(pGenerator->GetDerivedProperty(uiIndex));
    return pCurve != nullptr ? pCurve->m_fValue : -1.0e9f;
}

// Builds tree, mesh and converter as a chain of levels 0, 1 and 2, then overwrites the measured
// values by hand so that the expected numbers don't depend on the tube. Each test installs
// Services() for its body before it runs an action.
class ConversionActions : public testing::Test
{
protected:
    // Runs once, before the first fixture object exists. That matters because the document is a
    // member, built before SetUp, and SetUp fetches the converter's template by type name.
    static void SetUpTestSuite() { RegisterGeneratorKinds(); }
    void SetUp() override
    {
        SysApp().Clear();
        // The application object is shared between tests, so the old path is kept here and put
        // back in TearDown.
        m_strOldExe = SysApp().GetExePath();
        // The program looks one folder up from its own: any folder beside the templates' serves.
        SysApp().SetExePath(std::string(DV_DATA_SOURCE_DIR) + "/samples");
        // Level 1 matters to the in-place test, which adds it to the loaded branch's own level.
        m_pMeshGenerator = m_cTree.AddGenerator(
            m_pSourceTemplate,
            dvtest::SGeneratorOptions().Named("Mesh").Below(Model().GetTreeGenerator()).Level(1));
        m_pSource = m_cTree.AddNode(std::make_unique<CStitchableTubeSource>(), m_pMeshGenerator,
                                    Model().GetStartNode());
        // A capped tube along Z, from 0 to 20 with radius 1. It has to be set before the converter
        // computes its frame from it.
        m_pSource->SetTube(dvtest::MakeWeldedTube(dvtest::StraightPath(0.0f, 20.0f, 80), 1.0f, 64, true));
        m_pConverterGenerator = m_cTree.AddGenerator(
            Model().GetNodeTemplate(C::TypeName()),
            dvtest::SGeneratorOptions().Named("Converter").Below(m_pMeshGenerator).Level(2));
        // The converter hangs under the mesh's node, so the source must already be in the tree.
        m_pNode = m_cTree.AddNode(std::make_unique<C>(), m_pConverterGenerator, m_pSource);
        dvtest::ApplyRecordDefaults(*m_pNode);
        // Comes before the values below: back() needs a course that has samples, and a later
        // compute could replace what is set by hand.
        m_pNode->ComputeFrame();
        // A course of length 4 whose tile aspect is 0.5 and mean radius 0.5.
        m_pNode->m_vSamples.back().m_fLength = 4.0f;
        // The aspect is circumference over length, solved here for the radius: 0.5 x 4 / 6.2831855
        // = 0.3183. It differs from the mean radius of 0.5 on purpose, as branch and trunk are
        // dressed with different ones.
        m_pNode->m_fTileRadius = 0.5f * 4.0f / c_fTwoPi;
        m_pNode->m_fMeanRadius = 0.5f;
        m_pNode->m_fRadiusSpread = 0.25f;
        // The file's stem, "tile", becomes the new material's name.
        m_cExport.m_strAnswer = m_cDir.WriteFile("tile.png", "x");
        m_cDir.WriteFile("tile_VertexDisplacement.png", "x");
        // Made last, after the tree is built, so the undo count read next is the baseline against
        // which a conversion's single step is measured.
        m_pUndo = std::make_unique<dvtest::CActiveDocument>(m_cDocument);
        m_pDocumentUndoBefore = m_cDocument.GetUndoBuffer().size();
    }
    void TearDown() override
    {
        // Let go while the document, a member, still exists.
        m_pUndo.reset();
        SysApp().SetExePath(m_strOldExe);
        SysApp().Clear();
    }

    CTreeModel& Model() { return m_cDocument.GetModel(); }
    // Copies the current services and swaps only the export, so the rest behaves as usual. The
    // copy points at the fixture's m_cExport, which outlives the scope in the test's body.
    SModelServices Services()
    {
        SModelServices s = ModelServices();
        s.m_pExport = &m_cExport;
        return s;
    }
    std::vector<CGenerator*> Generators() { return Model().GetGenerators(); }

    // The order of these members counts: the tree builder takes the document's model, and the
    // source template below is handed to the builder, so each must be initialised after the one it
    // uses.
    CTreeDocument m_cDocument;
    dvtest::CTestTreeBuilder m_cTree{Model()};
    CStitchableTubeSource* m_pSourceTemplate =
        m_cTree.GiveTemplate(std::make_unique<CStitchableTubeSource>());
    CGenerator* m_pMeshGenerator = nullptr;
    CStitchableTubeSource* m_pSource = nullptr;
    CGenerator* m_pConverterGenerator = nullptr;
    C* m_pNode = nullptr;
    CFileTileExport m_cExport;
    dvtest::TempDir m_cDir;
    std::string m_strOldExe;
    // An in-place conversion hands its spot to the stitch's class-wide tool placement buffer.
    dvtest::CStitchToolBufferScope m_cStitchBuffer;
    std::unique_ptr<dvtest::CActiveDocument> m_pUndo;
    // A count of undo steps, despite its prefix.
    std::size_t m_pDocumentUndoBefore = 0;
};

TEST_F(ConversionActions, BranchIsUnlinkedAtLevelOneWithTheCoursesRadius)
{
    CModelServicesScope cScope(Services());
    const std::size_t uiGenerators = Generators().size();
    const std::size_t uiLinks = Model().GetLinks().size();
    m_pNode->ActionConvertToBranch();
    ASSERT_EQ(Generators().size(), uiGenerators + 1) << testing::PrintToString(SysApp().Messages());
    CGenerator* pBranch = Generators().back();
    EXPECT_EQ(pBranch->GetName(), "Branch");
    EXPECT_EQ(pBranch->GetLevel(), 1);
    EXPECT_EQ(Model().GetLinks().size(), uiLinks);
    EXPECT_EQ(Model().GetParentOf(pBranch), nullptr);
    // SetUp leaves the aspect alone; it follows from the tile radius and length: 6.2831855 x
    // 0.3183 / 4 = 0.5.
    EXPECT_FLOAT_EQ(m_pNode->m_fTileAspect, 0.5f);
    EXPECT_FLOAT_EQ(CurveValue(pBranch, 3), 4.0f);
    // The tile radius, 2 / 6.2831855 = 0.3183, where the trunk gets the mean radius of 0.5.
    EXPECT_NEAR(CurveValue(pBranch, 15), 0.318f, 0.0005f);
    // Equal to the radius spread set in SetUp.
    EXPECT_FLOAT_EQ(CurveValue(pBranch, 28), 0.25f);
}

TEST_F(ConversionActions, TrunkIsLinkedUnderTheTreeAndOneUndoTakesItBack)
{
    CModelServicesScope cScope(Services());
    const std::size_t uiGenerators = Generators().size();
    const std::size_t uiLinks = Model().GetLinks().size();
    const std::size_t uiMaterials = Model().GetAssets()->Materials().size();
    m_pNode->ActionConvertToTrunk();
    ASSERT_EQ(Generators().size(), uiGenerators + 1);
    CGenerator* pTrunk = Generators().back();
    EXPECT_EQ(pTrunk->GetName(), "Trunk");
    EXPECT_EQ(Model().GetParentOf(pTrunk), Model().GetTreeGenerator());
    EXPECT_FLOAT_EQ(CurveValue(pTrunk, 3), 4.0f);
    EXPECT_FLOAT_EQ(CurveValue(pTrunk, 15), 0.5f) << "the mean radius";
    EXPECT_EQ(Model().GetAssets()->Materials().size(), uiMaterials + 1);
    EXPECT_EQ(Model().GetAssets()->Materials().back().m_strName, "tile");

    // Loading the template, linking the trunk and adding the material must share one step; were
    // they recorded apart, the single Undo below would leave some of them behind.
    ASSERT_EQ(m_cDocument.GetUndoBuffer().size(), m_pDocumentUndoBefore + 1) << "one step";
    m_cDocument.Undo();
    // From here the checks go by counts taken beforehand, as the trunk is no longer in the model.
    EXPECT_EQ(Generators().size(), uiGenerators);
    EXPECT_EQ(Model().GetLinks().size(), uiLinks);
    EXPECT_EQ(Model().GetAssets()->Materials().size(), uiMaterials) << "the new material goes too";
}

TEST_F(ConversionActions, InPlaceStitchesUnderTheMeshHidesItAndOneUndoShowsItAgain)
{
    CModelServicesScope cScope(Services());
    // Cleared first, so that finding it true afterwards proves this conversion filled the buffer.
    CStitchNode::m_bBufferValid = false;
    const std::size_t uiGenerators = Generators().size();
    m_pNode->ActionConvertInPlace();
    ASSERT_EQ(Generators().size(), uiGenerators + 2);
    CGenerator* pStitch = nullptr;
    CGenerator* pBranch = nullptr;
    // Tells the two new generators apart by their template's type, not by the order they were
    // added in. Two of the same kind would leave one pointer null and stop at the asserts below.
    for (std::size_t i = uiGenerators; i < Generators().size(); ++i)
    {
        CGenerator* p = Generators()[i];
        (p->GetTemplateNode()->GetType() == std::string(CStitchNode::TypeName()) ? pStitch : pBranch) = p;
    }
    ASSERT_NE(pStitch, nullptr);
    ASSERT_NE(pBranch, nullptr);
    EXPECT_EQ(Model().GetParentOf(pStitch), m_pMeshGenerator);
    EXPECT_EQ(pStitch->GetLevel(), 2);
    EXPECT_EQ(pBranch->GetLevel(), 3) << "its loaded level 2 raised by the mesh's level 1";
    EXPECT_NE(pStitch->GetDerivedProperty(64)->GetAsInt(), 0);
    // 31.62 / 8 = 3.953. This segment density is only worked out when aspect, length and mean
    // radius are all nonzero, as they are here.
    EXPECT_NEAR(CurveValue(pBranch, 2), 3.95f, 0.005f) << "sqrt(1000) / 8";
    EXPECT_TRUE(m_pMeshGenerator->IsHiddenRaw());
    EXPECT_TRUE(CStitchNode::m_bBufferValid);
    // The stitch is placed where the course begins.
    EXPECT_EQ(CStitchNode::m_vecPosBuffer, m_pNode->m_vSamples.front().m_vPos);

    ASSERT_EQ(m_cDocument.GetUndoBuffer().size(), m_pDocumentUndoBefore + 1) << "one step";
    m_cDocument.Undo();
    EXPECT_EQ(Generators().size(), uiGenerators);
    EXPECT_NE(std::find(Generators().begin(), Generators().end(), m_pMeshGenerator), Generators().end());
    // Undo must also leave the mesh's own link to the tree as it was.
    EXPECT_EQ(Model().GetParentOf(m_pMeshGenerator), Model().GetTreeGenerator());
}

// The source's hiding is recorded in the load's step, so one undo shows the mesh again.
TEST_F(ConversionActions, OneUndoOfInPlaceShowsTheMeshAgain)
{
    CModelServicesScope cScope(Services());
    m_pNode->ActionConvertInPlace();
    // Without this, the last check would also pass if the mesh had never been hidden.
    ASSERT_TRUE(m_pMeshGenerator->IsHiddenRaw());
    m_cDocument.Undo();
    EXPECT_FALSE(m_pMeshGenerator->IsHiddenRaw());
}

TEST_F(ConversionActions, InPlaceKeepsTheTemplatesDensityWhenTheAspectLengthOrRadiusIsZero)
{
    CModelServicesScope cScope(Services());
    // One zero among the three inputs is enough. The conversion still goes through with both
    // generators; only the density is left as loaded, and the console says so.
    m_pNode->m_fMeanRadius = 0.0f;
    const std::size_t uiGenerators = Generators().size();
    m_pNode->ActionConvertInPlace();
    ASSERT_EQ(Generators().size(), uiGenerators + 2);
    CGenerator* pBranch = Generators().back();
    EXPECT_TRUE(std::isfinite(CurveValue(pBranch, 2)));
    const std::vector<std::string> v = SysApp().Messages();
    EXPECT_TRUE(std::any_of(v.begin(), v.end(),
                            [](const std::string& s)
                            { return s.find("keeps its template's segment density") != std::string::npos; }));
}

TEST_F(ConversionActions, ACustomBlendSourceWarnsAndChangesNothing)
{
    CModelServicesScope cScope(Services());
    m_pNode->m_eBlendSource = C::BLEND_CUSTOM_POINT;
    const std::size_t uiGenerators = Generators().size();
    const std::size_t uiMaterials = Model().GetAssets()->Materials().size();
    m_pNode->ActionConvertInPlace();
    // The blend source is checked ahead of the export, so a refusal writes no files.
    EXPECT_EQ(m_cExport.m_nCalls, 0) << "the map export is not run";
    EXPECT_EQ(Generators().size(), uiGenerators);
    EXPECT_EQ(Model().GetAssets()->Materials().size(), uiMaterials);
    EXPECT_FALSE(m_pMeshGenerator->IsHiddenRaw());
    const std::vector<std::string> v = SysApp().Messages();
    EXPECT_TRUE(
        std::any_of(v.begin(), v.end(),
                    [](const std::string& s)
                    { return s.find("The blend source must be set to 'From below'") != std::string::npos; }));
    // A refusal must not leave an empty step for the user to undo.
    EXPECT_EQ(m_cDocument.GetUndoBuffer().size(), m_pDocumentUndoBefore);
}

TEST_F(ConversionActions, ACancelledExportOrAMissingTemplateMakesNoGenerator)
{
    CModelServicesScope cScope(Services());
    const std::size_t uiGenerators = Generators().size();
    const std::size_t uiMaterials = Model().GetAssets()->Materials().size();
    const std::string strFile = m_cExport.m_strAnswer;
    // An empty answer is a cancelled export; all three actions must then stop before they touch
    // the model.
    m_cExport.m_strAnswer.clear();
    m_pNode->ActionConvertToTrunk();
    m_pNode->ActionConvertToBranch();
    m_pNode->ActionConvertInPlace();
    EXPECT_EQ(Generators().size(), uiGenerators);
    EXPECT_EQ(Model().GetAssets()->Materials().size(), uiMaterials);
    EXPECT_FALSE(m_pMeshGenerator->IsHiddenRaw());

    // Without the templates nothing is exported or made, and the console says why.
    m_cExport.m_strAnswer = strFile;
    // The cancelled runs may have raised the count, so the next part compares with this value and
    // not with zero.
    const int nExports = m_cExport.m_nCalls;
    SysApp().Clear();
    // One folder up from here is the temporary folder, which holds the two images and no
    // templates.
    SysApp().SetExePath(m_cDir.Path() + "/nowhere");
    m_pNode->ActionConvertToBranch();
    m_pNode->ActionConvertToTrunk();
    m_pNode->ActionConvertInPlace();
    EXPECT_EQ(m_cExport.m_nCalls, nExports) << "no maps are written";
    EXPECT_EQ(Generators().size(), uiGenerators);
    EXPECT_EQ(Model().GetAssets()->Materials().size(), uiMaterials);
    EXPECT_FALSE(m_pMeshGenerator->IsHiddenRaw());
    EXPECT_EQ(m_cDocument.GetUndoBuffer().size(), m_pDocumentUndoBefore);
    const std::vector<std::string> vMissing = SysApp().Messages();
    // One message for each action, the in-place one included although it makes two generators.
    EXPECT_EQ(std::count_if(vMissing.begin(), vMissing.end(),
                            [](const std::string& s) { return s.find("is missing") != std::string::npos; }),
              3)
        << testing::PrintToString(vMissing);
    // A node whose course is empty has nothing to convert, and says so.
    SysApp().Clear();
    // The templates can be found again, so the empty course is the one reason left to refuse.
    SysApp().SetExePath(std::string(DV_DATA_SOURCE_DIR) + "/samples");
    m_pNode->m_vSamples.clear();
    m_pNode->ActionConvertToTrunk();
    m_pNode->ActionConvertInPlace();
    EXPECT_EQ(Generators().size(), uiGenerators);
    EXPECT_FALSE(m_pMeshGenerator->IsHiddenRaw());
    const std::vector<std::string> v = SysApp().Messages();
    EXPECT_EQ(std::count_if(v.begin(), v.end(),
                            [](const std::string& s)
                            { return s.find("no tile to export") != std::string::npos; }),
              2);
}

// The rows' deviations run from 0.1 to 1.0 in ten steps and become profile points spaced evenly
// from 0 to 1: row 3 lands at x = 3 / 9 with y = 0.4.
TEST_F(ConversionActions, HeightBasedSegmentsGetProfilesOfTheDeviations)
{
    CModelServicesScope cScope(Services());
    dvtest::Set(*m_pNode, C::REC_SEGMENT_STYLE, 1);
    m_pNode->m_vTileDeviations.clear();
    for (int i = 0; i < 10; ++i)
    {
        m_pNode->m_vTileDeviations.push_back(0.1f + 0.1f * static_cast<float>(i));
    }
    m_pNode->ActionConvertToBranch();
    CGenerator* pBranch = Generators().back();
    const auto* pLength = dynamic_cast<CSplineProperty*>(pBranch->GetDerivedProperty(1));
    const auto* pRadial = dynamic_cast<CSplineProperty*>(pBranch->GetDerivedProperty(13));
    ASSERT_NE(pLength, nullptr);
    ASSERT_NE(pRadial, nullptr);
    ASSERT_NE(pLength->GetProfileSpline(), nullptr);
    const auto& vLength = pLength->GetProfileSpline()->GetControlPoints();
    const auto& vRadial = pRadial->GetProfileSpline()->GetControlPoints();
    ASSERT_EQ(vLength.size(), 10u);
    ASSERT_EQ(vRadial.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i)
    {
        EXPECT_FLOAT_EQ(vLength[i].m_vecPos.x, static_cast<float>(i) / 9.0f);
        EXPECT_FLOAT_EQ(vLength[i].m_vecPos.y, m_pNode->m_vTileDeviations[i]);
        // The radial profile is no plain copy of the deviations: the first, 0.1, would fall below
        // this floor. The small margins allow for float rounding.
        EXPECT_GE(vRadial[i].m_vecPos.y, 0.55f - 1e-6f);
        EXPECT_LE(vRadial[i].m_vecPos.y, 1.0f + 1e-6f);
    }

    // One row gives a flat profile across the whole length, not a division by zero.
    m_pNode->m_vTileDeviations = {0.4f};
    // Adds a second branch, so the newest generator is read again instead of reusing pBranch.
    m_pNode->ActionConvertToBranch();
    const auto* pOne = dynamic_cast<CSplineProperty*>(Generators().back()->GetDerivedProperty(1));
    const auto& vOne = pOne->GetProfileSpline()->GetControlPoints();
    ASSERT_EQ(vOne.size(), 2u);
    // Compared exactly, since the one deviation is carried over unchanged to both ends.
    EXPECT_EQ(vOne[0].m_vecPos, OrlVec2(0.0f, 0.4f));
    EXPECT_EQ(vOne[1].m_vecPos, OrlVec2(1.0f, 0.4f));
}
} // namespace
