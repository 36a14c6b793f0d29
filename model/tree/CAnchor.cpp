/*
 * Ties a movable scene object to the start of a node. Synchronise carries values from the node to
 * the anchor and records the start, frame and offsets against which WriteTransformToNode later
 * measures a drag, so it has to run first. While it runs, m_bUpdating keeps its changes from being
 * written back to the node. Clicks take another path: they write the node's properties directly
 * and ask the view to synchronise its anchors. The node lists its anchors, and SetNode and
 * DetachFromNode keep that list and m_pNode in step.
 */
#include "model/tree/CAnchor.h"

#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlVariant.h"
#include "framework/OrlXMLInterface.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
const char* const c_aszAnchorOffsetNames[3] = {"Common:Anchor:X", "Common:Anchor:Y", "Common:Anchor:Z"};
// The order is that of x, y, z and w in an axis-angle vector, since WriteAnchorRotation pairs
// names and values by index.
const char* const c_aszAnchorRotationNames[4] = {"Common:Anchor:Axis X", "Common:Anchor:Axis Y",
                                                 "Common:Anchor:Axis Z", "Common:Anchor:Angle"};
const char* const c_szAlignButtonName = "Tools:Align with look vector";
const char* const c_szGuidElement = "guidID";
// Axis components smaller than this in magnitude are written as 0.
constexpr float c_fAxisSnap = 1e-7f;

ORL_GUID NewGuid()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->CreateUuid() : ORL_GUID();
}

OrlVec3 LookVector()
{
    // Without an application object the Y axis stands in for the look direction.
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetLookVector() : OrlVec3::kUnitY;
}

// Clears rounding noise from the axis, so that 3e-8 becomes 0 while 0.001 stays. The angle in w is
// not touched and the axis is not normalised again.
void SnapAxis(OrlVec4& vecAxisAngle)
{
    for (float* pf : {&vecAxisAngle.x, &vecAxisAngle.y, &vecAxisAngle.z})
    {
        if (std::fabs(*pf) < c_fAxisSnap)
        {
            *pf = 0.0f;
        }
    }
}

// The inverse of a frame; a singular frame is used as it is (Invert leaves it unchanged).
OrlMatrix3 Inverse(const OrlMatrix3& matFrame)
{
    OrlMatrix3 matInverse = matFrame;
    matInverse.Invert();
    return matInverse;
}

// The frame whose Z axis is turned by the smallest rotation onto the direction.
OrlMatrix3 FrameFacing(const OrlVec3& vecDirection)
{
    OrlMatrix3 mat;
    OrientMatrixToVector(vecDirection, OrlVec3::kUnitZ, mat);
    return mat;
}

// Asks the active view to re-synchronise its anchors.
void RequestAnchorUpdate()
{
    ViewNotices().MarkAnchorsForUpdate();
}
} // namespace

CAnchor::CAnchor(CTreeModel* /*pModel*/) : m_cAnchorGuid(NewGuid())
{
    SetName("Anchor");
    // The pointer is kept because ButtonPressed and IsPropertyButton recognise the button by
    // identity, not by name.
    m_pAlignButton = CreateProperty(c_szAlignButtonName, ORL_BOOLEAN, true);
    AddTransformProperties(true, true, false);
    SetExtents(OrlBox3(OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(-1.0f, -1.0f, -1.0f)));
}

CAnchor::~CAnchor()
{
    // The node's list would otherwise keep a pointer to a destroyed anchor.
    DetachFromNode();
}

void CAnchor::OnObjectDeletion(OrlBase* pDeleted)
{
    // Lets go of the node, so that later calls find null instead of a deleted object.
    if (m_pNode != nullptr && pDeleted == m_pNode)
    {
        DetachFromNode();
    }
    OrlDisplayObject::OnObjectDeletion(pDeleted);
}

void CAnchor::InitOpenGL() {}

void CAnchor::DestroyOpenGL() {}

ORL_GUID CAnchor::GetClassID() const
{
    ORL_GUID cGuid;
    cGuid.m_uData1 = 0xD2B39AF1u;
    cGuid.m_uData2 = 0xB2C9u;
    cGuid.m_uData3 = 0x4BA9u;
    const std::uint8_t aData4[8] = {0xB5, 0xDD, 0xE3, 0xD5, 0xF2, 0x7E, 0x98, 0xF2};
    std::memcpy(cGuid.m_aData4, aData4, sizeof(aData4));
    return cGuid;
}

