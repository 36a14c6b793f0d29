// A control point's editing: its properties and buttons, the report of a move to the owner with the
// style kept, the handle tools, and selection along the curve. GUI thread only.
#include "model/tree/CControlPoint.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "scene/SceneClassId.h"

#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Indexed by EProperty: the constructor creates property i under entry i, so an entry added,
// removed or moved here needs the same change in the enum. With fewer names than PROP_COUNT the
// array's tail would be null pointers.
const char* const c_apszPropertyNames[CControlPoint::PROP_COUNT] = {
    "Settings:Style",
    "Settings:Edit global properties",
    "Select:Next",
    "Select:Previous",
    "Select:To end (Alt + click)",
    "Select:Grow",
    "Select:Shrink",
    "Select:All",
    "Add Control Point:After",
    "Add Control Point:Before",
    "Tools:Smooth",
    "Tools:Align",
    "Tools:Fit to mesh",
};

// The point styles of a hand-drawn curve.
constexpr int c_nCorner = 0;
constexpr int c_nLinear = 1;
// Also the upper bound of the clamps in SetStyle and GetStyle, so a further style must extend that
// range.
constexpr int c_nSmooth = 2;

// Below this share of the distance to its handle a point counts as unmoved; a point without handles
// uses the absolute tolerance.
constexpr float c_fRelativeTolerance = 1e-7f;
constexpr float c_fAbsoluteTolerance = 0.001f;

OrlSysApp* App()
{
    return OrlSysApp::m_pOrlSysApp;
}

// A zero vector comes back as zero instead of being divided by its length, so callers may pass the
// difference of two coincident points.
OrlVec3 Normalised(const OrlVec3& vec)
{
    OrlVec3 vecResult = vec;
    if (vecResult.LengthSquared() > 0.0f)
        vecResult.Normalize();
    return vecResult;
}
} // namespace

// The node's index is still -1 here, so the calculation at the end reaches Calculate without
// recording a style. The transform properties are added after the loop, which keeps the point's
// own properties first.
CControlPoint::CControlPoint(CNode* pNode, int nPart) : m_pNode(pNode), m_nPart(nPart)
{
    for (int i = 0; i < PROP_COUNT; ++i)
        m_apProperties[i] =
            CreateProperty(c_apszPropertyNames[i], i == PROP_STYLE ? ORL_INTEGER : ORL_BOOLEAN, false);
    if (OrlProperty* pStyle = m_apProperties[PROP_STYLE])
    {
        pStyle->SetEnumerationNames({"Corner", "Linear", "Smooth"}, {c_nCorner, c_nLinear, c_nSmooth});
        pStyle->SetAsInt(c_nCorner);
    }
    AddTransformProperties(true, true, true);
    InvokeCalculate();
}

CControlPoint::~CControlPoint() = default;

ORL_GUID CControlPoint::GetClassID() const
{
    return MakeSceneClassId(0x4a6d9f1e5ce6ffccull, 0x2f3ca1cd8f7feebcull);
}

void CControlPoint::Save(OrlXMLInterface* /*pXml*/) {}

void CControlPoint::Load(OrlXMLInterface* /*pXml*/) {}

CControlPoint* CControlPoint::GetCenter() const
{
    switch (m_nPart)
    {
        case PART_CENTER:
            return const_cast<CControlPoint*>(this);
        case PART_IN_HANDLE:
            return m_pNext;
        case PART_OUT_HANDLE:
            return m_pPrevious;
        default:
            return nullptr;
    }
}

// Goes through the centre: an in-handle takes the centre's second link and an out-handle its
// first. The result is null while that side is not linked, as at the ends of the curve.
CControlPoint* CControlPoint::Opposite() const
{
    const CControlPoint* pCenter = GetCenter();
    if (pCenter == nullptr || pCenter == this)
        return nullptr;
    return m_nPart == PART_IN_HANDLE ? pCenter->m_pNext : pCenter->m_pPrevious;
}

