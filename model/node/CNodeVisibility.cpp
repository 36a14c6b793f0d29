// Hidden state, anchor points, visibility and validity of a node.
#include "model/node/CNode.h"

#include "model/node/CNodeHost.h"

#include "framework/OrlSysApp.h"

namespace
{
// A node without a generator counts as not hidden by it, so callers need no null test of their
// own.
bool IsGeneratorHidden(const CNode& cNode)
{
    const CNodeHost* pGenerator = CNode::HostOf(cNode.GetGenerator());
    return pGenerator != nullptr && pGenerator->IsHidden();
}

bool IsTrunkLevel(const CNode& cNode)
{
    const CNodeHost* pGenerator = CNode::HostOf(cNode.GetGenerator());
    return pGenerator != nullptr && pGenerator->GetLevel() == 1;
}

// Every ancestor from the parent up answers IsValidAncestor; the walk stops at the first that does not.
bool AllAncestorsValid(const CNode& cNode)
{
    // The walk starts at the parent: the node itself is not asked, and a root node passes because
    // it has no ancestors to fail.
    for (const CNode* pAncestor = cNode.GetNodeParent(); pAncestor != nullptr;
         pAncestor = pAncestor->GetNodeParent())
    {
        if (!pAncestor->IsValidAncestor())
        {
            return false;
        }
    }
    return true;
}

// How many levels ComputeAnchor climbs for a node with nAncestors ancestors.
int AnchorClimb(CNode::EAnchorType eType, int nAncestors, bool bDeep)
{
    // With fewer than two ancestors this is negative; every result derived from it is then zero or
    // below, so the climb loop in ComputeAnchor does not run. Example with 22 ancestors, depth 20:
    // deep climbs 19 levels with bDeep and 16 without, intermediate 8, local 3, and the default
    // 20. The default, started at the parent, ends one level below the root, where a parent is
    // still left to anchor on.
    const int nDepth = nAncestors - 2;
    switch (eType)
    {
        case CNode::ANCHOR_DEEP:
            return static_cast<int>(nDepth * (bDeep ? 0.95 : 0.8) + 0.5);
        case CNode::ANCHOR_INTERMEDIATE:
            return static_cast<int>(nDepth * 0.4 + 0.4);
        case CNode::ANCHOR_LOCAL:
            return static_cast<int>(nDepth * 0.15 + 0.5);
        case CNode::ANCHOR_HEIGHT:
            return nAncestors;
        default:
            return nDepth;
    }
}
} // namespace

// --- Hidden state ----------------------------------------------------------------------------------------

void CNode::Hide(bool bHide)
{
    // The base class switches the flag first, because HiddenStateChanged reads IsHidden() to
    // decide whether values must be computed.
    OrlDisplayObject::Hide(bHide);
    // A stitch node's bands are built by its parent.
    if (IsStitchNode())
    {
        if (CNode* pParent = GetNodeParent())
        {
            pParent->MarkFrameAsDirty();
        }
    }
    HiddenStateChanged();
}

void CNode::ToggleHidden()
{
    OrlDisplayObject::ToggleHidden();
    HiddenStateChanged();
}

void CNode::HiddenStateChanged()
{
    MarkFrameAsDirty();
    if (m_pGenerator == nullptr)
    {
        return;
    }
    GeneratorHost()->RequestRebuildVertexBuffers();
    // A node shown again gets the values that were not generated for it while it was hidden.
    const bool bLoading = OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->IsLoading();
    // Runs only after a change to shown, and not during loading.
    if (!IsHidden() && !bLoading)
    {
        GeneratorHost()->ComputeNodeValues(this, false, true);
    }
}

// --- Visibility and validity -----------------------------------------------------------------------------

bool CNode::IsVisibleItself(bool bIgnoreGeneratorHidden) const
{
    if (!ValidToRender() || m_bCulled.load() || m_bPruned.load() || m_bDeleted.load() || m_bNotGrown.load())
    {
        return false;
    }
    if (IsHidden())
    {
        return false;
    }
    return bIgnoreGeneratorHidden || !IsGeneratorHidden(*this);
}

// The node must pass its own test first, then each ancestor a looser one: an ancestor's culled
// flag and its generator's hidden state are not consulted, so a culled parent does not hide its
// children.
bool CNode::IsVisible(bool bIgnoreGeneratorHidden) const
{
    if (!IsVisibleItself(bIgnoreGeneratorHidden))
    {
        return false;
    }
    for (const CNode* pAncestor = GetNodeParent(); pAncestor != nullptr;
         pAncestor = pAncestor->GetNodeParent())
    {
        const bool bNotGrown = pAncestor->m_bNotGrown.load();
        // An extension that has not grown yet is continued by its descendants, so it does not hide them.
        if (bNotGrown && pAncestor->m_bExtension.load())
        {
            continue;
        }
        if (!pAncestor->ValidToRender() || pAncestor->m_bPruned.load() || pAncestor->m_bDeleted.load() ||
            bNotGrown || pAncestor->IsHidden())
        {
            return false;
        }
    }
    return true;
}

// Differs from IsVisible: this needs a valid position and a skin, ignores the culled and not-grown
// flags, and asks ancestors only on request, through IsValidAncestor.
bool CNode::IsValid(bool bCheckAncestors)
{
    if (!m_bValidPosition.load() || !m_bHasSkin.load() || m_bPruned.load() || m_bDeleted.load() ||
        IsHidden() || IsGeneratorHidden(*this))
    {
        return false;
    }
    return !bCheckAncestors || AllAncestorsValid(*this);
}

