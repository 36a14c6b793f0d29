#pragma once
// A node kind whose class tables (records, display order, seed names) the tests choose, shared by its
// template and every node cloned from it, with one offset property per record and one random source per
// seed; it logs the records written onto it. Also a small chain of generators and nodes (tree node, a
// level-1 node, level-2 nodes) for the value and material tests.

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "framework/CRandom.h"
#include "framework/OrlVariant.h"
#include "tests/support/model/Records.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dvtest
{
// The class-wide tables of a test kind.
struct SKindTables
{
    std::vector<SPropertyRec> m_vRecords;
    std::vector<int> m_vOrder;
    std::vector<std::string> m_vSeedNames;
    std::vector<std::string> m_vSeedDisplayNames;
    std::map<std::string, int> m_mapIndices;
    int m_nSeedIndex = 0;

    // Appends a record shown after the others; returns its index.
    unsigned int Add(const SPropertyRec& sRec)
    {
        m_vRecords.push_back(sRec);
        m_vOrder.push_back(static_cast<int>(m_vRecords.size()) - 1);
        return static_cast<unsigned int>(m_vRecords.size()) - 1;
    }
};

class CValueNode : public CTestNode
{
public:
    explicit CValueNode(SKindTables* pTables) : m_pTables(pTables)
    {
        m_vOffsets.assign(pTables->m_vRecords.size(), COffsetProperty());
        m_pOffsetProperties = m_vOffsets.data();
        m_vRandom.assign(pTables->m_vSeedNames.size(), CRandom(0));
    }

    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CValueNode>(m_pTables); }
    std::vector<std::string>& GetSeedNames() override { return m_pTables->m_vSeedNames; }
    std::string GetSeedDisplayName(int nIndex) override
    {
        return nIndex >= 0 && static_cast<size_t>(nIndex) < m_pTables->m_vSeedDisplayNames.size()
                   ? m_pTables->m_vSeedDisplayNames[static_cast<size_t>(nIndex)]
                   : std::string();
    }
    int GetSeedIndex() const override { return m_pTables->m_nSeedIndex; }
    std::vector<SPropertyRec>& GetPropertyRecs() override { return m_pTables->m_vRecords; }
    std::vector<int>& GetPropertyOrder() override { return m_pTables->m_vOrder; }
    std::map<std::string, int>& GetPropertyRecIndexMap() override { return m_pTables->m_mapIndices; }
    CRandom* GetRandom(int nIndex) override
    {
        return nIndex >= 0 && static_cast<size_t>(nIndex) < m_vRandom.size()
                   ? &m_vRandom[static_cast<size_t>(nIndex)]
                   : nullptr;
    }
    bool IsStartNode() const override { return m_bStart; }
    void SetOffsetPropertyValue(unsigned int uiIndex, const OrlVariant& cValue) override
    {
        LogWrite(uiIndex);
        CNode::SetOffsetPropertyValue(uiIndex, cValue);
    }
    void SetOffsetPropertyValueAsFloat(unsigned int uiIndex, float fValue) override
    {
        LogWrite(uiIndex);
        CNode::SetOffsetPropertyValueAsFloat(uiIndex, fValue);
    }
    void SetAltGeneratorValue(int nIndex, const OrlVariant& cValue) override
    {
        m_vAltValues.push_back({nIndex, cValue.GetFloat()});
    }
    void ResampleHandDrawn() override { ++m_nResamples; }
    void GetRenderedSkins(int nLod, std::vector<CSkin*>& /*vSkins*/, bool /*bFlag*/) override
    {
        m_vSkinQueries.push_back(nLod);
    }

    float Value(unsigned int uiRecord) const { return m_vOffsets[uiRecord].GetBaseValueAsFloat(); }
    int IntValue(unsigned int uiRecord) const { return m_vOffsets[uiRecord].GetBaseValueAsInt(); }
    // The four bytes of every record's value, for bit-exact comparisons.
    std::vector<int> Bits() const
    {
        std::vector<int> vBits;
        for (const COffsetProperty& cOffset : m_vOffsets)
        {
            vBits.push_back(cOffset.GetBaseValueAsInt());
        }
        return vBits;
    }

    void LogWrite(unsigned int uiIndex)
    {
        if (m_bLogWrites)
        {
            m_vWrites.push_back(uiIndex);
        }
    }

    SKindTables* m_pTables;
    std::vector<COffsetProperty> m_vOffsets;
    std::vector<CRandom> m_vRandom;
    std::vector<unsigned int> m_vWrites;
    std::vector<std::pair<int, float>> m_vAltValues;
    int m_nResamples = 0;
    // The levels of detail asked for in GetRenderedSkins, in order.
    std::vector<int> m_vSkinQueries;
    bool m_bStart = false;
    // Off for benchmarks, which must not allocate per write.
    bool m_bLogWrites = true;
};