void CControlPoint::SetPositions(const OrlVec3& vecLocal, const OrlVec3& vecCurve, const OrlVec3& vecModel)
{
    m_vecLocal = vecLocal;
    m_vecCurve = vecCurve;
    m_vecModel = vecModel;
    // The shown position counts as already reported, and m_bPlaced silences ObjectTransformed
    // while the translation is set. Without both, the owner's own placement would come back to it
    // as a user edit.
    m_vecLastReported = vecCurve;
    m_bPlaced = true;
    SetTranslation(vecCurve);
    m_bPlaced = false;
    SetCompositeTransform(ComputeCompositeTransform());
}

void CControlPoint::SetStyle(int nStyle)
{
    if (OrlProperty* pStyle = m_apProperties[PROP_STYLE])
        pStyle->SetAsInt(std::clamp(nStyle, c_nCorner, c_nSmooth));
}

int CControlPoint::GetStyle() const
{
    OrlProperty* pStyle = m_apProperties[PROP_STYLE];
    return pStyle != nullptr ? std::clamp(pStyle->GetAsInt(), c_nCorner, c_nSmooth) : c_nCorner;
}

void CControlPoint::SetOrientations(const OrlMatrix3& matStart, const OrlMatrix3& matCurve)
{
    m_matStart = matStart;
    m_matCurve = matCurve;
    // The inverse is kept because every reported move needs it. For a matrix that cannot be
    // inverted the identity stands in, and offsets are then reported along the model's axes.
    m_matCurveInverse = matCurve;
    if (!m_matCurveInverse.Invert())
        m_matCurveInverse = OrlMatrix3(true);
}

// --- The report of a move ---------------------------------------------------------------------------------

void CControlPoint::ObjectTransformed(bool bFromParent)
{
    OrlDisplayObject::ObjectTransformed(bFromParent);
    // Index 0 is the curve's first point, which may not move, and -1 is a point its node has not
    // numbered yet; neither has an offset to report.
    if (m_pNode == nullptr || m_nIndex <= 0)
        return;
    if (m_bPlaced)
        return;
    const OrlVec3 P = GetTranslation();
    // The distance to a linked point sets the scale of the test. With the link 5 units away the
    // tolerance is 5e-7 on each axis; a point with no links falls back to the absolute 0.001.
    const CControlPoint* pLink = m_pPrevious != nullptr ? m_pPrevious : m_pNext;
    const float fTolerance = pLink != nullptr ? c_fRelativeTolerance * (P - pLink->GetTranslation()).Length()
                                              : c_fAbsoluteTolerance;
    const OrlVec3 d = P - m_vecLastReported;
    // When the point lies exactly on its link the tolerance is 0, and a strict less-than could not
    // be true even for no movement. The exact comparison with zero covers that case.
    const bool bUnmoved = fTolerance > 0.0f ? std::fabs(d.x) < fTolerance && std::fabs(d.y) < fTolerance &&
                                                  std::fabs(d.z) < fTolerance
                                            : d.x == 0.0f && d.y == 0.0f && d.z == 0.0f;
    if (bUnmoved)
        return;
    m_vecLastReported = P;
    // The offset is the whole distance from the unedited position, not the step since the last
    // report. With an identity frame, a point at (3, 0, 0) whose unedited position is (1, 0, 0)
    // reports (2, 0, 0).
    const OrlVec3 vecOffset = m_matCurveInverse * (P - m_vecModel);
    EnforceStyle();
    m_pNode->RecordControlPointOffset(m_nIndex, vecOffset);
    // The first report of a newly registered point still records its offset but does not dirty the
    // frame. Later moves do, and for a sub-division node they also reset the generator's cages.
    if (!m_bJustAdded)
    {
        m_pNode->MarkFrameAsDirty();
        CTreeModel* pModel = Model();
        if (m_pNode->IsSubDivNode() && pModel != nullptr)
            pModel->ResetCages(m_pNode->GetGenerator());
    }
    m_bJustAdded = false;
}

void CControlPoint::EnforceStyle()
{
    // A handle being moved by its opposite must not push back, or the two would drive each other
    // in turn. The flag is used up by this one call.
    if (m_bFollower)
    {
        m_bFollower = false;
        return;
    }
    if (m_nPart == PART_CENTER)
        return;
    const CControlPoint* pCenter = GetCenter();
    if (pCenter == nullptr)
        return;
    switch (pCenter->GetStyle())
    {
        case c_nLinear:
            EnforceLinearPoint();
            break;
        case c_nSmooth:
            EnforceSmoothPoint();
            break;
        default:
            break;
    }
}

