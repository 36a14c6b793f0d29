#include "generators/kind/GeneratorLodBases.h"

#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"
#include "model/node/SerialForgetters.h"

#include "framework/OrlConsole.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace dvkind
{
namespace
{
struct SLodBases
{
    // The nodes of a generator read its basis while it computes: readers share the lock.
    std::shared_mutex m_cMutex;
    std::map<std::uint64_t, OrlVec4> m_mapBases;
};

void ForgetLodBasis(std::uint64_t uiSerial);

// Never destroyed, as the serial registry is not: a generator that goes at exit, after this table would
// have, still has its entry dropped.
SLodBases& LodBases()
{
    static SLodBases& s_sBases = *new SLodBases;
    static const bool s_bRegistered = (dvnode::AddSerialForgetter(&ForgetLodBasis), true);
    (void)s_bRegistered;
    return s_sBases;
}

// Called by every generator's destructor with its serial.
void ForgetLodBasis(std::uint64_t uiSerial)
{
    SLodBases& sBases = LodBases();
    std::unique_lock<std::shared_mutex> cLock(sBases.m_cMutex);
    sBases.m_mapBases.erase(uiSerial);
}
} // namespace

void SetGeneratorLodBasis(const CGenerator& cGenerator, const OrlVec4& vecBasis)
{
    SLodBases& sBases = LodBases();
    std::unique_lock<std::shared_mutex> cLock(sBases.m_cMutex);
    sBases.m_mapBases[CNode::HostOf(&cGenerator)->GetSerial()] = vecBasis;
}

const OrlVec4* GeneratorLodBasis(const CGenerator* pGenerator, const CNode& cNode)
{
    SLodBases& sBases = LodBases();
    std::shared_lock<std::shared_mutex> cLock(sBases.m_cMutex);
    const CNodeHost* pHost = CNode::HostOf(pGenerator);
    const auto it = pHost != nullptr ? sBases.m_mapBases.find(pHost->GetSerial()) : sBases.m_mapBases.end();
    if (it == sBases.m_mapBases.end())
    {
        OrlInternalError(cNode.GetName(), "Failed to find LOD basis data for generator '%s'.\n",
                         pHost != nullptr ? pHost->GetName().c_str() : "");
        return nullptr;
    }
    return &it->second;
}
} // namespace dvkind
