/*
 * Builds a stitch's geometry in stages, with the style in m_eStyle choosing the work at each one.
 * ComputeExtra fills level 0 in m_sLod0, then ComputeLodSkin takes the levels one at a time,
 * generating those above 0 and finishing each live one by copying positions into its
 * level-of-detail data. Levels have to be run in ascending order, because each reads the dead flag
 * that the run for the level above it left behind. The stages share m_bValidPosition: it gates the
 * extras, and losing it during a build leads to a message on the node.
 */
#include "generators/stitch/CStitchNode.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"

#include <cfloat>

// The compute passes: the frame pass places the stitch and runs the frame-pass steps of its style, the
// skin pass marks the skin, the extras pass builds the style's skins once per frame pass, and the
// level-of-detail pass the lower levels.

namespace
{
// Catalogue entries the passes report.
constexpr int c_nLodFailed = 81;
constexpr int c_nNeedsBaking = 83;
constexpr int c_nMightHaveProblems = 84;

void ReportEntry(CNode& cNode, int nEntry)
{
    cNode.ReportNewMessage(static_cast<EMessage>(nEntry));
}
} // namespace

void CStitchNode::ComputeSkin()
{
    // Set for every style, before the style is looked at; the rest only decides whether a Bake
    // stitch reports that its parent blends child render snaps.
    m_bHasSkin = true;
    CNode* pParent = GetNodeParent();
    if (m_eStyle == STYLE_BAKE && pParent != nullptr && pParent->SnapRenderChildBlends())
    {
        ReportEntry(*this, c_nNeedsBaking);
    }
}

void CStitchNode::ComputeExtra(CBone* pParent, float fTopZ, bool bGrassWind)
{
    // Leaving here does not touch m_bExtrasPending, so a build that was due stays due for a later
    // call.
    if (m_pGenerator == nullptr || !GetHost()->IsActive() || !m_bValidPosition)
    {
        return;
    }
    if (!GetHost()->IsHiddenDuringCompute())
    {
        m_fBandMaxV = 0.0f;
        if (m_bExtrasPending)
        {
            // Cleared before building, so further calls skip the style work until the flag is set
            // again, even if this build produced nothing.
            m_bExtrasPending = false;
            CNode* pWeldParent = WeldParent();
            // Wrap and Cut both take from the weld parent, so with no parent, or one that refuses
            // stitching, their level 0 is not built here.
            const bool bStitchable = pWeldParent != nullptr && pWeldParent->CanBeStitched();
            switch (m_eStyle)
            {
                case STYLE_WRAP:
                    if (bStitchable)
                    {
                        Steal(m_sLod0, 0, pWeldParent);
                        Blend(m_sLod0);
                    }
                    break;
                case STYLE_BAND:
                    if (!UsesExistingMaps())
                    {
                        ComputeTextureBlend(m_sLod0, 0);
                        CNode* pChild = NumChildren() > 0 ? dynamic_cast<CNode*>(GetChild(0)) : nullptr;
                        // A band that came out with no vertices means the join failed, so the
                        // first child is told to recover. The cast gives null for a child that
                        // isn't a CNode, and that child is skipped.
                        if (m_sLod0.m_cBandSkin.GetNumVertices() == 0 && pChild != nullptr)
                        {
                            pChild->RecoverFromBadStitch();
                        }
                    }
                    break;
                case STYLE_CUT:
                    if (bStitchable)
                    {
                        Steal(m_sLod0, 0, pWeldParent);
                    }
                    break;
                case STYLE_BAKE:
                    CreateBlendBackSkin();
                    CreateBlendOverSkin();
                    m_sLod0.m_cMainSkin.SetBlendValues(1.0f);
                    break;
                default:
                    break;
            }
        }
    }
    // Runs even when the node is hidden or nothing was pending; only the style work above depends
    // on those.
    CNode::ComputeExtra(pParent, fTopZ, bGrassWind);
    // Validity is tested again because the steps since the check at the top may have cleared it;
    // hint points alone are not enough for the message.
    if (!m_vHintPoints.empty() && m_bValidPosition)
    {
        ReportEntry(*this, c_nMightHaveProblems);
    }
}