void CControlPoint::AlignOpposite(bool bMirrorLength)
{
    const CControlPoint* pCenter = GetCenter();
    CControlPoint* pOpposite = Opposite();
    if (!IsSelected() || pCenter == nullptr || pOpposite == nullptr)
        return;
    // With the centre at the origin, this handle at (2, 0, 0) and the opposite one 5 units away,
    // mirroring the length puts the opposite at (-2, 0, 0); keeping its own length puts it at (-5,
    // 0, 0).
    const OrlVec3 C = pCenter->GetTranslation();
    const OrlVec3 H = GetTranslation();
    const float fLength = bMirrorLength ? (H - C).Length() : (pOpposite->GetTranslation() - C).Length();
    pOpposite->m_bFollower = true;
    pOpposite->SetTranslation(C + Normalised(C - H) * fLength);
    // Makes sure the move is reported. If setting the translation has already done so, the last
    // reported position matches and this call returns early. The flag is cleared afterwards
    // because a move below the tolerance returns before EnforceStyle can use it up.
    pOpposite->ObjectTransformed(false);
    pOpposite->m_bFollower = false;
}

void CControlPoint::EnforceSmoothPoint()
{
    AlignOpposite(true);
}

void CControlPoint::EnforceLinearPoint()
{
    AlignOpposite(false);
}

// --- Style, buttons and visibility ---------------------------------------------------------------------

void CControlPoint::Calculate()
{
    OrlDisplayObject::Calculate();
    OrlProperty* pStyle = m_apProperties[PROP_STYLE];
    // A point that has no place in its owner's array yet (the constructor's own calculation) has no
    // style entry there to record.
    if (pStyle != nullptr && pStyle->HasChanged() && m_nPart == PART_CENTER && m_pNode != nullptr &&
        m_nIndex >= 0)
    {
        const int nStyle = GetStyle();
        m_pNode->RecordControlPointStyle(m_nIndex, nStyle);
        // One handle is enough to apply a new style, since enforcing it moves the opposite one.
        // The in-handle leads when there is one, so the out-handle is the one that moves;
        // AlignOpposite acts only if the leading handle is selected.
        if (m_pPrevious != nullptr)
        {
            m_pPrevious->SetStyle(nStyle);
            m_pPrevious->EnforceStyle();
        }
        else if (m_pNext != nullptr)
        {
            m_pNext->SetStyle(nStyle);
            m_pNext->EnforceStyle();
        }
    }
    UpdateButtons();
}

bool CControlPoint::IsPropertyButton(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
        return false;
    // Starts after PROP_STYLE, the one property here that holds a value. Anything added to the
    // enum after it is treated as a button.
    for (int i = PROP_EDIT_GLOBAL; i < PROP_COUNT; ++i)
    {
        if (pProperty == m_apProperties[i])
            return true;
    }
    return OrlDisplayObject::IsPropertyButton(pProperty);
}

