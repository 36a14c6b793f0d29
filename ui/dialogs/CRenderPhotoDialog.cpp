/*
 * Runs a modal photo dialog in which control changes are gathered into timed preview renders,
 * while OK and the clipboard button render again at the size in the fields. A change calls
 * NeedsRender or NeedsProcess, which set a flag and start a one-shot timer; its tick renders if
 * asked, processes the result with the current settings and hands the picture to the preview. Show
 * must supply the draw interface before anything can render, and it empties the former images.
 * Progress reporting pumps events during a render, so handlers can be entered in the middle of one
 * and test the renderer's IsRendering before they act. Code that sets both size fields raises
 * m_bUpdatingSize to keep the aspect-ratio handler from answering its own writes.
 */
#include "ui/dialogs/CRenderPhotoDialog.h"

#include "ui/dialogs/CPhotoPreview.h"
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CMiniColorDialog.h"
#include "ui/widgets/CProgressDialog.h"
#include "ui/widgets/CThumbWheel.h"

#include "scene/CSceneCamera.h"

#include "ui_CRenderPhotoDialog.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace
{
constexpr unsigned int c_eNvidiaFreeMemory = 0x9049; // GL_GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX
constexpr unsigned int c_eAtiFreeMemory = 0x87FC;    // GL_TEXTURE_FREE_MEMORY_ATI
// Wait between the first request and the preview tick that serves it.
constexpr int c_nTimerMs = 1000;
// Shorter wait before a tick is tried again when a mouse button was held or a render was running.
constexpr int c_nHeldMs = 500;
constexpr int c_nSmallestSide = 16;
const char* const c_szFilter =
    "Bitmap (*.bmp);;JPEG (*.jpg *.jpeg);;Portable Network Graphics (*.png);;Targa "
    "(*.tga);;TIFF (*.tif *.tiff);;";

// The wheels' ranges and defaults.
struct SWheel
{
    // A pointer to a member of the form class, so that the static table can name a wheel before
    // any form exists; the constructor applies it to its own form.
    CThumbWheelNumber* Ui_CRenderPhotoDialog::*m_pWheel;
    float m_fMinimum, m_fMaximum, m_fDefault;
    // True when a change of the wheel needs a new render, false when processing the last render
    // again is enough.
    bool m_bRender;
};
const SWheel c_aWheels[] = {
    {&Ui_CRenderPhotoDialog::m_pFocusRange, 0.0f, 1.0f, 0.1f, true},
    {&Ui_CRenderPhotoDialog::m_pFocusMaxBlur, 0.0f, 1.0f, 0.25f, true},
    {&Ui_CRenderPhotoDialog::m_pShadowSharpness, 0.0f, 1.0f, 0.85f, true},
    {&Ui_CRenderPhotoDialog::m_pBloomAmount, 0.0f, 10.0f, 0.5f, false},
    {&Ui_CRenderPhotoDialog::m_pBloomCutoff, 0.0f, 1.0f, 0.75f, false},
    {&Ui_CRenderPhotoDialog::m_pBloomBlur, 0.0f, 1.0f, 0.1f, false},
    {&Ui_CRenderPhotoDialog::m_pExposure, 0.0f, 10.0f, 1.0f, false},
    {&Ui_CRenderPhotoDialog::m_pBrightness, -1.0f, 1.0f, 0.0f, false},
    {&Ui_CRenderPhotoDialog::m_pContrast, -1.0f, 1.0f, 0.0f, false},
    {&Ui_CRenderPhotoDialog::m_pSaturation, -1.0f, 1.0f, 0.0f, false},
    {&Ui_CRenderPhotoDialog::m_pVignette, 0.0f, 1.0f, 0.1f, false},
    {&Ui_CRenderPhotoDialog::m_pSepia, 0.0f, 1.0f, 0.0f, false},
};

// Drops the fraction (512.7 gives 512) and raises negative values to 0 first, because converting a
// negative double to unsigned is undefined.
unsigned int FieldValue(const CDoubleSpinBox* pField)
{
    return static_cast<unsigned int>(std::max(pField->value(), 0.0));
}

} // namespace

