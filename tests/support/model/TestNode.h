#pragma once
// CTestNode: the smallest node kind, for the model tests. It answers the operations that every kind
// must implement and nothing else; its class-wide tables are per object so that tests can size them.
// With a counter it counts its destruction.

#include "model/node/CNode.h"
#include "model/node/SPropertyRec.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dvtest
{
class CTestNode : public CNode
{
public:
    CTestNode() = default;
    explicit CTestNode(int* pDestroyed) : m_pDestroyed(pDestroyed) {}
    ~CTestNode() override
    {
        if (m_pDestroyed != nullptr)
        {
            ++*m_pDestroyed;
        }
    }

    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Test"; }
    std::string GetGeneratorName() const override { return "Test"; }
    ORL_GUID GetGeneratorGuid() const override
    {
        ORL_GUID cGuid{};
        cGuid.m_uData1 = 7;
        return cGuid;
    }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CTestNode>(); }
    std::vector<std::unique_ptr<CNode>> CloneMultiple(unsigned int nCount) const override
    {
        std::vector<std::unique_ptr<CNode>> vNodes;
        for (unsigned int i = 0; i < nCount; ++i)
        {
            vNodes.push_back(Clone());
        }
        return vNodes;
    }
    unsigned int SizeOf() const override { return sizeof(CTestNode); }
    std::vector<std::string>& GetSeedNames() override { return m_vSeedNames; }
    std::vector<SPropertyRec>& GetPropertyRecs() override { return m_vPropertyRecs; }
    std::vector<int>& GetPropertyOrder() override { return m_vPropertyOrder; }
    std::map<std::string, int>& GetPropertyRecIndexMap() override { return m_mapPropertyRecIndices; }
    bool ComputeAnchorPoint(float, float, int, OrlVec3&, OrlMatrix3&, OrlMatrix3&, float&, float&,
                            SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        return false;
    }

    // Class-wide tables of a real kind; per object here so that tests can size them.
    std::vector<std::string> m_vSeedNames;
    std::vector<SPropertyRec> m_vPropertyRecs;
    std::vector<int> m_vPropertyOrder;
    std::map<std::string, int> m_mapPropertyRecIndices;

private:
    int* m_pDestroyed = nullptr;
};

} // namespace dvtest
