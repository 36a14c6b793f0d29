#pragma once
// CLineEditWithClear: a line edit with a clear button inside its right edge. The button shows while
// there is text and clears it; a field with text is tinted so that an active filter stands out.
//
// Threading: GUI thread only.

#include <QLineEdit>

class QToolButton;

class CLineEditWithClear : public QLineEdit
{
    Q_OBJECT
public:
    explicit CLineEditWithClear(QWidget* pParent = nullptr);

    QToolButton* m_pClearButton = nullptr;

public slots:
    void UpdateCloseButton(const QString& strText);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
};