std::vector<CSkin*> CStitchNode::StyleSkins(SLod& sLod)
{
    // The pointers refer to members of sLod, so they last only as long as that level does. Cut and
    // any unlisted style give an empty list, which makes the callers' loops do nothing.
    switch (m_eStyle)
    {
        case STYLE_WRAP:
        case STYLE_BAKE:
            return {&sLod.m_cMainSkin, &sLod.m_cBandSkin};
        case STYLE_BAND:
            return {&sLod.m_cMainSkin, &sLod.m_cChildBandSkin, &sLod.m_cBandSkin};
        default:
            return {};
    }
}

void CStitchNode::ComputeLodSkin(int nLod, float /*fAmount*/, bool bDead, const OrlVec3& /*vecPoint*/,
                                 float /*fFirst*/, float /*fSecond*/, bool bLast)
{
    // In place and Band stitches work on the second sweep, the others on the first.
    const bool bSecondSweep = m_bInPlace || m_eStyle == STYLE_BAND;
    if (bSecondSweep == bLast)
    {
        return;
    }
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr)
    {
        return;
    }
    SLod& sLod = *pLod;
    sLod.m_bDead = false;
    // Remembered so that the end of the method can tell a position lost during this call from one
    // that was already invalid.
    const bool bWasValid = m_bValidPosition;
    bool bBuilt = false;
    // Level 0 was generated by the extras pass, so here it only takes its dead flag and, if alive,
    // has its positions copied.
    if (nLod == 0)
    {
        sLod.m_bDead = bDead;
        bBuilt = !bDead;
    }
    else
    {
        // Comes before the dead checks, so a level that turns out dead is cleared as well.
        ClearLod(sLod);
        SLod& sAbove = *GetLod(nLod - 1);
        // Death carries downwards: once one level is dead, all those below it are too, whatever
        // bDead says. Returning here also keeps the collapse below to the first dead level.
        if (sAbove.m_bDead)
        {
            sLod.m_bDead = true;
            return;
        }
        if (bDead)
        {
            sLod.m_bDead = true;
            // At the transition the stitch shrinks into its base point.
            if (m_eStyle == STYLE_WRAP || m_eStyle == STYLE_BAND)
            {
                // The vertices changed belong to the last live level, not this one. If level 1 is
                // alive and level 2 is the first dead one, level 1's vertices get the base point
                // as their target; level 3 then finds level 2 dead and returns earlier.
                for (CSkin* pSkin : StyleSkins(sAbove))
                {
                    CSkinVertex* pVertices = pSkin->GetVertices();
                    for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
                    {
                        pVertices[i].m_vecLodPosition = m_vBasePoint;
                    }
                }
            }
        }
        else
        {
            CNode* pWeldParent = WeldParent();
            switch (m_eStyle)
            {
                case STYLE_WRAP:
                    Steal(sLod, nLod, pWeldParent);
                    Blend(sLod);
                    break;
                case STYLE_BAND:
                {
                    // The lower level builds over the node's own skins; level 0's are kept for its
                    // export, its drawing and the child's spine.
                    SNodeLevelState sKept;
                    // Must be paired with the restore after the build, so no path may leave this
                    // case in between.
                    KeepNodeLevelState(sKept);
                    if (m_bInPlace)
                    {
                        ComputeExtensionBand(sLod, nLod);
                    }
                    else
                    {
                        ComputeTextureBlend(sLod, nLod);
                    }
                    RestoreNodeLevelState(sKept);
                    break;
                }
                case STYLE_BAKE:
                    ComputeBakeLod(sLod, nLod, pWeldParent);
                    sLod.m_cMainSkin.SetBlendValues(1.0f);
                    break;
                default:
                    break;
            }
            bBuilt = true;
        }
    }
    if (bBuilt)
    {
        sLod.m_bDead = false;
        // For Wrap, Band and Bake this covers the skins just built; a Cut stitch has none listed,
        // so nothing is copied.
        for (CSkin* pSkin : StyleSkins(sLod))
        {
            pSkin->CopyPosToLodData();
        }
    }
    // Reports only the change from valid to invalid, so a stitch that was already invalid doesn't
    // repeat the message for each level.
    if (bWasValid && !m_bValidPosition)
    {
        ReportEntry(*this, c_nLodFailed);
    }
}
