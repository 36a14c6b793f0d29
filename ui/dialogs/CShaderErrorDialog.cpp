/*
 * Shows a shader error beside its source and marks the line at fault. The constructor fills the
 * form and selects the line that FailingLine finds in the message; showEvent then scrolls to it,
 * and Ask wraps the whole run into a number.
 */
#include "ui/dialogs/CShaderErrorDialog.h"

#include "ui_CShaderErrorDialog.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>

CShaderErrorDialog::CShaderErrorDialog(const QString& strMessage, const QString& strSource, QWidget* pParent)
    : QDialog(pParent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint), m_pUi(new Ui_CShaderErrorDialog)
{
    m_pUi->setupUi(this);
    m_pUi->m_pError->setText(strMessage);
    m_pUi->m_pDetails->setPlainText(strSource);
    if (strSource.isEmpty())
    {
        m_pUi->m_pDetailsBox->hide();
        return;
    }
    const int nLine = FailingLine(strMessage);
    if (nLine < 0)
        return;
    m_pUi->m_pDetails->setFocus();
    // A line the source does not have (0, or past its end) leaves the cursor where it is: a cursor on no
    // block is no place in the text.
    const QTextBlock cBlock = m_pUi->m_pDetails->document()->findBlockByNumber(nLine - 1);
    if (!cBlock.isValid())
        return;
    QTextCursor cCursor(cBlock);
    cCursor.select(QTextCursor::LineUnderCursor);
    m_pUi->m_pDetails->setTextCursor(cCursor);
}

CShaderErrorDialog::~CShaderErrorDialog()
{
    delete m_pUi;
}

int CShaderErrorDialog::FailingLine(const QString& strMessage)
{
    static const QRegularExpression s_cNonWord(QStringLiteral("\\W+"));
    int nCandidate = -1;
    int nNumbers = 0;
    for (const QString& strWord : strMessage.split(s_cNonWord, Qt::SkipEmptyParts))
    {
        bool bNumber = false;
        const int nValue = strWord.toInt(&bNumber, 10);
        if (!bNumber)
        {
            nCandidate = -1;
            continue;
        }
        nCandidate = nValue;
        if (++nNumbers == 2)
            break;
    }
    return nCandidate;
}

int CShaderErrorDialog::Ask(const QString& strMessage, const QString& strSource, QWidget* pParent)
{
    CShaderErrorDialog cDialog(strMessage, strSource, pParent);
    return cDialog.exec() == QDialog::Accepted ? 1 : 2;
}

void CShaderErrorDialog::showEvent(QShowEvent* pEvent)
{
    // Centring needs the laid-out view, so it waits until here. Selecting the line leaves the
    // cursor at its end, which can scroll a long line sideways; the bar goes back to the start.
    QDialog::showEvent(pEvent);
    m_pUi->m_pDetails->centerCursor();
    QScrollBar* pBar = m_pUi->m_pDetails->horizontalScrollBar();
    pBar->setValue(pBar->minimum());
}