void CControlPoint::ButtonPressed(OrlProperty* pProperty)
{
    OrlSysApp* pApp = App();
    if (pProperty == nullptr)
        return;
    // The buttons that run one edit of the control points.
    struct SEdit
    {
        int m_nProperty;
        void (*m_pfnRun)(CControlPoint&);
    };
    static const SEdit c_aEdits[] = {
        {PROP_SELECT_NEXT, [](CControlPoint& cPoint) { cPoint.SelectNext(true, false); }},
        {PROP_SELECT_PREVIOUS, [](CControlPoint& cPoint) { cPoint.SelectPrevious(true, false); }},
        {PROP_SELECT_TO_END, [](CControlPoint& cPoint) { cPoint.SelectNext(false, true); }},
        {PROP_ADD_AFTER, [](CControlPoint& cPoint) { cPoint.AddControlPointAfter(); }},
        {PROP_ADD_BEFORE, [](CControlPoint& cPoint) { cPoint.AddControlPointBefore(); }},
        {PROP_SELECT_GROW, [](CControlPoint& cPoint) { cPoint.GrowSelection(); }},
        {PROP_SELECT_SHRINK, [](CControlPoint& cPoint) { cPoint.ShrinkSelection(); }},
        {PROP_TOOLS_SMOOTH, [](CControlPoint& cPoint) { cPoint.Smooth(); }},
        {PROP_TOOLS_ALIGN, [](CControlPoint& cPoint) { cPoint.Align(); }},
        {PROP_TOOLS_FIT, [](CControlPoint& cPoint) { cPoint.Fit(); }},
        {PROP_SELECT_ALL, [](CControlPoint& cPoint) { cPoint.SelectAll(); }},
    };
    // Matches by property pointer. The buttons missing from the table, editing the global
    // properties and resetting the translation, are handled in the branches below, and the rest
    // goes to the base class.
    const SEdit* pEdit =
        std::find_if(std::begin(c_aEdits), std::end(c_aEdits),
                     [&](const SEdit& sEdit) { return pProperty == m_apProperties[sEdit.m_nProperty]; });
    if (pEdit != std::end(c_aEdits))
        pEdit->m_pfnRun(*this);
    else if (pProperty == m_apProperties[PROP_EDIT_GLOBAL])
    {
        if (pApp != nullptr)
        {
            pApp->ShowActiveWindowProperties();
            pApp->SetPropertyBarFilter("Hand Drawing");
        }
    }
    else if (pProperty == GetTransformProperty(TRANSFORM_RESET_TRANSLATION))
        SetTranslation(m_vecModel);
    else
        OrlDisplayObject::ButtonPressed(pProperty);
    // The action may have changed how many centres are selected, on which the read-only states
    // depend.
    UpdateButtons();
}

bool CControlPoint::IsCenterSelected() const
{
    switch (m_nPart)
    {
        case PART_CENTER:
            return IsSelected();
        case PART_IN_HANDLE:
        case PART_OUT_HANDLE:
        {
            const CControlPoint* pCenter = GetCenter();
            return pCenter != nullptr && pCenter->IsSelected();
        }
        default:
            OrlPrint("<error>INTERNAL ERROR: Invalid control point style.\n");
            return false;
    }
}

bool CControlPoint::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
        return false;
    const auto Is = [this, pProperty](EProperty eProperty) { return pProperty == m_apProperties[eProperty]; };
    if (Is(PROP_STYLE) || Is(PROP_SELECT_NEXT) || Is(PROP_SELECT_PREVIOUS) || Is(PROP_SELECT_TO_END) ||
        Is(PROP_TOOLS_SMOOTH) || Is(PROP_TOOLS_ALIGN))
        return IsCenterSelected();
    if (Is(PROP_ADD_AFTER) || Is(PROP_ADD_BEFORE))
    {
        OrlSysApp* pApp = App();
        // Selecting a centre also selects its handles, so one curve point accounts for up to three
        // selected objects. A fourth means more than one point is involved, and the insert buttons
        // are hidden.
        return IsCenterSelected() && (pApp == nullptr || pApp->GetNumSelectedObjects() < 4);
    }
    if (!AllowTranslationManipulation())
    {
        for (ETransformProperty eSlot : {TRANSFORM_TRANSLATION_X, TRANSFORM_TRANSLATION_Y,
                                         TRANSFORM_TRANSLATION_Z, TRANSFORM_RESET_TRANSLATION})
        {
            if (pProperty == GetTransformProperty(eSlot))
                return false;
        }
    }
    // Scale properties exist because the constructor asks for all three transform groups; they are
    // recognised by name and hidden for every point.
    if (pProperty->GetName().find("Scale:") != std::string::npos)
        return false;
    return true;
}

