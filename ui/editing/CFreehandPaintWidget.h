#pragma once
// CFreehandPaintWidget: the small panel that sets the paint brush of the active tree window's node
// manipulator: size, falloff and strength, the action (+/-, Smooth, Set), the value or colour that Set
// paints, the colour channels painted, and Clear for the paint map. It shows a value field (value
// painting) or a colour button with the R, G and B boxes (colour painting). It keeps no brush state: it
// reads the manipulator when asked to refresh and writes every change straight back, except while it
// writes into its own controls (the updating guard).
//
// Threading: GUI thread only.

#include <QWidget>

#include <functional>
#include <memory>

class CNodeManipulator;
class Ui_CFreehandPaintWidget;

class CFreehandPaintWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CFreehandPaintWidget(QWidget* pParent = nullptr);
    ~CFreehandPaintWidget() override;

    // How the panel reaches the active tree window's node manipulator (null when there is none).
    void SetManipulatorSource(std::function<CNodeManipulator*()> fnSource);
    // Colour painting (the colour button and channel boxes) or value painting (the value field).
    void SetIsColor(bool bColor);

    Ui_CFreehandPaintWidget& Form() { return *m_pUi; }

public slots:
    void UpdateGUI();
    void SaveGUI();
    void SaveGUI(int nIgnored);
    void SaveGUI(bool bIgnored);
    void SaveGUI(double dIgnored);
    void ClearButton();
    void SetColorClicked();
    void ColorChanged(QColor cColor);

private:
    CNodeManipulator* Manipulator() const;

    std::unique_ptr<Ui_CFreehandPaintWidget> m_pUi;
    std::function<CNodeManipulator*()> m_fnManipulator;
    bool m_bUpdating = false;
};