std::string CAnchor::GetType() const
{
    return "Anchor";
}

void CAnchor::Save(OrlXMLInterface* pXml)
{
    if (pXml != nullptr)
    {
        pXml->WriteData(c_szGuidElement, reinterpret_cast<const char*>(&m_cAnchorGuid), sizeof(ORL_GUID));
    }
}

void CAnchor::Load(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    const std::string strText = pXml->ReadString(c_szGuidElement, std::string());
    // A document without the element leaves the identifier that the constructor made.
    if (strText.empty())
    {
        return;
    }
    // Decoded aside, so that a damaged text cannot leave a half-overwritten identifier.
    ORL_GUID cGuid;
    if (!OrlXMLInterface::Base64Decode(strText, reinterpret_cast<char*>(&cGuid), sizeof(ORL_GUID)))
    {
        PrintWarning("\"%s\" is not a valid identifier; the anchor keeps its own", strText.c_str());
        return;
    }
    m_cAnchorGuid = cGuid;
}

void CAnchor::Calculate()
{
    // A change of the anchor's properties makes the node's frame stale, except during Synchronise,
    // whose values came from the node itself.
    if (m_pNode != nullptr && !m_bUpdating)
    {
        MarkNodeFrameDirty();
    }
    OrlDisplayObject::Calculate();
}

void CAnchor::ButtonPressed(OrlProperty* pProperty)
{
    if (pProperty != nullptr && pProperty == m_pAlignButton)
    {
        AlignToLookVector();
        return;
    }
    OrlDisplayObject::ButtonPressed(pProperty);
}

bool CAnchor::IsPropertyButton(OrlProperty* pProperty) const
{
    return (pProperty != nullptr && pProperty == m_pAlignButton) ||
           OrlDisplayObject::IsPropertyButton(pProperty);
}

bool CAnchor::IsPropertyVisible(OrlProperty* /*pProperty*/) const
{
    return true;
}

void CAnchor::ObjectTransformed(bool bFromParent)
{
    // Only the anchor's own moves are edits of the node; one passed down from the parent or made
    // by Synchronise is not written back.
    if (!bFromParent && m_pNode != nullptr && !m_bUpdating)
    {
        WriteTransformToNode();
    }
    OrlDisplayObject::ObjectTransformed(bFromParent);
}

bool CAnchor::ContributesToSceneExtents() const
{
    return false;
}

bool CAnchor::CanDraw3D() const
{
    return true;
}

void CAnchor::Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/,
                     bool /*bTranslucent*/)
{
}

bool CAnchor::AllowHighPerformancePicking()
{
    return false;
}

bool CAnchor::AddToFront()
{
    return true;
}

bool CAnchor::IsFakingParent() const
{
    return true;
}

OrlMatrix4 CAnchor::GetParentTransform() const
{
    OrlMatrix4 matParent;
    // The return value can be ignored: without a node or a parent node matParent is still a
    // default matrix.
    GetParentSceneTransform(matParent, false);
    return matParent;
}

void CAnchor::ReactToClickMove(const OrlVec3& vecPoint, const OrlVec3& /*vecDirection*/, bool bRotate,
                               OrlDisplayObject* /*pObject*/, OrlLine& /*cLine*/)
{
    if (m_pNode == nullptr)
    {
        return;
    }
    // Tested before bRotate, so a stitch node is repositioned even when a rotation was asked for.
    if (m_pNode->IsStitchNode())
    {
        TranslateStitchToPoint(vecPoint);
    }
    else if (bRotate)
    {
        RotateToPoint(vecPoint);
    }
    else
    {
        TranslateToPoint(vecPoint);
    }
}

void CAnchor::SetNode(CNode* pNode)
{
    if (pNode == nullptr)
    {
        PrintWarning("No node to attach the anchor to; the anchor is detached");
        DetachFromNode();
        return;
    }
    // Attaching the same node again must not list the anchor twice, so it is just synchronised. A
    // different node is taken only after the old one has dropped this anchor from its list.
    if (pNode != m_pNode)
    {
        DetachFromNode();
        m_pNode = pNode;
        m_pNode->m_cAnchors.Add(this);
    }
    Synchronise();
}

void CAnchor::UpdateToCurrentTransform()
{
    if (m_pNode != nullptr)
    {
        Synchronise();
    }
}

