/*
 * Shows one entry of an enumeration as a radio button and writes that entry to the bound
 * properties on a click. UpdateControls fetches the button from the toolbox on first use, then
 * refreshes its geometry, enabled state and, when forced, its check mark. OnClick goes the other
 * way, from button to properties, and then sets the mark from the first property. Both work with
 * m_bUpdating: while it is set, OnClick returns at once.
 */
#include "ui/properties/CStiRadio.h"

#include "ui/properties/CScrollableToolbox.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <QRadioButton>

#include <algorithm>

CStiRadio::CStiRadio() = default;

void CStiRadio::Clear()
{
    m_iChoice = 0;
    CStiProperty::Clear();
}

QWidget* CStiRadio::GetTabControl()
{
    return m_pGroupButton;
}

QString CStiRadio::ChoiceName()
{
    OrlProperty* pProperty = GetPropertyName();
    if (pProperty == nullptr)
        return QString();
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    pProperty->GetEnumerationNames(vNames, vValues);
    size_t n = 0;
    // Without listed values the choice is a position, and a negative one becomes the list size,
    // which the range check below turns into 0. With values {10, 20, 40} and a choice of 20, n is
    // 1.
    if (vValues.empty())
        n = m_iChoice >= 0 ? static_cast<size_t>(m_iChoice) : vNames.size();
    else
    {
        const auto it = std::find(vValues.begin(), vValues.end(), m_iChoice);
        n = it == vValues.end() ? 0 : static_cast<size_t>(it - vValues.begin());
    }
    if (n >= vNames.size())
        n = 0;
    return vNames.empty() ? QString() : QString::fromStdString(vNames[n]);
}

QString CStiRadio::MakeValueText()
{
    OrlProperty* pProperty = GetPropertyName();
    const bool bSelected = pProperty->GetAsInt() == m_iChoice;
    return (bSelected ? QStringLiteral("(o) ") : QStringLiteral("( ) ")) + ChoiceName();
}

void CStiRadio::UpdateControls(int iDepth, bool bForce)
{
    if (!BeginUpdate(bForce, {m_pGroupButton}) || RefreshOwnControlsOnly(iDepth, bForce))
        return;
    auto* pRadio = static_cast<QRadioButton*>(m_pGroupButton);
    if (pRadio == nullptr)
    {
        pRadio = m_pToolbox->GetCachedControl<QRadioButton>(QString());
        pRadio->setAutoExclusive(false);
        pRadio->setText(ChoiceName());
        pRadio->show();
        connect(pRadio, &QRadioButton::clicked, this, &CStiRadio::OnClick);
        m_pGroupButton = pRadio;
        // A newly fetched button carries no state of this row yet, so the fill below must run even
        // on an unforced update.
        bForce = true;
    }
    pRadio->setGeometry(ControlRect());
    OrlProperty* pFirst = m_vProperties.front();
    pRadio->setEnabled(pFirst->IsGuiEditable());
    pRadio->lower();
    if (bForce)
    {
        const int nFirst = pFirst->GetAsInt();
        pRadio->setChecked(nFirst == m_iChoice);
        const bool bMixed =
            OthersDiffer(pFirst, [nFirst](OrlProperty& cOther) { return cOther.GetAsInt() != nFirst; });
        pRadio->setStyleSheet(MixedStyleSheet(bMixed));
    }
    m_bUpdating = false;
}

void CStiRadio::OnClick()
{
    if (m_bUpdating)
        return;
    SaveUndo("property change");
    ForEachBound(
        [this](OrlProperty& cProperty)
        {
            cProperty.SetAsInt(m_iChoice);
            cProperty.GetAsInt();
        });
    // A radio button that is not auto-exclusive toggles, so clicking a checked one unchecks it.
    // The mark is set again from the property, with the flag raised so that the write is not taken
    // for user input.
    auto* pRadio = static_cast<QRadioButton*>(m_pGroupButton);
    if (pRadio != nullptr && !m_vProperties.empty())
    {
        const bool bWas = m_bUpdating;
        m_bUpdating = true;
        pRadio->setChecked(m_vProperties.front() != nullptr &&
                           m_vProperties.front()->GetAsInt() == m_iChoice);
        m_bUpdating = bWas;
    }
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawActiveDisplaySystem();
}
