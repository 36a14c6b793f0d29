/*
 * Shows the properties of a list of objects as rows in a toolbox of its own. SelectionChanged
 * stores the list, Refill clears the toolbox and has the page make the rows, and SetFilter changes
 * which rows Refill makes.
 */
#include "ui/properties/CPropertyContainerWidget.h"

#include "ui/properties/CPropertyPage.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiSpline.h"

#include "framework/OrlProperty.h"

#include <QVBoxLayout>

CPropertyContainerWidget::CPropertyContainerWidget(QWidget* pParent) : QWidget(pParent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pToolbox = new CScrollableToolbox(this);
    m_pToolbox->setFrameStyle(0);
    m_pToolbox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pToolbox->SetSlamming(false);
    pLayout->addWidget(m_pToolbox);
    setMaximumWidth(1000);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Made after the toolbox, whose pointer it keeps. Rows are matched by path name, and file and
    // folder properties get plain rows.
    m_pPage = std::make_unique<CPropertyPage>(m_pToolbox, false, false);
}

CPropertyContainerWidget::~CPropertyContainerWidget() = default;

void CPropertyContainerWidget::SelectionChanged(const std::vector<OrlPropertyContainer*>& vContainers,
                                                bool bForce)
{
    // An empty list always rebuilds, so no row stays bound to objects that the owner is about to
    // delete.
    if (vContainers.empty())
    {
        m_vContainers.clear();
        m_pToolbox->Clear();
        Refill();
        return;
    }
    if (vContainers == m_vContainers && !bForce)
        return;
    m_vContainers = vContainers;
    Refill();
}

void CPropertyContainerWidget::Refill()
{
    ++m_nRefills;
    m_pToolbox->Clear();
    CStiSpline::m_bEditingVariance = false;
    // The empty function leaves the rows without value texts.
    m_pPage->Fill(m_vContainers, m_strFilter, {});
    m_pToolbox->UpdateAllControls();
}

void CPropertyContainerWidget::UpdateAllControls()
{
    m_pToolbox->UpdateAllControls();
}

void CPropertyContainerWidget::SetFilter(const std::string& strFilter)
{
    m_strFilter = strFilter;
    Refill();
}

void CPropertyContainerWidget::SetDescription(const std::vector<OrlProperty*>& /*vProperties*/,
                                              bool /*bShow*/)
{
}