void CAnchor::TranslateStitchToPoint(const OrlVec3& vecPoint)
{
    if (m_pNode != nullptr && m_pNode->IsStitchNode())
    {
        m_pNode->AutoPosition(vecPoint, LookVector());
    }
}

void CAnchor::TranslateToPoint(const OrlVec3& vecPoint)
{
    if (m_pNode == nullptr)
    {
        return;
    }
    float afOffset[3];
    // Reads the offset afresh instead of using the one cached by Synchronise, because the delta
    // below is also taken from the node's present start. With an unturned frame, offset X 1, start
    // X 5 and a click at X 7, the new offset is 1 + 2 = 3.
    ReadAnchorOffset(afOffset);
    WriteAnchorOffset(afOffset, m_pNode->m_matAttachmentFrame, vecPoint - m_pNode->GetStartPosition());
    FlushNodeProperties();
    MarkNodeFrameDirty();
    // The anchor itself has not moved yet; it follows when the view calls UpdateToCurrentTransform
    // after the node has recomputed.
    RequestAnchorUpdate();
}

void CAnchor::RotateToPoint(const OrlVec3& vecPoint)
{
    if (m_pNode == nullptr)
    {
        return;
    }
    OrlVec3 vecDirection = vecPoint - m_pNode->GetStartPosition();
    // A point at the start gives no direction to turn to.
    if (vecDirection.LengthSquared() == 0.0f)
    {
        return;
    }
    vecDirection.Normalize();
    // The rotation replaces the stored one instead of adding to it, so clicking the same point
    // twice gives the same result.
    WriteAnchorRotation(m_pNode->m_matAttachmentFrame, FrameFacing(vecDirection), false);
    FlushNodeProperties();
    MarkNodeFrameDirty();
    RequestAnchorUpdate();
}

void CAnchor::AlignToLookVector()
{
    OrlMatrix3 matRotation;
    matRotation.Rotate(GetRotation());
    // The look vector is negated, so the anchor's Z axis ends up pointing against the viewing
    // direction.
    OrientMatrixToVector(-LookVector(), OrlVec3::kUnitZ, matRotation);
    SetRotation(matRotation.ConvertToAxisAngle());
    ViewNotices().RedrawActiveView();
}

void CAnchor::SetGlobalPos(const OrlVec3& vecPosition)
{
    OrlMatrix4 matToParent;
    // Without a parent node there is no space to convert into and nothing changes. Success also
    // implies a node, which MarkNodeFrameDirty uses without a null test.
    if (!GetParentSceneTransform(matToParent, true))
    {
        return;
    }
    OrlMatrix4 matPosition;
    matPosition.Translate(vecPosition.x, vecPosition.y, vecPosition.z);
    // The inverse parent transform takes the scene position into the parent's space; elements 12
    // to 14 hold the translation. For a parent moved by 10 along X, scene X 12 becomes local X 2.
    const OrlMatrix4 matLocal = matToParent * matPosition;
    SetTranslation(OrlVec3(matLocal[12], matLocal[13], matLocal[14]));
    MarkNodeFrameDirty();
}

void CAnchor::SetGlobalOrientation(const OrlVec3& vecZ)
{
    OrlMatrix4 matToParent;
    if (!GetParentSceneTransform(matToParent, true))
    {
        return;
    }
    OrlMatrix4 matRotation;
    matRotation.Rotate(FrameFacing(vecZ).ConvertToAxisAngle());
    SetRotation((matToParent * matRotation).ConvertToAxisAngle());
    MarkNodeFrameDirty();
}

// Needs an attached node; both callers make sure of it.
void CAnchor::Synchronise()
{
    // Set before the first setter and cleared only after InvokeCalculate, because both
    // ObjectTransformed and Calculate test it.
    m_bUpdating = true;
    m_vecStartPosition = m_pNode->GetStartPosition();
    m_matAttachmentFrame = m_pNode->m_matAttachmentFrame;
    SetTranslation(m_vecStartPosition);
    // Belongs with the start position stored above: together they are the baseline of the next
    // drag.
    ReadAnchorOffset(m_afAnchorOffset);
    SetRotation(m_pNode->m_matStartOrientation.ConvertToAxisAngle());
    // Takes in the anchor's own property changes now, so that they do not mark the node's frame dirty
    // when next read: synchronising changes nothing of the node.
    InvokeCalculate();
    m_bUpdating = false;
}

