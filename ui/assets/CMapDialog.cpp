/*
 * Edits one texture map of a material in a popup: its source (an image file, a gradient or noise),
 * its recolouring and its adjustments, beside a preview. EditMap loads the stored map into the
 * widgets and connects the caller's slot to MapEdited; CopyIntoMap later writes the widgets into a
 * map. Editing slots set the undo and reload flags and call NeedsUpdate, whose single-shot timer
 * merges a burst of changes into one signal. Filling the widgets runs under m_bLoading, which
 * keeps that timer from starting. Hiding the popup delivers a waiting change before the receiver
 * is disconnected.
 */
#include "ui/assets/CMapDialog.h"

#include "ui/assets/COpenGLPreview.h"
#include "ui/properties/CSplineButton.h"
#include "ui/properties/CStiProperty.h"
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CMiniColorDialog.h"
#include "ui/widgets/CSplineEditorHost.h"
#include "ui/widgets/FormBuilder.h"

#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlImage.h"
#include "framework/OrlSysApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace
{
// The data folder is reached by going up one level from the executable's path: with "/opt/orl/bin"
// the file "a.png" becomes "/opt/orl/bin/../app_data/a.png".
std::string AppDataPath(const char* pszFile)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return (pApp != nullptr ? pApp->GetExePath() : std::string()) + "/../app_data/" + pszFile;
}

constexpr dvforms::CFormText Tr("CMapDialog");

// Sets the alpha byte whatever the stored colour holds, so 0x00336699 becomes 0xFF336699 and shows
// as a solid colour.
QColor OpaqueColor(std::uint32_t uiArgb)
{
    return QColor(static_cast<QRgb>(uiArgb | 0xFF000000u));
}

// The reverse of OpaqueColor, again with alpha 0xFF. A stored colour with another alpha therefore
// comes back opaque after a load and a CopyIntoMap.
std::uint32_t ArgbOf(const CColorButton& cButton)
{
    return static_cast<std::uint32_t>(cButton.GetColor().rgb()) | 0xFF000000u;
}

// The map's curve from the property's profile curve (made with the Max preset when it has none); the
// cached distributions are not copied, and a curve of fewer than two points becomes Max.
void CopyCurve(CSplineProperty& cProperty, OrlBezierSpline& cTarget)
{
    cTarget = *cProperty.AllocateProfileSpline();
    if (cTarget.GetControlPoints().size() < 2)
        cTarget.SelectPreset(OrlBezierSpline::PRESET_MAX);
}
} // namespace

// The popup's form, built as code: the map kind and its page above, the adjustments and the map's
// preview side by side below.
class Ui_CMapDialog
{
public:
    // An entry's index doubles as the page index in m_pTypeStack and as the type stored in
    // SGenerateMap, so entries, pages and type values have to keep one order.
    QComboBox* m_pMapType = nullptr;
    QStackedWidget* m_pTypeStack = nullptr;
    QWidget* page = nullptr;
    QLineEdit* m_pFilename = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QLabel* m_pFileLabel = nullptr;
    CColorButton* m_pRemapLow1 = nullptr;
    CColorButton* m_pRemapHigh1 = nullptr;
    CSplineButton* m_pColorSpline1 = nullptr;
    // Positions 0 to 10000 stand for a stored m_fFileRemap of 0 to 1; the generated kinds have no
    // such slider.
    QSlider* m_pRemap = nullptr;
    QPushButton* m_pReload = nullptr;
    QPushButton* m_pResetFilename = nullptr;
    QWidget* page_2 = nullptr;
    CDoubleSpinBox* m_pLinearCenterX = nullptr;
    CDoubleSpinBox* m_pLinearCenterY = nullptr;
    CDoubleSpinBox* m_pLinearDistance = nullptr;
    CDoubleSpinBox* m_pLinearAngle = nullptr;
    CColorButton* m_pRemapLow2 = nullptr;
    CColorButton* m_pRemapHigh2 = nullptr;
    CSplineButton* m_pColorSpline2 = nullptr;
    QWidget* page_3 = nullptr;
    CDoubleSpinBox* m_pRadialCenterX = nullptr;
    CDoubleSpinBox* m_pRadialCenterY = nullptr;
    CDoubleSpinBox* m_pRadialDistance = nullptr;
    CColorButton* m_pRemapLow3 = nullptr;
    CColorButton* m_pRemapHigh3 = nullptr;
    CSplineButton* m_pColorSpline3 = nullptr;
    QWidget* page_4 = nullptr;
    CDoubleSpinBox* m_pNoiseCenterX = nullptr;
    CDoubleSpinBox* m_pNoiseCenterY = nullptr;
    CDoubleSpinBox* m_pNoiseScale = nullptr;
    // Kept out of GeneratorSpins because the map stores the seed as an integer, converted by
    // SeedFromValue, while the spins in that list are stored as floats.
    CDoubleSpinBox* m_pNoiseSeed = nullptr;
    QPushButton* m_pNoiseRandomize = nullptr;
    CColorButton* m_pRemapLow4 = nullptr;
    CColorButton* m_pRemapHigh4 = nullptr;
    CSplineButton* m_pColorSpline4 = nullptr;
    QSplitter* m_pSplitter = nullptr;
    QGroupBox* m_pAdjustmentsLabel = nullptr;
    QLabel* m_pChannelLabel = nullptr;
    // Entry n stands for texture source n + 1. No selection (-1) stands for MAP_SOURCE_RGB, which
    // has no entry in the list.
    QComboBox* m_pChannel = nullptr;
    QToolButton* m_pCopyPaste = nullptr;
    QLabel* m_pToLinearLabel = nullptr;
    QCheckBox* m_pToLinear = nullptr;
    QLabel* m_pNormalizeLabel = nullptr;
    QCheckBox* m_pNormalize = nullptr;
    QLabel* m_pInvertLabel = nullptr;
    QCheckBox* m_pInvert = nullptr;
    QLabel* m_pInvertRGBLabel = nullptr;
    QCheckBox* m_pInvertRed = nullptr;
    QCheckBox* m_pInvertGreen = nullptr;
    QCheckBox* m_pInvertBlue = nullptr;
    // Brightness, contrast, saturation, red, green, blue, minimum, maximum.
    enum ESlider
    {
        // The order matters: the first six sliders are signed and use the squared scale, the last
        // two run from 0 to 1 on the linear scale. LoadWidgets, CopyIntoMap and ApplyAdjustments
        // index their value arrays by it.
        SLIDER_BRIGHTNESS = 0,
        SLIDER_CONTRAST,
        SLIDER_SATURATION,
        SLIDER_RED,
        SLIDER_GREEN,
        SLIDER_BLUE,
        SLIDER_MINIMUM,
        SLIDER_MAXIMUM,
        SLIDER_COUNT
    };
    // The three arrays share the ESlider index; ResetSlider relies on this to get from a pressed
    // reset button to its slider.
    std::array<QLabel*, SLIDER_COUNT> m_apSliderLabels{};
    std::array<QSlider*, SLIDER_COUNT> m_apSliders{};
    std::array<QPushButton*, SLIDER_COUNT> m_apResets{};
    QGroupBox* m_pMapLabel = nullptr;
    COpenGLPreview* m_pPreview = nullptr;

    // The order is a contract with LoadWidgets, which fills these fields by index from an array of
    // stored values: four linear, three radial, three noise. A field added here needs its value at
    // the same place there.
    std::array<CDoubleSpinBox*, 10> GeneratorSpins() const
    {
        return {m_pLinearCenterX, m_pLinearCenterY,  m_pLinearDistance, m_pLinearAngle,  m_pRadialCenterX,
                m_pRadialCenterY, m_pRadialDistance, m_pNoiseCenterX,   m_pNoiseCenterY, m_pNoiseScale};
    }
    // Low and high alternate for file, linear, radial and noise; LoadWidgets pairs the buttons
    // with the stored colours by this order.
    std::array<CColorButton*, 8> ColorButtons() const
    {
        return {m_pRemapLow1, m_pRemapHigh1, m_pRemapLow2, m_pRemapHigh2,
                m_pRemapLow3, m_pRemapHigh3, m_pRemapLow4, m_pRemapHigh4};
    }
    // File, linear, radial, noise: BindCurveButtons and CurveOf pair these by index with the
    // dialog's four curve properties.
    std::array<CSplineButton*, 4> CurveButtons() const
    {
        return {m_pColorSpline1, m_pColorSpline2, m_pColorSpline3, m_pColorSpline4};
    }

