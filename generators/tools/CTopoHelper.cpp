// The edit helper's identity, buttons, the reports of its moves to the node, click placement and the
// placement clipboard.
#include "generators/tools/CTopoHelper.h"

#include "generators/tools/CConversionToolsNode.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNode.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

OrlVec3 CTopoHelper::m_vecPosBuffer{0.0f, 0.0f, 0.0f};
OrlMatrix3 CTopoHelper::m_matOrientBuffer{true};
// Paste reads the two buffers only once this is true, so whoever fills the clipboard must write
// both of them as well.
bool CTopoHelper::m_bBufferValid = false;

namespace
{
// The catalogue's placement hint.
constexpr int c_nPlacementHint = 3;

CConversionToolsNode* ConverterOf(CNode* pNode)
{
    // A dynamic_cast of null gives null, so one test by the caller covers both a helper without a
    // node and a node that is no converter.
    return dynamic_cast<CConversionToolsNode*>(pNode);
}
} // namespace

CTopoHelper::CTopoHelper(CNode* pNode, int nIndex, float fSize, const OrlVec3& vecColor)
    : m_pNode(pNode), m_vecColor(vecColor), m_fSize(fSize), m_nIndex(nIndex)
{
    // Making the transform properties is no move to report.
    m_bUpdating = true;
    SetName("Conversion Tools Helper");
    m_pCenterProperty = CreateProperty("Actions:Center", ORL_BOOLEAN, true);
    m_pCopyProperty = CreateProperty("Actions:Copy placement", ORL_BOOLEAN, true);
    m_pPasteProperty = CreateProperty("Actions:Paste placement", ORL_BOOLEAN, true);
    AddTransformProperties(true, true, false);
    m_bUpdating = false;
    m_cReporter.ReportNew(static_cast<EMessage>(c_nPlacementHint), this);
}

CTopoHelper::~CTopoHelper()
{
    // A node that goes first calls ForgetNode, which leaves null here; otherwise the node must
    // drop its plain pointer before this object is gone.
    if (m_pNode != nullptr)
    {
        m_pNode->CancelHelper(m_nIndex);
    }
}

ORL_GUID CTopoHelper::ClassId()
{
    return ORL_GUID{0x73C44E79u, 0xF6ADu, 0x4B95u, {0xBE, 0xC8, 0x56, 0x78, 0xD1, 0x84, 0x08, 0xA6}};
}

ORL_GUID CTopoHelper::GetClassID() const
{
    return ClassId();
}

std::string CTopoHelper::GetType() const
{
    return "Edit Helper";
}

void CTopoHelper::Select(bool bSelected)
{
    // IsSelected() still gives the old state because the base class runs last, so selecting a
    // helper that is already selected does not turn it again.
    if (m_pNode != nullptr && bSelected && !IsSelected())
    {
        m_pNode->UpdateHelperOrientation(m_nIndex);
    }
    OrlDisplayObject::Select(bSelected);
}

void CTopoHelper::Calculate()
{
    OrlDisplayObject::Calculate();
}

void CTopoHelper::ButtonPressed(OrlProperty* pProperty)
{
    if (pProperty == nullptr)
    {
        return;
    }
    if (pProperty == m_pCenterProperty)
    {
        Center();
    }
    else if (pProperty == m_pCopyProperty)
    {
        Copy();
    }
    else if (pProperty == m_pPasteProperty)
    {
        Paste();
    }
    else
    {
        OrlDisplayObject::ButtonPressed(pProperty);
    }
}

bool CTopoHelper::IsPropertyButton(OrlProperty* pProperty) const
{
    // The null test matters: the three members are null until the constructor has made the
    // properties, and a null argument would match them.
    if (pProperty != nullptr &&
        (pProperty == m_pCenterProperty || pProperty == m_pCopyProperty || pProperty == m_pPasteProperty))
    {
        return true;
    }
    return OrlDisplayObject::IsPropertyButton(pProperty);
}

bool CTopoHelper::IsPropertyVisible(OrlProperty* pProperty) const
{
    return OrlDisplayObject::IsPropertyVisible(pProperty);
}

