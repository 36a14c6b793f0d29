/*
 * Rebuilds the property bar when the selection, the tab or the search text changes.
 * SelectionChanged stores the object list, remakes the filter tabs through BuildTabs and calls
 * Refill, which picks the panes to show and has the page make its rows. Tab clicks and typed
 * searches change m_strFilter and the remembered tab, and end in Refill too. The object pointers
 * are kept between calls, so the list has to be replaced before a listed object is deleted.
 */
#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CPropertyPage.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiSpline.h"
#include "ui/widgets/CFlowLayout.h"

#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/COffsetProperty.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace
{
// The remembered label of the " All " tab.
constexpr char c_strAll[] = "ALL";

// Gives the edit mode as a number: in SelectionChanged 0 checks the generator button, 1 the node
// button and 2 the freehand button. Without an application object it is 0.
int EditMode()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr ? static_cast<int>(pApp->GetEditMode()) : 0;
}

} // namespace

void CPropertyBar::SelectionChanged(const std::vector<OrlPropertyContainer*>& vContainers, bool bForce)
{
    const bool bChanged = vContainers != m_vContainers;
    m_vContainers = vContainers;
    // An empty selection leaves the search alone. Search with object A selected, deselect, then
    // select A again: the list equals m_vSearchedContainers, so BuildTabs restores the text.
    // Selecting B drops it.
    if (!m_vContainers.empty() && m_vContainers != m_vSearchedContainers)
        ForgetSearch();

    m_strSelectionType.clear();
    if (!m_vContainers.empty())
    {
        m_strSelectionType = m_vContainers.front()->GetType();
        // A remembered tab belongs to one type, so a mixed selection leaves the type empty and
        // starts on the All tab.
        for (OrlPropertyContainer* pContainer : m_vContainers)
            if (pContainer->GetType() != m_strSelectionType)
            {
                m_strSelectionType.clear();
                break;
            }
    }
    std::string strRemembered = c_strAll;
    if (!m_strSelectionType.empty())
    {
        auto it = m_mapTabForType.find(m_strSelectionType);
        if (it != m_mapTabForType.end())
            strRemembered = it->second;
    }

    // BuildTabs clicks a tab to check it. With the slot connected that click would run
    // FilterTabChanged, which forgets the search and refills too early, so the connection stays
    // off until the filter is settled.
    disconnect(m_pButtonGroup, &QButtonGroup::idClicked, this, &CPropertyBar::FilterTabChanged);
    m_vFilterGroups.clear();
    for (QAbstractButton* pButton : m_pButtonGroup->buttons())
    {
        m_pButtonGroup->removeButton(pButton);
        m_pFlowLayout->removeWidget(pButton);
        delete pButton;
    }
    // The first object alone decides the tabs; the favourites of its type become the last one.
    if (!m_vContainers.empty())
        if (auto* pObject = dynamic_cast<CDravolithBaseObject*>(m_vContainers.front()))
        {
            pObject->GetFilterGroups(m_vFilterGroups, nullptr);
            auto it = m_mapFavorites.find(m_vContainers.front()->GetType());
            if (it != m_mapFavorites.end())
                m_vFilterGroups.push_back(it->second);
        }

    const int nMode = EditMode();
    m_pGeneratorButton->setChecked(nMode == 0);
    m_pNodeButton->setChecked(nMode == 1);
    m_pFreehandButton->setChecked(nMode == 2);

    // This drops the active filter but not m_strSearch, so a search can return with its objects.
    if (nMode == 2 || m_vFilterGroups.empty())
    {
        m_pFilterArea->hide();
        m_strFilter.clear();
        m_strPropertyTab.clear();
    }
    else
        BuildTabs(strRemembered);
    m_pFilterString->setText(QString::fromStdString(m_strFilter));
    connect(m_pButtonGroup, &QButtonGroup::idClicked, this, &CPropertyBar::FilterTabChanged);

    Refill();
    ShowName(bChanged, bForce);
    setWindowTitle(m_vContainers.size() < 2
                       ? tr("Properties")
                       : tr("Properties (%1 selected)").arg(static_cast<qulonglong>(m_vContainers.size())));
}

