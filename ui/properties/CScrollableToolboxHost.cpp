/*
 * Supplies the two concrete pieces of the abstract host: pixel scaling, and the colour button's
 * own pool factory.
 */
#include "ui/properties/CScrollableToolboxHost.h"

#include "framework/OrlSysApp.h"
#include "ui/widgets/CColorButton.h"

template <>
QWidget* CScrollableToolboxHost::MakeControl<CColorButton>(QWidget* pParent)
{
    return new CColorButton(pParent, QColor(Qt::gray));
}

CScrollableToolboxHost::CScrollableToolboxHost(QWidget* parent) : QAbstractScrollArea(parent) {}

CScrollableToolboxHost::~CScrollableToolboxHost() = default;

int CScrollableToolboxHost::Scale(int n) const
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const float fScaling = pApp != nullptr ? pApp->GetDisplayScaling(false) : 1.0f;
    // The cast truncates, so adding 0.5 first rounds non-negative sizes: 10 at 1.25 gives 13.0,
    // hence 13.
    return static_cast<int>(static_cast<float>(n) * fScaling + 0.5f);
}