void CAnchor::WriteTransformToNode()
{
    // Measured from the last Synchronise, not from the last write, so the steps of one drag do not
    // add up. With an unturned frame, offset X 1 and start X 5, dragging to 6 and then to 8 writes
    // 2 and then 4.
    WriteAnchorOffset(m_afAnchorOffset, m_matAttachmentFrame, GetTranslation() - m_vecStartPosition);
    OrlVec4 vecAxisAngle = GetRotation();
    SnapAxis(vecAxisAngle);
    OrlMatrix3 matRotation;
    matRotation.Rotate(vecAxisAngle);
    if (m_pNode->IsZoneNode())
    {
        matRotation.RotateZ(90.0f);
    }
    // Snaps once more, because multiplying by the inverse frame can bring small axis components
    // back.
    WriteAnchorRotation(m_matAttachmentFrame, matRotation, true);
    FlushNodeProperties();
    MarkNodeFrameDirty();
}

void CAnchor::ReadAnchorOffset(float afOffset[3]) const
{
    for (int i = 0; i < 3; ++i)
    {
        OrlProperty* pProperty = m_pNode->GetProperty(c_aszAnchorOffsetNames[i]);
        // A node without the property counts as having no offset on that axis.
        afOffset[i] = pProperty != nullptr ? static_cast<float>(pProperty->GetAsDouble()) : 0.0f;
    }
}

void CAnchor::WriteAnchorOffset(const float afBase[3], const OrlMatrix3& matFrame, const OrlVec3& vecDelta)
{
    // The properties are in the attachment frame, the delta in scene axes. If the frame's X axis
    // points along scene Y, a delta of (0, 2, 0) adds 2 to the X offset.
    const OrlVec3 vecLocal = Inverse(matFrame) * vecDelta;
    for (int i = 0; i < 3; ++i)
    {
        if (OrlProperty* pProperty = m_pNode->GetProperty(c_aszAnchorOffsetNames[i]))
        {
            pProperty->SetAsDouble(static_cast<double>(afBase[i]) + static_cast<double>(vecLocal[i]));
        }
    }
}

void CAnchor::WriteAnchorRotation(const OrlMatrix3& matFrame, const OrlMatrix3& matRotation, bool bSnap)
{
    // Solves frame * stored = wanted for the stored rotation; a wanted rotation equal to the frame
    // gives an angle of 0.
    OrlVec4 vecAxisAngle = (Inverse(matFrame) * matRotation).ConvertToAxisAngle();
    if (bSnap)
    {
        SnapAxis(vecAxisAngle);
    }
    const float afValues[4] = {vecAxisAngle.x, vecAxisAngle.y, vecAxisAngle.z, vecAxisAngle.w};
    for (int i = 0; i < 4; ++i)
    {
        if (OrlProperty* pProperty = m_pNode->GetProperty(c_aszAnchorRotationNames[i]))
        {
            pProperty->SetAsDouble(afValues[i]);
        }
    }
}

// Makes the node take in the values just written; callers run it before MarkNodeFrameDirty.
void CAnchor::FlushNodeProperties()
{
    m_pNode->CalculateIfDirty();
}

void CAnchor::MarkNodeFrameDirty()
{
    m_pNode->MarkFrameAsDirty();
    // A change to a stitch node also makes its parent's frame stale; this goes one level up and no
    // further.
    if (m_pNode->IsStitchNode())
    {
        if (CNode* pParent = m_pNode->GetNodeParent())
        {
            pParent->MarkFrameAsDirty();
        }
    }
}

bool CAnchor::GetParentSceneTransform(OrlMatrix4& matParent, bool bInverse) const
{
    // Reset first, so that the caller gets a defined matrix even when the answer is false.
    matParent = OrlMatrix4();
    CNode* pParent = m_pNode != nullptr ? m_pNode->GetNodeParent() : nullptr;
    if (pParent == nullptr)
    {
        return false;
    }
    pParent->GetTransformForSceneHelpers(matParent);
    if (bInverse)
    {
        matParent.Invert();
    }
    return true;
}

void CAnchor::DetachFromNode()
{
    if (m_pNode != nullptr)
    {
        // The list entry has to go while the pointer is still known. A second call finds null and
        // does nothing.
        m_pNode->m_cAnchors.Remove(this);
        m_pNode = nullptr;
    }
}
