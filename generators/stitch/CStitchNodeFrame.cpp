/*
 * Resets the stitch's per-pass state, then rebuilds its placement in a fixed order: start data,
 * anchor, then the style's own step. A disabled or parentless stitch leaves early with its
 * position invalid. Snap ring, extension band and bake have a step here; other styles get only the
 * anchor.
 */
#include "generators/stitch/CStitchNode.h"

#include "model/document/CMessageCatalogue.h"

// The frame pass: the stitch placed on its parent and the frame-pass steps of its style.

namespace
{
// The catalogue entry of a parent that cannot be stitched.
constexpr int c_nParentMustBeMesh = 105;

void ReportEntry(CNode& cNode, int nEntry)
{
    cNode.ReportNewMessage(static_cast<EMessage>(nEntry));
}
} // namespace

void CStitchNode::ComputeFrame()
{
    m_bExtrasPending = true;
    m_bValidPosition = false;
    m_bHasSkin = false;
    m_vRoundnessColor = OrlVec4(1.0f, 0.0f, 0.0f, 1.0f);
    m_vHintPoints.clear();
    SetExtents(OrlBox3());
    m_nUvAreaIndex = -10;
    // -1 stands for no material: MaterialOf later turns it into 0 for the render buffers, and a
    // band counts as having a material only from 1 up.
    m_nInheritedMaterialId = -1;
    m_nParentMaterialId = -1;
    m_nChildMaterialId = -1;
    m_nBandMaterialId = -1;
    Clear();
    if (!RecordBool(REC_SETTINGS_ENABLED))
    {
        m_bValidPosition = false;
        return;
    }
    m_eStyle = ReadStyle();
    m_bInPlace = RecordBool(REC_SETTINGS_IN_PLACE);
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr)
    {
        return;
    }
    if (FetchStartData(nullptr, nullptr))
    {
        // Must be true before any loop search, since ComputeLoop returns false at once without it.
        m_bValidPosition = true;
        if (!m_bPastedFromTool && m_eStyle == STYLE_BAND && UsesExistingMaps())
        {
            // Raised before the paste, so later passes skip it.
            m_bPastedFromTool = true;
            PasteFromTool();
            FetchStartData(nullptr, nullptr);
            m_bValidPosition = true;
        }
        CNode* pWeldParent = pParent->GetWeldParent();
        ComputeAnchor(pWeldParent);
        if (m_bValidPosition)
        {
            if (m_eStyle == STYLE_SNAP_RING)
            {
                CSkin* pFirst = nullptr;
                CSkin* pSecond = nullptr;
                if (pWeldParent != nullptr)
                {
                    pWeldParent->GetStitchSkin(0, pFirst, pSecond);
                }
                // Without a weld parent both pointers stay null and no ring is built.
                if (pSecond != nullptr)
                {
                    ComputeSnapRing(m_sLod0, pFirst, pSecond);
                }
            }
            else if (m_eStyle == STYLE_BAND && UsesExistingMaps())
            {
                m_bExtrasPending = false;
                ComputeExtensionBand(m_sLod0, 0);
            }
            else if (m_eStyle == STYLE_BAKE)
            {
                ComputeBakeFrame(pWeldParent);
            }
        }
    }
    // Reached even when the start data could not be fetched.
    if (!pParent->CanBeStitched())
    {
        ReportEntry(*this, c_nParentMustBeMesh);
    }
}