    // Builds the widget tree only and loads no map. The editing slots are connected afterwards by
    // the dialog's constructor, so the starting values set here do not count as edits.
    void setupUi(QDialog* pDialog, const QSurfaceFormat* pFormat)
    {
        pDialog->setObjectName("CMapDialog");
        pDialog->resize(721, 558);
        auto* pOuter = new QVBoxLayout(pDialog);
        pOuter->setSpacing(4);
        pOuter->setContentsMargins(4, 4, 4, 4);

        auto* pTop = new QHBoxLayout;
        pTop->setSpacing(4);
        auto* pTypeColumn = new QVBoxLayout;
        m_pMapType = dvforms::NewNamed<QComboBox>(pDialog, "m_pMapType");
        m_pMapType->addItems({Tr("File"), Tr("Linear gradient"), Tr("Radial gradient"), Tr("Noise")});
        pTypeColumn->addWidget(m_pMapType);
        pTypeColumn->addStretch(1);
        pTop->addLayout(pTypeColumn);
        m_pTypeStack = dvforms::NewNamed<QStackedWidget>(pDialog, "m_pTypeStack");
        pTop->addWidget(m_pTypeStack, 1);
        pOuter->addLayout(pTop);
        // Each of these appends its page to the stack, so the order of the calls fixes the page
        // indices: file 0, linear 1, radial 2, noise 3, as in the combo box above.
        SetupFilePage();
        SetupLinearPage();
        SetupRadialPage();
        SetupNoisePage();
        m_pTypeStack->setCurrentIndex(0);
        // Connected once the pages exist, so that filling the combo box earlier does not ask the
        // stack for a page it does not have yet.
        QObject::connect(m_pMapType, SIGNAL(currentIndexChanged(int)), m_pTypeStack,
                         SLOT(setCurrentIndex(int)));

        // Has to exist before SetupAdjustments, which creates its group box as a child of the
        // splitter.
        m_pSplitter = dvforms::Named(new QSplitter(Qt::Horizontal, pDialog), "m_pSplitter");
        pOuter->addWidget(m_pSplitter, 1);
        SetupAdjustments();
        m_pMapLabel = dvforms::Named(new QGroupBox(Tr("Map"), m_pSplitter), "m_pMapLabel");
        auto* pMapLayout = new QVBoxLayout(m_pMapLabel);
        pMapLayout->setContentsMargins(4, 4, 4, 4);
        m_pPreview = dvforms::Named(new COpenGLPreview(m_pMapLabel, pFormat), "m_pPreview");
        pMapLayout->addWidget(m_pPreview);
        // Adding the two boxes explicitly settles their order: adjustments left, map right. The
        // constructor's setSizes passes its two widths in that order.
        m_pSplitter->addWidget(m_pAdjustmentsLabel);
        m_pSplitter->addWidget(m_pMapLabel);
        pDialog->setWindowTitle(Tr("Form"));
    }

private:
    static QLabel* Label(QWidget* pParent, const char* pszName, const char* pszText)
    {
        QLabel* pLabel = dvforms::NewNamed<QLabel>(pParent, pszName);
        pLabel->setText(Tr(pszText));
        pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return pLabel;
    }
    static CDoubleSpinBox* Spin(QWidget* pParent, const char* pszName, double dMin, double dMax, double dStep,
                                int nDecimals = 2)
    {
        // Decimals are set before the range because a Qt double spin box rounds its limits to the
        // current number of decimals.
        CDoubleSpinBox* pSpin = dvforms::NewNamed<CDoubleSpinBox>(pParent, pszName);
        pSpin->setDecimals(nDecimals);
        pSpin->setRange(dMin, dMax);
        pSpin->setSingleStep(dStep);
        return pSpin;
    }
    static QGridLayout* PageGrid(QWidget* pPage)
    {
        auto* pGrid = new QGridLayout(pPage);
        pGrid->setSpacing(4);
        pGrid->setContentsMargins(0, 0, 0, 0);
        return pGrid;
    }
    // A colour row: two colour buttons and the curve button.
    void ColorRow(QGridLayout* pGrid, int nRow, QWidget* pPage, const char* pszLabel,
                  const char* pszLabelText, CColorButton*& pLow, const char* pszLow, CColorButton*& pHigh,
                  const char* pszHigh, CSplineButton*& pCurve, const char* pszCurve)
    {
        // The label and the three buttons take columns 0 to 3 of the row. The created widgets go
        // back through the reference parameters into the members of the page being built.
        pGrid->addWidget(Label(pPage, pszLabel, pszLabelText), nRow, 0);
        pLow = dvforms::NewNamed<CColorButton>(pPage, pszLow);
        pHigh = dvforms::NewNamed<CColorButton>(pPage, pszHigh);
        pCurve = dvforms::NewNamed<CSplineButton>(pPage, pszCurve);
        pGrid->addWidget(pLow, nRow, 1);
        pGrid->addWidget(pHigh, nRow, 2);
        pGrid->addWidget(pCurve, nRow, 3);
    }

    void SetupFilePage()
    {
        page = dvforms::NewNamed<QWidget>(m_pTypeStack, "page");
        QGridLayout* pGrid = PageGrid(page);
        m_pFilename = dvforms::NewNamed<QLineEdit>(page, "m_pFilename");
        pGrid->addWidget(m_pFilename, 0, 0, 1, 6);
        m_pBrowse = dvforms::NewNamed<QPushButton>(page, "m_pBrowse");
        m_pBrowse->setText(Tr("..."));
        m_pBrowse->setToolTip(Tr("Browse..."));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Return pressed in
        // a field would then click one of them. The other push buttons of the form get the same
        // setting.
        m_pBrowse->setAutoDefault(false);
        m_pBrowse->setDefault(false);
        pGrid->addWidget(m_pBrowse, 0, 6, 1, 2);
        m_pFileLabel = Label(page, "m_pFileLabel", "Recolor");
        pGrid->addWidget(m_pFileLabel, 1, 0);
        m_pRemapLow1 = dvforms::NewNamed<CColorButton>(page, "m_pRemapLow1");
        m_pRemapHigh1 = dvforms::NewNamed<CColorButton>(page, "m_pRemapHigh1");
        m_pColorSpline1 = dvforms::NewNamed<CSplineButton>(page, "m_pColorSpline1");
        pGrid->addWidget(m_pRemapLow1, 1, 1);
        pGrid->addWidget(m_pRemapHigh1, 1, 2);
        pGrid->addWidget(m_pColorSpline1, 1, 3);
        m_pRemap = dvforms::NewNamed<QSlider>(page, "m_pRemap");
        m_pRemap->setOrientation(Qt::Horizontal);
        m_pRemap->setRange(0, 10000);
        pGrid->addWidget(m_pRemap, 1, 4);
        m_pReload = dvforms::NewNamed<QPushButton>(page, "m_pReload");
        m_pReload->setToolTip(Tr("Reload"));
        m_pReload->setCheckable(false);
        m_pReload->setIcon(page->style()->standardIcon(QStyle::SP_BrowserReload));
        m_pReload->setAutoDefault(false);
        pGrid->addWidget(m_pReload, 1, 6);
        m_pResetFilename = dvforms::NewNamed<QPushButton>(page, "m_pResetFilename");
        m_pResetFilename->setToolTip(Tr("Clear"));
        m_pResetFilename->setIcon(page->style()->standardIcon(QStyle::SP_LineEditClearButton));
        m_pResetFilename->setAutoDefault(false);
        pGrid->addWidget(m_pResetFilename, 1, 7);
        // Weights for columns 1 to 5: the remap slider in column 4 gets twice the share of a
        // colour button. Columns 6 and 7, with the small buttons, keep a stretch of 0.
        const int anStretch[5] = {1, 1, 1, 2, 1};
        for (int i = 0; i < 5; ++i)
            pGrid->setColumnStretch(i + 1, anStretch[i]);
        m_pTypeStack->addWidget(page);
    }

    // A generated kind's page with its centre row; the caller adds the rest from row 1.
    QGridLayout* GeneratorPage(QWidget*& pPage, const char* pszPage, const char* pszCentreLabel,
                               CDoubleSpinBox*& pX, const char* pszX, CDoubleSpinBox*& pY, const char* pszY)
    {
        // The page is appended to the stack here already, so the generator pages take their
        // indices in the order of the calls to this function.
        pPage = dvforms::NewNamed<QWidget>(m_pTypeStack, pszPage);
        QGridLayout* pGrid = PageGrid(pPage);
        pGrid->addWidget(Label(pPage, pszCentreLabel, "Center"), 0, 0);
        pX = Spin(pPage, pszX, -10.0, 10.0, 0.01);
        pY = Spin(pPage, pszY, -10.0, 10.0, 0.01);
        pGrid->addWidget(pX, 0, 1);
        pGrid->addWidget(pY, 0, 2);
        m_pTypeStack->addWidget(pPage);
        return pGrid;
    }
    // A labelled number field in a row of a page's grid.
    static CDoubleSpinBox* LabelledSpin(QGridLayout* pGrid, QWidget* pPage, int nRow, int nColumn,
                                        const char* pszLabel, const char* pszText, const char* pszName,
                                        double dMin, double dMax, double dStep, int nDecimals = 2)
    {
        pGrid->addWidget(Label(pPage, pszLabel, pszText), nRow, nColumn);
        CDoubleSpinBox* pSpin = Spin(pPage, pszName, dMin, dMax, dStep, nDecimals);
        // The field takes the column after its label, so a pair at column 0 leaves column 2 free
        // for a second pair in the same row.
        pGrid->addWidget(pSpin, nRow, nColumn + 1);
        return pSpin;
    }

