#pragma once
// The model-wide notices that the tree document's reads send once they have changed the model: shared by
// the document's file reads, imports, template loads, pastes and undo steps, each in the order given here.
#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"

namespace dvdocument
{
// New generators are in place: the start node computes afresh, the asset-bound properties refresh and the
// views hear of the generators.
inline void AnnounceNewGenerators(CTreeModel& cModel)
{
    if (CNode* pStart = cModel.GetStartNode())
    {
        pStart->MarkFrameAsDirty();
    }
    cModel.MaterialAssetsChanged(true, true, true);
    cModel.MeshAssetsChanged(true, true, true);
    cModel.RoughnessAssetsChanged(true, true, true);
    cModel.GeneratorsChanged();
}

// Generators took stored values back (a paste, an undo step): the model computes and draws afresh, the mesh
// and material choices refresh, and every view and property bar is redrawn.
inline void AnnounceRestoredValues(CTreeModel& cModel)
{
    cModel.NeedsCompute();
    cModel.m_bClearDisplayLists = true;
    cModel.MeshAssetsChanged(true, true, true);
    cModel.MaterialAssetsChanged(true, true, true);
    ViewNotices().RedrawActiveView();
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawAllDisplaySystems();
        pApp->RedrawPropertyBars(true, false);
    }
}
} // namespace dvdocument