bool CNode::HasValidAncestors()
{
    return AllAncestorsValid(*this);
}

bool CNode::SupportsSceneAnchors()
{
    if (SupportsSceneAnchorsNoMatterWhat())
    {
        return true;
    }
    const CNode* pParent = GetNodeParent();
    return pParent != nullptr && (pParent->IsStartNode() || pParent->IsStitchNode());
}

// --- Anchor points ---------------------------------------------------------------------------------------

bool CNode::ComputeAnchor(EAnchorType eType, OrlVec3& vecOut, float fPercent, float fScale, bool bDeep,
                          bool bFromSelf)
{
    // vecOut is left unwritten here, so callers must check the result before using it.
    if (eType == ANCHOR_NONE)
    {
        return false;
    }
    int nAncestors = 0;
    for (const CNode* pAncestor = GetNodeParent(); pAncestor != nullptr;
         pAncestor = pAncestor->GetNodeParent())
    {
        ++nAncestors;
    }
    const int nClimb = AnchorClimb(eType, nAncestors, bDeep);

    CNode* pStart = bFromSelf ? this : GetNodeParent();
    // Only a root node asked to start from its parent gets here; its own start position serves for
    // every remaining anchor type.
    if (pStart == nullptr)
    {
        vecOut = m_vecStartPosition;
        return true;
    }

    // Climb towards the root, remembering the trunk-level node met on the way.
    CNode* pTrunk = IsTrunkLevel(*pStart) ? pStart : nullptr;
    CNode* pCurrent = pStart;
    for (int i = 0; i < nClimb && pCurrent != nullptr; ++i)
    {
        pCurrent = pCurrent->GetNodeParent();
        if (pCurrent != nullptr && IsTrunkLevel(*pCurrent))
        {
            // Later matches overwrite earlier ones, so the trunk-level node nearest the root
            // within the climb wins.
            pTrunk = pCurrent;
        }
    }

    // These types are settled before the null test below, since the height climb from the parent
    // runs past the root and leaves pCurrent null.
    switch (eType)
    {
        case ANCHOR_HEIGHT:
            // A trunk of size 20 with percent 0.5 and scale 1 gives a point 10 above its start
            // along z; without a trunk the same input gives z = 5 over the origin.
            vecOut = pTrunk != nullptr ? pTrunk->GetStartPosition() +
                                             OrlVec3(0.0f, 0.0f, pTrunk->GetSize() * fPercent * fScale)
                                       : OrlVec3(0.0f, 0.0f, 10.0f * fPercent * fScale);
            return true;
        case ANCHOR_SURFACE_X:
        case ANCHOR_SURFACE_Y:
        case ANCHOR_SURFACE_Z:
        {
            // The column index is the distance from ANCHOR_SURFACE_X, so the three surface
            // enumerators must stay consecutive in x, y, z order.
            OrlVec3 vecAxis = m_matAttachmentFrame.Column(static_cast<int>(eType) - ANCHOR_SURFACE_X);
            vecAxis.Normalize();
            vecOut = m_vecStartPosition - vecAxis * (GetSize() * 1000000.0f);
            return true;
        }
        default:
            break;
    }

    if (pCurrent == nullptr)
    {
        return false;
    }
    CNode* pParent = pCurrent->GetNodeParent();
    // A zero scale, or a climb that ended at the root, pins the anchor to the start of the node
    // reached.
    if (fScale == 0.0f || pParent == nullptr)
    {
        vecOut = pCurrent->GetStartPosition();
        return true;
    }
    CNode* pTarget = pParent;
    float fOffset = 0.0f;
    const CNodeHost* pParentGenerator = CNode::HostOf(pParent->GetGenerator());
    // Below a tree generator the point is taken on the trunk found during the climb, with no
    // offset; without a trunk the start position stands in.
    if (pParentGenerator != nullptr && pParentGenerator->IsTreeGenerator())
    {
        if (pTrunk == nullptr)
        {
            vecOut = pCurrent->GetStartPosition();
            return true;
        }
        pTarget = pTrunk;
    }
    else
    {
        // Scaling works around the place where the reached node sits on its parent. With offset
        // 0.4, percent 0.9 and scale 0.5, the position is 0.5 * 0.5 + 0.4 = 0.65; scale 1 gives
        // back the percent unchanged.
        fOffset = pCurrent->GetAdjustedPosition();
        fPercent -= fOffset;
    }
    float fAt = fScale * fPercent + fOffset;
    if (fAt >= 1.0f)
    {
        fAt = 1.0f;
    }
    else if (!(fAt >= 0.0f))
    {
        fAt = 0.0f;
    }
    OrlMatrix3 matOrientation(true);
    OrlMatrix3 matAttachment(true);
    float fDistance = 0.0f;
    float fRadius = 0.0f;
    // Only vecOut is used; the matrices, distance and radius are there to satisfy the call. On
    // failure vecOut is overwritten with the reached node's start, and the anchor still counts as
    // found.
    if (!pTarget->ComputeAnchorPoint(fAt, 0.0f, -1, vecOut, matOrientation, matAttachment, fDistance, fRadius,
                                     nullptr, 0, pTarget->GetGenerator(), false))
    {
        vecOut = pCurrent->GetStartPosition();
    }
    return true;
}
