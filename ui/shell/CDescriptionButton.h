#pragma once
// CDescriptionButton: a push button with a title and a wrapped description line, as the start dialog
// (CLaunchDialog) shows its new-document choices.
//
// GUI thread only.

#include <QPushButton>

class QLabel;
class QPaintEvent;
class QResizeEvent;

class CDescriptionButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CDescriptionButton(QWidget* pParent);
    // The button's own text moves into the title label; the description label takes strText.
    void SetDescription(const QString& strText);
    // Room for the icon, the title and the description.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QLabel* m_pText = nullptr;
    QLabel* m_pDescription = nullptr;
};
