/*
 * Keeps one push button in step with the row's properties. UpdateControls sets its enabled state
 * and, on a string row, its text, while Pressed inverts the bound Booleans and then redraws the
 * display and the property bars. Both use m_bUpdating, so a press during an update is ignored.
 */
#include "ui/properties/CStiButton.h"

#include "ui/properties/CScrollableToolbox.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <QPushButton>

CStiButton::CStiButton() = default;

bool CStiButton::IsStringRow() const
{
    return !m_vProperties.empty() && m_vProperties.front() != nullptr &&
           m_vProperties.front()->GetDataType() == ORL_STRING;
}

QWidget* CStiButton::GetTabControl()
{
    return m_pGroupButton;
}

void CStiButton::UpdateControls(int iDepth, bool bForce)
{
    if (!BeginUpdate(bForce, {m_pGroupButton}) || RefreshOwnControlsOnly(iDepth, bForce))
        return;
    QPushButton* pButton = NamedButton([this]() { Pressed(); });
    pButton->setEnabled(IsEditable());
    if (IsStringRow())
    {
        OrlProperty* pFirst = m_vProperties.front();
        pFirst->PullData();
        pButton->setText(QString::fromStdString(pFirst->GetAsString()));
    }
    m_bUpdating = false;
}

void CStiButton::DrawName(QPainter* pPainter)
{
    if (IsStringRow())
        CStiProperty::DrawName(pPainter);
}

void CStiButton::Pressed()
{
    if (m_bUpdating)
        return;
    ForEachBound(
        [](OrlProperty& cProperty)
        {
            cProperty.PullData();
            // Each property is inverted from its own value, so objects that differ still differ
            // afterwards: true and false become false and true.
            cProperty.SetAsBool(!static_cast<bool>(cProperty));
            cProperty.PullData();
        });
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawActiveDisplaySystem();
        pApp->RedrawPropertyBars(false, false);
    }
}
