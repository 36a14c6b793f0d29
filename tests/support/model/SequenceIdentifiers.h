#pragma once
// Test services with identifiers from a fixed sequence (shaped as random ones), published as the program's
// services for their lifetime. The plain test services give every object one identifier; with these a
// saved document links its generators and nodes as the program's own files do, and a document built again
// gets the same identifiers, on any thread count (the nodes that a compute makes draw theirs in node
// order).
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"

#include <atomic>
#include <cstdint>

namespace dvtest
{
class CSequenceIdentifiers : public TestSysApp
{
public:
    CSequenceIdentifiers() : m_pPrevious(OrlSysApp::m_pOrlSysApp)
    {
        SetCustomPropertyFactory(MakeApplicationProperty);
        OrlSysApp::m_pOrlSysApp = this;
    }
    ~CSequenceIdentifiers() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CSequenceIdentifiers(const CSequenceIdentifiers&) = delete;
    CSequenceIdentifiers& operator=(const CSequenceIdentifiers&) = delete;

    ORL_GUID CreateUuid() override
    {
        ORL_GUID sGuid;
        sGuid.m_uData1 = ++m_uCount;
        sGuid.m_uData3 = 0x4000u;
        sGuid.m_aData4[0] = 0x80u;
        return sGuid;
    }

private:
    OrlSysApp* m_pPrevious;
    std::atomic<std::uint32_t> m_uCount{0};
};
} // namespace dvtest
