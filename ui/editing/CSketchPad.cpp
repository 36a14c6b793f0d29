/*
 * Relays the form's signals to the sketch canvas and carries the background placement between the
 * canvas and the settings store. The dialog keeps no copy of the picture path, offset or scale:
 * the canvas holds them, and each wheel slot reads the current value, adds its change, writes it
 * back and asks for a repaint. The constructor restores the stored state through the same setters
 * that the slots use.
 */
#include "ui/editing/CSketchPad.h"

#include "ui/editing/CSketch.h"
#include "ui/widgets/CThumbWheel.h"

#include "framework/OrlImage.h"
#include "framework/OrlSysApp.h"

#include "ui_CSketchPad.h"

#include <QPushButton>
#include <QSettings>

namespace
{
// The constructor reads and the destructor writes under these names, so changing one drops the
// value users have already saved under it.
const char* const c_szImageKey = "SketchImage";
const char* const c_szXKey = "SketchX";
const char* const c_szYKey = "SketchY";
const char* const c_szScaleKey = "SketchScale";
// One pixel of wheel motion scales the picture by this much.
constexpr float c_fScalePerPixel = 0.01f;
} // namespace

CSketchPad::CSketchPad(QWidget* pParent) : QDialog(pParent), m_pUi(new Ui_CSketchPad)
{
    m_pUi->setupUi(this);
    // Must follow setupUi, which creates the canvas that m_pwSketch points to.
    m_pUi->m_pwSketch->SetDialog(this);
    // After the form's own accepted-to-accept connection: the generators are made as the dialog closes.
    connect(m_pUi->m_pwButtonBox, &QDialogButtonBox::accepted, this, &CSketchPad::MakeGenerators);
    connect(m_pUi->m_pwChooseImage, &QPushButton::clicked, this, &CSketchPad::ChooseImage);
    connect(m_pUi->m_pwXWheel, &CThumbWheel::SignalValueChanged, this, &CSketchPad::XMoved);
    connect(m_pUi->m_pwYWheel, &CThumbWheel::SignalValueChanged, this, &CSketchPad::YMoved);
    connect(m_pUi->m_pwScaleWheel, &CThumbWheel::SignalValueChanged, this, &CSketchPad::ScaleMoved);

    QSettings cSettings;
    CSketch* pSketch = m_pUi->m_pwSketch;
    const QString strImage = cSettings.value(c_szImageKey, QString()).toString();
    if (!strImage.isEmpty())
        pSketch->SetBackgroundImage(strImage.toUtf8().toStdString());
    // toFloat reads a value that is not a number as 0.
    pSketch->SetBackgroundOffset(
        OrlVec2(cSettings.value(c_szXKey, 0.0f).toFloat(), cSettings.value(c_szYKey, 0.0f).toFloat()));
    // The test is "above 0" rather than "not 0", so negative numbers and NaN also fall back to 1.
    const float fScale = cSettings.value(c_szScaleKey, 1.0f).toFloat();
    pSketch->SetBackgroundScale(fScale > 0.0f ? fScale : 1.0f);
}

CSketchPad::~CSketchPad()
{
    // The canvas is a child widget, which Qt destroys only after this body has run, so its state
    // can still be read here.
    QSettings cSettings;
    const CSketch* pSketch = m_pUi->m_pwSketch;
    cSettings.setValue(c_szImageKey, QString::fromStdString(pSketch->GetBackgroundPath()));
    cSettings.setValue(c_szXKey, pSketch->GetBackgroundOffset().x);
    cSettings.setValue(c_szYKey, pSketch->GetBackgroundOffset().y);
    cSettings.setValue(c_szScaleKey, pSketch->GetBackgroundScale());
    delete m_pUi;
}

void CSketchPad::SetTreeWindow(CTreeDocument* pDocument)
{
    m_pUi->m_pwSketch->SetDocument(pDocument);
}

CSketch* CSketchPad::GetSketch() const
{
    return m_pUi->m_pwSketch;
}

void CSketchPad::MakeGenerators()
{
    m_pUi->m_pwSketch->MakeGenerators();
}

void CSketchPad::ChooseImage()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr)
        return;
    const std::vector<std::string> vFiles =
        pApp->GetOpenFilenames(this, "Open Image", OrlImage::GetQtFilenameFilters());
    // An empty list leaves the present picture in place.
    if (vFiles.empty())
        return;
    m_pUi->m_pwSketch->SetBackgroundImage(vFiles.front());
    m_pUi->m_pwSketch->update();
}

void CSketchPad::XMoved(int nDelta)
{
    CSketch* pSketch = m_pUi->m_pwSketch;
    // Wheel changes are relative: an offset of (10, 5) and a delta of -3 give (7, 5).
    pSketch->SetBackgroundOffset(pSketch->GetBackgroundOffset() + OrlVec2(static_cast<float>(nDelta), 0.0f));
    pSketch->update();
}

void CSketchPad::YMoved(int nDelta)
{
    CSketch* pSketch = m_pUi->m_pwSketch;
    pSketch->SetBackgroundOffset(pSketch->GetBackgroundOffset() + OrlVec2(0.0f, static_cast<float>(nDelta)));
    pSketch->update();
}

void CSketchPad::ScaleMoved(int nDelta)
{
    CSketch* pSketch = m_pUi->m_pwSketch;
    // The change is added, not multiplied: from 1.0, a delta of 25 gives 1.25, and from 2.0 it
    // gives 2.25.
    pSketch->SetBackgroundScale(pSketch->GetBackgroundScale() +
                                static_cast<float>(nDelta) * c_fScalePerPixel);
    pSketch->update();
}
