#include "model/services/SModelServices.h"

#include "model/services/CModelViewNotices.h"

namespace
{
SModelServices& Installed()
{
    static SModelServices s_sServices;
    return s_sServices;
}
} // namespace

void InstallModelServices(const SModelServices& sServices)
{
    Installed() = sServices;
}

const SModelServices& ModelServices()
{
    return Installed();
}

CModelViewNotices& ViewNotices()
{
    static CModelViewNotices s_cNeutral;
    CModelViewNotices* pNotices = Installed().m_pViewNotices;
    return pNotices != nullptr ? *pNotices : s_cNeutral;
}

CModelServicesScope::CModelServicesScope(const SModelServices& sServices) : m_sPrevious(Installed())
{
    InstallModelServices(sServices);
}

CModelServicesScope::CModelServicesScope(CModelViewNotices* pNotices) : m_sPrevious(Installed())
{
    Installed().m_pViewNotices = pNotices;
}

CModelServicesScope::~CModelServicesScope()
{
    InstallModelServices(m_sPrevious);
}
