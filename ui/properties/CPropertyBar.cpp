#include "ui/properties/CPropertyBar.h"

#include "ui/properties/CScrollableToolbox.h"

CPropertyBar::CPropertyBar(QWidget* pParent) : QDockWidget(pParent)
{
    setObjectName("dockPropertyBar");
    setWindowTitle(tr("Properties"));
    m_pToolbox = new CScrollableToolbox(this);
    setWidget(m_pToolbox);
}

void CPropertyBar::SelectionChanged(const std::vector<OrlPropertyContainer*>& vObjects, bool /*bUnused*/)
{
    m_vObjects = vObjects;
    Refill();
}

void CPropertyBar::Slam(bool bSlam)
{
    m_pToolbox->SetSlamming(bSlam);
}
