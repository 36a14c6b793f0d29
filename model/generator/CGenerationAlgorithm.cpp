#include "model/generator/CGenerationAlgorithm.h"

#include "model/generator/CGenerator.h"
#include "model/node/SLocation.h"

#include "framework/CRandom.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace
{
struct SModeTable
{
    std::mutex m_cMutex;
    std::array<CGenerationAlgorithm::Creator, CGenerationAlgorithm::c_nNumModes> m_apCreators{};
};

SModeTable& ModeTable()
{
    static SModeTable s_sTable;
    return s_sTable;
}

bool IsMode(int nMode)
{
    return nMode >= 0 && nMode < CGenerationAlgorithm::c_nNumModes;
}
} // namespace

CGenerationAlgorithm::~CGenerationAlgorithm() = default;

void CGenerationAlgorithm::CreateProperties() {}

void CGenerationAlgorithm::SetDefaults() {}

void CGenerationAlgorithm::HandleCalculate()
{
    ClearHints();
}

bool CGenerationAlgorithm::FillLocationVector(unsigned int /*uiSeed*/, std::vector<SLocation>& /*vLocations*/,
                                              float /*fSize*/, CNode* /*pParent*/, float* /*pFirst*/,
                                              float* /*pLast*/)
{
    return false;
}

bool CGenerationAlgorithm::ShouldHideProperty(OrlProperty* /*pProperty*/, bool /*bPlacementOverridden*/,
                                              bool /*bCurrent*/) const
{
    return false;
}

void CGenerationAlgorithm::SetFrequency(unsigned int /*uiCount*/) {}

bool CGenerationAlgorithm::ShouldStopParentFromChangingResolution()
{
    return false;
}

void CGenerationAlgorithm::Fewer() {}

void CGenerationAlgorithm::More() {}

CSplineProperty* CGenerationAlgorithm::GetJumbleProperty()
{
    return nullptr;
}

CSplineProperty* CGenerationAlgorithm::GetSpreadProperty()
{
    return nullptr;
}

void CGenerationAlgorithm::Prune(std::vector<SLocation>& vLocations, unsigned int uiFirst,
                                 unsigned int uiLast, CRandom* pRandom, CNode* pParent) const
{
    CSplineProperty* pPruning = m_pGenerator->m_pPruning;
    if (pRandom == nullptr || pPruning == nullptr)
    {
        return;
    }
    const size_t nEnd = std::min(static_cast<size_t>(uiLast), vLocations.size());
    for (size_t i = uiFirst; i < nEnd; ++i)
    {
        SLocation& sLocation = vLocations[i];
        const float fChance =
            m_pGenerator->EvaluatePruneCurve(pParent, pPruning, sLocation.m_fRelativeStartPercent);
        // One draw per record, pruned already or not, so the stream does not depend on earlier pruning.
        if (pRandom->GetNext() > fChance)
        {
            sLocation.SetFlag(SLocation::LOCATION_PRUNED, true);
        }
    }
}

void CGenerationAlgorithm::ClearHints()
{
    m_bMarkNodeChildrenAsDirty = false;
    m_bMarkParentNodeChildrenAsDirty = false;
    m_bRefreshPropertyBars = false;
}

void CGenerationAlgorithm::RegisterMode(int nMode, Creator pCreate)
{
    if (!IsMode(nMode) || pCreate == nullptr)
    {
        return;
    }
    SModeTable& sTable = ModeTable();
    std::lock_guard<std::mutex> cLock(sTable.m_cMutex);
    sTable.m_apCreators[static_cast<size_t>(nMode)] = pCreate;
}

std::unique_ptr<CGenerationAlgorithm> CGenerationAlgorithm::Create(int nMode, CGenerator* pGenerator)
{
    if (!IsMode(nMode))
    {
        return nullptr;
    }
    Creator pCreate = nullptr;
    {
        SModeTable& sTable = ModeTable();
        std::lock_guard<std::mutex> cLock(sTable.m_cMutex);
        pCreate = sTable.m_apCreators[static_cast<size_t>(nMode)];
    }
    std::unique_ptr<CGenerationAlgorithm> pAlgorithm = pCreate != nullptr ? pCreate(pGenerator) : nullptr;
    return pAlgorithm != nullptr ? std::move(pAlgorithm) : std::make_unique<CGenerationAlgorithm>(pGenerator);
}
