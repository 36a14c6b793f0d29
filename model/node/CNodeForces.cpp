// Forces acting on a node: the force links, start-orientation bends and weights along the node.
#include "model/node/CNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "scene/CForceObject.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Which behaviour set of its force the node's generator chose for link i (the first set without a
// generator).
int ChosenForceSet(const CNode& cNode, size_t i)
{
    // Link i is taken as force i of the generator, so the links must stay in the generator's
    // order.
    const CNodeHost* pGenerator = CNode::HostOf(cNode.GetGenerator());
    return pGenerator != nullptr ? pGenerator->GetForceBehaviorIndex(i) : 0;
}

// A weight along the node read from a curve; a missing curve weighs 1.
float CurveWeight(OrlBezierSpline* pCurve, float fPercent)
{
    return pCurve != nullptr ? pCurve->Evaluate(fPercent) : 1.0f;
}

// The inverse of a frame; the identity when the frame cannot be inverted.
OrlMatrix3 InverseOrIdentity(const OrlMatrix3& matFrame)
{
    // Invert changes the matrix in place, hence the copy; the caller's frame stays as it is.
    OrlMatrix3 matInverse = matFrame;
    if (!matInverse.Invert())
    {
        return OrlMatrix3(true);
    }
    return matInverse;
}
} // namespace

// --- Links ------------------------------------------------------------------------------------------------

const SEdit* CNode::SForceOffsetProperty::GetEdit(const CNode* pNode) const
{
    // The result points into the node's edit list and is valid only until that list changes. Null
    // means that the link follows the generator alone.
    if (pNode == nullptr || m_nEditIndex < 0 || static_cast<size_t>(m_nEditIndex) >= pNode->m_vEdits.size())
    {
        return nullptr;
    }
    return &pNode->m_vEdits[static_cast<size_t>(m_nEditIndex)];
}

// Three levels decide. The node's allow-forces switch outranks everything, then comes the override
// of the edit (1 on, 2 off), and any other override follows the generator. With the switch off,
// even override 1 gives false. A true answer also guarantees that m_pForce is set, which callers
// rely on when they use it unchecked.
bool CNode::SForceOffsetProperty::IsEnabled(const CNode* pNode, bool bIncludeKnockout) const
{
    if (m_pForce == nullptr || pNode == nullptr)
    {
        return false;
    }
    if (!bIncludeKnockout && m_pForce->GetForceType() == CForceObject::FORCE_KNOCKOUT)
    {
        return false;
    }
    const bool bAllowForces = pNode->m_bAllowForces.load();
    const SEdit* pEdit = GetEdit(pNode);
    if (pEdit == nullptr)
    {
        return m_bEnabledOnGenerator && bAllowForces;
    }
    switch (pEdit->m_nOverride)
    {
        case 1:
            return bAllowForces;
        case 2:
            return false;
        default:
            return bAllowForces && m_bEnabledOnGenerator;
    }
}

bool CNode::SForceOffsetProperty::IsEnabledForCompute(const CNode* pNode, bool bIncludeKnockout) const
{
    return m_pForce != nullptr && m_pForce->IsForceEnabledForCompute() && IsEnabled(pNode, bIncludeKnockout);
}

bool CNode::SForceOffsetProperty::IsEnabledForAlign(const CNode* pNode, bool bIncludeKnockout,
                                                    float& fStrength) const
{
    // Set first, so that a caller gets 0 for a force that is switched off.
    fStrength = 0.0f;
    if (!IsEnabledForCompute(pNode, bIncludeKnockout))
    {
        return false;
    }
    fStrength = m_pForce->GetAlignStrengthForCompute();
    // A force with zero or negative strength does not take part in aligning.
    return fStrength > 0.0f;
}

// The offset of the edit adds to the link's strength, and the node's curve adds to the generator's
// curve. Strength 2 with offset 1, generator curve 0.5 and node curve 0.25 gives 3 * 0.75 = 2.25.
// With no generator curve it is 3 * 1.25 = 3.75.
float CNode::SForceOffsetProperty::ComputeStrength(float fPercent, const CNode* pNode, float fGrowth) const
{
    float fStrength = m_fStrength;
    OrlBezierSpline* pNodeCurve = nullptr;
    if (const SEdit* pEdit = GetEdit(pNode))
    {
        fStrength += pEdit->m_cOffset.GetFloat();
        pNodeCurve = pEdit->m_pProfile.get();
    }
    if (pNodeCurve != nullptr)
    {
        // Keeps the position within the curve: 1.2 becomes 1, and an infinite or undefined value
        // becomes 0.
        const float t = std::isfinite(fPercent) ? std::min(std::max(fPercent, 0.0f), 1.0f) : 0.0f;
        fStrength *= pNodeCurve->Evaluate(t) + CurveWeight(m_pCurve, t);
    }
    else
    {
        fStrength *= CurveWeight(m_pCurve, fPercent);
    }
    // A negative growth means that the growth profile is left out; 0 still evaluates it at its
    // start.
    if (fGrowth >= 0.0f && m_pForce != nullptr)
    {
        fStrength *= m_pForce->EvaluateLocalGrowthProfile(fGrowth);
    }
    return fStrength;
}

