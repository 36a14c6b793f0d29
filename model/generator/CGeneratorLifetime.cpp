// CGenerator's construction and destruction, with its generation algorithms, which it makes first and
// destroys first.
#include "model/generator/CGenerator.h"

#include "model/generator/CGenerationAlgorithm.h"
#include "model/node/CNode.h"
#include "model/node/SerialForgetters.h"

#include "framework/OrlProperty.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
std::uint64_t NextSerial()
{
    static std::atomic<std::uint64_t> s_uiNext{1};
    return s_uiNext.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

CGenerator::CGenerator(CTreeModel* pModel, CNode* pTemplateNode)
    : m_pModel(pModel), m_pTemplateNode(pTemplateNode), m_uiSerial(NextSerial()),
      m_bIsTreeGenerator(pTemplateNode != nullptr && pTemplateNode->IsStartNode())
{
    if (m_pTemplateNode != nullptr)
    {
        SetName(m_bIsTreeGenerator ? std::string("Tree") : m_pTemplateNode->GetGeneratorName());
    }
    // Every property exists before any default is applied; the algorithms' defaults come before the
    // generator's own.
    CreateGenerationAlgorithms();
    CreateGenerationProperties();
    BuildDerivedProperties();
    SetGenerationAlgorithmsDefaults();
    SetGenerationDefaults();
    SetDerivedDefaults();
    m_cNoise.m_cFastNoise.SetSeed(777);
    // A new generator has nothing to react to yet: what construction set counts as unchanged, so that
    // the first reaction does not take the new seeds for an edit and delete nodes added meanwhile.
    for (unsigned int i = 0; i < GetNumProperties(); ++i)
    {
        GetProperty(i)->SetChanged(false);
    }
    ClearDirty();
}

CGenerator::~CGenerator()
{
    // The algorithms go first: their destructors may still ask the generator.
    for (std::unique_ptr<CGenerationAlgorithm>& pAlgorithm : m_apAlgorithms)
    {
        pAlgorithm.reset();
    }
    m_pBatchNode.reset();
    // Through plain functions, never through the template node, which may already be gone.
    dvnode::ForgetSerial(m_uiSerial);
    SetParentGenerator(nullptr);
    for (CGenerator* pChild : m_vChildGenerators)
    {
        pChild->m_pParentGenerator = nullptr;
    }
}

CGenerationAlgorithm* CGenerator::GetGenerationAlgorithm(int nMode) const
{
    return nMode >= 0 && nMode < CGenerationAlgorithm::c_nNumModes
               ? m_apAlgorithms[static_cast<size_t>(nMode)].get()
               : nullptr;
}
