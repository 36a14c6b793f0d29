/*
 * Links a colour swatch with the shared picker and the row's Color properties. ButtonPressed opens
 * the picker with this row as receiver, and the picked colours come back through ColorChanged,
 * which a paste on the swatch also calls. ColorChanged updates the swatch first and then writes
 * its packed colour to the bound properties. m_bRecordUndo carries the undo decision from the
 * opening to the first change.
 */
#include "ui/properties/CStiColor.h"

#include "ui/properties/CScrollableToolbox.h"
#include "ui/widgets/CColorButton.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

namespace
{
// The receiver's slot signature for the shared picker.
const char* const c_pColorSlot = SLOT(ColorChanged(QColor));
} // namespace

CStiColor::CStiColor() = default;

CColorButton* CStiColor::GetSwatch() const
{
    return static_cast<CColorButton*>(m_pGroupButton);
}

void CStiColor::Clear()
{
    // Set before anything is taken apart, so that a late signal makes ButtonPressed or
    // ColorChanged return at once.
    m_bUpdating = true;
    if (m_pGroupButton != nullptr)
        if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
            pApp->DisconnectColor(this, c_pColorSlot);
    m_bRecordUndo = false;
    CStiProperty::Clear();
}

QString CStiColor::MakeValueText()
{
    OrlProperty* pProperty = GetPropertyName();
    // The packed value holds red and blue the other way round from QRgb: 0xFF0000FF becomes
    // 0xFFFF0000 and is shown as "#ff0000". The name leaves out alpha.
    return QColor::fromRgba(CColorButton::SwapRedBlue(pProperty->GetAsColor())).name();
}

void CStiColor::UpdateControls(int iDepth, bool bForce)
{
    if (!BeginUpdate(bForce, {m_pGroupButton}) || RefreshOwnControlsOnly(iDepth, bForce))
        return;
    CColorButton* pSwatch = GetSwatch();
    if (pSwatch == nullptr)
    {
        pSwatch = m_pToolbox->GetCachedControl<CColorButton>(QString());
        pSwatch->show();
        connect(pSwatch, &CColorButton::clicked, this, &CStiColor::ButtonPressed);
        connect(pSwatch, &CColorButton::pasteColor, this, &CStiColor::ColorChanged);
        m_pGroupButton = pSwatch;
        bForce = true;
    }
    pSwatch->setGeometry(ControlRect());
    pSwatch->setEnabled(IsEditable());
    pSwatch->lower();
    if (bForce)
    {
        OrlProperty* pFirst = m_vProperties.front();
        const unsigned int uFirst = pFirst->GetAsColor();
        pSwatch->SetColorABGR(uFirst);
        // The packed values are compared whole, so a difference in alpha alone also marks the row
        // as mixed.
        const bool bMixed =
            OthersDiffer(pFirst, [uFirst](OrlProperty& cOther) { return cOther.GetAsColor() != uFirst; });
        pSwatch->setStyleSheet(MixedStyleSheet(bMixed));
    }
    m_bUpdating = false;
}

void CStiColor::ButtonPressed()
{
    CColorButton* pSwatch = GetSwatch();
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (m_bUpdating || pSwatch == nullptr || pApp == nullptr)
        return;
    pApp->EditColor(m_strName.toStdString(), pSwatch->GetColor(), this, c_pColorSlot,
                    pSwatch->mapToGlobal(QPoint(0, pSwatch->height() - 1)));
    m_bRecordUndo = true;
}

void CStiColor::ColorChanged(QColor cColor)
{
    CColorButton* pSwatch = GetSwatch();
    if (m_bUpdating || pSwatch == nullptr)
        return;
    pSwatch->SetColor(cColor);
    const unsigned int uColor = pSwatch->GetColorABGR();
    if (m_bRecordUndo)
        SaveUndo("property change");
    ForEachBound(
        [uColor](OrlProperty& cProperty)
        {
            cProperty.SetAsColor(uColor);
            cProperty.GetAsColor();
        });
    // Dragging through ten colours therefore saves undo before the first one only, and a single
    // undo leads back to the colour before the picker was opened.
    m_bRecordUndo = false;
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawActiveDisplaySystem();
}