void CTopoHelper::ObjectTransformed(bool bFromParent)
{
    OrlDisplayObject::ObjectTransformed(bFromParent);
    if (m_bUpdating || m_pNode == nullptr)
    {
        return;
    }
    // The place is reported before the turn, so that the node works out the orientation from the
    // new point and not from the old one.
    m_pNode->HelperMoved(m_nIndex, GetTranslation());
    // The turn is itself a transform and can lead back into this method; the flag makes that inner
    // call stop before it reports. Clearing it afterwards is right because this line is reached
    // only when it was false.
    m_bUpdating = true;
    m_pNode->UpdateHelperOrientation(m_nIndex);
    m_bUpdating = false;
}

void CTopoHelper::PlaceQuietly(const OrlVec3& vecPosition)
{
    // The old value is put back instead of false because calls can nest. If ObjectTransformed has
    // set the flag and the node places the helper from there, bWas is true and reporting stays off
    // until the outer call ends.
    const bool bWas = m_bUpdating;
    m_bUpdating = true;
    SetTranslation(vecPosition);
    m_bUpdating = bWas;
}

void CTopoHelper::TurnQuietly(const OrlVec4& vecAxisAngle)
{
    // Saved and put back for the same nesting as in PlaceQuietly.
    const bool bWas = m_bUpdating;
    m_bUpdating = true;
    SetRotation(vecAxisAngle);
    m_bUpdating = bWas;
}

void CTopoHelper::ReactToClickMove(const OrlVec3& /*vecFrom*/, const OrlVec3& /*vecTo*/, bool /*bFlag*/,
                                   OrlDisplayObject* pObject, OrlLine& cLine)
{
    if (m_pNode == nullptr)
    {
        return;
    }
    // Two objects count as a hit: the node itself and the weld parent of the node's parent. A
    // click on anything else leaves the helper where it is.
    if (pObject != m_pNode)
    {
        CNode* pParent = m_pNode->GetNodeParent();
        if (pParent == nullptr || pObject == nullptr || pObject != pParent->GetWeldParent())
        {
            return;
        }
    }
    CConversionToolsNode* pConverter = ConverterOf(m_pNode);
    if (pConverter == nullptr)
    {
        return;
    }
    // The click's ray runs from the line's first point towards its second: from (0, 0, 10) to (0,
    // 0, 0) the unit direction is (0, 0, -1).
    OrlVec3 vecDirection = cLine.m_vecPoint2 - cLine.m_vecPoint1;
    vecDirection.Normalize();
    OrlVec3 vecCentred;
    if (pConverter->CenterPointFromClick(cLine.m_vecPoint1, vecDirection, vecCentred))
    {
        // Placed quietly so that ObjectTransformed does not report as well; the node hears of the
        // point once, from the call below.
        PlaceQuietly(vecCentred);
        // The node takes the centred point the helper shows, not the surface point of the click.
        m_pNode->HelperMoved(m_nIndex, vecCentred);
    }
}

void CTopoHelper::Center()
{
    CConversionToolsNode* pConverter = ConverterOf(m_pNode);
    if (pConverter == nullptr)
    {
        return;
    }
    OrlVec3 vecPoint(0.0f, 0.0f, 0.0f);
    if (!pConverter->CenterFromGui(m_nIndex, vecPoint))
    {
        SetTranslation(vecPoint);
    }
}

void CTopoHelper::Copy()
{
    m_vecPosBuffer = GetTranslation();
    OrlMatrix3 matOrientation(true);
    // The helper's rotation is applied to an identity matrix, so the buffer holds a plain
    // orientation; Paste turns it back into axis and angle.
    matOrientation.Rotate(GetRotation());
    m_matOrientBuffer = matOrientation;
    m_bBufferValid = true;
}

void CTopoHelper::Paste()
{
    if (!m_bBufferValid)
    {
        return;
    }
    // Neither setter is wrapped in m_bUpdating, so the node learns of the pasted place just as it
    // does of a move by hand.
    SetTranslation(m_vecPosBuffer);
    SetRotation(m_matOrientBuffer.ConvertToAxisAngle());
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawPropertyBars(true, false);
    }
}