    void SetupLinearPage()
    {
        QGridLayout* pGrid = GeneratorPage(page_2, "page_2", "label_4", m_pLinearCenterX, "m_pLinearCenterX",
                                           m_pLinearCenterY, "m_pLinearCenterY");
        m_pLinearDistance =
            LabelledSpin(pGrid, page_2, 1, 0, "label_6", "Distance", "m_pLinearDistance", -10.0, 10.0, 0.01);
        m_pLinearAngle =
            LabelledSpin(pGrid, page_2, 1, 2, "label_7", "Angle", "m_pLinearAngle", -360.0, 360.0, 0.01);
        ColorRow(pGrid, 2, page_2, "label_2", "Color", m_pRemapLow2, "m_pRemapLow2", m_pRemapHigh2,
                 "m_pRemapHigh2", m_pColorSpline2, "m_pColorSpline2");
    }

    void SetupRadialPage()
    {
        QGridLayout* pGrid = GeneratorPage(page_3, "page_3", "label_5", m_pRadialCenterX, "m_pRadialCenterX",
                                           m_pRadialCenterY, "m_pRadialCenterY");
        m_pRadialDistance =
            LabelledSpin(pGrid, page_3, 1, 0, "label_8", "Distance", "m_pRadialDistance", -10.0, 10.0, 0.01);
        ColorRow(pGrid, 2, page_3, "label_3", "Color", m_pRemapLow3, "m_pRemapLow3", m_pRemapHigh3,
                 "m_pRemapHigh3", m_pColorSpline3, "m_pColorSpline3");
    }

    void SetupNoisePage()
    {
        QGridLayout* pGrid = GeneratorPage(page_4, "page_4", "label_9", m_pNoiseCenterX, "m_pNoiseCenterX",
                                           m_pNoiseCenterY, "m_pNoiseCenterY");
        m_pNoiseScale =
            LabelledSpin(pGrid, page_4, 1, 0, "label_10", "Scale", "m_pNoiseScale", 0.0, 1000.0, 0.01);
        // The map keeps a 32-bit signed seed: the field stops at its largest value.
        m_pNoiseSeed = LabelledSpin(pGrid, page_4, 1, 2, "label_12", "Seed", "m_pNoiseSeed", 0.0,
                                    CMapDialog::c_dLargestSeed, 1.0, 0);
        // Has an icon instead of a text, set by the dialog's constructor. It sits in column 4,
        // right after the seed's label and field in columns 2 and 3.
        m_pNoiseRandomize = dvforms::NewNamed<QPushButton>(page_4, "m_pNoiseRandomize");
        m_pNoiseRandomize->setAutoDefault(false);
        pGrid->addWidget(m_pNoiseRandomize, 1, 4);
        ColorRow(pGrid, 2, page_4, "label_11", "Color", m_pRemapLow4, "m_pRemapLow4", m_pRemapHigh4,
                 "m_pRemapHigh4", m_pColorSpline4, "m_pColorSpline4");
    }

    void SetupAdjustments()
    {
        // Creates the rows for the channel, the flags and the eight sliders. Which of them can be
        // used depends on the map's layer and is decided later by EnableForLayer.
        m_pAdjustmentsLabel =
            dvforms::Named(new QGroupBox(Tr("Adjustments"), m_pSplitter), "m_pAdjustmentsLabel");
        m_pAdjustmentsLabel->setFocusPolicy(Qt::NoFocus);
        QWidget* p = m_pAdjustmentsLabel;
        QFormLayout* pForm = dvforms::NewFormRows(p);
        pForm->setSpacing(4);
        pForm->setContentsMargins(4, 4, 4, 4);

        m_pChannelLabel = Label(p, "m_pChannelLabel", "Channel");
        m_pChannel = dvforms::NewNamed<QComboBox>(p, "m_pChannel");
        // The entries follow the texture sources from MAP_SOURCE_RED on, one lower: Red is entry 0
        // and Gray entry 4, which CopyIntoMap stores as source 5.
        m_pChannel->addItems({Tr("Red"), Tr("Green"), Tr("Blue"), Tr("Alpha"), Tr("Gray")});
        m_pCopyPaste = dvforms::NewNamed<QToolButton>(p, "m_pCopyPaste");
        auto* pChannelRow = new QHBoxLayout;
        pChannelRow->setSpacing(4);
        pChannelRow->addWidget(m_pChannel, 1);
        pChannelRow->addWidget(m_pCopyPaste);
        pForm->addRow(m_pChannelLabel, pChannelRow);

        m_pToLinearLabel = Label(p, "m_pToLinearLabel", "sRGB to Linear");
        m_pToLinear = dvforms::NewNamed<QCheckBox>(p, "m_pToLinear");
        pForm->addRow(m_pToLinearLabel, m_pToLinear);
        m_pNormalizeLabel = Label(p, "m_pNormalizeLabel", "Normalize");
        m_pNormalize = dvforms::NewNamed<QCheckBox>(p, "m_pNormalize");
        pForm->addRow(m_pNormalizeLabel, m_pNormalize);
        m_pInvertLabel = Label(p, "m_pInvertLabel", "Invert");
        m_pInvert = dvforms::NewNamed<QCheckBox>(p, "m_pInvert");
        pForm->addRow(m_pInvertLabel, m_pInvert);
        m_pInvertRGBLabel = Label(p, "m_pInvertRGBLabel", "Invert RGB");
        m_pInvertRed = dvforms::NewNamed<QCheckBox>(p, "m_pInvertRed");
        m_pInvertGreen = dvforms::NewNamed<QCheckBox>(p, "m_pInvertGreen");
        m_pInvertBlue = dvforms::NewNamed<QCheckBox>(p, "m_pInvertBlue");
        auto* pInvertRow = new QHBoxLayout;
        pInvertRow->setSpacing(4);
        pInvertRow->addWidget(m_pInvertRed);
        pInvertRow->addWidget(m_pInvertGreen);
        pInvertRow->addWidget(m_pInvertBlue);
        pInvertRow->addStretch(1);
        pForm->addRow(m_pInvertRGBLabel, pInvertRow);

        // In ESlider order, because the loop index picks both the name and the slider. A name also
        // forms the object names: "Red" gives "m_pRed", "m_pRedLabel" and "m_pResetRed".
        static const char* const c_apszNames[SLIDER_COUNT] = {
            "Brightness", "Contrast", "Saturation", "Red", "Green", "Blue", "Minimum", "Maximum"};
        const QIcon cReset(QString::fromStdString(AppDataPath("Asset Bars/undo_faded.png")));
        for (int i = 0; i < SLIDER_COUNT; ++i)
        {
            const QByteArray strName(c_apszNames[i]);
            const QByteArray strLabel = "m_p" + strName + "Label";
            const QByteArray strSlider = "m_p" + strName;
            const QByteArray strReset = "m_pReset" + strName;
            m_apSliderLabels[i] = Label(p, strLabel.constData(), c_apszNames[i]);
            m_apSliders[i] = dvforms::NewNamed<QSlider>(p, strSlider.constData());
            m_apSliders[i]->setOrientation(Qt::Horizontal);
            // Minimum and maximum cannot go below 0 and cover half the span of the others. Their
            // page step is halved too, so a page is a twentieth of the range in both cases: 500 of
            // 10000, 1000 of 20000.
            const bool bLinear = i >= SLIDER_MINIMUM;
            m_apSliders[i]->setRange(bLinear ? 0 : -10000, 10000);
            m_apSliders[i]->setPageStep(bLinear ? 500 : 1000);
            // Maximum rests at the top of its range, as ResetSlider and a reset of the adjustments
            // also assume; the other sliders rest at 0.
            if (i == SLIDER_MAXIMUM)
                m_apSliders[i]->setValue(10000);
            m_apResets[i] = dvforms::NewNamed<QPushButton>(p, strReset.constData());
            m_apResets[i]->setToolTip(Tr("Reset"));
            m_apResets[i]->setIcon(cReset);
            m_apResets[i]->setAutoDefault(false);
            auto* pRow = new QHBoxLayout;
            pRow->setSpacing(4);
            pRow->addWidget(m_apSliders[i], 1);
            pRow->addWidget(m_apResets[i]);
            pForm->addRow(m_apSliderLabels[i], pRow);
        }
    }
};

