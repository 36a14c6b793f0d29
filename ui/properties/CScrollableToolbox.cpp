#include "ui/properties/CScrollableToolbox.h"

#include "framework/OrlProperty.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

CScrollableToolboxItem::CScrollableToolboxItem(QWidget* parent) : QWidget(parent)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    m_pName = new QLabel(this);
    pLayout->addWidget(m_pName);
    m_pChildLayout = new QVBoxLayout();
    m_pChildLayout->setContentsMargins(12, 0, 0, 0);
    m_pChildLayout->setSpacing(0);
    pLayout->addLayout(m_pChildLayout);
    hide();
}

void CScrollableToolboxItem::SetName(const QString& strName)
{
    m_pName->setText(strName);
}

QString CScrollableToolboxItem::GetName() const
{
    return m_pName->text();
}

void CScrollableToolboxItem::AddItem(CScrollableToolboxItem* pItem)
{
    m_vChildren.push_back(pItem);
    m_pChildLayout->addWidget(pItem);
    pItem->show();
}

void CScrollableToolboxItem::Recycle()
{
    for (CScrollableToolboxItem* pChild : m_vChildren)
        m_pChildLayout->removeWidget(pChild);
    m_vChildren.clear();
    m_pName->clear();
    m_strDescription.clear();
    hide();
}

void CScrollableToolboxItem::UpdateControl()
{
    for (CScrollableToolboxItem* pChild : m_vChildren)
        pChild->UpdateControl();
}

CStiProperty::CStiProperty(QWidget* parent) : CScrollableToolboxItem(parent)
{
    m_pValue = new QLabel(this);
    layout()->addWidget(m_pValue);
}

QString CStiProperty::GetValueText() const
{
    return m_pValue->text();
}

void CStiProperty::Recycle()
{
    CScrollableToolboxItem::Recycle();
    m_pProperty = nullptr;
    m_bReadOnly = false;
    m_nValue = 0;
    m_pValue->clear();
}

void CStiProperty::UpdateControl()
{
    if (m_pProperty != nullptr)
    {
        m_pValue->setText(MakeValueText());
        setEnabled(m_pProperty->IsGuiEditable());
    }
    CScrollableToolboxItem::UpdateControl();
}

QString CStiProperty::MakeValueText()
{
    switch (m_pProperty->GetDataType())
    {
        case ORL_STRING:
            return QString::fromStdString(m_pProperty->GetAsString());
        case ORL_INTEGER:
            return QString::fromStdString(m_pProperty->GetEnumerationString());
        case ORL_BOOLEAN:
            return static_cast<bool>(*m_pProperty) ? QStringLiteral("on") : QStringLiteral("off");
        default:
            return QString::number(m_pProperty->GetAsDouble(), 'g', 6);
    }
}

QString CStiCheckbox::MakeValueText()
{
    return static_cast<bool>(*m_pProperty) ? QStringLiteral("[x]") : QStringLiteral("[ ]");
}

QString CStiRadio::MakeValueText()
{
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    m_pProperty->GetEnumerationNames(vNames, vValues);
    QString strChoice;
    for (size_t j = 0; j < vNames.size(); ++j)
        if ((j < vValues.size() ? vValues[j] : static_cast<int>(j)) == m_nValue)
            strChoice = QString::fromStdString(vNames[j]);
    const bool bSelected = m_pProperty->GetAsInt() == m_nValue;
    return (bSelected ? QStringLiteral("(o) ") : QStringLiteral("( ) ")) + strChoice;
}

CScrollableToolbox::CScrollableToolbox(QWidget* parent) : QScrollArea(parent)
{
    m_pContent = new QWidget(this);
    m_pLayout = new QVBoxLayout(m_pContent);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    m_pLayout->addStretch(1);
    setWidget(m_pContent);
    setWidgetResizable(true);
}

CScrollableToolbox::~CScrollableToolbox() = default;

void CScrollableToolbox::Clear()
{
    for (auto& rPool : m_mapPools)
    {
        for (CScrollableToolboxItem* pItem : rPool.second.m_vItems)
        {
            m_pLayout->removeWidget(pItem);
            pItem->Recycle();
        }
        rPool.second.m_nUsed = 0;
    }
    m_vItems.clear();
    verticalScrollBar()->setValue(0);
}

void CScrollableToolbox::AddItem(CScrollableToolboxItem* pItem)
{
    m_vItems.push_back(pItem);
    m_pLayout->insertWidget(m_pLayout->count() - 1, pItem);
    pItem->show();
}

void CScrollableToolbox::UpdateAllControls()
{
    for (CScrollableToolboxItem* pItem : m_vItems)
        pItem->UpdateControl();
    update();
}
