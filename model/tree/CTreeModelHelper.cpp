// The helper node of direct editing (the node that the node manipulator edits, with a ray caster over
// its edit skin) and the model's display resolution steps.

#include "model/tree/CTreeModel.h"

#include "model/node/CNode.h"
#include "model/services/AppServices.h"
#include "model/services/CModelViewNotices.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
using dvmodel::App;

void DeselectEverything()
{
    if (App() != nullptr)
    {
        App()->SelectAll(false, false);
    }
}

// The views hear of a new helper node only on the GUI thread: a node may be destroyed inside a parallel
// compute.
void UpdateManipulatorDialogs()
{
    if (omp_in_parallel() == 0)
    {
        ViewNotices().UpdateNodeManipulatorDialogs();
    }
}
} // namespace

// --- Helper node -----------------------------------------------------------------------------------------

void CTreeModel::SetHelperNode(CNode* pNode)
{
    if (pNode == m_pHelperNode)
    {
        return;
    }
    if (m_pHelperNode != nullptr)
    {
        m_cHelperRayCast.End();
    }
    if (pNode != nullptr)
    {
        m_cHelperRayCast.Start(pNode->GetEditSkin(0, 0));
    }
    m_bRebuildNodePercentBuffers = true;
    RegisterHelper(m_pHelperNode, nullptr);
    RegisterHelper(pNode, this);
    m_pHelperNode = pNode;
    m_bHighlightBuffersDirty = true;
    HandleGhosting({});
    UpdateManipulatorDialogs();
    if (m_pHelperNode == nullptr)
    {
        m_vDebugMarks.clear();
    }
    ViewNotices().RedrawActiveView();
}

void CTreeModel::ClearHelperIfNecessary(CNode* pNode)
{
    if (pNode == nullptr || pNode != m_pHelperNode)
    {
        return;
    }
    m_cHelperRayCast.End();
    RegisterHelper(pNode, nullptr);
    m_pHelperNode = nullptr;
    m_bRebuildNodePercentBuffers = true;
    m_bHighlightBuffersDirty = true;
    HandleGhosting({});
    UpdateManipulatorDialogs();
}

void CTreeModel::PrepareForEdit()
{
    if (m_pHelperNode != nullptr && m_sDegradation.m_bEnabled)
    {
        std::vector<CNode*> vNodes{m_pHelperNode};
        FocusOnNodes(vNodes, FOCUS_SIBLINGS);
    }
}

void CTreeModel::EndEdit()
{
    if (m_pHelperNode != nullptr && m_sDegradation.m_bEnabled)
    {
        ShowEntireModel();
    }
}

// --- Display resolution ----------------------------------------------------------------------------------

void CTreeModel::SetResolutionFromGUI(float fResolution)
{
    if (std::isnan(fResolution))
    {
        if (App() != nullptr)
        {
            App()->PrintToConsole("<warning> A display resolution that is not a number was ignored.\n");
        }
        return;
    }
    fResolution = std::clamp(fResolution, 0.0f, 1.0f);
    if (fResolution == m_fResolution)
    {
        return;
    }
    StopCollisionThread();
    BreakQuantizedCompute();
    SetHelperNode(nullptr);
    DeselectEverything();
    m_fResolution = fResolution;
    Invalidate();
    m_bDisplayListsDirty = true;
    m_bClearDisplayLists = true;
    ViewNotices().RedrawActiveView();
}

namespace
{
// The step nDirection (+1 coarser, -1 finer) away from fValue; false at either end and for a value that
// is not a step.
bool NextResolutionStep(float fValue, int nDirection, float& fNext)
{
    const float* pBegin = std::begin(CTreeModel::c_afResolutionSteps);
    const float* pEnd = std::end(CTreeModel::c_afResolutionSteps);
    const float* pCurrent = std::find(pBegin, pEnd, fValue);
    if (pCurrent == pEnd)
    {
        return false;
    }
    const std::ptrdiff_t nIndex = (pCurrent - pBegin) + nDirection;
    if (nIndex < 0 || nIndex >= pEnd - pBegin)
    {
        return false;
    }
    fNext = pBegin[nIndex];
    return true;
}

// The helper node and the selection go in any case; the model recomputes only when the step was taken.
void StepResolution(CTreeModel& cModel, int nDirection)
{
    cModel.SetHelperNode(nullptr);
    DeselectEverything();
    if (!NextResolutionStep(cModel.m_fResolution, nDirection, cModel.m_fResolution))
    {
        return;
    }
    cModel.Invalidate();
    ViewNotices().RedrawActiveView();
}
} // namespace

void CTreeModel::DecreaseResolution()
{
    StepResolution(*this, +1);
}

void CTreeModel::IncreaseResolution()
{
    StepResolution(*this, -1);
}
