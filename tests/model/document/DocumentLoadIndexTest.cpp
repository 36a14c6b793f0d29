#include "model/document/CDocumentLoadIndex.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
ORL_GUID Numbered(std::uint32_t uiNumber)
{
    ORL_GUID cGuid{};
    cGuid.m_uData1 = uiNumber;
    cGuid.m_uData2 = 0x1D3Cu;
    return cGuid;
}

// Five generators below the tree generator in a chain A -> B -> C, with D below A and E unlinked; B and
// D bear the same identifier, so that the first in model order, B, stands for it.
class DocumentLoadIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        m_pTemplate = m_cModel.AddNodeTemplate(std::make_unique<dvtest::CTestNode>());
        for (std::uint32_t i = 0; i < 5; ++i)
        {
            m_vGenerators.push_back(CObjectManager::NewGenerator(&m_cModel, m_pTemplate));
            m_vGenerators.back()->SetGuid(Numbered(i));
        }
        m_vGenerators[3]->SetGuid(Numbered(1));
        CObjectManager::NewLink(&m_cModel, m_cModel.GetTreeGenerator(), m_vGenerators[0]);
        CObjectManager::NewLink(&m_cModel, m_vGenerators[0], m_vGenerators[1]);
        CObjectManager::NewLink(&m_cModel, m_vGenerators[1], m_vGenerators[2]);
        CObjectManager::NewLink(&m_cModel, m_vGenerators[0], m_vGenerators[3]);
    }
    void TearDown() override { SysApp().Clear(); }

    // The model's own answer: the first generator in model order with the identifier.
    CGenerator* Walked(const ORL_GUID& cGuid) const
    {
        const std::vector<CGenerator*>& vAll = m_cModel.GetGenerators();
        const auto it = std::find_if(vAll.begin(), vAll.end(),
                                     [&](const CGenerator* p) { return p->GetGuid() == cGuid; });
        return it != vAll.end() ? *it : nullptr;
    }

    // Every identifier asked of the index (those of the model, the shared one and one nobody bears)
    // gets the answer of the walk.
    void ExpectAnswersOfTheWalk(CDocumentLoadIndex& cIndex) const
    {
        std::vector<ORL_GUID> vAsked{Numbered(77)};
        for (const CGenerator* pGenerator : m_cModel.GetGenerators())
        {
            vAsked.push_back(pGenerator->GetGuid());
        }
        for (const ORL_GUID& cGuid : vAsked)
        {
            EXPECT_EQ(Walked(cGuid), cIndex.FindGenerator(cGuid)) << cGuid.m_uData1;
        }
    }

    // The link questions answered as the model's walks answer them, for every pair of generators.
    void ExpectLinkAnswersOfTheWalk(CDocumentLoadIndex& cIndex) const
    {
        for (const CGenerator* pOf : m_cModel.GetGenerators())
        {
            std::vector<CLink*> vInto;
            m_cModel.GetAllLinksTo(pOf, vInto);
            EXPECT_EQ(!vInto.empty(), cIndex.HasOtherLinkInto(pOf, nullptr)) << pOf->GetName();
            if (!vInto.empty())
            {
                EXPECT_EQ(vInto.size() > 1, cIndex.HasOtherLinkInto(pOf, vInto.front())) << pOf->GetName();
            }
            std::vector<CGenerator*> vAncestors;
            m_cModel.GetAllAncestorsOf(pOf, vAncestors);
            for (const CGenerator* pAncestor : m_cModel.GetGenerators())
            {
                const bool bWalked =
                    std::find(vAncestors.begin(), vAncestors.end(), pAncestor) != vAncestors.end();
                EXPECT_EQ(bWalked, cIndex.IsAncestorOf(pAncestor, pOf))
                    << pAncestor->GetName() << " above " << pOf->GetName();
            }
        }
    }

    CTreeDocument m_cDocument;
    CTreeModel& m_cModel = m_cDocument.GetModel();
    CNode* m_pTemplate = nullptr;
    std::vector<CGenerator*> m_vGenerators;
};
} // namespace

TEST_F(DocumentLoadIndexTest, AnswersAsTheWalksDoWithSharedAndMissingIdentifiers)
{
    CDocumentLoadIndex cIndex(m_cModel);
    EXPECT_EQ(m_vGenerators[1], cIndex.FindGenerator(Numbered(1)));
    EXPECT_EQ(nullptr, cIndex.FindGenerator(Numbered(77)));
    ExpectAnswersOfTheWalk(cIndex);
    EXPECT_TRUE(cIndex.IsAncestorOf(m_cModel.GetTreeGenerator(), m_vGenerators[2]));
    EXPECT_FALSE(cIndex.IsAncestorOf(m_vGenerators[3], m_vGenerators[2]));
    ExpectLinkAnswersOfTheWalk(cIndex);
}

