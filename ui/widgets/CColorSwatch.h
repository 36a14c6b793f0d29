#pragma once
// CColorSwatch: a tool button that shows a colour as a small rounded square (through its style sheet)
// and accepts colour drops. Drops whose data does not convert to a colour change nothing.
//
// Threading: GUI thread only.

#include <QColor>
#include <QToolButton>

class CColorSwatch : public QToolButton
{
    Q_OBJECT
public:
    explicit CColorSwatch(QWidget* pParent = nullptr);

    const QColor& color() const { return m_cColor; }

public slots:
    void setColor(const QColor& cColor);

protected:
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    QColor m_cColor;
};
