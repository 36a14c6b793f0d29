// The wind wizard on the shipped sample (data/samples/sample_tree.dvm): legacy, games and effects presets
// set the wind object and the generators' wind switches and weights, which a save and reload keep and
// one undo takes back; an effects preset comes out the same on one and on sixteen threads.
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "scene/CFan.h"
#include "scene/SWindWizard.h"

#include "tests/support/ScopedThreadCount.h"
#include "tests/support/generators/ShippedDocumentTest.h"
#include "tests/support/model/ActiveDocument.h"
#include "tests/support/model/WindState.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
// Joined from the macro DV_DATA_SOURCE_DIR when the test binary starts up, so the path does not
// depend on the working directory as long as the macro holds an absolute path.
const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/sample_tree.dvm";

using dvtest::WindState;

class WindWizardSample : public dvtest::ShippedDocumentTest
{
protected:
    // Returns void because ASSERT_TRUE requires it; a failed load leaves this helper only. Both
    // the first load and the reload go through here, so the states compared later come from models
    // computed the same way.
    static void Load(CTreeDocument& cDocument, const std::string& strPath)
    {
        ASSERT_TRUE(cDocument.LoadFile(strPath, false, nullptr, false));
        // Set before ComputeNormal so that the compute already runs with the flag off.
        cDocument.GetModel().SetUseQuantumComputing(false);
        bool bChanged = false;
        cDocument.GetModel().ComputeNormal(bChanged);
    }

    // GoogleTest builds a new fixture for each test, so each one has its own directory, which Qt
    // removes with the fixture.
    QTemporaryDir m_cDir;
};

TEST_F(WindWizardSample, APresetSavesReloadsAndUndoes)
{
    struct SCase
    {
        int m_nMode;
        int m_nKind;
    };
    // The document is loaded afresh in each pass, so no case starts from the wind left by the one
    // before.
    for (const SCase& sCase : {SCase{2, 0}, SCase{1, 3}, SCase{0, 3}, SCase{0, 5}})
    {
        CTreeDocument cDocument;
        Load(cDocument, c_strSample);
        CTreeModel& cModel = cDocument.GetModel();
        ASSERT_NE(cModel.GetFan(), nullptr);
        // The mode is switched before vBefore is taken. It therefore belongs to the state the undo
        // must return to, and does not count as a change made by the wizard.
        cModel.GetFan()->GetProperty("Settings:Mode")->SetAsInt(sCase.m_nMode);
        cModel.GetFan()->InvokeCalculate();
        std::vector<SWindWizardGenerator> vGenerators;
        CFan::GetHost().m_pWizardGenerators(&cModel, vGenerators);
        SWindWizardAnswers sAnswers;
        sAnswers.m_nTreeKind = sCase.m_nKind;
        sAnswers.m_nConditions = 4;
        // Choices are packed: generators without leaves add no entry. With leaves on generators 1
        // and 3 only, m_vLeafChoices has two entries, 0 for generator 1 and 1 for generator 3.
        for (const SWindWizardGenerator& sGenerator : vGenerators)
        {
            if (sGenerator.m_bRepresentsLeaves)
                sAnswers.m_vLeafChoices.push_back(CFan::PreselectLeafRow(sGenerator.m_strName));
        }
        const std::vector<std::string> vBefore = WindState(cModel);
        {
            // The document is active only inside these braces. The record is closed before they
            // end, so the single Undo() further down has the whole preset to take back.
            dvtest::CActiveDocument cActive(cDocument);
            cModel.GetFan()->ApplyWizardAnswers(sAnswers);
            cDocument.EndUndoBufferRecord();
        }
        const std::vector<std::string> vAfter = WindState(cModel);
        // Without a real change the reload and undo checks below would pass while proving nothing.
        EXPECT_NE(vAfter, vBefore) << sCase.m_nMode;

        // Saved before the undo, so the file holds the preset's state. Each pass writes over the
        // same file.
        const std::string strSaved = m_cDir.filePath("wizard.dvm").toStdString();
        ASSERT_TRUE(cDocument.SaveFile(strSaved, false, false));
        CTreeDocument cLoaded;
        Load(cLoaded, strSaved);
        // Comparing the list of differences with an empty one makes a failure print what differs.
        EXPECT_EQ(dvtest::WindStateDifferences(WindState(cLoaded.GetModel()), vAfter),
                  std::vector<std::string>())
            << sCase.m_nMode;

        {
            dvtest::CActiveDocument cActive(cDocument);
            cDocument.Undo();
        }
        EXPECT_EQ(dvtest::WindStateDifferences(WindState(cModel), vBefore), std::vector<std::string>())
            << sCase.m_nMode;
    }
}