// The render's progress in the application's progress dialog, shown over the photo dialog.
class CRenderPhotoDialog::CProgress : public CPhotoProgress
{
public:
    explicit CProgress(CRenderPhotoDialog& cDialog) : m_cDialog(cDialog) {}
    void Show(const std::string& strTitle, int nMaximum) override
    {
        // Moving the focus to the dialog ends the editing of a number field, and pending events
        // are then handled before the progress window appears.
        m_cDialog.clearFocus();
        m_cDialog.setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        m_pDialog = std::make_unique<CProgressDialog>(&m_cDialog, nMaximum, true);
        m_pDialog->setWindowTitle(QString::fromStdString(strTitle));
        m_pDialog->show();
        // Painted at once, since the render that follows keeps the event loop from doing it.
        m_pDialog->repaint();
        QCoreApplication::processEvents();
    }
    void SetCurrent(int nCurrent, const std::string& strText) override
    {
        if (m_pDialog != nullptr)
            m_pDialog->SetCurrent(nCurrent, QString::fromStdString(strText));
        // Lets the progress window redraw and receive a click on cancel. Other handlers of the
        // photo dialog can run from here too, which is why they test IsRendering.
        QCoreApplication::processEvents();
    }
    // Without an open progress window, before Show or after Close, nothing counts as cancelled.
    bool IsCancelled() override { return m_pDialog != nullptr && m_pDialog->WasCancelled(); }
    void Close() override { m_pDialog.reset(); }
    void Warning(const std::string& strText) override
    {
        QMessageBox::warning(&m_cDialog, QObject::tr("Warning"), QString::fromStdString(strText),
                             QMessageBox::Ok);
    }
    // Override cursors form a stack in Qt, so a BeginWait needs exactly one EndWait or the wait
    // cursor stays.
    void BeginWait() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
    void EndWait() override { QApplication::restoreOverrideCursor(); }

private:
    CRenderPhotoDialog& m_cDialog;
    std::unique_ptr<CProgressDialog> m_pDialog;
};

// Takes ownership of the host, which the body already needs for its OpenGL query. The signals are
// connected after the controls have their starting values, so that setting up requests no preview.
CRenderPhotoDialog::CRenderPhotoDialog(QWidget* pParent, std::unique_ptr<CPhotoDialogHost> pHost)
    : QDialog(pParent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint), m_pUi(new Ui_CRenderPhotoDialog),
      m_pHost(std::move(pHost))
{
    m_pUi->setupUi(this);
    m_pUi->m_pSplitter->setSizes({500, 200});
    m_pColorDialog = new CMiniColorDialog(this);
    setMouseTracking(true);
    m_pUi->m_pFocusDistance->setValue(100.0);
    for (const SWheel& s : c_aWheels)
    {
        // Resolves the table's member pointer on this form. The default is set before this wheel's
        // signal is connected.
        CThumbWheelNumber* pWheel = m_pUi->*s.m_pWheel;
        pWheel->SetMinMax(s.m_fMinimum, s.m_fMaximum);
        pWheel->SetValue(s.m_fDefault, true);
        connect(pWheel, &CThumbWheelNumber::ValueChanged, this,
                s.m_bRender ? &CRenderPhotoDialog::NeedsRender : &CRenderPhotoDialog::NeedsProcess);
    }
    m_pUi->m_pSepiaColor->SetColor(QColor::fromRgbF(0.75, 0.625, 0.3));
    // The limit can be read only with a current OpenGL context. If there is none, or the query
    // leaves 0, m_nMaxRenderSize keeps its initial value.
    if (m_pHost->MakeCurrent())
    {
        GLint nSize = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &nSize);
        if (nSize > 0)
            m_nMaxRenderSize = nSize;
    }
    m_pUi->m_pWidth->setMaximum(m_nMaxRenderSize);
    m_pUi->m_pHeight->setMaximum(m_nMaxRenderSize);
    m_pUi->m_pCameraMessage->hide();

    connect(m_pUi->m_pPreview, &CPhotoPreview::Clicked, this, &CRenderPhotoDialog::PreviewClicked);
    connect(m_pUi->m_pAspectRatio, &QCheckBox::toggled, this, &CRenderPhotoDialog::AspectChanged);
    connect(m_pUi->m_pDouble, &QToolButton::clicked, this, &CRenderPhotoDialog::DoubleClicked);
    connect(m_pUi->m_pHalf, &QToolButton::clicked, this, &CRenderPhotoDialog::HalfClicked);
    connect(m_pUi->m_pCurrent, &QToolButton::clicked, this, &CRenderPhotoDialog::CurrentClicked);
    // The cast picks the double form of valueChanged, which can be overloaded with a string form.
    const auto fnSize = static_cast<void (QDoubleSpinBox::*)(double)>(&QDoubleSpinBox::valueChanged);
    connect(m_pUi->m_pWidth, fnSize, this, &CRenderPhotoDialog::WidthHeightChange);
    connect(m_pUi->m_pHeight, fnSize, this, &CRenderPhotoDialog::WidthHeightChange);
    connect(m_pUi->m_pFocusDistance, fnSize, this, &CRenderPhotoDialog::NeedsRender);
    // Also sent when the field is left or Enter is pressed without a change of value, so Enter
    // alone asks for a fresh render.
    connect(m_pUi->m_pFocusDistance, &QDoubleSpinBox::editingFinished, this,
            &CRenderPhotoDialog::NeedsRender);
    connect(m_pUi->m_pApertureShape, static_cast<void (QComboBox::*)(int)>(&QComboBox::currentIndexChanged),
            this, &CRenderPhotoDialog::NeedsRender);
    connect(m_pUi->m_pSepiaColor, &QPushButton::clicked, this, &CRenderPhotoDialog::ColorButton);
    connect(m_pUi->m_pToClipboard, &QPushButton::clicked, this, &CRenderPhotoDialog::ToClipboard);
    connect(m_pUi->m_pOk, &QPushButton::clicked, this, &CRenderPhotoDialog::Accepted);
    connect(m_pUi->m_pCancel, &QPushButton::clicked, this, &CRenderPhotoDialog::reject);
}