// Builds the form, creates the four curve properties and connects the slots last. No material is
// bound yet and the dialog stays hidden until EditMap.
CMapDialog::CMapDialog(QWidget* pParent, const QSurfaceFormat* pFormat)
    : CClickAwayDialog(pParent), m_pUi(new Ui_CMapDialog)
{
    m_pUi->setupUi(this, pFormat);
    m_bReturnCloses = false;
    SetName("Map Dialog");
    m_pColorDialog = new CMiniColorDialog(this);
    // Addresses of the members, so that one loop can create and store all four. Names and members
    // must stay in the same order.
    CSplineProperty** appCurves[4] = {&m_pFileSpline, &m_pLinearSpline, &m_pRadialSpline, &m_pNoiseSpline};
    const char* const apszCurves[4] = {"File Color Interpolation", "Linear Color Interpolation",
                                       "Radial Color Interpolation", "Noise Color Interpolation"};
    for (int i = 0; i < 4; ++i)
    {
        auto* pCurve = new CSplineProperty(apszCurves[i], this);
        // One profile curve over [0, 1], no parent levels.
        pCurve->m_bProfileCurve = true;
        pCurve->m_bParentCurve = false;
        pCurve->m_bHasValue = false;
        // The profile curve is created up front, after the flags that describe it, so that the
        // property already has one when it is added to the dialog.
        pCurve->AllocateProfileSpline();
        AddProperty(pCurve);
        pCurve->MarkAsDirty();
        *appCurves[i] = pCurve;
    }
    m_pUi->m_pNoiseRandomize->setIcon(
        QIcon(QString::fromStdString(AppDataPath("Property Bar/RandomizeButton.png"))));
    hide();
    setFocusPolicy(Qt::StrongFocus);
    m_pUi->m_pSplitter->setSizes({300, 500});

    Ui_CMapDialog& u = *m_pUi;
    // From here on a programmatic change of a combo box, slider or number field also reaches the
    // slots. Code that fills the widgets therefore sets m_bLoading first.
    connect(u.m_pMapType, SIGNAL(currentIndexChanged(int)), this, SLOT(Combobox(int)));
    connect(u.m_pChannel, SIGNAL(currentIndexChanged(int)), this, SLOT(Combobox(int)));
    connect(u.m_pFilename, SIGNAL(editingFinished()), this, SLOT(FilenameEdited()));
    connect(u.m_pBrowse, SIGNAL(clicked()), this, SLOT(Browse()));
    connect(u.m_pResetFilename, SIGNAL(clicked()), this, SLOT(ResetFilename()));
    connect(u.m_pReload, SIGNAL(clicked(bool)), this, SLOT(Reload()));
    connect(u.m_pRemap, SIGNAL(sliderPressed()), this, SLOT(SliderPressed()));
    connect(u.m_pRemap, SIGNAL(valueChanged(int)), this, SLOT(FileSlider(int)));
    for (int i = 0; i < Ui_CMapDialog::SLIDER_COUNT; ++i)
    {
        connect(u.m_apSliders[i], SIGNAL(sliderPressed()), this, SLOT(SliderPressed()));
        connect(u.m_apSliders[i], SIGNAL(valueChanged(int)), this, SLOT(SliderMoved(int)));
        connect(u.m_apResets[i], SIGNAL(clicked()), this, SLOT(ResetSlider()));
    }
    for (QCheckBox* pBox :
         {u.m_pToLinear, u.m_pNormalize, u.m_pInvert, u.m_pInvertRed, u.m_pInvertGreen, u.m_pInvertBlue})
        connect(pBox, SIGNAL(clicked()), this, SLOT(Checkbox()));
    for (CColorButton* pButton : u.ColorButtons())
        connect(pButton, SIGNAL(clicked()), this, SLOT(ColorClicked()));
    for (CSplineButton* pButton : u.CurveButtons())
        connect(pButton, SIGNAL(clicked()), this, SLOT(EditColorSpline()));
    // The ten float fields plus the seed in the last place; the eleven share the same three spin
    // slots.
    std::array<CDoubleSpinBox*, 11> apSpins{};
    const auto apGenerators = u.GeneratorSpins();
    std::copy(apGenerators.begin(), apGenerators.end(), apSpins.begin());
    apSpins[10] = u.m_pNoiseSeed;
    for (CDoubleSpinBox* pSpin : apSpins)
    {
        connect(pSpin, SIGNAL(StartSpin()), this, SLOT(GenStartSpin()));
        connect(pSpin, SIGNAL(valueChanged(double)), this, SLOT(GenValueChanged(double)));
        connect(pSpin, SIGNAL(EndSpin()), this, SLOT(GenEndSpin()));
    }
    connect(u.m_pNoiseRandomize, SIGNAL(clicked()), this, SLOT(GenNoiseRandom()));
    connect(u.m_pCopyPaste, SIGNAL(pressed()), this, SLOT(CopyPaste()));
    u.m_pCopyPaste->setIcon(QIcon(QString::fromStdString(AppDataPath("Asset Bars/copy_paste.png"))));
}

CMapDialog::~CMapDialog()
{
    // Frees the struct of pointers only. The widgets are children of the dialog, and Qt deletes
    // them with it.
    delete m_pUi;
}

ORL_GUID CMapDialog::GetClassID() const
{
    // 0x4BA9B2C9D2B39AF9, 0xFE987EF225E3DDB5.
    ORL_GUID cId;
    // The first 64-bit word splits into 32, 16 and 16 bits; the second is stored byte by byte from
    // its high end.
    cId.m_uData1 = 0x4BA9B2C9u;
    cId.m_uData2 = 0xD2B3u;
    cId.m_uData3 = 0x9AF9u;
    const std::uint8_t auLow[8] = {0xFE, 0x98, 0x7E, 0xF2, 0x25, 0xE3, 0xDD, 0xB5};
    std::copy(std::begin(auLow), std::end(auLow), std::begin(cId.m_aData4));
    return cId;
}

std::string CMapDialog::GetType() const
{
    return "Map Dialog";
}

bool CMapDialog::event(QEvent* pEvent)
{
    return CClickAwayDialog::event(pEvent);
}

COpenGLPreview* CMapDialog::GetPreview() const
{
    return m_pUi->m_pPreview;
}

// --- Scales ---------------------------------------------------------------------------------------------

float CMapDialog::SignedSquareValue(int nPosition)
{
    // Squaring gives finer steps near zero, and the sign is put back afterwards because the square
    // loses it: position 5000 gives 0.25, -5000 gives -0.25, and 100 gives only 0.0001.
    const float f = static_cast<float>(nPosition) * 0.0001f;
    return nPosition < 0 ? -(f * f) : f * f;
}

// The inverse of SignedSquareValue: the root of the magnitude, scaled, with the sign restored.
// 0.25 gives 5000 and -0.25 gives -5000; NaN and infinities give 0.
int CMapDialog::SignedSquarePosition(float fValue)
{
    if (!std::isfinite(fValue))
        return 0;
    // Magnitudes above 1 are cut to the end of the slider, so 4.0 gives 10000. The clamp comes
    // before the conversion to int, which is undefined for a float too large for it.
    const float fPosition = std::min(std::sqrt(std::fabs(fValue)) * 10000.0f, 10000.0f);
    const int nPosition = static_cast<int>(fPosition);
    return fValue < 0.0f ? -nPosition : nPosition;
}

float CMapDialog::LinearValue(int nPosition)
{
    // Position 2500 gives 0.25. No range check is needed for the sliders that use it, as theirs is
    // 0 to 10000.
    return static_cast<float>(nPosition) * 0.0001f;
}

// Clamps to 0 to 1 before scaling: 0.25 gives 2500, 1.7 gives 10000 and -0.3 gives 0. A value that
// is not finite gives 0.
int CMapDialog::LinearPosition(float fValue)
{
    if (!std::isfinite(fValue))
        return 0;
    return static_cast<int>(std::max(0.0f, std::min(fValue, 1.0f)) * 10000.0f);
}

// Both ends are checked before the cast, since converting a double outside the range of int is
// undefined. 12.9 gives 12; negative numbers, NaN and infinities give 0.
int CMapDialog::SeedFromValue(double dValue)
{
    if (!std::isfinite(dValue) || dValue <= 0.0)
        return 0;
    if (dValue >= c_dLargestSeed)
        return static_cast<int>(c_dLargestSeed);
    return static_cast<int>(dValue);
}

// Decides which adjustments apply: these layers use a channel choice, the others work on colour.
// MAP_NORMAL falls under false as well, and EnableForLayer treats it separately.
bool CMapDialog::IsSingleChannelLayer(EMapLayer eLayer)
{
    switch (eLayer)
    {
        case MAP_OPACITY:
        case MAP_GLOSS:
        case MAP_METALLIC:
        case MAP_SUBSURFACE_AMOUNT:
        case MAP_AO:
        case MAP_HEIGHT:
            return true;
        default:
            return false;
    }
}

// Sizes appear only when known. A 2048 x 2048 image held as a 1024 x 1024 texture gives "Map  (
// 1024 x 1024 ) (Orig: 2048 x 2048 )"; with equal sizes the second part is left out.
QString CMapDialog::MapTitle(const CAssets::SMaterial::SMap& sMap, float fTextureWidth, float fTextureHeight)
{
    QString strTitle = Tr("Map");
    const float w = sMap.m_vecTexSize.x;
    const float h = sMap.m_vecTexSize.y;
    // Written as a negated comparison so that a NaN width also ends here. A larger side of exactly
    // 16 still gives the plain title.
    if (!(std::max(w, h) > 16.0f))
        return strTitle;
    // Cuts off the fraction and turns a value that is not finite into 0, which could not be
    // converted to an integer.
    auto Whole = [](float f) { return QString::number(std::isfinite(f) ? static_cast<long long>(f) : 0); };
    if (fTextureWidth != w || fTextureHeight != h)
        strTitle += QString("  ( %1 x %2 ) (Orig: %3 x %4 )")
                        .arg(Whole(fTextureWidth), Whole(fTextureHeight), Whole(w), Whole(h));
    else
        strTitle += QString("  ( %1 x %2 )").arg(Whole(w), Whole(h));
    return strTitle;
}

