/*
 * Takes a node's edit off one record, recording the undo step first.
 */
#include "generators/kind/EditedRecordReset.h"

#include "model/node/CNode.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SPropertyRec.h"

#include "framework/OrlSysApp.h"

#include <cstddef>

namespace dvkind
{
void ResetEditedRecord(CNode& cNode, int nRecord, const char* szUndo)
{
    if (!cNode.IsPropertyNodeEdited(nRecord))
    {
        return;
    }
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        // This must come before the reset, while the node still holds the edit that undo has to
        // bring back.
        OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(&cNode, szUndo, false);
    }
    cNode.m_pOffsetProperties[nRecord].Reset(
        cNode.GetPropertyRecs()[static_cast<std::size_t>(nRecord)],
        cNode.m_bPropertiesAdded.load() ? cNode.GetNodeEditProperty(nRecord) : nullptr);
}
} // namespace dvkind