TEST_F(DocumentLoadIndexTest, KeepsTheWalksAnswersWhileTheReaderAddsAndRenames)
{
    CDocumentLoadIndex cIndex(m_cModel);
    // A generator appended under an identifier that B bears already does not stand for it.
    CGenerator* pLate = CObjectManager::NewGenerator(&m_cModel, m_pTemplate);
    pLate->SetGuid(Numbered(1));
    cIndex.GeneratorAppended(pLate);
    EXPECT_EQ(m_vGenerators[1], cIndex.FindGenerator(Numbered(1)));
    // Given an identifier of its own, it is found by that one; its former one still finds B.
    pLate->SetGuid(Numbered(50));
    cIndex.GeneratorGuidChanged(pLate, Numbered(1));
    EXPECT_EQ(pLate, cIndex.FindGenerator(Numbered(50)));
    ExpectAnswersOfTheWalk(cIndex);

    // A link appended without ends, then joined below E, and one dropped again.
    CLink* pLink = CObjectManager::NewLink(&m_cModel, nullptr, nullptr);
    cIndex.LinkAppended();
    pLink->SetSourceGenerator(m_vGenerators[4]);
    pLink->SetTargetGenerator(pLate);
    cIndex.LinkJoined(pLink);
    EXPECT_TRUE(cIndex.IsAncestorOf(m_vGenerators[4], pLate));
    ExpectLinkAnswersOfTheWalk(cIndex);
    cIndex.LinkRemoving(pLink);
    ASSERT_TRUE(m_cModel.DeleteObjects({pLink}, false));
    EXPECT_FALSE(cIndex.IsAncestorOf(m_vGenerators[4], pLate));
    ExpectLinkAnswersOfTheWalk(cIndex);
}

TEST_F(DocumentLoadIndexTest, ARepeatedNameFindsTheFirstGeneratorInModelOrderThroughRenames)
{
    const std::vector<std::string> vNames{"Stem", "Twig", "Twig", "Leaf", "Twig"};
    for (std::size_t i = 0; i < vNames.size(); ++i)
    {
        m_vGenerators[i]->SetName(vNames[i]);
    }
    CDocumentLoadIndex cIndex(m_cModel);
    // Every name asked (those of the model and one nobody bears) gets the model's answer.
    const auto ExpectTheModelsAnswers = [&]()
    {
        for (const char* strName : {"Stem", "Twig", "Leaf", "Bark", "Tree", "Moss"})
        {
            EXPECT_EQ(m_cModel.FindGeneratorNamed(strName), cIndex.FindGeneratorNamed(strName)) << strName;
        }
    };
    EXPECT_EQ(m_vGenerators[1], cIndex.FindGeneratorNamed("Twig"));
    ExpectTheModelsAnswers();

    const auto Rename = [&](CGenerator* pGenerator, const std::string& strName)
    {
        const std::string strOld = pGenerator->GetName();
        pGenerator->SetName(strName);
        cIndex.GeneratorRenamed(pGenerator, strOld);
    };
    // The first one leaves the name: the next in model order bears it.
    Rename(m_vGenerators[1], "Bark");
    EXPECT_EQ(m_vGenerators[2], cIndex.FindGeneratorNamed("Twig"));
    // A later generator given a name that an earlier one bears does not stand for it, though it was
    // named last; nor does an appended one.
    Rename(m_vGenerators[4], "Bark");
    CGenerator* pLate = CObjectManager::NewGenerator(&m_cModel, m_pTemplate);
    pLate->SetName("Stem");
    cIndex.GeneratorAppended(pLate);
    EXPECT_EQ(m_vGenerators[1], cIndex.FindGeneratorNamed("Bark"));
    EXPECT_EQ(m_vGenerators[0], cIndex.FindGeneratorNamed("Stem"));
    // An earlier generator given that name does.
    Rename(m_vGenerators[3], "Stem");
    Rename(m_vGenerators[0], "Moss");
    EXPECT_EQ(m_vGenerators[3], cIndex.FindGeneratorNamed("Stem"));
    ExpectTheModelsAnswers();

    // A name is taken unless only the generator asking bears it.
    EXPECT_TRUE(cIndex.IsGeneratorNameTaken("Stem", nullptr));
    EXPECT_TRUE(cIndex.IsGeneratorNameTaken("Stem", pLate));
    EXPECT_FALSE(cIndex.IsGeneratorNameTaken("Moss", m_vGenerators[0]));
    EXPECT_TRUE(cIndex.IsGeneratorNameTaken("Moss", m_vGenerators[1]));
    EXPECT_FALSE(cIndex.IsGeneratorNameTaken("Twig 2", nullptr));
}