// --- Opening and writing back --------------------------------------------------------------------------

void CMapDialog::SetModel(CTreeModel* pModel)
{
    // The material shown belongs to the library of the model bound before, which may be gone with it.
    if (pModel != m_pModel && m_pMaterial != nullptr)
        LetGoOfMaterial();
    // The preview keeps a model pointer of its own, so both are changed together. Binding the same
    // model again leaves the shown material alone.
    m_pModel = pModel;
    m_pUi->m_pPreview->SetModel(pModel);
}

// Looks the material up again by its id on each call instead of relying on the stored address, and
// stores the result. The outcome is null once the id is gone from the library; without a model the
// stored pointer is returned as it is.
CAssets::SMaterial* CMapDialog::GetMaterial()
{
    if (m_pModel != nullptr && m_pMaterial != nullptr)
        m_pMaterial = m_pModel->GetAssets()->FindMaterial(m_nMaterialId);
    return m_pMaterial;
}

// The timer has to be stopped before hide(), because hideEvent would otherwise deliver the waiting
// change to the receiver for a material that is being dropped.
void CMapDialog::LetGoOfMaterial()
{
    // Nothing may point at the old record, and a change waiting for the timer goes with it.
    if (m_pUpdateTimer != nullptr)
        m_pUpdateTimer->stop();
    m_pMaterial = nullptr;
    m_nMaterialId = -1;
    m_pUi->m_pPreview->SetTexture(nullptr, m_eLayer, false);
    LetGoOfColor();
    hide();
}

// Cuts the picker off from this dialog before hiding it. With the button pointer cleared, a late
// ColorChanged finds no target and returns.
void CMapDialog::LetGoOfColor()
{
    m_pColorDialog->DisconnectColor(this, nullptr);
    m_pColorDialog->hide();
    m_pColorButton = nullptr;
}

// Opens the popup on one layer of a material and makes the given slot the only listener to
// MapEdited. The old receiver is disconnected before the widgets change and the new one is
// connected after they are loaded, so neither hears about the loading.
void CMapDialog::EditMap(CAssets::SMaterial* pMaterial, EMapLayer eLayer, const QObject* pReceiver,
                         const char* pszSlot, QPoint cPoint)
{
    // A layer out of range falls back to MAP_COLOR. m_eLayer later indexes m_aMaps without another
    // check, so it must be valid from here on.
    if (eLayer < MAP_COLOR || eLayer >= MAP_COUNT)
        eLayer = MAP_COLOR;
    // The picker edits a button of the map shown so far: it lets go of it.
    if (pMaterial != m_pMaterial || eLayer != m_eLayer || pMaterial == nullptr ||
        pMaterial->m_nId != m_nMaterialId)
        LetGoOfColor();
    m_pMaterial = pMaterial;
    // The id is kept beside the pointer because GetMaterial and AssetsChanged find the record
    // again by it; -1 means no material.
    m_nMaterialId = pMaterial != nullptr ? pMaterial->m_nId : -1;
    m_eLayer = eLayer;
    COpenGLPreview* pPreview = m_pUi->m_pPreview;
    // Empties the preview while the popup moves and opens, so that it does not show the previous
    // map under the new title.
    pPreview->SetTexture(nullptr, eLayer, false);
    setWindowTitle(Tr("Edit Map - ") + QString::fromStdString(GetMapName(eLayer)));
    // Puts the upper right corner at the given point: with a width of 721 and a point at x = 1000
    // the popup starts at x = 279. AdjustPosition may then correct this.
    move(cPoint.x() - width(), cPoint.y());
    AdjustPosition();
    showNormal();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);

    // A change still waiting belongs to the map shown so far, and the receiver may already stand for the
    // new one (a click on another button hides the popup first, which delivers it): it is dropped rather
    // than written into the wrong map.
    if (m_pUpdateTimer != nullptr)
        m_pUpdateTimer->stop();
    m_bSaveForUndo = false;
    m_bForceReload = false;
    // Null arguments disconnect every receiver of the signal. With a null material the popup then
    // stays open without a listener.
    disconnect(this, SIGNAL(MapEdited(bool, bool)), nullptr, nullptr);
    if (pMaterial == nullptr)
        return;
    const CAssets::SMaterial::SMap& sMap = pMaterial->m_aMaps[eLayer];
    m_bLoading = true;
    LoadWidgets(sMap);
    EnableForLayer();
    pPreview->SetTexture(pMaterial, eLayer, false);
    // The recolour row belongs to the file page and is hidden for normal maps.
    const bool bRecolour = eLayer != MAP_NORMAL;
    for (QWidget* pWidget :
         std::initializer_list<QWidget*>{m_pUi->m_pFileLabel, m_pUi->m_pRemapLow1, m_pUi->m_pRemapHigh1,
                                         m_pUi->m_pColorSpline1, m_pUi->m_pRemap})
        pWidget->setVisible(bRecolour);
    // A texture slot can carry one layer in its colour channels and another in its alpha. The slot
    // counts when either is the edited layer, and its size may differ from that of the image file.
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    for (int nSlot = 0; nSlot < CAssets::SMaterial::c_nTextureSlots; ++nSlot)
    {
        const auto eSlot = static_cast<EGlTextures>(nSlot);
        if (CAssets::SlotColorLayer(eSlot) == eLayer || CAssets::SlotAlphaLayer(eSlot) == eLayer)
        {
            fWidth = pMaterial->m_aTextures[nSlot].m_fWidth;
            fHeight = pMaterial->m_aTextures[nSlot].m_fHeight;
        }
    }
    m_pUi->m_pMapLabel->setTitle(MapTitle(sMap, fWidth, fHeight));
    // Loading is no change of the user's: what the widgets' signals marked as pending is dropped.
    m_bLoading = false;
    m_bSaveForUndo = false;
    m_bForceReload = false;
    if (pReceiver != nullptr && pszSlot != nullptr)
        connect(this, SIGNAL(MapEdited(bool, bool)), pReceiver, pszSlot, Qt::UniqueConnection);
    // A file map without a file is of no use yet, so the file dialog opens at once. This comes
    // after the connect, so that the chosen name can reach the receiver.
    if (sMap.m_strTexFilename.empty() && sMap.m_sGenerate.m_nType == SGenerateMap::TYPE_FILE)
        Browse();
}

// Callers set m_bLoading around this and clear both pending flags afterwards, because the combo
// boxes, sliders and number fields signal their slots when set from code.
void CMapDialog::LoadWidgets(const CAssets::SMaterial::SMap& sMap)
{
    Ui_CMapDialog& u = *m_pUi;
    u.m_pFilename->setText(QString::fromStdString(sMap.m_strTexFilename));
    // Source n shows as entry n - 1. Sources outside the list, MAP_SOURCE_RGB among them, show as
    // no selection, which CopyIntoMap turns back into MAP_SOURCE_RGB.
    u.m_pChannel->setCurrentIndex(sMap.m_nTexSource >= MAP_SOURCE_RED && sMap.m_nTexSource < MAP_SOURCE_COUNT
                                      ? sMap.m_nTexSource - 1
                                      : -1);
    const float afSigned[6] = {sMap.m_fTexBrightness, sMap.m_fTexContrast, sMap.m_fTexSaturation,
                               sMap.m_fTexRed,        sMap.m_fTexGreen,    sMap.m_fTexBlue};
    for (int i = 0; i < 6; ++i)
        u.m_apSliders[i]->setValue(SignedSquarePosition(afSigned[i]));
    u.m_apSliders[Ui_CMapDialog::SLIDER_MINIMUM]->setValue(LinearPosition(sMap.m_fTexMin));
    u.m_apSliders[Ui_CMapDialog::SLIDER_MAXIMUM]->setValue(LinearPosition(sMap.m_fTexMax));
    using SMap = CAssets::SMaterial::SMap;
    u.m_pInvert->setChecked(sMap.HasFlag(SMap::FLAG_INVERT));
    u.m_pInvertRed->setChecked(sMap.HasFlag(SMap::FLAG_INVERT_RED));
    u.m_pInvertGreen->setChecked(sMap.HasFlag(SMap::FLAG_INVERT_GREEN));
    u.m_pInvertBlue->setChecked(sMap.HasFlag(SMap::FLAG_INVERT_BLUE));
    u.m_pToLinear->setChecked(sMap.HasFlag(SMap::FLAG_TO_LINEAR));
    u.m_pNormalize->setChecked(sMap.HasFlag(SMap::FLAG_NORMALIZE));
    const SGenerateMap& g = sMap.m_sGenerate;
    // An unknown type, such as 7, is shown as page 0, the file page. CopyIntoMap then stores 0 in
    // its place.
    const int nType =
        g.m_nType >= SGenerateMap::TYPE_FILE && g.m_nType <= SGenerateMap::TYPE_NOISE ? g.m_nType : 0;
    u.m_pMapType->setCurrentIndex(nType);
    // Set directly as well: the combo box emits nothing when its index does not change, and
    // CopyIntoMap takes the type from the stack.
    u.m_pTypeStack->setCurrentIndex(nType);
    u.m_pRemap->setValue(LinearPosition(g.m_fFileRemap));
    const float afSpins[10] = {g.m_vecLinearCenter.x, g.m_vecLinearCenter.y, g.m_fLinearDistance,
                               g.m_fLinearAngle,      g.m_vecRadialCenter.x, g.m_vecRadialCenter.y,
                               g.m_fRadialDistance,   g.m_vecNoiseCenter.x,  g.m_vecNoiseCenter.y,
                               g.m_fNoiseScale};
    const auto apSpins = u.GeneratorSpins();
    for (std::size_t i = 0; i < apSpins.size(); ++i)
    {
        apSpins[i]->FixValue();
        apSpins[i]->setValue(std::isfinite(afSpins[i]) ? afSpins[i] : 0.0);
        apSpins[i]->FixValue();
    }
    u.m_pNoiseSeed->FixValue();
    // The field starts at 0, so a negative stored seed is shown as 0.
    u.m_pNoiseSeed->setValue(std::max(0, g.m_nNoiseSeed));
    const std::uint32_t auiColors[8] = {g.m_uiFileColorLow,    g.m_uiFileColorHigh,  g.m_uiLinearColorLow,
                                        g.m_uiLinearColorHigh, g.m_uiRadialColorLow, g.m_uiRadialColorHigh,
                                        g.m_uiNoiseColorLow,   g.m_uiNoiseColorHigh};
    const auto apColors = u.ColorButtons();
    for (std::size_t i = 0; i < apColors.size(); ++i)
        apColors[i]->SetColor(OpaqueColor(auiColors[i]));
    // The properties receive the stored curves and are what the curve editor works on; CopyCurve
    // takes them back into the map. The buttons are bound again afterwards so that they refer to
    // the loaded curves.
    m_pFileSpline->SetProfileSpline(g.m_cFileSpline);
    m_pLinearSpline->SetProfileSpline(g.m_cLinearSpline);
    m_pRadialSpline->SetProfileSpline(g.m_cRadialSpline);
    m_pNoiseSpline->SetProfileSpline(g.m_cNoiseSpline);
    BindCurveButtons();
}

