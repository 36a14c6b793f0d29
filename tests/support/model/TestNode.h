#pragma once
// CTestNode: the smallest node kind, for the model tests. It answers the operations that every kind
// must implement and nothing else; its class-wide tables are per object so that tests can size them.
// With a counter it counts its destruction.

#include "model/node/SPropertyRec.h"
#include "model/node/TNodeKind.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dvtest
{
class CTestNode : public TNodeKind<CTestNode>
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

    static ORL_GUID ClassId() { return ORL_GUID{}; }
    static ORL_GUID GeneratorGuid()
    {
        ORL_GUID cGuid{};
        cGuid.m_uData1 = 7;
        return cGuid;
    }
    static const char* TypeName() { return "Test"; }

    // The per-object tables below, in place of the kind's shared ones.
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