// The preview lets go of its image while the renderer, a member, still exists. Deleting m_pUi
// frees only the record of pointers; the widgets are children of the dialog and go with it.
CRenderPhotoDialog::~CRenderPhotoDialog()
{
    m_pUi->m_pPreview->SetImage(nullptr);
    delete m_pUi;
}

// Gives the longest side to offer. The memory bound is the side of a square picture at 32 bytes
// per pixel: 2097152 free kilobytes give sqrt(32 * 2097152) = 8192. Zero or negative free memory
// means unknown and leaves the renderbuffer limit alone. Results of 9 or less become 4096, and
// those above 1000000 become 16384.
int CRenderPhotoDialog::MaximumSize(int nRenderbufferSize, int nFreeKilobytes)
{
    int nSize = nRenderbufferSize;
    if (nFreeKilobytes > 0)
        nSize = std::min(nSize, static_cast<int>(std::sqrt(32.0 * static_cast<double>(nFreeKilobytes))));
    if (nSize <= 9)
        return 4096;
    return nSize > 1000000 ? 16384 : nSize;
}

// Picks the memory query by the vendor string, ignoring case; 0 stands for an unknown amount.
// NVIDIA has to be tested first, because "NVIDIA CORPORATION" also contains the letters "ATI".
int CRenderPhotoDialog::FreeKilobytes(const std::string& strVendor,
                                      const std::function<int(unsigned int)>& fnQuery)
{
    const QString strUpper = QString::fromStdString(strVendor).toUpper();
    if (strUpper.contains("NVIDIA"))
        return fnQuery(c_eNvidiaFreeMemory);
    if (strUpper.contains("AMD") || strUpper.contains("ATI"))
        return fnQuery(c_eAtiFreeMemory);
    return 0;
}

// Fits the picture's shape into the preview widget, with the tighter side filling it. For 1920 x
// 1080 in a 500 x 400 widget the ratios are 3.84 and 2.7, so the width stays 500 and the height
// becomes 400 * 2.7 / 3.84, cut to 281. With an empty picture or widget the widget's own size is
// returned, negatives raised to 0.
QSize CRenderPhotoDialog::PreviewSize(int nWidth, int nHeight, const QSize& cWidget)
{
    const int pw = cWidget.width(), ph = cWidget.height();
    if (nWidth <= 0 || nHeight <= 0 || pw <= 0 || ph <= 0)
        return QSize(std::max(pw, 0), std::max(ph, 0));
    const float sx = static_cast<float>(nWidth) / static_cast<float>(pw);
    const float sy = static_cast<float>(nHeight) / static_cast<float>(ph);
    if (sx > sy)
        return QSize(pw, static_cast<int>(static_cast<float>(ph) * sy / sx));
    return QSize(static_cast<int>(static_cast<float>(pw) * sx / sy), ph);
}

