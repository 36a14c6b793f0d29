#include "model/services/SModelServices.h"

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

CModelServicesScope::CModelServicesScope(const SModelServices& sServices) : m_sPrevious(Installed())
{
    InstallModelServices(sServices);
}

CModelServicesScope::~CModelServicesScope()
{
    InstallModelServices(m_sPrevious);
}
