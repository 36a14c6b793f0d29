#include "ui/properties/CSplineEditorDialog.h"

#include "ui/widgets/CBezierSplineEditor.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"

#include <QVBoxLayout>

#include <algorithm>

CSplineEditorDialog::CSplineEditorDialog(QWidget* pParent) : QDialog(pParent)
{
    setObjectName(QStringLiteral("SplineEditorDialog"));
    resize(538, 332);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(4);
    pLayout->setContentsMargins(4, 4, 4, 4);
    m_pwEditor = new CBezierSplineEditor(this);
    m_pwEditor->setObjectName(QStringLiteral("m_pwEditor"));
    m_pwEditor->setMinimumSize(100, 100);
    m_pwEditor->m_pDialog = this;
    pLayout->addWidget(m_pwEditor, 1);
    m_bUpdating = false;
}

CSplineEditorDialog::~CSplineEditorDialog() = default;

void CSplineEditorDialog::EditSplines(const std::vector<CEditSpline>& vSplines, bool bProfile, int nLevel)
{
    if (m_bUpdating)
        return;
    m_setSplines.clear();
    for (const CEditSpline& cSpline : vSplines)
    {
        if (cSpline.m_pProperty == nullptr)
            continue;
        const bool bKnown =
            std::any_of(m_setSplines.begin(), m_setSplines.end(),
                        [&](const CEditSpline& c) { return c.m_pProperty == cSpline.m_pProperty; });
        if (!bKnown)
            m_setSplines.push_back(cSpline);
    }
    m_bProfile = bProfile;
    if (m_setSplines.empty())
    {
        ReleaseSplines();
        return;
    }
    CSplineProperty* pFirst = m_setSplines.front().m_pProperty;
    if (!bProfile)
        pFirst->AllocateParentLevels(nLevel + 1);
    const bool bKindChanged = m_pwEditor->m_pProperty != pFirst || m_pwEditor->m_bEditProfile != bProfile;
    m_pwEditor->m_bSuspended = false;
    m_pwEditor->m_fResolution = 0.0f;
    m_pwEditor->SetSpline(m_setSplines.front(), bProfile, pFirst->m_bSkipFirstParentLevel);
    m_pwEditor->ShowParentLevel(bProfile ? 0 : nLevel);
    m_pwEditor->UpdateParameters();
    if (bKindChanged)
        m_pwEditor->Zoom(false);
    m_pwEditor->update();
}

void CSplineEditorDialog::ReleaseSplines()
{
    m_setSplines.clear();
    m_pwEditor->m_bSuspended = true;
    m_pwEditor->update();
}

OrlBezierSpline* CSplineEditorDialog::CurrentSpline(CEditSpline cSpline) const
{
    if (cSpline.m_pProperty == nullptr)
        return nullptr;
    if (m_bProfile)
        return cSpline.m_pProperty->AllocateProfileSpline();
    cSpline.m_pProperty->AllocateParentLevels(m_pwEditor->m_nParentLevel + 1);
    return cSpline.m_pProperty->GetParentSpline(m_pwEditor->m_nParentLevel);
}

void CSplineEditorDialog::ApplyChanges(bool /*bNotMax*/, bool /*bPasted*/)
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->BreakQuantumCompute();
    if (m_setSplines.empty())
        return;
    const OrlBezierSpline* pFirst = CurrentSpline(m_setSplines.front());
    for (const CEditSpline& cSpline : m_setSplines)
    {
        OrlBezierSpline* pCurve = CurrentSpline(cSpline);
        if (pFirst != nullptr && pCurve != nullptr && pCurve != pFirst)
            *pCurve = *pFirst;
        cSpline.m_pProperty->MarkAsDirty();
    }
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
        OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(false, false);
    }
}

void CSplineEditorDialog::SaveUndo()
{
    if (m_bUpdating || OrlSysApp::m_pOrlSysApp == nullptr)
        return;
    for (const CEditSpline& cSpline : m_setSplines)
        if (OrlPropertyContainer* pContainer = cSpline.m_pProperty->GetContainer())
            OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(pContainer, "curve edit", false);
}

void CSplineEditorDialog::SetXY(bool bXEnabled, float fX, bool bYEnabled, float fY)
{
    if (m_bUpdating)
        return;
    m_sReadOut = {bXEnabled, m_fMin + fX * (m_fMax - m_fMin), bYEnabled, fY};
}

void CSplineEditorDialog::RereadPoints()
{
    ++m_nRereads;
    if (m_setSplines.empty())
        return;
    const std::vector<CEditSpline> vSplines = m_setSplines;
    EditSplines(vSplines, m_bProfile, m_bProfile ? 0 : m_pwEditor->m_nParentLevel);
}
