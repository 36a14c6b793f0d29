#pragma once
// CSeasonSelector: the click-away popup that sets the season (0 to 1) of the active model on a slider of
// 0..10000 steps, with "Show dropped leaves", the record's season labels drawn above the slider (a click
// on one, or "<" and ">", moves the season to a label) and "Edit..." for the label editor, which it owns.
// Every change is written at once as a changed copy of the record (CTreeModel::SetTimelineData), which
// decides what to recompute; filling the controls from the model writes nothing.
//
// A tree window makes one selector, with its season button as the parent, and keeps it.
//
// Threading: GUI thread only.

#include "ui/widgets/CClickAwayDialog.h"

#include <QPoint>
#include <QRectF>

#include <string>

class CSeasonLabelDialog;
class Ui_CSeasonSelector;

class CSeasonSelector : public CClickAwayDialog
{
    Q_OBJECT

public:
    explicit CSeasonSelector(QWidget* pParent = nullptr);
    ~CSeasonSelector() override;

    // Shows the popup at the global point with the title, then fills the controls from the model.
    void Edit(QPoint ptPos, const std::string& strTitle);
    // The slider at the active model's season and the box at its dropped-leaves switch.
    void UpdateControls();

    // The slider value of a season: maximum x season + 0.5, truncated, the season held to 0..1 first (a
    // label stored outside the range sits at the slider's end).
    static int SliderValue(float fSeason, int nMaximum);
    // The rectangle of a label of that text width centred on its position: painted (bPainted, one and a
    // half times the width) or hit by a click (the width), in popup coordinates.
    QRectF LabelRect(float fPosition, double dTextWidth, bool bPainted) const;

    Ui_CSeasonSelector* Form() const { return m_pUi; }
    CSeasonLabelDialog* GetLabelDialog() const { return m_pLabelDialog; }

public slots:
    void SlotSliderMoved(int nValue);
    void SlotShowDroppedLeaves(bool bState);
    void LabelClick(float fValue);
    void EditLabels();
    void Previous();
    void Next();
    void EditClosed();

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void SetSliderToSeason(float fSeason);

    Ui_CSeasonSelector* m_pUi = nullptr;
    CSeasonLabelDialog* m_pLabelDialog = nullptr;
    bool m_bUpdating = false;
};