// Makes the All button with id 0 and one button for each filter group i with id i + 1, then
// chooses the remembered one. The caller makes sure that there is at least one group and that the
// click slot is disconnected.
void CPropertyBar::BuildTabs(const std::string& strRemembered)
{
    auto fnTab = [&](const QString& strText, const QIcon& cIcon, const QString& strTip, int nId)
    {
        auto* pButton = new QPushButton(strText, this);
        pButton->setIcon(cIcon);
        pButton->setCheckable(true);
        pButton->setFixedHeight(16);
        pButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        pButton->setObjectName("FilterButton");
        pButton->setFocusPolicy(Qt::NoFocus);
        pButton->setToolTip(strTip);
        m_pButtonGroup->addButton(pButton, nId);
        m_pFlowLayout->addWidget(pButton);
    };
    fnTab(QStringLiteral(" All "), QIcon(), QString(), 0);
    int nChosen = 0;
    for (size_t i = 0; i < m_vFilterGroups.size(); ++i)
    {
        const CDravolithBaseObject::SFilterGroup& sGroup = m_vFilterGroups[i];
        fnTab(QString::fromStdString(sGroup.m_strLabel),
              sGroup.m_strIcon.empty() ? QIcon() : QIcon(QString::fromStdString(sGroup.m_strIcon)),
              QString::fromStdString(sGroup.m_strToolTip), static_cast<int>(i) + 1);
        // Without a match nChosen stays 0, which is the All tab.
        if (sGroup.m_strLabel == strRemembered)
            nChosen = static_cast<int>(i) + 1;
    }
    // The All tab takes up the kept search text, a group tab its own filter. With nChosen 2 the
    // group is m_vFilterGroups[1].
    m_strFilter = nChosen == 0 ? m_strSearch : m_vFilterGroups[static_cast<size_t>(nChosen - 1)].m_strFilter;
    m_strPropertyTab =
        nChosen == 0 ? std::string() : m_vFilterGroups[static_cast<size_t>(nChosen - 1)].m_strLabel;
    m_pButtonGroup->button(nChosen)->click();
    m_pFilterArea->show();
}

// Fills the name field from the first object. Only a named object that is not a node can be
// renamed; a node shows its generator's name, such as "Trunk node", or "Trunk nodes" for two or
// more.
void CPropertyBar::ShowName(bool bChanged, bool bForce)
{
    if (m_vContainers.empty())
    {
        m_pNameEdit->clear();
        m_pNameEdit->setEnabled(false);
        m_pToolbox->Clear();
    }
    else if (bChanged || bForce)
    {
        m_pNameEdit->clear();
        m_pNameEdit->setEnabled(false);
        OrlPropertyContainer* pFirst = m_vContainers.front();
        const std::string strName = pFirst->GetName();
        if (strName.empty())
        {
        }
        else if (auto* pNode = dynamic_cast<CNode*>(pFirst))
        {
            CGenerator* pGenerator = pNode->GetGenerator();
            QString strText =
                QString::fromStdString(pGenerator != nullptr ? pGenerator->GetName() : std::string()) +
                QStringLiteral(" node");
            if (m_vContainers.size() >= 2)
                strText += QLatin1Char('s');
            ShowNameText(strText);
        }
        else
        {
            ShowNameText(QString::fromStdString(strName));
            m_pNameEdit->setEnabled(true);
        }
    }
    // The same list again without force keeps the field as it is.
    m_strShownName = m_pNameEdit->text();
}

// Clears the toolbox, shows the panes for the mode and fills the page. The clear has to come
// before Fill: it hands the pooled rows back, and Fill takes them again for the new page.
void CPropertyBar::Refill()
{
    const int nMode = EditMode();
    m_pToolbox->m_bNodeEditing = nMode != 0;
    m_pToolbox->Clear();
    // A refilled page starts with variance editing off, so VarianceMode has to be called after the
    // refill to turn it on.
    CStiSpline::m_bEditingVariance = false;
    if (nMode == 2)
    {
        m_pToolbox->Clear();
        m_pToolbox->hide();
        m_pSimpleWidget->hide();
        m_pFreehandWidget->show();
        InvokeFreehandSlot(m_pFreehandWidget, "ShowCorrectPane");
        m_pRibbon->show();
    }
    else if (m_vContainers.empty())
    {
        m_pRibbon->hide();
        m_pToolbox->hide();
        m_pFreehandWidget->hide();
        const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
        const bool bDocument =
            pApp != nullptr && const_cast<OrlSysApp*>(pApp)->GetActiveDisplaySystem() != nullptr;
        m_pEditGroup->setEnabled(bDocument);
        m_pActionsGroup->setEnabled(bDocument);
        m_pSimpleWidget->show();
    }
    else
    {
        m_pFreehandWidget->hide();
        m_pSimpleWidget->hide();
        m_pToolbox->show();
        m_pFilterArea->setVisible(!m_vFilterGroups.empty());
        m_pRibbon->show();
    }

    const bool bMulti = m_vContainers.size() >= 2;
    m_pPage->Fill(m_vContainers, m_strFilter,
                  [bMulti](OrlProperty* pProperty)
                  {
                      // An offset row shows its base value.
                      COffsetProperty* pOffset = pProperty->GetOffsetProperty();
                      // An empty text leaves the row without a value. With two or more objects the
                      // base values may differ, so "<multi>" is shown instead of one of them.
                      if (pOffset == nullptr)
                          return std::string();
                      return bMulti ? std::string("<multi>")
                                    : OrlProperty::MakeValueString(pProperty->GetOffsetPropertyType(),
                                                                   pOffset->GetBaseValue(), pProperty);
                  });
    // The search goes by the rows' properties, so it has to wait until Fill has bound them.
    m_pToolbox->FindIfNeedTo();
}

void CPropertyBar::UpdateAllControls()
{
    m_pToolbox->UpdateAllControls();
}

// Files the label under the current type. A mixed selection files it under an empty type, which
// SelectionChanged never looks up.
void CPropertyBar::RememberTab(const std::string& strLabel)
{
    m_mapTabForType[m_strSelectionType] = strLabel;
}