void CControlPoint::UpdateButtons()
{
    // A handle's step and insert buttons stay enabled whatever is selected. A centre's are enabled
    // only while it is the one selected centre, the same condition SelectAlong checks for a single
    // step.
    bool bEditable = m_nPart != PART_CENTER;
    if (!bEditable)
    {
        CTreeModel* pModel = Model();
        bEditable = pModel != nullptr && pModel->GetNumCenterControlPointsSelected() == 1;
    }
    for (EProperty eProperty : {PROP_SELECT_NEXT, PROP_SELECT_PREVIOUS, PROP_ADD_AFTER, PROP_ADD_BEFORE})
    {
        if (OrlProperty* pProperty = m_apProperties[eProperty])
            pProperty->SetGuiEditable(bEditable);
    }
}

// --- Handle tools ----------------------------------------------------------------------------------------

void CControlPoint::MoveTo(CControlPoint* pPoint, const OrlVec3& vecPosition)
{
    if (pPoint != nullptr)
        pPoint->SetTranslation(vecPosition);
}

// Uses the line between the two handles as the tangent and puts each handle half its length from
// the point. With handles at (-1, 0, 0) and (3, 0, 0) and the point at (0, 1, 0), they go to (-2,
// 1, 0) and (2, 1, 0). The point itself stays.
void CControlPoint::Smooth()
{
    if (m_nPart != PART_CENTER || m_pPrevious == nullptr || m_pNext == nullptr)
        return;
    const OrlVec3 P = GetTranslation();
    const OrlVec3 t = m_pNext->GetTranslation() - m_pPrevious->GetTranslation();
    const float fLength = t.Length();
    // Written as a negation so that a length that is not a number is turned away together with
    // zero.
    if (!(fLength > 0.0f))
        return;
    const OrlVec3 vecDir = t * (1.0f / fLength);
    const float fHalf = fLength * 0.5f;
    MoveTo(m_pPrevious, P - vecDir * fHalf);
    MoveTo(m_pNext, P + vecDir * fHalf);
}

void CControlPoint::Align()
{
    if (m_nPart != PART_CENTER)
        return;
    const OrlVec3 P = GetTranslation();
    // Each handle keeps its distance and changes only direction. For a point at the origin, an
    // out-handle at (3, 0, 0) and the next centre at (0, 10, 0), this move goes to (0, 3, 0). At a
    // curve end the side without a neighbour is skipped.
    if (m_pNextCenter != nullptr && m_pNext != nullptr)
        MoveTo(m_pNext, P + Normalised(m_pNextCenter->GetTranslation() - P) *
                                (m_pNext->GetTranslation() - P).Length());
    if (m_pPreviousCenter != nullptr && m_pPrevious != nullptr)
        MoveTo(m_pPrevious, P + Normalised(m_pPreviousCenter->GetTranslation() - P) *
                                    (m_pPrevious->GetTranslation() - P).Length());
}

void CControlPoint::ScaleHandles(float fAmount)
{
    if (m_nPart != PART_CENTER)
        return;
    const OrlVec3 P = GetTranslation();
    // An amount of 2 gives a factor of 1.2 and -1 gives 0.9. A factor that is not finite is
    // refused before it can reach the handle positions.
    const float fFactor = 1.0f + 0.1f * fAmount;
    if (!std::isfinite(fFactor))
        return;
    for (CControlPoint* pHandle : {m_pPrevious, m_pNext})
    {
        if (pHandle != nullptr)
            MoveTo(pHandle, P + (pHandle->GetTranslation() - P) * fFactor);
    }
}

void CControlPoint::Fit()
{
    if (m_nPart != PART_CENTER || m_pNode == nullptr)
        return;
    const OrlVec3 P = GetTranslation();
    OrlVec3 t(0.0f, 0.0f, 0.0f);
    // With both handles the two parts add up to the vector from the in-handle to the out-handle;
    // at a curve end the single handle gives the tangent.
    if (m_pNext != nullptr)
        t = t + (m_pNext->GetTranslation() - P);
    if (m_pPrevious != nullptr)
        t = t + (P - m_pPrevious->GetTranslation());
    t = Normalised(t);
    OrlMatrix3 R(true);
    const float fCos = std::clamp(OrlVec3::kUnitZ.Dot(t), -1.0f, 1.0f);
    // Builds the turn from the Z axis to the tangent, in degrees. A tangent along X gives a cosine
    // of 0, so 90 degrees about Y. A tangent along Z needs no turn and keeps the identity.
    const float fAngle = fCos <= -1.0f ? 180.0f : std::acos(fCos) * 180.0f / 3.14159265358979f;
    if (fCos < 1.0f && fAngle > 0.001f)
    {
        OrlVec3 vecAxis = OrlVec3::kUnitZ.Cross(t);
        // The cross product vanishes when the tangent points straight against Z, and normalising
        // it would fail. X is perpendicular to Z, so it serves as the axis of the half turn.
        if (vecAxis.LengthSquared() == 0.0f)
            vecAxis = OrlVec3::kUnitX;
        vecAxis.Normalize();
        R = OrlMatrix3::Rotation(vecAxis, fAngle);
    }
    OrlVec3 vecFitted = P;
    // The fit works on a copy, so the point stays where it is when no fit is found.
    if (m_pNode->FitPointToMesh(vecFitted, R, -1.0f))
        SetTranslation(vecFitted);
}

