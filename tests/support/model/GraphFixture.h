#pragma once
// A model with generators and links for the tests of links, graph queries and the object factory. The
// fixture frees what the model lists (links, generators) at the end, leaving the nodes the generators list
// to their owners; the builder keeps the template nodes. Generators are made through the factory and named
// as asked.

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ServicesWith.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dvtest
{
// A template node whose kind answers the start-node and stitch questions as told.
class CKindNode : public CTestNode
{
public:
    CKindNode(bool bStart, bool bStitch) : m_bStart(bStart), m_bStitch(bStitch) {}
    bool IsStartNode() const override { return m_bStart; }
    bool IsStitchNode() const override { return m_bStitch; }

private:
    bool m_bStart;
    bool m_bStitch;
};

class GraphFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        m_cNotices.Clear();
    }

    void TearDown() override
    {
        for (CLink* pLink : m_cModel.m_vLinks)
        {
            delete pLink;
        }
        m_cModel.m_vLinks.clear();
        for (CGenerator* pGenerator : m_cModel.m_vGenerators)
        {
            delete pGenerator;
        }
        m_cModel.m_vGenerators.clear();
        m_oLinkRemover.reset();
        SysApp().Clear();
    }

    // Every removal of old links is refused until the test ends.
    void RefuseLinkRemoval()
    {
        m_oLinkRemover.emplace(ServicesWith(&SModelServices::m_pLinkRemover,
                                            [](CTreeModel*, const std::vector<CLink*>&) { return false; }));
    }

    // A generator of the model made through the factory, with a template of its own.
    CGenerator* Make(const std::string& strName, bool bStart = false, bool bStitch = false)
    {
        return m_cTree.AddGenerator(m_cTree.KeepTemplate(std::make_unique<CKindNode>(bStart, bStitch)),
                                    SGeneratorOptions().Named(strName));
    }

    CLink* Link(CGenerator* pSource, CGenerator* pTarget) { return m_cTree.Link(pSource, pTarget); }

    // A link put straight into the model's list, bypassing the factory's checks.
    CLink* RawLink(CGenerator* pSource, CGenerator* pTarget) { return m_cTree.RawLink(pSource, pTarget); }

    static std::vector<std::string> Names(const std::vector<CGenerator*>& vGenerators)
    {
        std::vector<std::string> vNames;
        for (const CGenerator* pGenerator : vGenerators)
        {
            vNames.push_back(pGenerator->GetName());
        }
        return vNames;
    }

    // What the model told the views.
    CViewNoticesRecorder m_cNotices;
    // Installed by RefuseLinkRemoval.
    std::optional<CModelServicesScope> m_oLinkRemover;
    // The graph tests build their own generators: the model starts without its tree generator.
    CTestTreeBuilder m_cTree{CTestTreeBuilder::EStart::Empty};
    std::vector<std::unique_ptr<CNode>>& m_vTemplates = m_cTree.Templates();
    CTreeModel& m_cModel = m_cTree.Model();
};
} // namespace dvtest