TEST_F(DocumentLoadIndexTest, ListsChangedBehindItsBackAreReadAgain)
{
    CDocumentLoadIndex cIndex(m_cModel);
    // B goes with its link to C: D now stands for the shared identifier, and C has no parent.
    ASSERT_TRUE(m_cModel.DeleteObjects({m_vGenerators[1]}, false));
    EXPECT_EQ(m_vGenerators[3], cIndex.FindGenerator(Numbered(1)));
    ExpectAnswersOfTheWalk(cIndex);
    ExpectLinkAnswersOfTheWalk(cIndex);
    // A generator made by someone else is found.
    CGenerator* pOther = CObjectManager::NewGenerator(&m_cModel, m_pTemplate);
    pOther->SetGuid(Numbered(60));
    EXPECT_EQ(pOther, cIndex.FindGenerator(Numbered(60)));
}

TEST_F(DocumentLoadIndexTest, ADocumentReadsTheSameWhateverItsGeneratorsShareIdentifiers)
{
    // Saved and read again, the generator that a shared identifier stands for keeps the child links.
    const std::string strPath = ::testing::TempDir() + "/load_index_shared.dvm";
    ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, false));
    CTreeDocument cLoaded;
    cLoaded.GetModel().AddNodeTemplate(std::make_unique<dvtest::CTestNode>());
    ASSERT_TRUE(cLoaded.LoadFile(strPath));
    CTreeModel& cModel = cLoaded.GetModel();
    ASSERT_EQ(m_cModel.GetGenerators().size(), cModel.GetGenerators().size());
    CGenerator* pFirst = cLoaded.FindGenerator(Numbered(1));
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(cModel.GetGenerators()[2], pFirst);
    // C hangs from B. D's link names the shared identifier, which stands for B, and B has its parent
    // already: the link is left out and D, which keeps a fresh identifier, stays unlinked.
    std::vector<CGenerator*> vChildren;
    cModel.GetAllGeneratorsLinkedFrom(pFirst, vChildren);
    ASSERT_EQ(1u, vChildren.size());
    EXPECT_EQ(cModel.GetGenerators()[3], vChildren.front());
    EXPECT_NE(Numbered(1), cModel.GetGenerators()[4]->GetGuid());
    EXPECT_FALSE(cModel.IsLinkedToByAnyGenerator(cModel.GetGenerators()[4]));
    EXPECT_EQ(3u, cModel.GetLinks().size());
    EXPECT_EQ(nullptr, cLoaded.FindGenerator(Numbered(77)));
}

TEST_F(DocumentLoadIndexTest, ARepeatedNameInADocumentFindsItsFirstGenerator)
{
    m_vGenerators[1]->SetName("Twig");
    m_vGenerators[2]->SetName("Twig");
    m_vGenerators[4]->SetName("Twig");
    const std::string strPath = ::testing::TempDir() + "/load_index_names.dvm";
    ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, false));
    CTreeDocument cLoaded;
    cLoaded.GetModel().AddNodeTemplate(std::make_unique<dvtest::CTestNode>());
    ASSERT_TRUE(cLoaded.LoadFile(strPath));
    const std::vector<CGenerator*>& vLoaded = cLoaded.GetModel().GetGenerators();
    ASSERT_EQ(m_cModel.GetGenerators().size(), vLoaded.size());
    // The first of the three in document order; the name of the tree generator finds it.
    EXPECT_EQ(vLoaded[2], cLoaded.FindGeneratorNamed("Twig"));
    EXPECT_EQ(m_vGenerators[1]->GetGuid(), cLoaded.FindGeneratorNamed("Twig")->GetGuid());
    EXPECT_EQ(cLoaded.GetModel().GetTreeGenerator(),
              cLoaded.FindGeneratorNamed(m_cModel.GetTreeGenerator()->GetName()));
    EXPECT_EQ(nullptr, cLoaded.FindGeneratorNamed("twig"));
}
