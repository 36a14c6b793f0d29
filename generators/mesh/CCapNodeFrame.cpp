#include "generators/mesh/CCapNode.h"

// The frame pass: a cap is placed by its parent's end and mirrored with it.

void CCapNode::ComputeFrame()
{
    m_bValidPosition.store(true);
    CNode* pParent = GetNodeParent();
    m_bMirrored.store(ExtensionIndex() == c_nBottomEnd ||
                      (pParent != nullptr && pParent->m_bMirrored.load()));
}