// A tree node (a level-0 generator), one level-1 node below it and nodes of the generator under test
// below that, all outside the model's own tree. The generator under test is made from m_sTables after the
// test filled them (Build).
class CValueChain
{
public:
    CValueChain() = default;
    CValueChain(const CValueChain&) = delete;
    CValueChain& operator=(const CValueChain&) = delete;

    // Makes the generator of the tables at nLevel (1: its nodes hang below the tree node; 2: below the
    // level-1 node).
    CGenerator& Build(int nLevel = 2) { return BuildOf(std::make_unique<CValueNode>(&m_sTables), nLevel); }

    // As Build, with a template of a kind derived from CValueNode; the nodes are its clones.
    CGenerator& BuildOf(std::unique_ptr<CValueNode> pTemplate, int nLevel)
    {
        m_cRoot.SetGenerator(m_pTreeGenerator);
        m_cTemplate = m_cTree.KeepTemplate(std::move(pTemplate));
        m_pGenerator = m_cTree.AddGenerator(m_cTemplate, SGeneratorOptions().Free().Level(nLevel));
        m_pMiddleGenerator->SetLevel(1);
        m_nLevel = nLevel;
        if (nLevel >= 2)
        {
            m_pMiddle = m_cTree.AddNode(std::make_unique<CValueNode>(&m_sEmpty), m_pMiddleGenerator, &m_cRoot,
                                        SNodeOptions().Seed(4).Along(0.5f).Unlisted());
        }
        return *m_pGenerator;
    }

    // A node of the generator under test at these start percents (without an angle it keeps its own).
    CValueNode* AddNode(unsigned int uiSeedId, float fRelative, std::optional<float> fAngle)
    {
        SNodeOptions sOptions;
        sOptions.Seed(uiSeedId).Along(fRelative);
        if (fAngle.has_value())
        {
            sOptions.Around(*fAngle);
        }
        // A kind's clone is of its kind.
        auto pNode = std::unique_ptr<CValueNode>(static_cast<CValueNode*>(m_cTemplate->Clone().release()));
        CValueNode* pAdded =
            m_cTree.AddNode(std::move(pNode), m_pGenerator,
                            m_nLevel >= 2 ? static_cast<CNode*>(m_pMiddle) : &m_cRoot, sOptions);
        m_vNodes.push_back(pAdded);
        return pAdded;
    }

    std::vector<CNode*> Nodes() const { return std::vector<CNode*>(m_vNodes.begin(), m_vNodes.end()); }

    SKindTables m_sTables;
    SKindTables m_sEmpty;
    CTestTreeBuilder m_cTree;
    CTreeModel& m_cModel = m_cTree.Model();
    CValueNode* m_pTreeTemplate = m_cTree.KeepTemplate(std::make_unique<CValueNode>(&m_sEmpty));
    CGenerator* m_pTreeGenerator = m_cTree.AddGenerator(m_pTreeTemplate, SGeneratorOptions().Free());
    CGenerator* m_pMiddleGenerator = m_cTree.AddGenerator(m_pTreeTemplate, SGeneratorOptions().Free());
    // The root keeps the nodes below it and goes with the builder.
    CValueNode& m_cRoot = *m_cTree.AddNode(std::make_unique<CValueNode>(&m_sEmpty), nullptr, nullptr,
                                           SNodeOptions().Unlisted().Root());
    CValueNode* m_cTemplate = nullptr;
    CGenerator* m_pGenerator = nullptr;
    CValueNode* m_pMiddle = nullptr;
    std::vector<CValueNode*> m_vNodes;
    int m_nLevel = 2;
};
} // namespace dvtest