// --- Selection -------------------------------------------------------------------------------------------

void CControlPoint::Select(bool bSelect)
{
    const bool bWasSelected = IsSelected();
    OrlDisplayObject::Select(bSelect);
    if (m_nPart == PART_CENTER)
    {
        const int nStyle = GetStyle();
        for (CControlPoint* pHandle : {m_pPrevious, m_pNext})
        {
            if (pHandle == nullptr)
                continue;
            // Calls the base class version on purpose: the handles follow their centre's selection
            // without running the rest of this method, such as the Alt run or the switch of edit
            // mode.
            pHandle->OrlDisplayObject::Select(bSelect);
            pHandle->SetStyle(nStyle);
        }
    }
    OrlSysApp* pApp = App();
    if (bSelect)
    {
        // A run to the curve's end starts only at a point that was not selected yet, so the points the
        // run selects do not start runs of their own.
        if (!bWasSelected && pApp != nullptr && pApp->IsAltDown())
            SelectNext(false, true);
    }
    if (!IsSelected() && m_pNode != nullptr)
        m_pNode->ForceNewPointsWhenResampled();
    UpdateButtons();
    if (bSelect && pApp != nullptr)
        pApp->ForceEditMode(static_cast<EEditMode>(1));
}

void CControlPoint::SelectNext(bool bDeselect, bool bToEnd)
{
    SelectAlong(&CControlPoint::m_pNextCenter, bDeselect, bToEnd, false);
}

void CControlPoint::SelectPrevious(bool bDeselect, bool bToEnd)
{
    SelectAlong(&CControlPoint::m_pPreviousCenter, bDeselect, bToEnd, true);
}

void CControlPoint::SelectAlong(CControlPoint* CControlPoint::*pLink, bool bDeselect, bool bToEnd,
                                bool bNoticeEachStep)
{
    CTreeModel* pModel = Model();
    if (!bToEnd && (pModel == nullptr || pModel->GetNumCenterControlPointsSelected() != 1))
        return;
    // Checked before anything is deselected, so a step past the end of the curve keeps the current
    // selection.
    if (this->*pLink == nullptr)
        return;
    // On a single step a handle only gives up its own selection. The walk belongs to the centre,
    // whose Select brings the new point's handles along.
    if (m_nPart != PART_CENTER && !bToEnd)
    {
        if (bDeselect)
            Select(false);
        return;
    }
    OrlSysApp* pApp = App();
    if (bDeselect)
        Select(false);
    // The member pointer lets one loop walk either way. It stops at a null link, so the centre
    // links must never form a ring.
    for (CControlPoint* pPoint = this->*pLink; pPoint != nullptr; pPoint = pPoint->*pLink)
    {
        if (!pPoint->IsSelected())
            pPoint->Select(true);
        if (pApp != nullptr)
        {
            pApp->RedrawPropertyBars(true, false);
            if (bNoticeEachStep || !bToEnd)
                pApp->SelectionChanged(false);
        }
        if (!bToEnd)
            return;
    }
}

void CControlPoint::SelectAll()
{
    // Both runs start from the neighbours and deselect nothing; this point's own selection is left
    // as it is.
    SelectNext(false, true);
    SelectPrevious(false, true);
}