// --- Link list and properties -----------------------------------------------------------------------------

void CNode::AddForceProperty(CForceObject* pForce, bool bEnabledOnGenerator)
{
    SForceOffsetProperty sLink;
    sLink.m_pForce = pForce;
    sLink.m_bEnabledOnGenerator = bEnabledOnGenerator;
    // The property is created before the link is copied into the list, because CreateForceProperty
    // writes its pointer into the link; in the other order the stored copy would lack it.
    if (m_pCommonProperties != nullptr)
    {
        CreateForceProperty(&sLink);
    }
    m_vForceOffsetProperties.push_back(sLink);
}

void CNode::CreateForceProperty(SForceOffsetProperty* pLink)
{
    // A link that already has a property is left alone, so a repeated call makes no second one.
    if (pLink == nullptr || pLink->m_pProperty != nullptr || pLink->m_pForce == nullptr)
    {
        return;
    }
    const std::string& strForceName = pLink->m_pForce->GetName();
    // MatchForcesToGenerator looks up the generator's property by this name, so it must carry the
    // prefix once. The display name below carries it twice.
    CSplineProperty* pProperty = CreateSplineProperty(c_strForceNamePrefix + strForceName);
    if (pProperty == nullptr)
    {
        return;
    }
    pLink->m_pProperty = pProperty;
    pProperty->SetDisplayName(std::string(c_strForceNamePrefix) + c_strForceNamePrefix + strForceName);

    const auto Configure = [pProperty](bool& bFlag, bool bValue)
    {
        bFlag = bValue;
        pProperty->MarkAsDirty();
    };
    Configure(pProperty->m_bHasVariance, false);
    Configure(pProperty->m_bParentCurve, false);
    // Knockout forces get no curve along the node; CheckKnockoutForces evaluates them only at the
    // start.
    Configure(pProperty->m_bProfileCurve, pLink->m_pForce->GetForceType() != CForceObject::FORCE_KNOCKOUT);
    Configure(pProperty->m_bDistributionCurve, false);
    Configure(pProperty->m_bHasEnabled, true);
    Configure(pProperty->m_bEnabledRebuildsBar, true);
    Configure(pProperty->m_bHasEnabledCombo, true);
    pProperty->SetChanged(false);

    const SEdit* pEdit = pLink->GetEdit(this);
    // The property shows the node's offset from the generator's strength, so 0 stands for no edit.
    const float fValue = pEdit != nullptr ? pEdit->m_cOffset.GetFloat() : 0.0f;
    if (pProperty->m_fValue != fValue)
    {
        pProperty->m_fValue = fValue;
        pProperty->MarkAsDirty();
    }
    if (pEdit != nullptr && pEdit->m_pProfile != nullptr)
    {
        pProperty->SetProfileSpline(*pEdit->m_pProfile);
    }
    else
    {
        // A minimum curve stands for no curve, in line with the test that lets
        // ConsolidateNodeEdits drop the edit.
        pProperty->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_MIN);
    }
    if (pEdit != nullptr)
    {
        pProperty->SetEnabledComboValue(pEdit->m_nOverride);
    }
    // Showing the node's state is no edit of it.
    pProperty->SetChanged(false);
}

// Takes over the generator's values for link uiIndex. The curve is stored as a pointer and not
// copied, so it must outlive its use by the link.
void CNode::SetForcePropertyValue(unsigned int uiIndex, bool bEnabled, float fStrength,
                                  OrlBezierSpline* pCurve)
{
    if (uiIndex >= m_vForceOffsetProperties.size())
    {
        return;
    }
    SForceOffsetProperty& sLink = m_vForceOffsetProperties[uiIndex];
    sLink.m_fStrength = fStrength;
    sLink.m_pCurve = pCurve;
    sLink.m_bEnabledOnGenerator = bEnabled;
    CSplineProperty* pProperty = sLink.m_pProperty;
    // Only a combo still at -1 is filled in; a choice already made on the node stays.
    if (pProperty == nullptr || pProperty->m_nEnabledCombo != -1)
    {
        return;
    }
    // Turns the plain enabled flag into an override. If it agrees with the generator, 0 follows
    // the generator. Otherwise the node's state is kept: generator on and property off gives 2
    // (off), generator off and property on gives 1 (on).
    if (pProperty->m_bEnabled == bEnabled)
    {
        pProperty->SetEnabledComboValue(0);
    }
    else
    {
        pProperty->SetEnabledComboValue(bEnabled ? 2 : 1);
    }
}