// Buttons and properties are paired by index, in the same order as in CurveOf; the two lists have
// to change together.
void CMapDialog::BindCurveButtons()
{
    const auto apButtons = m_pUi->CurveButtons();
    CSplineProperty* const apCurves[4] = {m_pFileSpline, m_pLinearSpline, m_pRadialSpline, m_pNoiseSpline};
    for (int i = 0; i < 4; ++i)
        apButtons[i]->SetSplineProperty({apCurves[i]}, true, false);
}

// Sorts the controls by three kinds of layer: single-channel, normal and colour. ApplyAdjustments
// skips whatever is disabled here, so these rules also decide what a paste or a reset may touch.
void CMapDialog::EnableForLayer()
{
    Ui_CMapDialog& u = *m_pUi;
    const bool bSingle = IsSingleChannelLayer(m_eLayer);
    const bool bNormal = m_eLayer == MAP_NORMAL;
    // Picking and normalizing one channel makes sense only where the layer uses a single value.
    for (QWidget* pWidget : std::initializer_list<QWidget*>{u.m_pChannel, u.m_pChannelLabel, u.m_pNormalize,
                                                            u.m_pNormalizeLabel})
        pWidget->setEnabled(bSingle);
    // Saturation and the three colour gains lie next to each other in ESlider, which this range
    // relies on. They are usable for colour layers only.
    for (int i = Ui_CMapDialog::SLIDER_SATURATION; i <= Ui_CMapDialog::SLIDER_BLUE; ++i)
        for (QWidget* pWidget :
             std::initializer_list<QWidget*>{u.m_apSliders[i], u.m_apResets[i], u.m_apSliderLabels[i]})
            pWidget->setEnabled(!bSingle && !bNormal);
    u.m_pToLinear->setEnabled(!bSingle && !bNormal);
    u.m_pToLinearLabel->setEnabled(!bSingle && !bNormal);
    for (QWidget* pWidget : std::initializer_list<QWidget*>{u.m_pInvertRed, u.m_pInvertGreen, u.m_pInvertBlue,
                                                            u.m_pInvertRGBLabel})
        pWidget->setEnabled(!bSingle);
    // These apply to colour and single-channel layers alike, but not to normal maps.
    for (int i :
         {Ui_CMapDialog::SLIDER_BRIGHTNESS, Ui_CMapDialog::SLIDER_MINIMUM, Ui_CMapDialog::SLIDER_MAXIMUM})
    {
        u.m_apSliders[i]->setEnabled(!bNormal);
        u.m_apSliderLabels[i]->setEnabled(!bNormal);
        u.m_apResets[i]->setEnabled(true);
    }
    for (QWidget* pWidget : std::initializer_list<QWidget*>{
             u.m_apSliders[Ui_CMapDialog::SLIDER_CONTRAST],
             u.m_apSliderLabels[Ui_CMapDialog::SLIDER_CONTRAST], u.m_apResets[Ui_CMapDialog::SLIDER_CONTRAST],
             u.m_pInvert, u.m_pInvertLabel, u.m_pCopyPaste})
        pWidget->setEnabled(true);
}

// Writes the whole state of the widgets into the given map, including the pages not shown and the
// disabled controls. Switching the kind of map therefore keeps the settings of the other kinds. A
// null map is ignored.
void CMapDialog::CopyIntoMap(CAssets::SMaterial::SMap* pMap)
{
    if (pMap == nullptr)
        return;
    using SMap = CAssets::SMaterial::SMap;
    Ui_CMapDialog& u = *m_pUi;
    pMap->m_strTexFilename = u.m_pFilename->text().toUtf8().toStdString();
    // The reverse of the mapping in LoadWidgets: entry 2 (Blue) is stored as source 3, no
    // selection as MAP_SOURCE_RGB.
    pMap->m_nTexSource = u.m_pChannel->currentIndex() < 0 ? MAP_SOURCE_RGB : u.m_pChannel->currentIndex() + 1;
    // In ESlider order. A stored 0.3 sits at position 5477, which stands for about 0.29998; the
    // comparison below keeps the 0.3 as long as the slider stays there.
    float* const apfSigned[6] = {&pMap->m_fTexBrightness, &pMap->m_fTexContrast, &pMap->m_fTexSaturation,
                                 &pMap->m_fTexRed,        &pMap->m_fTexGreen,    &pMap->m_fTexBlue};
    // A slider still at the position of the stored value leaves it exact: values between two positions
    // would otherwise drift with every edit of the map.
    for (int i = 0; i < 6; ++i)
        if (SignedSquarePosition(*apfSigned[i]) != u.m_apSliders[i]->value())
            *apfSigned[i] = SignedSquareValue(u.m_apSliders[i]->value());
    // The same rule for the 0 to 1 scale: the value is rewritten only when the slider has left the
    // position the value maps to.
    auto CopyLinear = [](const QSlider& cSlider, float& fValue)
    {
        if (LinearPosition(fValue) != cSlider.value())
            fValue = LinearValue(cSlider.value());
    };
    CopyLinear(*u.m_apSliders[Ui_CMapDialog::SLIDER_MINIMUM], pMap->m_fTexMin);
    CopyLinear(*u.m_apSliders[Ui_CMapDialog::SLIDER_MAXIMUM], pMap->m_fTexMax);
    pMap->SetFlag(SMap::FLAG_INVERT, u.m_pInvert->isChecked());
    pMap->SetFlag(SMap::FLAG_INVERT_RED, u.m_pInvertRed->isChecked());
    pMap->SetFlag(SMap::FLAG_INVERT_GREEN, u.m_pInvertGreen->isChecked());
    pMap->SetFlag(SMap::FLAG_INVERT_BLUE, u.m_pInvertBlue->isChecked());
    pMap->SetFlag(SMap::FLAG_TO_LINEAR, u.m_pToLinear->isChecked());
    pMap->SetFlag(SMap::FLAG_NORMALIZE, u.m_pNormalize->isChecked());
    SGenerateMap& g = pMap->m_sGenerate;
    // Works because the page indices equal the type values; a page inserted in the middle would
    // change the meaning of stored maps.
    g.m_nType = u.m_pTypeStack->currentIndex();
    const auto Centre = [](const CDoubleSpinBox& cX, const CDoubleSpinBox& cY)
    { return OrlVec2(static_cast<float>(cX.value()), static_cast<float>(cY.value())); };
    const auto Colours =
        [](const CColorButton& cLow, const CColorButton& cHigh, std::uint32_t& uiLow, std::uint32_t& uiHigh)
    {
        uiLow = ArgbOf(cLow);
        uiHigh = ArgbOf(cHigh);
    };
    CopyLinear(*u.m_pRemap, g.m_fFileRemap);
    Colours(*u.m_pRemapLow1, *u.m_pRemapHigh1, g.m_uiFileColorLow, g.m_uiFileColorHigh);
    CopyCurve(*m_pFileSpline, g.m_cFileSpline);
    g.m_vecLinearCenter = Centre(*u.m_pLinearCenterX, *u.m_pLinearCenterY);
    g.m_fLinearDistance = static_cast<float>(u.m_pLinearDistance->value());
    g.m_fLinearAngle = static_cast<float>(u.m_pLinearAngle->value());
    Colours(*u.m_pRemapLow2, *u.m_pRemapHigh2, g.m_uiLinearColorLow, g.m_uiLinearColorHigh);
    CopyCurve(*m_pLinearSpline, g.m_cLinearSpline);
    g.m_vecRadialCenter = Centre(*u.m_pRadialCenterX, *u.m_pRadialCenterY);
    g.m_fRadialDistance = static_cast<float>(u.m_pRadialDistance->value());
    Colours(*u.m_pRemapLow3, *u.m_pRemapHigh3, g.m_uiRadialColorLow, g.m_uiRadialColorHigh);
    CopyCurve(*m_pRadialSpline, g.m_cRadialSpline);
    g.m_vecNoiseCenter = Centre(*u.m_pNoiseCenterX, *u.m_pNoiseCenterY);
    g.m_fNoiseScale = static_cast<float>(u.m_pNoiseScale->value());
    g.m_nNoiseSeed = SeedFromValue(u.m_pNoiseSeed->value());
    Colours(*u.m_pRemapLow4, *u.m_pRemapHigh4, g.m_uiNoiseColorLow, g.m_uiNoiseColorHigh);
    CopyCurve(*m_pNoiseSpline, g.m_cNoiseSpline);
}