// Reads the controls afresh at each call, so Process can apply changed settings to an older
// render. The tonemap has no control here and comes from the last Show.
SPhotoSettings CRenderPhotoDialog::Settings() const
{
    SPhotoSettings s;
    const Ui_CRenderPhotoDialog& u = *m_pUi;
    s.m_fFocusDistance = static_cast<float>(u.m_pFocusDistance->value());
    s.m_nApertureShape = u.m_pApertureShape->currentIndex();
    s.m_fFocusRange = u.m_pFocusRange->GetValue();
    s.m_fFocusMaxBlur = u.m_pFocusMaxBlur->GetValue();
    s.m_fShadowSharpness = u.m_pShadowSharpness->GetValue();
    s.m_fBloomAmount = u.m_pBloomAmount->GetValue();
    s.m_fBloomCutoff = u.m_pBloomCutoff->GetValue();
    s.m_fBloomBlur = u.m_pBloomBlur->GetValue();
    s.m_fExposure = u.m_pExposure->GetValue();
    s.m_fBrightness = u.m_pBrightness->GetValue();
    s.m_fContrast = u.m_pContrast->GetValue();
    s.m_fSaturation = u.m_pSaturation->GetValue();
    s.m_fVignette = u.m_pVignette->GetValue();
    s.m_fSepia = u.m_pSepia->GetValue();
    const QColor& c = u.m_pSepiaColor->GetColor();
    s.m_vecSepiaColor =
        OrlVec3(static_cast<float>(c.redF()), static_cast<float>(c.greenF()), static_cast<float>(c.blueF()));
    s.m_nTonemap = m_nTonemap;
    return s;
}