TEST_F(WindWizardSample, AnEffectsPresetIsTheSameOnOneAndSixteenThreads)
{
    // Filled in loop order: entry 0 is the run on one thread, entry 1 the run on sixteen.
    std::vector<std::vector<std::string>> vStates;
    for (int nThreads : {1, 16})
    {
        // Declared before the document, so loading, computing and applying the preset all happen
        // under this count, and the document is destroyed before the count object.
        dvtest::ScopedThreadCount cThreads(nThreads);
        CTreeDocument cDocument;
        Load(cDocument, c_strSample);
        CTreeModel& cModel = cDocument.GetModel();
        cModel.GetFan()->GetProperty("Settings:Mode")->SetAsInt(0);
        SWindWizardAnswers sAnswers;
        sAnswers.m_nTreeKind = 3;
        sAnswers.m_nConditions = 4;
        sAnswers.m_nLeafDescription = 3;
        {
            dvtest::CActiveDocument cActive(cDocument);
            cModel.GetFan()->ApplyWizardAnswers(sAnswers);
            cDocument.EndUndoBufferRecord();
        }
        vStates.push_back(WindState(cModel));
    }
    EXPECT_EQ(vStates[0], vStates[1]);
}

// The palm's levels on the shipped effects palm: a level its frond generators' nodes report gets the frond
// set, the others the trunk set (fronds without an anchor mesh report none, and then every level has the
// trunk set).
TEST_F(WindWizardSample, ThePalmGivesTheFrondsLevelTheFrondSet)
{
    CTreeDocument cDocument;
    Load(cDocument, std::string(DV_DATA_SOURCE_DIR) + "/samples/palm_vfx.dvm");
    CTreeModel& cModel = cDocument.GetModel();
    CFan* pFan = cModel.GetFan();
    ASSERT_NE(pFan, nullptr);
    pFan->GetProperty("Settings:Mode")->SetAsInt(0);
    std::vector<SWindWizardGenerator> vGenerators;
    CFan::GetHost().m_pWizardGenerators(&cModel, vGenerators);
    // Several frond generators on one level leave one entry. An empty set would make the loop at
    // the end expect the trunk value everywhere, hence the assertion before the wizard runs.
    std::set<int> setFrondLevels;
    for (size_t i = 0; i < vGenerators.size(); ++i)
    {
        EXPECT_EQ(vGenerators[i].m_strType, cModel.GetGenerators()[i]->GetType());
        EXPECT_GE(vGenerators[i].m_nWindLevel, 0);
        if (vGenerators[i].m_strType == "Frond" && vGenerators[i].m_bHasNodes)
            setFrondLevels.insert(vGenerators[i].m_nWindLevel);
    }
    // The palm has fronds.
    ASSERT_FALSE(setFrondLevels.empty());
    SWindWizardAnswers sAnswers;
    sAnswers.m_nTreeKind = 3;
    sAnswers.m_nWeightsAndLevels = 1;
    {
        dvtest::CActiveDocument cActive(cDocument);
        pFan->ApplyWizardAnswers(sAnswers);
        cDocument.EndUndoBufferRecord();
    }
    // If the set holds only level 2, level 2 must end at 0.979 and levels 1, 3 and 4 at 0.4278.
    for (int l = 1; l <= 4; ++l)
    {
        // The cast gives null both for a missing property and for one of another type, so the
        // assertion covers both.
        auto* pBend = dynamic_cast<CSplineProperty*>(
            pFan->GetProperty("VFX Branch Motion:Level " + std::to_string(l) + ":Bend"));
        ASSERT_NE(pBend, nullptr);
        EXPECT_FLOAT_EQ(pBend->GetProfileSpline()->GetControlPoints().back().m_vecPos.y,
                        setFrondLevels.count(l) != 0 ? 0.979f : 0.4278f)
            << l;
    }
}

TEST_F(WindWizardSample, TheModelsViewOfTheSample)
{
    CTreeDocument cDocument;
    Load(cDocument, c_strSample);
    CTreeModel& cModel = cDocument.GetModel();
    std::vector<SWindWizardGenerator> vGenerators;
    CFan::GetHost().m_pWizardGenerators(&cModel, vGenerators);
    // Fatal, because the loop uses the same index for both lists.
    ASSERT_EQ(vGenerators.size(), cModel.GetGenerators().size());
    int nCapable = 0;
    for (size_t i = 0; i < vGenerators.size(); ++i)
    {
        const SWindWizardGenerator& sGenerator = vGenerators[i];
        EXPECT_EQ(sGenerator.m_strName, cModel.GetGenerators()[i]->GetName());
        nCapable += sGenerator.m_bCapableOfBranchWind ? 1 : 0;
        for (int nAncestor : sGenerator.m_vAncestors)
        {
            ASSERT_GE(nAncestor, 0);
            ASSERT_LT(nAncestor, static_cast<int>(vGenerators.size()));
        }
        // Links must agree from both ends: if generator 1 lists 4 in m_vLinkedFrom, generator 4
        // must list 1 in m_vLinkedTo.
        for (int nChild : sGenerator.m_vLinkedFrom)
        {
            const std::vector<int>& vParents = vGenerators[static_cast<size_t>(nChild)].m_vLinkedTo;
            EXPECT_NE(std::find(vParents.begin(), vParents.end(), static_cast<int>(i)), vParents.end());
        }
    }
    EXPECT_GT(nCapable, 0);
    // The tree generator's start node has no parent node: it is never thick.
    EXPECT_FALSE(vGenerators[0].m_bThick);
}
} // namespace