void CMapDialog::RedrawPreview()
{
    m_pUi->m_pPreview->update();
}

// Reloads the popup after the library changed beneath it. The record is found again by id, the
// widgets are filled from it, and the receiver stays connected and is not signalled.
void CMapDialog::AssetsChanged()
{
    if (m_pMaterial == nullptr)
        return;
    // The step is the user's latest act: a change that waited for the timer is dropped with it.
    if (m_pUpdateTimer != nullptr)
        m_pUpdateTimer->stop();
    m_bSaveForUndo = false;
    m_bForceReload = false;
    CAssets::SMaterial* pMaterial = GetMaterial();
    COpenGLPreview* pPreview = m_pUi->m_pPreview;
    if (pMaterial == nullptr)
    {
        // The material no longer exists in the library, so there is nothing left to edit and the
        // popup closes.
        LetGoOfMaterial();
        return;
    }
    // The same bracket as in EditMap: without it the widgets' own signals would start the timer
    // and report the reload as an edit.
    m_bLoading = true;
    LoadWidgets(pMaterial->m_aMaps[m_eLayer]);
    m_bLoading = false;
    m_bSaveForUndo = false;
    m_bForceReload = false;
    pPreview->SetTexture(pMaterial, m_eLayer, false);
}

void CMapDialog::UndoKeyForwarded()
{
    AssetsChanged();
}

void CMapDialog::hideEvent(QHideEvent* pEvent)
{
    // A change made less than an interval before leaving still reaches the receiver; then the receiver
    // hears nothing more until the next EditMap.
    if (m_pUpdateTimer != nullptr && m_pUpdateTimer->isActive())
    {
        m_pUpdateTimer->stop();
        EmitTimer();
    }
    // Must follow the delivery above, which would otherwise reach nobody.
    disconnect(this, SIGNAL(MapEdited(bool, bool)), nullptr, nullptr);
    CClickAwayDialog::hideEvent(pEvent);
}

// --- Change notification -------------------------------------------------------------------------------

void CMapDialog::SetUpdateInterval(int nMs)
{
    // Negative intervals become 0, which lets the timer fire as soon as the event loop runs again.
    // The value is kept for a timer not created yet; NeedsUpdate creates it at the first edit.
    m_nUpdateInterval = std::max(0, nMs);
    if (m_pUpdateTimer != nullptr)
        m_pUpdateTimer->setInterval(m_nUpdateInterval);
}

bool CMapDialog::IsUpdatePending() const
{
    return m_pUpdateTimer != nullptr && m_pUpdateTimer->isActive();
}

// Queues one MapEdited for the near future. Slots may set their flags before or after calling
// this, since the timer fires later, from the event loop. Calls made while loading are ignored.
void CMapDialog::NeedsUpdate()
{
    if (m_bLoading)
        return;
    if (m_pUpdateTimer == nullptr)
    {
        m_pUpdateTimer = new QTimer(this);
        m_pUpdateTimer->setSingleShot(true);
        m_pUpdateTimer->setInterval(m_nUpdateInterval);
        connect(m_pUpdateTimer, SIGNAL(timeout()), this, SLOT(EmitTimer()));
    }
    // A running timer is not restarted, so a long drag reports at a steady pace rather than only
    // at its end. With an interval of 100 ms, moves at 0, 40 and 80 ms share one signal at 100 ms,
    // and a move at 120 ms leads to the next at 220 ms.
    if (!m_pUpdateTimer->isActive())
        m_pUpdateTimer->start();
}

// Sends what has gathered since the last signal, then repaints the preview, by which time directly
// connected receivers have handled the change.
void CMapDialog::EmitTimer()
{
    const bool bSaveForUndo = m_bSaveForUndo;
    const bool bForceReload = m_bForceReload;
    // Cleared before the signal goes out, so that flags set while the receiver runs belong to the
    // next signal and are not wiped afterwards.
    m_bSaveForUndo = false;
    m_bForceReload = false;
    emit MapEdited(bSaveForUndo, bForceReload);
    RedrawPreview();
}

// Treats a recalculation as a change that needs the map's image rebuilt, but does not ask for an
// undo entry. The curve buttons are bound again even while loading.
void CMapDialog::Calculate()
{
    m_bForceReload = true;
    NeedsUpdate();
    BindCurveButtons();
}

// --- Editing slots -------------------------------------------------------------------------------------

void CMapDialog::FilenameEdited()
{
    m_nKeysToSwallow = 2;
    // Flags are gathered until the timer fires: the first argument of MapEdited asks for an undo
    // entry, the second for a reload.
    m_bSaveForUndo = true;
    m_bForceReload = true;
    NeedsUpdate();
}

void CMapDialog::ResetFilename()
{
    m_pUi->m_pResetFilename->setDown(false);
    // Clearing from code does not raise editingFinished, so FilenameEdited does not run and the
    // change is reported here.
    m_pUi->m_pFilename->clear();
    m_bSaveForUndo = true;
    m_bForceReload = true;
    NeedsUpdate();
}

void CMapDialog::Reload()
{
    m_pUi->m_pReload->setDown(false);
    // Sent directly rather than through the timer: the map's settings stay the same, so no undo
    // entry is asked for, only a reload.
    emit MapEdited(false, true);
}

void CMapDialog::SliderPressed()
{
    // Set on the press and not on each move. EmitTimer clears the flag with the first signal, so a
    // drag that sends ten signals asks for one undo entry.
    m_bSaveForUndo = true;
}

void CMapDialog::SliderMoved(int /*nValue*/)
{
    NeedsUpdate();
}

void CMapDialog::FileSlider(int /*nValue*/)
{
    // Unlike the adjustment sliders, the remap slider asks for a reload with each change.
    m_bForceReload = true;
    NeedsUpdate();
}

// One slot serves the eight reset buttons and finds its slider by comparing the sender with the
// array of buttons.
void CMapDialog::ResetSlider()
{
    const QObject* pSender = sender();
    for (int i = 0; i < Ui_CMapDialog::SLIDER_COUNT; ++i)
        if (m_pUi->m_apResets[i] == pSender)
        {
            // 10000 is the value 1 for the maximum; the other sliders rest at 0. The explicit
            // NeedsUpdate below also covers a slider already at rest, which emits no valueChanged.
            m_pUi->m_apSliders[i]->setValue(i == Ui_CMapDialog::SLIDER_MAXIMUM ? 10000 : 0);
            m_bSaveForUndo = true;
            NeedsUpdate();
        }
}

// Connected to clicked(), which setChecked does not raise, so loading and pasting do not come
// through here.
void CMapDialog::Checkbox()
{
    m_bSaveForUndo = true;
    NeedsUpdate();
}

// Serves the map kind and the channel, and both ask for a reload. It also runs when the index is
// set from code, which is why EditMap and AssetsChanged clear the flags after loading.
void CMapDialog::Combobox(int /*nIndex*/)
{
    m_bSaveForUndo = true;
    m_bForceReload = true;
    NeedsUpdate();
}

// Opens the picker below the clicked button and remembers that button as the target of
// ColorChanged. The undo flag is set here once, so the colours tried out afterwards do not each
// ask for an entry.
void CMapDialog::ColorClicked()
{
    auto* pButton = qobject_cast<CColorButton*>(sender());
    if (pButton == nullptr)
        return;
    m_bSaveForUndo = true;
    m_pColorButton = pButton;
    // Switched off across the call so that the popup does not hide when the picker takes the
    // activation.
    m_bHideOnDeactivate = false;
    m_pColorDialog->EditColor(std::string(), pButton->GetColor(), this, SLOT(ColorChanged(QColor)),
                              pButton->mapToGlobal(QPoint(0, pButton->height() - 1)));
    m_bHideOnDeactivate = true;
}

