/*
 * Turns gizmo movement into edits of a vertex editor. StartManipulating fixes a start pose, and
 * each later ObjectTransformed measures the whole way from that pose rather than from the previous
 * notice. The start pose must therefore be renewed whenever the movement has been taken over
 * elsewhere.
 */
#include "ui/editing/CEditHelper.h"

#include "model/node/CNode.h"

#include "framework/OrlGuidBytes.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlSysApp.h"

namespace
{
// The rotation of an axis and angle (degrees) applied to the identity.
OrlMatrix3 RotationMatrix(const OrlVec4& vecAxisAngle)
{
    OrlMatrix3 mat;
    mat.Rotate(vecAxisAngle);
    return mat;
}
} // namespace

CEditHelper::CEditHelper()
{
    SetName("Edit Helper");
    AddTransformProperties(true, true, false);
    SetExtents(OrlBox3(OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(-1.0f, -1.0f, -1.0f)));
}

ORL_GUID CEditHelper::GetClassID() const
{
    static const unsigned char c_aucBytes[16] = {0x5f, 0xb3, 0x07, 0xe8, 0xcb, 0xcf, 0x7c, 0x4f,
                                                 0xa0, 0x82, 0xd3, 0xed, 0xab, 0x5c, 0xdc, 0xa9};
    return GuidFromBytes(c_aucBytes);
}

void CEditHelper::SetEditPose(const OrlVec3& vecTranslation, const OrlVec4& vecAxisAngle)
{
    SetTranslation(vecTranslation);
    SetRotation(vecAxisAngle);
}

void CEditHelper::StartManipulating()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // The editor is asked first, and its node is fetched for the undo entry only if it agreed to
    // start.
    if (m_pVertexEditor != nullptr && m_pVertexEditor->StartManipulating() && pApp != nullptr)
        pApp->AddToUndoBuffer(m_pVertexEditor->GetNode(), "Vertex move", false);
    KeepCurrentPoseAsStart();
}

void CEditHelper::KeepCurrentPoseAsStart()
{
    m_vecStartTranslation = GetTranslation();
    m_vecStartRotation = GetRotation();
}

void CEditHelper::ObjectTransformed(bool /*bFromParent*/)
{
    // Without a bound editor, placing the helper has no effect beyond its own transform.
    if (m_pVertexEditor == nullptr)
        return;
    const OrlVec3 vecMove = GetTranslation() - m_vecStartTranslation;
    // The turn from the start rotation to the current one, in world space: D = C * S^-1. Back at the
    // start rotation it is exactly none, without the rounding of the product.
    const OrlVec4 vecRotation = GetRotation();
    OrlVec4 vecTurn(0.0f, 0.0f, 0.0f, 0.0f);
    if (vecRotation.x != m_vecStartRotation.x || vecRotation.y != m_vecStartRotation.y ||
        vecRotation.z != m_vecStartRotation.z || vecRotation.w != m_vecStartRotation.w)
    {
        // For example, a start of 30 degrees about z and a current 75 degrees about z give a turn
        // of 45 degrees about z.
        OrlMatrix3 matStartInverse = RotationMatrix(m_vecStartRotation);
        // A start matrix that cannot be inverted is replaced by the identity, which makes the turn
        // the full current rotation.
        if (!matStartInverse.Invert())
            matStartInverse = OrlMatrix3();
        vecTurn = (RotationMatrix(vecRotation) * matStartInverse).ConvertToAxisAngle();
    }
    // When the editor reports false, the node is not marked dirty and the property bars stay as
    // they are.
    if (!m_pVertexEditor->Transform(vecMove, vecTurn))
        return;
    if (CNode* pNode = m_pVertexEditor->GetNode())
        pNode->MarkFrameAsDirty();
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawPropertyBars(true, false);
}
