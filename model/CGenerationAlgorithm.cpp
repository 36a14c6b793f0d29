/*
 * Holds the table of creators by mode index and the do-nothing defaults that a mode inherits.
 * RegisterMode writes a slot and Create reads it under one mutex, and both check the index before
 * they touch the table.
 */
#include "model/CGenerationAlgorithm.h"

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
    // Built on the first call, so a creator registered during static initialisation elsewhere
    // finds the table ready.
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

bool CGenerationAlgorithm::ShouldHideProperty(OrlProperty* /*pProperty*/, bool /*bPlacement*/,
                                              bool /*bCurrent*/) const
{
    return false;
}

void CGenerationAlgorithm::HandleCalculate() {}

bool CGenerationAlgorithm::ShouldMarkNodeChildrenAsDirty() const
{
    return false;
}

bool CGenerationAlgorithm::ShouldMarkParentNodeChildrenAsDirty() const
{
    return false;
}

bool CGenerationAlgorithm::ShouldRefreshPropertyBars() const
{
    return false;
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
        // The lock covers only the copy of the pointer. The creator runs unlocked, so it can use
        // the mode table itself without deadlocking on this non-recursive mutex.
        SModeTable& sTable = ModeTable();
        std::lock_guard<std::mutex> cLock(sTable.m_cMutex);
        pCreate = sTable.m_apCreators[static_cast<size_t>(nMode)];
    }
    std::unique_ptr<CGenerationAlgorithm> pAlgorithm = pCreate != nullptr ? pCreate(pGenerator) : nullptr;
    // A creator that returns null also leads to the base object.
    return pAlgorithm != nullptr ? std::move(pAlgorithm) : std::make_unique<CGenerationAlgorithm>(pGenerator);
}