// The draw interface is kept by pointer and not owned: it must outlive the dialog's use of it or
// be withdrawn through Forget. The camera is read only before exec; afterwards just m_bFromCamera
// remembers that there was one.
int CRenderPhotoDialog::Show(CPhotoDraw* pDraw, int nTonemap, const std::string& strDocumentPath,
                             const CSceneCamera* pCamera)
{
    m_pDraw = pDraw;
    m_nTonemap = nTonemap;
    m_strDocumentPath = strDocumentPath;
    m_bFromCamera = pCamera != nullptr;
    int nWidth = 0, nHeight = 0;
    if (pDraw != nullptr)
        pDraw->GetWindowSize(nWidth, nHeight, true);
    float fWidth = static_cast<float>(std::max(nWidth, 0)),
          fHeight = static_cast<float>(std::max(nHeight, 0));
    const float fMost = static_cast<float>(m_nMaxRenderSize);
    // Both sides shrink by one factor to keep the window's shape: with a limit of 4096, a window
    // of 8192 x 2048 becomes 4096 x 1024. The height is then tested on the already reduced values.
    if (fWidth > fMost)
    {
        fHeight *= fMost / fWidth;
        fWidth = fMost;
    }
    if (fHeight > fMost)
    {
        fWidth *= fMost / fHeight;
        fHeight = fMost;
    }
    m_uiWindowWidth = static_cast<unsigned int>(fWidth);
    m_uiWindowHeight = static_cast<unsigned int>(fHeight);
    // The camera's export size replaces the window's. Raising it to at least 1 keeps a negative
    // side from turning into a huge unsigned number.
    if (m_bFromCamera)
    {
        int nCameraWidth = 100, nCameraHeight = 100;
        pCamera->GetExportDimensions(nCameraWidth, nCameraHeight);
        m_uiWindowWidth = static_cast<unsigned int>(std::max(nCameraWidth, 1));
        m_uiWindowHeight = static_cast<unsigned int>(std::max(nCameraHeight, 1));
    }
    // Done at the first show only, so later shows without a camera start from the sizes left in
    // the fields.
    if (!m_bShownBefore)
    {
        m_bShownBefore = true;
        int nFree = 0;
        if (m_pHost->MakeCurrent())
        {
            const char* pszVendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
            nFree = FreeKilobytes(pszVendor != nullptr ? pszVendor : "",
                                  [](unsigned int eQuery)
                                  {
                                      // The ATI query writes four integers, the first being the
                                      // total free kilobytes, while the NVIDIA one writes a single
                                      // integer; the array has room for both.
                                      GLint anValues[4] = {0, 0, 0, 0};
                                      glGetIntegerv(eQuery, anValues);
                                      // Takes away the error that an unsupported query raises, so
                                      // that later OpenGL code does not meet it. The value then
                                      // stays 0, which MaximumSize treats as unknown.
                                      glGetError();
                                      return static_cast<int>(anValues[0]);
                                  });
        }
        const int nMost = MaximumSize(m_nMaxRenderSize, nFree);
        m_nSizeLimit = nMost;
        // Lowering a maximum can itself change a field's value and send its signal, so the guard
        // covers these calls as well. The maxima come before SetSize because a spin box clips new
        // values to its range.
        m_bUpdatingSize = true;
        m_pUi->m_pWidth->setMaximum(nMost);
        m_pUi->m_pHeight->setMaximum(nMost);
        SetSize(std::min(m_uiWindowWidth, static_cast<unsigned int>(nMost)),
                std::min(m_uiWindowHeight, static_cast<unsigned int>(nMost)));
        m_bUpdatingSize = false;
    }
    m_pUi->m_pWidth->setMinimum(c_nSmallestSide);
    m_pUi->m_pHeight->setMinimum(c_nSmallestSide);
    const bool bFree = !m_bFromCamera;
    if (m_bFromCamera)
    {
        m_bUpdatingSize = true;
        SetSize(m_uiWindowWidth, m_uiWindowHeight);
        m_bUpdatingSize = false;
        // With the aspect ratio off, the WidthHeightChange below leaves the camera's size alone
        // instead of bending it to the window's shape.
        m_pUi->m_pAspectRatio->setChecked(false);
        m_pUi->m_pCameraMessage->setText(
            tr("Set by camera '%1'").arg(QString::fromStdString(pCamera->GetName())));
    }
    else
        m_pUi->m_pAspectRatio->setChecked(true);
    for (QWidget* pWidget : {static_cast<QWidget*>(m_pUi->m_pWidth), static_cast<QWidget*>(m_pUi->m_pHeight),
                             static_cast<QWidget*>(m_pUi->m_pAspectRatio)})
        pWidget->setEnabled(bFree);
    for (QWidget* pWidget :
         {static_cast<QWidget*>(m_pUi->m_pDouble), static_cast<QWidget*>(m_pUi->m_pHalf),
          static_cast<QWidget*>(m_pUi->m_pCurrent), static_cast<QWidget*>(m_pUi->m_pKeepLabel)})
    {
        pWidget->setVisible(bFree);
        pWidget->setEnabled(bFree);
    }
    m_pUi->m_pCameraMessage->setVisible(m_bFromCamera);
    // Fits the fields to the window's present shape when the aspect ratio is kept, and requests
    // the first preview. The timer's tick is served by the event loop of exec.
    WidthHeightChange();
    NeedsRender();
    // These stay disabled until OnTimer has a picture to show.
    for (QPushButton* pButton : {m_pUi->m_pOk, m_pUi->m_pCancel, m_pUi->m_pToClipboard})
        pButton->setEnabled(false);
    FreeImages();
    return exec();
}

// Withdraws a draw interface that is going away; any other pointer is ignored. After this, Render
// reports failure and ticks do nothing, and an open dialog is rejected unless a render is running.
void CRenderPhotoDialog::Forget(CPhotoDraw* pDraw)
{
    if (pDraw == nullptr || pDraw != m_pDraw)
        return;
    m_pDraw = nullptr;
    if (m_pTimer != nullptr)
        m_pTimer->stop();
    if (isVisible() && !m_cRenderer.IsRendering())
        reject();
}

// Refuses to start inside another render, which the event pumping would otherwise allow. The
// progress object lives for this one call.
EPhotoRender CRenderPhotoDialog::Render(int nWidth, int nHeight, bool bPreview)
{
    if (m_pDraw == nullptr || m_cRenderer.IsRendering())
        return EPhotoRender::Failed;
    CProgress cProgress(*this);
    return m_cRenderer.Render(nWidth, nHeight, bPreview, m_bFromCamera, Settings(), *m_pDraw, cProgress);
}

// Works on the renderer's last result without rendering again. Callers must expect null, as after
// a render that gave only depth.
FIBITMAP* CRenderPhotoDialog::Process(bool bPreview)
{
    return m_cRenderer.Process(Settings(), bPreview);
}

// The preview drops its image before the renderer frees its own; keep this order.
void CRenderPhotoDialog::FreeImages()
{
    m_pUi->m_pPreview->SetImage(nullptr);
    m_cRenderer.FreeImages();
}