// A chosen tab replaces any search, so the search is forgotten first. Id 0, or an id past the
// groups, means no filter; id 3 takes m_vFilterGroups[2].
void CPropertyBar::FilterTabChanged(int nId)
{
    ForgetSearch();
    if (nId <= 0 || static_cast<size_t>(nId) > m_vFilterGroups.size())
    {
        RememberTab(c_strAll);
        m_strFilter.clear();
        m_strPropertyTab.clear();
    }
    else
    {
        const CDravolithBaseObject::SFilterGroup& sGroup = m_vFilterGroups[static_cast<size_t>(nId - 1)];
        RememberTab(sGroup.m_strLabel);
        m_strFilter = sGroup.m_strFilter;
        m_strPropertyTab = sGroup.m_strLabel;
    }
    m_pFilterString->setText(QString::fromStdString(m_strFilter));
    // The scroll to the top is only queued here; it runs from the event loop, after Refill has
    // returned.
    m_pToolbox->ScrollTo(nullptr, false);
    Refill();
}

void CPropertyBar::SlotFilterChanged(const QString& /*strText*/)
{
    // setChecked does not emit idClicked, so FilterTabChanged does not run and cannot forget the
    // search being typed.
    if (QAbstractButton* pAll = m_pButtonGroup->button(0))
        pAll->setChecked(true);
    RememberTab(c_strAll);
    m_strPropertyTab.clear();
    // A pasted text of several lines searches for its first.
    QString strText = m_pFilterString->text();
    m_strFilter = strText.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0).toStdString();
    m_strSearch = m_strFilter;
    m_vSearchedContainers = m_vContainers;
    m_pToolbox->ScrollTo(nullptr, false);
    Refill();
}

void CPropertyBar::ClearFilter()
{
    // With tabs present the click already resets and refills through FilterTabChanged; the lines
    // below reach the same state when there is no All button.
    if (QAbstractButton* pAll = m_pButtonGroup->button(0))
        pAll->click();
    RememberTab(c_strAll);
    m_strPropertyTab.clear();
    m_pFilterString->clear();
    m_strFilter.clear();
    ForgetSearch();
    Refill();
}

void CPropertyBar::ForgetSearch()
{
    m_strSearch.clear();
    m_vSearchedContainers.clear();
}

// Sets a filter without touching the tabs, the search field or m_strSearch, so the next tab click
// or selection change replaces it.
void CPropertyBar::SetFilter(const std::string& strFilter)
{
    m_strFilter = strFilter;
    m_pToolbox->ScrollTo(nullptr, false);
    Refill();
}

void CPropertyBar::HighlightProperty(const std::string& strName)
{
    if (strName.empty())
    {
        m_pToolbox->m_pHighlightItem = nullptr;
        return;
    }
    if (strName != m_strHighlight && !CPropertyPage::IsReserved(strName))
    {
        const QString strText = QString::fromStdString(strName);
        for (size_t i = 0; i < m_vFilterGroups.size(); ++i)
        {
            const std::string& strFilter = m_vFilterGroups[i].m_strFilter;
            // Case matters here, unlike in the page's own filter. Each match is clicked and
            // refills the page, so the last matching tab stays chosen.
            const bool bMatch = strFilter.empty() ||
                                CPropertyPage::FilterExpression(strFilter, true).match(strText).hasMatch();
            if (!bMatch)
                continue;
            if (QAbstractButton* pButton = m_pButtonGroup->button(static_cast<int>(i) + 1))
                pButton->click();
        }
    }
    m_pToolbox->HighlightItemWithName(QString::fromStdString(strName));
    m_strHighlight = strName;
}

bool CPropertyBar::ContainsTransientObjects() const
{
    for (OrlPropertyContainer* pContainer : m_vContainers)
        if (dynamic_cast<CControlPoint*>(pContainer) != nullptr)
            return true;
    return false;
}

void CPropertyBar::Slam(bool bSlam)
{
    m_pToolbox->SetSlamming(bSlam);
}

// The flag lasts until the next Refill, which turns it off again.
void CPropertyBar::VarianceMode(bool bOn)
{
    CStiSpline::m_bEditingVariance = bOn;
    m_pToolbox->UpdateAllControls();
}

void CPropertyBar::SlotToggleSliders(bool bOn)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // ToggleSliders takes no target state, so it may run only when the setting differs from the
    // button; otherwise it would switch away from what was asked.
    if (pApp == nullptr || pApp->UseSlidersOnPropertyBars() == bOn)
        return;
    pApp->ToggleSliders();
    Refill();
}

void CPropertyBar::SlotRandomize()
{
    CTreeModel* pModel = m_pHost != nullptr ? m_pHost->GetActivePropertyModel() : nullptr;
    if (pModel != nullptr)
    {
        pModel->RandomizeGenerators(false, nullptr);
        return;
    }
    QMessageBox::information(
        this, QStringLiteral("No Tree Model Open"),
        QStringLiteral("There is currently no tree model open to randomize.  Please use the "
                       "'Open a sample tree' button above to open a model."),
        QMessageBox::Ok);
}
