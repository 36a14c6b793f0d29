#include "ui/properties/CStiString.h"

#include "ui/properties/CScrollableToolbox.h"

#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CStiString::CStiString() = default;

void CStiString::Clear()
{
    m_bUpdating = true;
    m_bLabelOnly = false;
    m_pGroupButton = nullptr;
    m_pBrowseButton = nullptr;
    CStiProperty::Clear();
}

QWidget* CStiString::GetTabControl()
{
    return m_pGroupButton;
}

QString CStiString::MakeValueText()
{
    OrlProperty* pProperty = GetPropertyName();
    return pProperty != nullptr ? QString::fromStdString(pProperty->GetAsString()) : QString();
}

void CStiString::CreateControls()
{
    OrlProperty* pFirst = m_vProperties.front();
    if (m_bLabelOnly)
    {
        auto* pLabel = m_pToolbox->GetCachedControl<QLabel>(QString());
        pLabel->setTextFormat(Qt::PlainText);
        m_pGroupButton = pLabel;
    }
    else
    {
        auto* pEdit = m_pToolbox->GetCachedControl<QLineEdit>(QString());
        connect(pEdit, &QLineEdit::editingFinished, this, &CStiString::TextChanged);
        m_pGroupButton = pEdit;
    }
    m_pGroupButton->show();
    const OrlDataType eType = pFirst->GetDataType();
    if (eType == ORL_FILENAME || eType == ORL_FOLDER)
    {
        auto* pButton = m_pToolbox->GetCachedControl<QPushButton>(QString());
        pButton->setText(QStringLiteral("..."));
        pButton->show();
        connect(pButton, &QPushButton::clicked, this, &CStiString::Browse);
        m_pBrowseButton = pButton;
    }
}

void CStiString::UpdateControls(int iDepth, bool bForce)
{
    if (!BeginUpdate(bForce, {m_pGroupButton, m_pBrowseButton}) || RefreshOwnControlsOnly(iDepth, bForce))
        return;
    if (m_pGroupButton == nullptr)
    {
        CreateControls();
        bForce = true;
    }
    const bool bEnabled = m_vProperties.front()->IsGuiEditable();
    QRect rect = ControlRect();
    if (m_pBrowseButton != nullptr)
    {
        QRect rectButton = rect;
        rectButton.setLeft(rect.right() - 19);
        m_pBrowseButton->setGeometry(rectButton);
        m_pBrowseButton->setEnabled(bEnabled);
        rect.setRight(rect.right() - 22);
    }
    m_pGroupButton->setGeometry(rect);
    m_pGroupButton->setEnabled(bEnabled);
    m_pGroupButton->lower();
    if (bForce)
        LoadValues();
    m_bUpdating = false;
}

void CStiString::LoadValues()
{
    OrlProperty* pFirst = m_vProperties.front();
    pFirst->PullData();
    const std::string strFirst = pFirst->GetAsString();
    const QString strText = QString::fromStdString(strFirst);
    if (auto* pEdit = qobject_cast<QLineEdit*>(m_pGroupButton))
    {
        pEdit->setText(strText);
        pEdit->setCursorPosition(0);
    }
    else if (auto* pLabel = qobject_cast<QLabel*>(m_pGroupButton))
        pLabel->setText(strText);
    m_pGroupButton->setToolTip(strText);
    const bool bMixed =
        OthersDiffer(pFirst, [&strFirst](OrlProperty& cOther) { return cOther.GetAsString() != strFirst; });
    m_pGroupButton->setStyleSheet(MixedStyleSheet(bMixed));
}

void CStiString::Apply(const std::string& strText)
{
    OrlProperty* pFirst = m_vProperties.empty() ? nullptr : m_vProperties.front();
    // Editing also finishes when the field merely loses the focus: an unchanged text is no edit.
    if (pFirst == nullptr || pFirst->GetAsString() == strText)
        return;
    ForEachBound(
        [&strText](OrlProperty& cProperty)
        {
            RecordUndo(cProperty, "property change");
            cProperty.SetAsString(strText);
            cProperty.PullData();
        });
    if (m_pGroupButton != nullptr)
    {
        m_pGroupButton->setToolTip(QString::fromStdString(strText));
        m_pGroupButton->setStyleSheet(MixedStyleSheet(false));
    }
}

void CStiString::TextChanged()
{
    if (m_bUpdating)
        return;
    if (auto* pEdit = qobject_cast<QLineEdit*>(m_pGroupButton))
        Apply(pEdit->text().toUtf8().toStdString());
}

void CStiString::Browse()
{
    if (m_bUpdating || m_vProperties.empty() || m_vProperties.front() == nullptr)
        return;
    OrlProperty* pFirst = m_vProperties.front();
    const QString strCurrent = QString::fromStdString(pFirst->GetAsString());
    QString strPath;
    if (pFirst->GetDataType() == ORL_FOLDER)
        strPath =
            QFileDialog::getExistingDirectory(m_pToolbox, QString(), strCurrent, QFileDialog::ShowDirsOnly);
    else if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        const OrlPropertyContainer* pContainer = pFirst->GetContainer();
        const std::string strFilter =
            pContainer != nullptr ? pContainer->GetPropertyFilenameFilter(pFirst) : std::string();
        strPath = QString::fromStdString(
            pApp->GetOpenFilenameAt(m_pToolbox, std::string(), strFilter, strCurrent.toStdString()));
    }
    if (auto* pButton = qobject_cast<QPushButton*>(m_pBrowseButton))
        pButton->setDown(false);
    // The chooser runs its own event loop, in which a refill may hand this row to other properties.
    if (strPath.isEmpty() || m_vProperties.empty() || m_vProperties.front() != pFirst)
        return;
    strPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (auto* pEdit = qobject_cast<QLineEdit*>(m_pGroupButton))
        pEdit->setText(strPath);
    else if (auto* pLabel = qobject_cast<QLabel*>(m_pGroupButton))
        pLabel->setText(strPath);
    Apply(strPath.toUtf8().toStdString());
}