// Sets one side within the smallest side and the size limit. The value is cut to 2^30 before the
// conversion to int, so a large unsigned number cannot turn negative.
void CRenderPhotoDialog::SetSide(CDoubleSpinBox& cField, unsigned int uiValue)
{
    // The fields keep the limits of their form; the dialog holds its own.
    cField.setValue(std::clamp(static_cast<int>(std::min(uiValue, 1u << 30)), c_nSmallestSide, m_nSizeLimit));
}

// The two writes send separate change signals. Callers hold m_bUpdatingSize, or the first write
// would make the aspect-ratio handler recompute the other side.
void CRenderPhotoDialog::SetSize(unsigned int uiWidth, unsigned int uiHeight)
{
    m_pUi->m_pWidth->setValue(uiWidth);
    m_pUi->m_pHeight->setValue(uiHeight);
}

// Renders at the full size of the fields. Only a colour result counts as success, so a failed or
// depth-only render makes the caller stop.
bool CRenderPhotoDialog::RenderFinal()
{
    const int nWidth = static_cast<int>(FieldValue(m_pUi->m_pWidth));
    const int nHeight = static_cast<int>(FieldValue(m_pUi->m_pHeight));
    return Render(nWidth, nHeight, false) == EPhotoRender::Colour;
}

void CRenderPhotoDialog::Accepted()
{
    if (m_cRenderer.IsRendering())
        return;
    QString strName = QString::fromStdString(m_strDocumentPath);
    // Proposes the document's name without folder and extension: "trees/oak.abc" gives "oak.png".
    // Without a separator both searches return -1, and mid(0) keeps the whole name.
    const int nDot = strName.lastIndexOf('.');
    if (nDot >= 0)
        strName.truncate(nDot);
    strName = strName.mid(std::max(strName.lastIndexOf('/'), strName.lastIndexOf('\\')) + 1) + ".png";
    QString strSelected = QStringLiteral("Portable Network Graphics (*.png)");
    const QString strPath =
        m_pHost->GetSaveFilename(this, tr("Save Image"), QLatin1String(c_szFilter), strName, &strSelected);
    if (strPath.isEmpty())
        return;
    std::string strError;
    const std::string strFile = strPath.toLocal8Bit().toStdString();
    // A name no format writes is told before the render; a render that did not finish saves nothing.
    const bool bNamed = CPhotoRenderer::CanSaveAs(strFile, strError);
    if (bNamed && !RenderFinal())
        return;
    // For an unusable name the condition stops at bNamed, and strError still holds the text from
    // CanSaveAs. After a failure the dialog stays open with its images, so another name can be
    // tried.
    if (!bNamed || !m_cRenderer.Save(Settings(), strFile, strError))
    {
        QMessageBox::warning(this, tr("Warning"), QString::fromStdString(strError), QMessageBox::Ok);
        return;
    }
    FreeImages();
    accept();
}

void CRenderPhotoDialog::ToClipboard()
{
    if (m_cRenderer.IsRendering())
        return;
    if (!RenderFinal())
        return;
    FIBITMAP* pImage = Process(false);
    if (pImage == nullptr)
        return;
    // Wraps the FreeImage pixels without copying them. The pitch must be passed because rows are
    // padded to 4 bytes: 101 pixels take 303 bytes but a row spans 304.
    const QImage cImage(FreeImage_GetBits(pImage), static_cast<int>(FreeImage_GetWidth(pImage)),
                        static_cast<int>(FreeImage_GetHeight(pImage)),
                        static_cast<int>(FreeImage_GetPitch(pImage)), QImage::Format_RGB888);
    // FreeImage keeps rows bottom up and, on little-endian machines, colours as BGR, hence the
    // swap and the vertical flip. The swap also makes a copy with its own pixels, which is what
    // allows the bitmap to be unloaded next.
    QApplication::clipboard()->setImage(cImage.rgbSwapped().mirrored(false, true));
    FreeImage_Unload(pImage);
    FreeImages();
    close();
}

void CRenderPhotoDialog::ColorButton()
{
    if (m_cRenderer.IsRendering())
        return;
    // The colour dialog reports back through ColorChanged and opens at the button's lower left
    // corner.
    m_pColorDialog->EditColor(
        std::string(), m_pUi->m_pSepiaColor->GetColor(), this, SLOT(ColorChanged(QColor)),
        m_pUi->m_pSepiaColor->mapToGlobal(QPoint(0, m_pUi->m_pSepiaColor->height() - 1)));
}

