#pragma once
// CFreehandWidget: the panel of the free-hand tools (bend, paint displacement, paint features, paint
// vertex colours, hand draw, click placement, vertex edit), shown by the property bar in place of the
// property pages during free-hand editing. It keeps almost no state: every control shows and sets a value
// of the active tree window's node manipulator or of the node it edits. The shell tells the panel how to
// find that manipulator (SetManipulatorSource); without one every handler does nothing but switch pages.
//
// While the panel writes into its own controls (UpdateGUI, ShowCorrectPane) an updating guard keeps
// SaveGUI, ChangePane, BendGizmo, ChangeClick and ChangeNextClick from sending the values back.
//
// Threading: GUI thread only.

#include <QWidget>

#include <functional>
#include <memory>

class CNode;
class CNodeManipulator;
class Ui_CFreehandWidget;

class CFreehandWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CFreehandWidget(QWidget* pParent = nullptr);
    ~CFreehandWidget() override;

    // How the panel reaches the active tree window's node manipulator (null when there is none).
    void SetManipulatorSource(std::function<CNodeManipulator*()> fnSource);
    // The folder the tool icons are read from ("<exe folder>/../app_data/Property Bar/" by default).
    void LoadIcons(const QString& strFolder);

    Ui_CFreehandWidget& Form() { return *m_pUi; }

    // Shows the page and checks the button of the manipulator's free-hand tool (and paint kind); a tool
    // outside the seven leaves every button unchecked and the page as it was. Then UpdateGUI.
    Q_INVOKABLE void ShowCorrectPane();
    // The click-placement list from the edited node's click places, one row per record in order.
    void FillClickList();

public slots:
    void UpdateGUI();
    void SaveGUI(int nIgnored);
    void SaveGUI();
    void ChangePane();
    void BendClear();
    void BendIndexLeft();
    void BendIndexRight();
    void BendGizmo(bool bShow);
    void VertexClearSelected();
    void VertexClearAll();
    void ClearClicks();
    void RemoveClick();
    void ChangeClick(int nIndex);
    void ChangeNextClick(int nIndex);
    void UpdateClickListOptions();
    void ConvertToHandDrawn();
    void ConvertGeneratorToHandDrawn();
    void MoreControlPoints();
    void FewerControlPoints();
    void RedistributeControlPoints();

private:
    CNodeManipulator* Manipulator() const;
    CNode* Node() const;
    // Shows page nPage, checking its tool button.
    void ShowPage(int nPage);
    void UpdateBendPage(CNodeManipulator* pManipulator, CNode* pNode);
    void UpdateVertexPage(CNodeManipulator* pManipulator, CNode* pNode);
    void UpdateHandDrawPage(CNode* pNode);
    // The control-point density: the property becomes fFactor x s - (s - c) (s the node's resample
    // curve-fit scalar, c the property's value held within its range).
    void ScaleControlPoints(float fFactor);
    // The edited node's frame is computed again and the active view drawn again.
    void NodeChanged(CNode* pNode);

    std::unique_ptr<Ui_CFreehandWidget> m_pUi;
    std::function<CNodeManipulator*()> m_fnManipulator;
    bool m_bUpdating = false;
};
