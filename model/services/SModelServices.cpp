/*
 * Holds the process-wide service record and answers each interface from it. The accessors read the
 * record on every call, so a later install takes effect at once, and a null pointer yields a
 * neutral object instead. Scopes copy the record when they start and install that copy again when
 * they end.
 */
#include "model/services/SModelServices.h"

#include "model/services/CExportServices.h"
#include "model/services/CLodDrawServices.h"
#include "model/services/CModelViewNotices.h"
#include "model/services/CPickServices.h"
#include "model/services/CStageDrawServices.h"

namespace
{
SModelServices& Installed()
{
    // Built on first use, so that code running during static initialisation can already read a
    // default record.
    static SModelServices s_sServices;
    return s_sServices;
}

// The installed interface, or the neutral object of its kind.
template <typename Interface>
Interface& InstalledOr(Interface* pInstalled)
{
    // One object per interface type, shared by its callers; the interface therefore needs a
    // default constructor and no pure virtual functions.
    static Interface s_cNeutral;
    return pInstalled != nullptr ? *pInstalled : s_cNeutral;
}
} // namespace

std::vector<SModelServiceEntry> ListModelServices(const SModelServices& s)
{
    return {
        {"level-of-detail drawing", s.m_pLodDraw != nullptr},
        {"picking", s.m_pPick != nullptr},
        {"export", s.m_pExport != nullptr},
        {"stage drawing", s.m_pStageDraw != nullptr},
        {"view notices", s.m_pViewNotices != nullptr},
        {"rule script", s.m_pRuleScriptCreator != nullptr},
        {"return cage", s.m_pReturnCageMaker != nullptr},
        {"link removal", s.m_pLinkRemover != nullptr},
        {"document windows", s.m_pWindowCreator != nullptr},
        {"seed clock", s.m_pSeedClock != nullptr},
        {"debug drawing", static_cast<bool>(s.m_fnDebugDraw)},
        {"debug labels", static_cast<bool>(s.m_fnDebugLabels)},
    };
}

void InstallModelServices(const SModelServices& sServices)
{
    Installed() = sServices;
    // geometry/ cannot read this record, so its debug marks keep their own copy.
    CDrawHelp::SetDrawFunction(sServices.m_fnDebugDraw);
    CDrawHelp::SetLabelFunction(sServices.m_fnDebugLabels);
}

const SModelServices& ModelServices()
{
    return Installed();
}

CLodDrawServices& LodDrawServices()
{
    return InstalledOr(Installed().m_pLodDraw);
}

CPickServices& PickServices()
{
    return InstalledOr(Installed().m_pPick);
}

CExportServices& ExportServices()
{
    return InstalledOr(Installed().m_pExport);
}

bool g_bPrintUnwrapProgress = false;

CStageDrawServices& StageDrawServices()
{
    return InstalledOr(Installed().m_pStageDraw);
}

CModelViewNotices& ViewNotices()
{
    return InstalledOr(Installed().m_pViewNotices);
}

// The old record is copied in the initialiser list, before the body replaces it.
CModelServicesScope::CModelServicesScope(const SModelServices& sServices) : m_sPrevious(Installed())
{
    InstallModelServices(sServices);
}

CModelServicesScope::CModelServicesScope(CModelViewNotices* pNotices) : m_sPrevious(Installed())
{
    // Changes this one pointer, so the functions held by CDrawHelp stay; the destructor hands the
    // previous ones on again.
    Installed().m_pViewNotices = pNotices;
}

CModelServicesScope::~CModelServicesScope()
{
    InstallModelServices(m_sPrevious);
}
