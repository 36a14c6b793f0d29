#pragma once
// CTimelineDockWidget: the timeline dock of the growth and animation frames. This form does not play;
// it counts the refreshes of its controls, which the main window asks for.
//
// Threading: GUI thread only.

#include <QDockWidget>

class CTimelineDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    explicit CTimelineDockWidget(QWidget* pParent = nullptr);

    // True while the timeline plays.
    bool Advance() { return false; }
    void UpdateControls() { ++m_nControlUpdates; }
    int GetControlUpdates() const { return m_nControlUpdates; }

private:
    int m_nControlUpdates = 0;
};
