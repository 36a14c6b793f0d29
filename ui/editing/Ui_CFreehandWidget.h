#pragma once
// The free-hand panel's form: the tool column (seven checkable tool buttons under the group labels
// "Edit", "Create" and "Vertex") beside the mode message and the stack of the tools' pages (paint
// displacement, paint features, paint vertex colours, bend, hand draw, vertex edit, click placement).
// Built in code on the panel by setupUi; the panel owns it, connects it and fills it.

class CFreehandPaintWidget;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTextEdit;
class QToolButton;
class QWidget;

class Ui_CFreehandWidget
{
public:
    void setupUi(QWidget* pPanel);

    // The tool column.
    QToolButton* m_pBend = nullptr;
    QToolButton* m_pPaintDisplacement = nullptr;
    QToolButton* m_pHandDraw = nullptr;
    QToolButton* m_pClickPlacement = nullptr;
    QToolButton* m_pVertexEdit = nullptr;
    QToolButton* m_pPaintVertices = nullptr;
    QToolButton* m_pPaintVertexColors = nullptr;

    QLabel* m_pwModeMessage = nullptr;
    QStackedWidget* m_pStack = nullptr;

    // Pages 0 to 2: the paint tools.
    CFreehandPaintWidget* m_pPaintWidget = nullptr;
    CFreehandPaintWidget* m_pPaintWidget_2 = nullptr;
    CFreehandPaintWidget* m_pPaintWidget_3 = nullptr;
    QLabel* m_pwVertexColorMessage = nullptr;

    // Page 3: bend.
    QLabel* m_pwBendSizeLabel = nullptr;
    QSlider* m_pwBendBrushSize = nullptr;
    QLabel* m_pwBendCurvatureLabel = nullptr;
    QSlider* m_pwBendBrushCurvature = nullptr;
    QLabel* m_pwBendRotateLabel = nullptr;
    QCheckBox* m_pwBendGizmo = nullptr;
    QPushButton* m_pwBendIndexLeft = nullptr;
    QLabel* m_pwBendIndexLabel = nullptr;
    QPushButton* m_pwBendIndexRight = nullptr;
    QPushButton* m_pwBendClear = nullptr;
    QLabel* m_pwBendMessage = nullptr;

    // Page 4: hand draw.
    QPushButton* m_pwConvertButton = nullptr;
    QPushButton* m_pwConvertGeneratorButton = nullptr;
    QPushButton* m_pwMoreControlPoints = nullptr;
    QPushButton* m_pwFewerControlPoints = nullptr;
    QPushButton* m_pwRedistributeControlPoints = nullptr;

    // Page 5: vertex editing.
    QCheckBox* m_pwVertexSoftSelection = nullptr;
    QDoubleSpinBox* m_pwVertexFalloffDistance = nullptr;
    QComboBox* m_pwVertexFalloffCurve = nullptr;
    QComboBox* m_pwVertexSkin = nullptr;
    QPushButton* m_pwVertexClearSelected = nullptr;
    QPushButton* m_pwVertexClearAll = nullptr;
    QLabel* m_pwVertexEditMessage = nullptr;
    QGroupBox* m_pwVertexSelectedGroup = nullptr;
    QTextEdit* m_pwVertexReport = nullptr;

    // Page 6: click placement.
    QComboBox* m_pwNextClickID = nullptr;
    QListWidget* m_pwClickList = nullptr;
    QPushButton* m_pwRemoveClick = nullptr;
    QComboBox* m_pwSelectecClickID = nullptr;
    QPushButton* m_pwClearClicks = nullptr;
};