void CRenderPhotoDialog::ColorChanged(QColor cColor)
{
    m_pUi->m_pSepiaColor->SetColor(cColor);
    NeedsProcess();
}

// Keeps the two sides in the shape of the draw interface's window, asked for anew at each call,
// and then requests a render. With the window at 1000 x 500, typing a width of 1920 sets the
// height to 960, and typing a height of 1080 sets the width to 2160.
void CRenderPhotoDialog::WidthHeightChange(double /*dValue*/)
{
    if (m_bUpdatingSize)
        return;
    if (m_pUi->m_pAspectRatio->isChecked() && m_pDraw != nullptr)
    {
        int nWindowWidth = 0, nWindowHeight = 0;
        m_pDraw->GetWindowSize(nWindowWidth, nWindowHeight, true);
        // A window of no size keeps the fields.
        if (nWindowWidth > 0 && nWindowHeight > 0)
        {
            m_bUpdatingSize = true;
            const float ww = static_cast<float>(nWindowWidth), wh = static_cast<float>(nWindowHeight);
            const unsigned int uiMost = static_cast<unsigned int>(m_nMaxRenderSize);
            unsigned int w = FieldValue(m_pUi->m_pWidth), h = FieldValue(m_pUi->m_pHeight);
            // The field that sent the signal leads. On a call from Show or the check box neither
            // did, so the larger side leads, and the height does when they are equal.
            const bool bWidthLeads = sender() == m_pUi->m_pWidth || (sender() != m_pUi->m_pHeight && w > h);
            if (bWidthLeads)
            {
                h = static_cast<unsigned int>(static_cast<float>(w) * wh / ww);
                // When the following side passes the limit, it is set to the limit and the leading
                // side is recomputed. With a limit of 16384 and a 1000 x 2000 window, a width of
                // 10000 asks for a height of 20000, so the result is 8192 x 16384.
                if (h > uiMost)
                {
                    h = uiMost;
                    w = static_cast<unsigned int>(static_cast<float>(uiMost) * ww / wh);
                }
            }
            else
            {
                w = static_cast<unsigned int>(static_cast<float>(h) * ww / wh);
                if (w > uiMost)
                {
                    w = uiMost;
                    h = static_cast<unsigned int>(static_cast<float>(uiMost) * wh / ww);
                }
            }
            // Only a side that changes is written: the leading field may be the one being typed in,
            // and writing it again would move its text under the person's keys.
            if (w != FieldValue(m_pUi->m_pWidth))
                m_pUi->m_pWidth->setValue(w);
            if (h != FieldValue(m_pUi->m_pHeight))
                m_pUi->m_pHeight->setValue(h);
            m_bUpdatingSize = false;
        }
    }
    NeedsRender();
}

// Switching the ratio on reshapes the fields at once; switching it off only requests a render.
void CRenderPhotoDialog::AspectChanged(bool /*bChecked*/)
{
    WidthHeightChange();
}

// Sets the given flag and starts the timer if it is idle. A running timer is not restarted, so a
// stream of changes cannot keep pushing the preview back. Requests made during a render are
// dropped.
void CRenderPhotoDialog::Request(bool& bFlag)
{
    if (m_pTimer == nullptr)
    {
        m_pTimer = new QTimer(this);
        m_pTimer->setSingleShot(true);
        connect(m_pTimer, &QTimer::timeout, this, &CRenderPhotoDialog::OnTimer);
    }
    if (m_cRenderer.IsRendering())
        return;
    // A request while the timer runs is carried into its tick.
    bFlag = true;
    if (!m_pTimer->isActive())
        m_pTimer->start(c_nTimerMs);
}

void CRenderPhotoDialog::NeedsRender()
{
    Request(m_bNeedsRender);
}

void CRenderPhotoDialog::NeedsProcess()
{
    Request(m_bNeedsProcess);
}

