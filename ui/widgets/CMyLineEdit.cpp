#include "ui/widgets/CMyLineEdit.h"

CMyLineEdit::CMyLineEdit(QWidget* pParent) : QLineEdit(pParent) {}

void CMyLineEdit::SendEditingFinished()
{
    emit editingFinished();
}

void CMyLineEdit::focusInEvent(QFocusEvent* pEvent)
{
    QLineEdit::focusInEvent(pEvent);
    if (m_pBuddy != nullptr)
        m_pBuddy->CMyLineEditFocusIn(this);
}
