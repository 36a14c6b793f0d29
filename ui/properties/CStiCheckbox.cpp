/*
 * Keeps a check box and the row's Boolean properties in step. UpdateControls gets the box when the
 * row has none, places it and loads the first property's state, and Checked carries a click into
 * the bound properties. Both use m_bUpdating, so that the setChecked call of a refresh is not
 * taken for a click.
 */
#include "ui/properties/CStiCheckbox.h"

#include "ui/properties/CScrollableToolbox.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <QCheckBox>

CStiCheckbox::CStiCheckbox() = default;

QString CStiCheckbox::MakeValueText()
{
    OrlProperty* pProperty = GetPropertyName();
    return static_cast<bool>(*pProperty) ? QStringLiteral("[x]") : QStringLiteral("[ ]");
}

QWidget* CStiCheckbox::GetTabControl()
{
    return m_pGroupButton;
}

void CStiCheckbox::UpdateControls(int iDepth, bool bForce)
{
    if (!BeginUpdate(bForce, {m_pGroupButton}) || RefreshOwnControlsOnly(iDepth, bForce))
        return;
    auto* pBox = static_cast<QCheckBox*>(m_pGroupButton);
    if (pBox == nullptr)
    {
        pBox = m_pToolbox->GetCachedControl<QCheckBox>(QString());
        pBox->show();
        connect(pBox, &QCheckBox::stateChanged, this, &CStiCheckbox::Checked);
        m_pGroupButton = pBox;
        // A box just obtained does not show this property yet, so its state is loaded even when
        // the caller asked for layout only.
        bForce = true;
    }
    // A fixed-width box, not stretched to the row's end.
    const int nLeft = m_pToolbox->m_iNameWidth + 5;
    pBox->setGeometry(QRect(QPoint(nLeft, m_rectRow.top() + 1),
                            QPoint(nLeft + m_pToolbox->Scale(23), m_rectRow.bottom() - 1)));
    pBox->setEnabled(IsEditable());
    pBox->lower();
    if (bForce)
    {
        OrlProperty* pFirst = m_vProperties.front();
        pFirst->PullData();
        pBox->setChecked(static_cast<bool>(*pFirst));
    }
    m_bUpdating = false;
}

void CStiCheckbox::Checked(int nState)
{
    if (m_bUpdating)
        return;
    SaveUndo("property change");
    ForEachBound(
        [nState](OrlProperty& cProperty)
        {
            // Qt sends 0 for unchecked and 2 for checked, so a nonzero state means true.
            cProperty.SetAsBool(nState != 0);
            cProperty.PullData();
        });
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawActiveDisplaySystem();
}