// Serves the gathered requests. A hidden dialog or a missing draw interface ends the chain without
// restarting the timer.
void CRenderPhotoDialog::OnTimer()
{
    if (m_pDraw == nullptr || !isVisible())
        return;
    // A tick that comes while a render runs (the events of a final render's progress) waits, as one
    // with a button held does, so that the request is not lost.
    if (m_cRenderer.IsRendering() || QGuiApplication::mouseButtons() != Qt::NoButton)
    {
        m_pTimer->start(c_nHeldMs);
        return;
    }
    const QSize cSize =
        PreviewSize(static_cast<int>(FieldValue(m_pUi->m_pWidth)),
                    static_cast<int>(FieldValue(m_pUi->m_pHeight)), m_pUi->m_pPreview->size());
    // If only processing was asked for, the last render is used again.
    if (m_bNeedsRender)
        Render(cSize.width(), cSize.height(), true);
    FIBITMAP* pImage = Process(true);
    // The flags must be cleared before PreviewClicked below, which sets m_bNeedsRender anew for
    // the second render; clearing them afterwards would lose that request.
    m_bNeedsRender = false;
    m_bNeedsProcess = false;
    if (pImage == nullptr)
    {
        // The depth-only first render: focus on the middle, which asks for the render.
        PreviewClicked(0.5f, 0.5f);
        return;
    }
    m_pUi->m_pPreview->SetImage(pImage);
    for (QPushButton* pButton : {m_pUi->m_pOk, m_pUi->m_pCancel, m_pUi->m_pToClipboard})
        pButton->setEnabled(true);
}

// Focuses on the depth under the given point, where 0.5, 0.5 is the middle of the picture. If the
// renderer has no depth for it, nothing changes and no render is requested.
void CRenderPhotoDialog::PreviewClicked(float fX, float fY)
{
    if (m_cRenderer.IsRendering())
        return;
    float fDistance = 0.0f;
    if (!m_cRenderer.DepthAt(fX, fY, fDistance))
        return;
    m_pUi->m_pFocusDistance->setValue(fDistance);
    // Needed although the field's signal asks for a render too: setting the distance it already
    // holds sends no signal.
    NeedsRender();
}

// With the aspect ratio kept, writing the width sends its signal and WidthHeightChange adjusts the
// height; doubling the height here as well would apply the change twice. Without it both sides are
// set separately.
void CRenderPhotoDialog::DoubleClicked()
{
    if (m_cRenderer.IsRendering())
        return;
    SetSide(*m_pUi->m_pWidth, FieldValue(m_pUi->m_pWidth) * 2);
    if (!m_pUi->m_pAspectRatio->isChecked())
        SetSide(*m_pUi->m_pHeight, FieldValue(m_pUi->m_pHeight) * 2);
}

// Works like DoubleClicked, with whole-number division: 101 gives 50, and 30 gives 15, which
// SetSide raises to 16.
void CRenderPhotoDialog::HalfClicked()
{
    if (m_cRenderer.IsRendering())
        return;
    SetSide(*m_pUi->m_pWidth, FieldValue(m_pUi->m_pWidth) / 2);
    if (!m_pUi->m_pAspectRatio->isChecked())
        SetSide(*m_pUi->m_pHeight, FieldValue(m_pUi->m_pHeight) / 2);
}

// Returns to the size Show stored from the window. The guard lets both sides be written exactly as
// stored, but it also silences the handler's render request, so one is made here.
void CRenderPhotoDialog::CurrentClicked()
{
    if (m_cRenderer.IsRendering())
        return;
    m_bUpdatingSize = true;
    SetSize(m_uiWindowWidth, m_uiWindowHeight);
    m_bUpdatingSize = false;
    NeedsRender();
}

// Refused during a render, whose images would be freed under it. The timer is stopped first so
// that no tick follows the freeing.
void CRenderPhotoDialog::reject()
{
    if (m_cRenderer.IsRendering())
        return;
    if (m_pTimer != nullptr)
        m_pTimer->stop();
    FreeImages();
    QDialog::reject();
}

// Closing the window takes the same steps as reject; ignoring the event keeps the dialog open
// while a render runs.
void CRenderPhotoDialog::closeEvent(QCloseEvent* pEvent)
{
    if (m_cRenderer.IsRendering())
    {
        pEvent->ignore();
        return;
    }
    if (m_pTimer != nullptr)
        m_pTimer->stop();
    FreeImages();
    QDialog::closeEvent(pEvent);
}

// The preview is rendered to fit its widget, so a new dialog size calls for a new render and not
// just for scaling.
void CRenderPhotoDialog::resizeEvent(QResizeEvent* pEvent)
{
    QDialog::resizeEvent(pEvent);
    NeedsRender();
}