void CNode::ChangeForceName(int nIndex, const std::string& strName)
{
    CSplineProperty* pProperty = GetForceNodeEditProperty(nIndex);
    if (pProperty == nullptr)
    {
        return;
    }
    // Both names are built as in CreateForceProperty, so that the lookup by name in
    // MatchForcesToGenerator goes on working after a rename.
    pProperty->SetName(c_strForceNamePrefix + strName);
    pProperty->SetDisplayName(std::string(c_strForceNamePrefix) + c_strForceNamePrefix + strName);
}

void CNode::CheckForce(int nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_vForceOffsetProperties.size())
    {
        return;
    }
    // Knockout forces count here; a force that does not act on this node leaves the frame as it
    // is.
    if (m_vForceOffsetProperties[static_cast<size_t>(nIndex)].IsEnabled(this, true))
    {
        MarkFrameAsDirty();
    }
}

// Removes links that no longer match the force at the same position; it adds none. With links A,
// B, C and forces A, C, link A stays, B is compared with C and erased, and C then moves to
// position 1 and matches.
void CNode::UpdateForces(const std::vector<CForceObject*>& vForces)
{
    size_t i = 0;
    while (i < m_vForceOffsetProperties.size())
    {
        SForceOffsetProperty& sLink = m_vForceOffsetProperties[i];
        if (i < vForces.size() && vForces[i] != nullptr && sLink.m_pForce != nullptr &&
            sLink.m_pForce->GetGuid() == vForces[i]->GetGuid())
        {
            ++i;
            continue;
        }
        // The property has to go before the erase, which drops the link's pointer to it.
        if (sLink.m_pProperty != nullptr)
        {
            DeleteProperty(sLink.m_pProperty);
        }
        m_vForceOffsetProperties.erase(m_vForceOffsetProperties.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CNode::TagForces()
{
    for (const SForceOffsetProperty& sLink : m_vForceOffsetProperties)
    {
        // Knockout forces are not highlighted. Highlights are only set here, not taken away.
        if (sLink.IsEnabled(this, false))
        {
            sLink.m_pForce->SetHighlight(true);
        }
    }
}

void CNode::DisableForces()
{
    // Works through the property, so nothing happens while the node's properties do not exist.
    if (m_pCommonProperties != nullptr && m_pCommonProperties->m_pAllowForces != nullptr)
    {
        m_pCommonProperties->m_pAllowForces->SetAsBool(false);
    }
}

void CNode::MatchForcesToGenerator()
{
    if (m_pGenerator == nullptr)
    {
        return;
    }
    for (SForceOffsetProperty& sLink : m_vForceOffsetProperties)
    {
        if (sLink.m_pProperty == nullptr)
        {
            continue;
        }
        OrlProperty* pGeneratorProperty = HostOf(m_pGenerator)->FindProperty(sLink.m_pProperty->GetName());
        if (pGeneratorProperty == nullptr || !pGeneratorProperty->IsSplineProperty())
        {
            continue;
        }
        // Only the enabled flag is taken over; strength and curve of the node's property stay.
        sLink.m_pProperty->m_bEnabled = static_cast<CSplineProperty*>(pGeneratorProperty)->m_bEnabled;
        sLink.m_pProperty->MarkAsDirty();
    }
}

CSplineProperty* CNode::GetForceNodeEditProperty(int nIndex) const
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_vForceOffsetProperties.size())
    {
        return nullptr;
    }
    return m_vForceOffsetProperties[static_cast<size_t>(nIndex)].m_pProperty;
}

bool CNode::AnyActiveForceUsesMesh(int nMeshId)
{
    for (const SForceOffsetProperty& sLink : m_vForceOffsetProperties)
    {
        // Switched-off forces and knockout forces do not count as using the mesh.
        if (sLink.IsEnabled(this, false) && sLink.m_pForce->GetMeshId() == nMeshId)
        {
            return true;
        }
    }
    return false;
}

// --- Effects on the start frame ---------------------------------------------------------------------------

bool CNode::CheckKnockoutForces()
{
    for (const SForceOffsetProperty& sLink : m_vForceOffsetProperties)
    {
        // The enabled test comes first because it also rules out a link without a force.
        if (!sLink.IsEnabled(this, true) || sLink.m_pForce->GetForceType() != CForceObject::FORCE_KNOCKOUT)
        {
            continue;
        }
        const OrlVec3 vecDirection = m_matStartOrientation * OrlVec3::kUnitY;
        const float fStrength = sLink.ComputeStrength(0.0f, this, 0.0f);
        OrlVec3 vecOut(0.0f, 0.0f, 0.0f);
        sLink.m_pForce->Compute(false, 2, fStrength, m_vecStartPosition, m_matStartOrientation,
                                m_vecStartPosition, m_matStartOrientation, vecDirection, vecDirection, vecOut,
                                0);
        if (vecOut.x > 0.0f)
        {
            return false;
        }
    }
    return true;
}

// Turns the node's start frame towards the combined direction of its aligning forces and records
// the turn in m_matForceAlignment. When the amount is 0 or no force takes part, the frames and
// that matrix stay as they were.
bool CNode::AlignToForces(bool bUseAlternateFrame, float fAmount, CNode* pParent, OrlMatrix3& matOrientation,
                          OrlMatrix3& matAlternateFrame)
{
    if (fAmount == 0.0f)
    {
        return true;
    }
    const OrlMatrix3 matOriginal = matOrientation;
    const bool bIsBranch = IsBranchNode();
    const bool bParentIsBranch = pParent != nullptr && pParent->IsBranchNode();

    OrlVec3 vecAxis;
    OrlVec3 vecUp;
    int nMode = 2;
    GetAlignVectors(vecAxis, vecUp, nMode);
    const OrlVec3 vecCurrent = matAlternateFrame * vecAxis;
    const OrlVec3 vecUpNow = matAlternateFrame * vecUp;

    OrlMatrix3 matForceFrame = bUseAlternateFrame ? matAlternateFrame : matOrientation;
    if (bIsBranch)
    {
        // Branches hand their forces a frame turned by 90 degrees; only this copy is turned, not
        // the caller's matrices.
        matForceFrame.Rotate(OrlVec3(-1.0f, 0.0f, 0.0f), 90.0f);
    }

    OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
    bool bUsed = false;
    bool bCollide = false;
    for (size_t i = 0; i < m_vForceOffsetProperties.size(); ++i)
    {
        const SForceOffsetProperty& sLink = m_vForceOffsetProperties[i];
        float fAlign = 0.0f;
        if (!sLink.IsEnabledForAlign(this, false, fAlign))
        {
            continue;
        }
        // The index counts all links, including those skipped above, since it also names the force
        // on the generator.
        const int nSet = ChosenForceSet(*this, i);
        OrlVec3 vecOut(0.0f, 0.0f, 0.0f);
        sLink.m_pForce->Compute(true, nMode, fAlign, m_vecStartPosition, matOrientation, m_vecStartPosition,
                                matForceFrame, vecUpNow, vecUpNow, vecOut, nSet);
        vecSum += vecOut;
        bUsed = true;
        if (sLink.m_pForce->GetForceType() == CForceObject::FORCE_GEOMETRY)
        {
            const std::vector<CForceObject::SBehavior>& vSets = sLink.m_pForce->GetBehaviorTable();
            // The range check guards the table access, as the chosen set comes from the generator
            // and the table from the force.
            if (nSet >= 0 && static_cast<size_t>(nSet) < vSets.size() && vSets[nSet].m_nCollideAction == 1)
            {
                bCollide = true;
            }
        }
    }
    // Leaving here also avoids normalizing a zero sum.
    if (!bUsed)
    {
        return true;
    }

    vecSum.Normalize();
    // Amounts outside 0 to 1 are clamped, and an undefined one means no turn. With 0.25, a current
    // direction (0, 1, 0) and a sum of (1, 0, 0) blend to (0.25, 0.75, 0), about (0.32, 0.95, 0)
    // once normalized.
    const float fBlend = std::isfinite(fAmount) ? std::min(std::max(fAmount, 0.0f), 1.0f) : 0.0f;
    OrlVec3 vecTarget = vecCurrent + (vecSum - vecCurrent) * fBlend;
    vecTarget.Normalize();
    if (bCollide)
    {
        CollideForAlign(m_vecStartPosition, vecUpNow, vecTarget);
    }

    const bool bAroundAxis = bParentIsBranch && ShouldMatchAlignToBranchParent();
    OrlMatrix3& matTurned = bUseAlternateFrame ? matAlternateFrame : matOrientation;
    // Must be taken before the turn, since matTurned may refer to matAlternateFrame itself.
    const OrlMatrix3 matInverse = InverseOrIdentity(matAlternateFrame);
    if (bAroundAxis)
    {
        OrientMatrixToVectorAroundAxis(vecTarget, vecCurrent, vecUpNow, matTurned);
    }
    else
    {
        OrientMatrixToVectorAlreadyMultiplied(vecTarget, vecCurrent, matTurned);
    }
    if (bUseAlternateFrame)
    {
        // The alternate frame has been turned; its old inverse times its new value is that turn
        // alone, which is applied to the orientation as well.
        matOrientation = matOrientation * (matInverse * matAlternateFrame);
    }
    // Holds the change as a factor on the right: the original orientation times this matrix gives
    // the new one, provided the original can be inverted.
    m_matForceAlignment = InverseOrIdentity(matOriginal) * matOrientation;
    return true;
}
