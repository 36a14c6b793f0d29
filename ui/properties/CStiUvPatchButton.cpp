#include "ui/properties/CStiUvPatchButton.h"

#include "ui/properties/CScrollableToolbox.h"

#include "framework/OrlSysApp.h"
#include "model/generator/CUvPatchProperty.h"

#include <QCursor>
#include <QPushButton>

namespace
{
CStiUvPatchButton::DialogFactory& Factory()
{
    static CStiUvPatchButton::DialogFactory fnFactory;
    return fnFactory;
}
} // namespace

CStiUvPatchButton::CStiUvPatchButton() = default;

void CStiUvPatchButton::SetDialogFactory(DialogFactory fnFactory)
{
    Factory() = std::move(fnFactory);
}

const CStiUvPatchButton::DialogFactory& CStiUvPatchButton::GetDialogFactory()
{
    return Factory();
}

void CStiUvPatchButton::Clear()
{
    m_bUpdating = true;
    if (m_pGroupButton != nullptr)
        for (QWidget* pDialog : m_pGroupButton->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (pDialog->isWindow())
                pDialog->close();
    CStiProperty::Clear();
}

void CStiUvPatchButton::DrawName(QPainter* /*pPainter*/) {}

void CStiUvPatchButton::UpdateControls(int iDepth, bool bForce)
{
    if (!BeginUpdate(bForce, {m_pGroupButton}) || RefreshOwnControlsOnly(iDepth, bForce))
        return;
    QPushButton* pButton = NamedButton([this]() { Pressed(); });
    // Editable for one object only, whatever the property's flag.
    pButton->setEnabled(m_vProperties.size() == 1);
    m_bUpdating = false;
}

void CStiUvPatchButton::Pressed()
{
    if (m_bUpdating || m_vProperties.size() != 1 || m_pGroupButton == nullptr)
        return;
    auto* pPatch = dynamic_cast<CUvPatchProperty*>(m_vProperties.front());
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pPatch == nullptr)
        return;
    QWidget* pDialog = Factory() ? Factory()(pPatch, m_pGroupButton) : nullptr;
    if (pDialog == nullptr)
    {
        if (pApp != nullptr)
            pApp->PrintToConsole("<warning> The UV patch editor is not available\n");
        return;
    }
    // The button is pooled and lives as long as the toolbox: the dialog must not.
    pDialog->setAttribute(Qt::WA_DeleteOnClose);
    pDialog->move(QCursor::pos());
    pDialog->show();
    if (pApp != nullptr)
    {
        pApp->RedrawActiveDisplaySystem();
        pApp->RedrawPropertyBars(false, false);
    }
}
