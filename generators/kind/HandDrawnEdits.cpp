/*
 * Switches a node's edits over as hand drawing begins and ends. The two functions are not mirror
 * images: ClearEditsForHandDrawing also zeroes the roll and the placement offsets, while
 * RestoreEditsAfterHandDrawing brings back just the perturbance and the forces.
 */
#include "generators/kind/HandDrawnEdits.h"

#include "model/node/CNode.h"
#include "model/node/COffsetProperty.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <cstddef>

namespace dvkind
{
void ClearEditsForHandDrawing(CNode& cNode, bool bKeepForces, int nPerturbanceRecord, int nPerturbanceOff,
                              int nRollRecord)
{
    if (!bKeepForces)
    {
        if (OrlProperty* pPerturbance = cNode.GetNodeEditProperty(nPerturbanceRecord))
            pPerturbance->SetAsInt(nPerturbanceOff);
        cNode.DisableForces();
    }
    if (OrlProperty* pRoll = cNode.GetNodeEditProperty(nRollRecord))
    {
        if (pRoll->IsSplineProperty())
        {
            // The curve's value is written straight to its field, so the property has to be marked
            // dirty by hand; its profile is not touched.
            auto* pCurve = static_cast<CSplineProperty*>(pRoll);
            pCurve->m_fValue = 0.0f;
            pCurve->MarkAsDirty();
        }
        else
        {
            pRoll->SetAsDouble(0.0);
        }
    }
    for (int nCommon : {CNode::COMMON_ROTATION, CNode::COMMON_POSITION})
    {
        const int nEdit = cNode.m_anCommonEditIndex[nCommon];
        // A common property without an entry in the edit list is skipped.
        if (nEdit >= 0 && static_cast<std::size_t>(nEdit) < cNode.m_vEdits.size())
            cNode.m_vEdits[static_cast<std::size_t>(nEdit)].m_cOffset = 0.0f;
    }
}

void RestoreEditsAfterHandDrawing(CNode& cNode, int nPerturbanceRecord, int nPerturbanceOn)
{
    // Setting the edit here would overwrite values that the undo or load is putting back.
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && (pApp->IsUndoing() || pApp->IsLoading()))
        return;
    if (OrlProperty* pPerturbance = cNode.GetNodeEditProperty(nPerturbanceRecord))
        pPerturbance->SetAsInt(nPerturbanceOn);
    cNode.MatchForcesToGenerator();
}
} // namespace dvkind