void CMapDialog::ColorChanged(QColor cColor)
{
    // Null after LetGoOfColor, when the popup has moved on to another map; the colour then has no
    // button to go to.
    if (m_pColorButton == nullptr)
        return;
    m_pColorButton->SetColor(cColor);
    m_bForceReload = true;
    NeedsUpdate();
}

// Finds the curve by the button's place in the list. Null and widgets that are not curve buttons
// give null.
CSplineProperty* CMapDialog::CurveOf(const QObject* pButton) const
{
    const auto apButtons = m_pUi->CurveButtons();
    CSplineProperty* const apCurves[4] = {m_pFileSpline, m_pLinearSpline, m_pRadialSpline, m_pNoiseSpline};
    for (int i = 0; i < 4; ++i)
        if (apButtons[i] == pButton)
            return apCurves[i];
    return nullptr;
}

void CMapDialog::EditColorSpline()
{
    auto* pButton = qobject_cast<QWidget*>(sender());
    CSplineProperty* pCurve = CurveOf(pButton);
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // A null button also ends here, as CurveOf finds no curve for it, so the button can be used
    // below without another check.
    if (pCurve == nullptr || pApp == nullptr)
        return;
    CEditSpline sEdit;
    sEdit.m_pProperty = pCurve;
    m_bHideOnDeactivate = false;
    pApp->EditSplines({sEdit}, 2, pButton->mapToGlobal(QPoint(pButton->width() - 1, 0)), 0.0f, 1.0f, -1);
    // Events queued by opening the editor, such as the change of the active window, are handled
    // while hiding is still switched off.
    QApplication::processEvents();
    m_bHideOnDeactivate = true;
}

void CMapDialog::GenStartSpin()
{
    // One undo entry for the whole spin, asked for at its start; the value changes that follow see
    // m_bSpinning and do not ask again.
    m_bSaveForUndo = true;
    m_bSpinning = true;
}

void CMapDialog::GenValueChanged(double /*dValue*/)
{
    // Outside a spin, for instance when a number is typed, each change is an edit of its own and
    // asks for an undo entry.
    if (!m_bSpinning)
        m_bSaveForUndo = true;
    m_bForceReload = true;
    NeedsUpdate();
}

void CMapDialog::GenEndSpin()
{
    m_bSpinning = false;
}

void CMapDialog::GenNoiseRandom()
{
    // The property rows' one source of new seeds, not the process-wide generator.
    m_pUi->m_pNoiseSeed->setValue(CStiProperty::RandomSeed(10000));
    // Setting the seed already ran GenValueChanged if the number changed. The flags are set here
    // too, so that drawing the same seed again is still reported.
    m_bSaveForUndo = true;
    m_bForceReload = true;
    NeedsUpdate();
}

void CMapDialog::Browse()
{
    m_pUi->m_pBrowse->setDown(false);
    QString strStart = m_pUi->m_pFilename->text();
    // With no file of its own the map starts from the first named file among the material's maps,
    // which is often in the right folder.
    if (strStart.isEmpty())
        if (CAssets::SMaterial* pMaterial = GetMaterial())
            for (const CAssets::SMaterial::SMap& sMap : pMaterial->m_aMaps)
                if (!sMap.m_strTexFilename.empty())
                {
                    strStart = QString::fromStdString(sMap.m_strTexFilename);
                    break;
                }
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr)
        return;
    // The file dialog takes the activation from the popup, which has to stay open until the name
    // is back.
    m_bHideOnDeactivate = false;
    const std::string strPath = pApp->GetOpenFilenameAt(this, "Open Map", OrlImage::GetQtFilenameFilters(),
                                                        strStart.toUtf8().toStdString());
    // An empty path means that no file was chosen, and the map keeps its name. Setting the text
    // from code does not raise editingFinished, so the change is reported here.
    if (!strPath.empty())
    {
        m_pUi->m_pFilename->setText(QString::fromUtf8(strPath.c_str()));
        m_bSaveForUndo = true;
        m_bForceReload = true;
        NeedsUpdate();
    }
    // Takes the activation back before hiding on deactivation is switched on again below.
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    m_bHideOnDeactivate = true;
}

// --- Adjustments menu ----------------------------------------------------------------------------------

void CMapDialog::CopyPaste()
{
    QToolButton* pButton = m_pUi->m_pCopyPaste;
    QMenu cMenu(this);
    QAction* pCopy = cMenu.addAction(Tr("Copy adjustments"));
    QAction* pPaste = cMenu.addAction(Tr("Paste adjustments"));
    cMenu.addSeparator();
    QAction* pReset = cMenu.addAction(Tr("Reset adjustments"));
    // Nothing can be pasted before the first copy; the clipboard map holds only its initial values
    // until then.
    pPaste->setEnabled(m_bClipboardFull);
    // Blocks until the menu closes and returns null when it is dismissed, which matches none of
    // the entries below.
    QAction* pChosen = cMenu.exec(pButton->mapToGlobal(QPoint(0, pButton->height() - 1)));
    // The menu opens on the press and takes the mouse, so the button may not see the release and
    // is raised by hand.
    pButton->setDown(false);
    if (pChosen == pCopy)
        CopyAdjustments();
    else if (pChosen == pPaste && m_bClipboardFull)
        ApplyAdjustments(m_cClipboardMap, false);
    else if (pChosen == pReset)
        ApplyAdjustments(m_cClipboardMap, true);
}

// Takes the stored map as a copy, so later edits or the removal of the material do not alter the
// clipboard. File name and generator settings come along but are not pasted, as ApplyAdjustments
// does not read them.
void CMapDialog::CopyAdjustments()
{
    CAssets::SMaterial* pMaterial = GetMaterial();
    if (pMaterial == nullptr)
        return;
    m_cClipboardMap = CAssets::SMaterial::SMap(pMaterial->m_aMaps[m_eLayer]);
    m_bClipboardFull = true;
}

// Changes the widgets, not the map, and then sends a single MapEdited. With bReset the source is
// ignored and the resting values are used instead.
void CMapDialog::ApplyAdjustments(const CAssets::SMaterial::SMap& sSource, bool bReset)
{
    using SMap = CAssets::SMaterial::SMap;
    Ui_CMapDialog& u = *m_pUi;
    // Keeps the changed widgets from starting the timer; the one signal at the end stands for all
    // of them.
    m_bLoading = true;
    bool bChannelChanged = false;
    // A source of MAP_SOURCE_RGB has no entry to select, so the channel is then left as it is. A
    // reset selects Red, and a copied source 3 selects entry 2, Blue.
    if (u.m_pChannel->isEnabled() && (bReset || sSource.m_nTexSource != MAP_SOURCE_RGB))
    {
        const int nEntry = bReset ? 0 : sSource.m_nTexSource - 1;
        // Compared before the index is set. Only a real change of channel asks the receiver for a
        // reload; sliders and flags do not.
        bChannelChanged = u.m_pChannel->currentIndex() != nEntry;
        u.m_pChannel->setCurrentIndex(nEntry);
    }
    const float afSigned[6] = {sSource.m_fTexBrightness, sSource.m_fTexContrast, sSource.m_fTexSaturation,
                               sSource.m_fTexRed,        sSource.m_fTexGreen,    sSource.m_fTexBlue};
    for (int i = 0; i < Ui_CMapDialog::SLIDER_COUNT; ++i)
    {
        QSlider* pSlider = u.m_apSliders[i];
        // Pasting from a colour map into a single-channel one leaves saturation and the colour
        // gains untouched, as EnableForLayer has disabled them.
        if (!pSlider->isEnabled())
            continue;
        int nPosition = 0;
        if (i < 6)
            nPosition = bReset ? 0 : SignedSquarePosition(afSigned[i]);
        else if (i == Ui_CMapDialog::SLIDER_MINIMUM)
            nPosition = bReset ? 0 : LinearPosition(sSource.m_fTexMin);
        else
            nPosition = bReset ? 10000 : LinearPosition(sSource.m_fTexMax);
        pSlider->setValue(nPosition);
    }
    // Pairs each box with its flag, so that paste and reset share one loop. A reset leaves "sRGB
    // to Linear" checked and the other boxes unchecked.
    const std::pair<QCheckBox*, SMap::EFlag> aBoxes[6] = {{u.m_pInvert, SMap::FLAG_INVERT},
                                                          {u.m_pInvertRed, SMap::FLAG_INVERT_RED},
                                                          {u.m_pInvertGreen, SMap::FLAG_INVERT_GREEN},
                                                          {u.m_pInvertBlue, SMap::FLAG_INVERT_BLUE},
                                                          {u.m_pToLinear, SMap::FLAG_TO_LINEAR},
                                                          {u.m_pNormalize, SMap::FLAG_NORMALIZE}};
    for (const auto& sBox : aBoxes)
        if (sBox.first->isEnabled())
            sBox.first->setChecked(bReset ? sBox.second == SMap::FLAG_TO_LINEAR
                                          : sSource.HasFlag(sBox.second));
    m_bLoading = false;
    // Sent at once and not through the timer: a paste or a reset is one complete step with its own
    // undo entry.
    emit MapEdited(true, bChannelChanged);
    RedrawPreview();
}
