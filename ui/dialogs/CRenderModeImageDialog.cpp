/*
 * Lets the user describe a set of images, each with its render modes, and hands them to
 * CRenderModeImageRenderer. Show lists the modes, prepares the form and runs the dialog; Accepted
 * asks for a file, saves the settings and calls Render, which reads the form through Settings. The
 * modes in m_vModes must be listed before an entry is added to m_vImages, because its boxes are
 * filled from them. m_bUpdating marks changes the code itself makes to linked fields, so that
 * their handlers do not answer each other. RenderThumbnail and RenderTest drive a dialog of their
 * own that is never shown.
 */
#include "ui/dialogs/CRenderModeImageDialog.h"

#include "ui/dialogs/CRenderModeImage.h"
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CMiniColorDialog.h"

#include "ui_CRenderModeImage.h"
#include "ui_CRenderModeImageDialog.h"

#include "render/display/ShaderSources.h"
#include "render/draw/CRenderModeImageRenderer.h"
#include "render/draw/ModelShaders.h"
#include "render/draw/RenderModeListing.h"

#include "scene/CSceneCamera.h"

#include "framework/OrlSysApp.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// The largest side the size fields take from the view and the aspect lock.
constexpr int c_nSizeCap = 4096;
// More stored entries than this are not read: a hostile count would otherwise make the dialog unusable.
constexpr int c_nMostStoredImages = 256;
constexpr const char* c_szAlphaNone = "None";

void Print(const QString& strLine)
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->PrintToConsole(strLine.toStdString() + "\n");
}

void Warn(const QString& strText)
{
    Print(QStringLiteral("<warning> CRenderModeImageDialog - ") + strText);
}

// Doubles from 1 until the value is reached: 1000 gives 1024, 1024 stays, 0 or less gives 1. The
// second condition stops at 2^30, as one more shift would overflow an int.
int NextPowerOfTwo(int nValue)
{
    int nPower = 1;
    while (nPower < nValue && nPower < (1 << 30))
        nPower <<= 1;
    return nPower;
}

// The view's size limited to the cap on both sides, keeping its aspect ratio (single precision).
void CapSize(int& nWidth, int& nHeight)
{
    // The other side is scaled using the old value of the overlong one, which is therefore
    // overwritten last. The height test sees the result of the first step: 5000 by 10000 becomes
    // 4096 by 8192 and then 2048 by 4096.
    if (nWidth > c_nSizeCap)
    {
        nHeight = static_cast<int>(static_cast<float>(c_nSizeCap) * static_cast<float>(nHeight) /
                                   static_cast<float>(nWidth));
        nWidth = c_nSizeCap;
    }
    if (nHeight > c_nSizeCap)
    {
        nWidth = static_cast<int>(static_cast<float>(nWidth) * static_cast<float>(c_nSizeCap) /
                                  static_cast<float>(nHeight));
        nHeight = c_nSizeCap;
    }
}

OrlVec4 ToVec(const QColor& cColor)
{
    return OrlVec4(static_cast<float>(cColor.redF()), static_cast<float>(cColor.greenF()),
                   static_cast<float>(cColor.blueF()), static_cast<float>(cColor.alphaF()));
}

// The colours the buttons show are whole bytes, as they are stored.
QColor Bytes(const QColor& cColor)
{
    // QColor holds 16 bits per channel; the trip through a packed QRgb cuts them to 8, so 0.5
    // becomes 128. A colour shown this way is unchanged by being stored and read back.
    return QColor::fromRgba(cColor.rgba());
}

QColor ToColor(const OrlVec4& vecColor)
{
    return Bytes(QColor::fromRgbF(std::clamp(vecColor.x, 0.0f, 1.0f), std::clamp(vecColor.y, 0.0f, 1.0f),
                                  std::clamp(vecColor.z, 0.0f, 1.0f), 1.0));
}

// A stored switch: a boolean, or the text "true", "false", "1" or "0"; anything else is told and keeps bDefault.
bool ReadBool(QSettings* pSettings, const QString& strKey, bool bDefault)
{
    if (!pSettings->contains(strKey))
        return bDefault;
    const QVariant vValue = pSettings->value(strKey);
    if (vValue.type() == QVariant::Bool)
        return vValue.toBool();
    // An ini file hands values back as text, so a saved true arrives here as the string "true".
    const QString strText = vValue.toString().trimmed().toLower();
    if (strText == QLatin1String("true") || strText == QLatin1String("1"))
        return true;
    if (strText == QLatin1String("false") || strText == QLatin1String("0"))
        return false;
    Warn(QStringLiteral("\"%1\" is not a switch: \"%2\"").arg(strKey, vValue.toString()));
    return bDefault;
}

// A stored number within the field's range; anything else is told and keeps the field's value.
void ReadNumber(QSettings* pSettings, const QString& strKey, QDoubleSpinBox* pField)
{
    if (!pSettings->contains(strKey))
        return;
    const QVariant vValue = pSettings->value(strKey);
    bool bNumber = false;
    const double fValue = vValue.toDouble(&bNumber);
    // The finiteness test is needed on its own: a NaN compares false with both limits and would
    // pass the range test. Without the range test setValue would quietly clamp the number instead
    // of telling the user.
    if (!bNumber || !std::isfinite(fValue) || fValue < pField->minimum() || fValue > pField->maximum())
    {
        Warn(QStringLiteral("\"%1\" is not a number from %2 to %3: \"%4\"")
                 .arg(strKey)
                 .arg(pField->minimum())
                 .arg(pField->maximum())
                 .arg(vValue.toString()));
        return;
    }
    pField->setValue(fValue);
}

// A stored colour 0xAARRGGBB, taken opaque; anything else is told and keeps the button's colour.
void ReadColor(QSettings* pSettings, const QString& strKey, CColorButton* pButton)
{
    if (!pSettings->contains(strKey))
        return;
    const QVariant vValue = pSettings->value(strKey);
    bool bNumber = false;
    // Read as 64 bits so that a number too large for a colour is noticed instead of being cut to
    // its low 32 bits. 4282392592 is 0xFF402010 and gives red 64, green 32, blue 16.
    const qulonglong uValue = vValue.toULongLong(&bNumber);
    if (!bNumber || uValue > 0xffffffffull)
    {
        Warn(QStringLiteral("\"%1\" is not a colour: \"%2\"").arg(strKey, vValue.toString()));
        return;
    }
    QColor cColor = QColor::fromRgb(static_cast<QRgb>(uValue));
    cColor.setAlpha(255);
    pButton->SetColor(cColor);
}

// A thumbnail is taken while a document saves: no progress dialog comes up for it, messages go to the
// console.
class CQuietProgress : public CRenderModeImageProgress
{
public:
    void Start(const std::string& /*strTitle*/) override {}
    bool Update(const std::string& /*strText*/) override { return true; }
    void Stop() override {}
};

std::uint32_t StoredColor(const QColor& cColor)
{
    return static_cast<std::uint32_t>(cColor.rgb() | 0xff000000u);
}
} // namespace

CRenderModeImageDialog::CRenderModeImageDialog(QWidget* pParent)
    : QDialog(pParent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint), m_pUi(new Ui_CRenderModeImageDialog)
{
    m_pUi->setupUi(this);
    m_pColorDialog = new CMiniColorDialog(this);
    const int nSpacer = m_pUi->m_pImageLayout->indexOf(m_pUi->m_pImageSpacer);
    if (nSpacer >= 0)
        m_pUi->m_pImageLayout->setStretch(nSpacer, 1);
    m_pUi->m_pFrames->setEnabled(false);

    connect(m_pUi->m_pButtonBox, &QDialogButtonBox::accepted, this, &CRenderModeImageDialog::Accepted);
    connect(m_pUi->m_pButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pUi->m_pButtonBox->button(QDialogButtonBox::Reset), &QPushButton::clicked, this,
            &CRenderModeImageDialog::Reset);
    connect(m_pUi->m_pAddImage, &QPushButton::clicked, this, &CRenderModeImageDialog::AddImage);
    connect(m_pUi->m_pWidth, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &CRenderModeImageDialog::WidthHeightChange);
    connect(m_pUi->m_pHeight, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &CRenderModeImageDialog::WidthHeightChange);
    connect(m_pUi->m_pAspectRatio, &QCheckBox::toggled, this, &CRenderModeImageDialog::AspectChanged);
    connect(m_pUi->m_pLength, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &CRenderModeImageDialog::ComputeFrames);
    connect(m_pUi->m_pFps, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &CRenderModeImageDialog::ComputeFrames);
    connect(m_pUi->m_pUseTimeline, &QCheckBox::toggled, this, &CRenderModeImageDialog::TimelineChanged);
    // clicked comes only from the user, not from setChecked, so Reset and Load call
    // TurntableChanged themselves after setting the box. toggled, used for the other two boxes,
    // comes from both.
    connect(m_pUi->m_pTurntable, &QCheckBox::clicked, this, &CRenderModeImageDialog::TurntableChanged);
    TurntableChanged();

    // The file question is a replaceable function; this default passes it to the application.
    // Without an application it answers with an empty name, which Accepted takes as a cancelled
    // question.
    m_fnAskFileName = [](QWidget* /*pParent*/, const QString& strCaption, const QString& strFilter,
                         const QString& strName, const QString& /*strSelected*/)
    {
        OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
        return pApp == nullptr
                   ? QString()
                   : QString::fromStdString(pApp->GetSaveFilename(
                         strCaption.toStdString(), strFilter.toStdString(), strName.toStdString()));
    };
}

CRenderModeImageDialog::~CRenderModeImageDialog()
{
    delete m_pColorDialog;
    delete m_pUi;
}

// The name is part of the settings group, as in ExportImage_Material, so renaming a preset here
// leaves its stored settings unread.
QString CRenderModeImageDialog::PresetName(EPreset ePreset)
{
    switch (ePreset)
    {
        case PRESET_MATERIAL:
            return QStringLiteral("Material");
        case PRESET_SEQUENCE:
            return QStringLiteral("Sequence");
        case PRESET_TREE_IMAGE:
            break;
    }
    return QStringLiteral("TreeImage");
}

// The size is capped before it is rounded up, and the cap is itself a power of two, so rounding
// cannot pass it: a view of 800 by 600 becomes 1024 by 1024 for a material. Without a draw object
// the size is 0 by 0, or 1 by 1 for a material.
void CRenderModeImageDialog::TakeViewSize(int& nWidth, int& nHeight) const
{
    nWidth = 0;
    nHeight = 0;
    if (m_pDraw != nullptr)
        m_pDraw->GetWindowSize(nWidth, nHeight, true);
    CapSize(nWidth, nHeight);
    if (m_ePreset == PRESET_MATERIAL)
    {
        nWidth = NextPowerOfTwo(nWidth);
        nHeight = NextPowerOfTwo(nHeight);
    }
}

// Limits both fields to the largest renderbuffer the context reports, or to c_nSizeCap when there
// is no current context. The maximum is set before the value, because setValue clamps to the
// maximum in force. m_bUpdating keeps the aspect lock out meanwhile.
void CRenderModeImageDialog::SetSizeFields(int nWidth, int nHeight)
{
    m_bUpdating = true;
    int nLargest = c_nSizeCap;
    if (m_pDraw != nullptr && m_pDraw->MakeCurrent())
        if (QOpenGLContext* pContext = QOpenGLContext::currentContext())
        {
            GLint nRenderbuffer = 0;
            pContext->functions()->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &nRenderbuffer);
            if (nRenderbuffer > 0)
                nLargest = nRenderbuffer;
        }
    m_pUi->m_pWidth->setMaximum(nLargest);
    m_pUi->m_pHeight->setMaximum(nLargest);
    m_pUi->m_pWidth->setValue(std::min(nWidth, nLargest));
    m_pUi->m_pHeight->setValue(std::min(nHeight, nLargest));
    m_bUpdating = false;
}

// Only the first show resets the form and loads the stored settings; later ones keep what the user
// left. The draw object is held just while the dialog runs.
int CRenderModeImageDialog::Show(CRenderModeImageDraw* pDraw, EPreset ePreset)
{
    const bool bFirst = !m_bShown;
    m_pDraw = pDraw;
    m_ePreset = ePreset;
    m_bShown = true;
    // The modes come before everything else here: Reset and Load add entries, whose boxes are
    // filled from this list.
    FillRenderModes();
    int nWidth = 0, nHeight = 0;
    if (bFirst)
    {
        TakeViewSize(nWidth, nHeight);
        // Defaults first, then the stored values over them, so a switch or number that was never
        // stored keeps its default. The size comes last and from the view, since it is not among
        // the stored settings.
        Reset();
        static const char* const c_aszTitles[] = {"Export Tree Image", "Export Material",
                                                  "Export Image Sequence"};
        setWindowTitle(tr(c_aszTitles[ePreset]));
        Load(PresetName(ePreset));
        SetSizeFields(nWidth, nHeight);
    }
    else if (m_pUi->m_pAspectRatio->isChecked() && pDraw != nullptr)
    {
        int nViewWidth = 0, nViewHeight = 0;
        pDraw->GetWindowSize(nViewWidth, nViewHeight, true);
        if (nViewHeight > 0)
        {
            const float fAspect = static_cast<float>(nViewWidth) / static_cast<float>(nViewHeight);
            const int nFieldWidth = static_cast<int>(m_pUi->m_pWidth->value());
            // The view's shape is compared at the height in the field, with 2 pixels allowed for
            // rounding. Fields of 1280 by 720 survive a view of 1600 by 900; once the view is 1200
            // by 900 the width would be 960, so the size is taken anew.
            if (std::abs(static_cast<int>(fAspect * static_cast<float>(m_pUi->m_pHeight->value())) -
                         nFieldWidth) > 2)
            {
                TakeViewSize(nWidth, nHeight);
                SetSizeFields(nWidth, nHeight);
            }
        }
    }
    SetSizeControlsForCamera();
    const int nResult = exec();
    m_pDraw = nullptr;
    // The camera was given for this show; a later one without a camera must not reach a camera that may be
    // gone by then.
    m_pSceneCamera = nullptr;
    return nResult;
}

void CRenderModeImageDialog::SetSizeControlsForCamera()
{
    Ui_CRenderModeImageDialog& c = *m_pUi;
    const bool bCamera = m_pSceneCamera != nullptr;
    // A show without a camera after one with it gives the size back to the user; the aspect box stays
    // unchecked, so the fields keep the camera's size until they are edited.
    c.m_pAspectRatio->setEnabled(!bCamera);
    c.m_pWidth->setEnabled(!bCamera);
    c.m_pHeight->setEnabled(!bCamera);
    if (!bCamera)
        return;
    m_bUpdating = true;
    c.m_pAspectRatio->setChecked(false);
    int nWidth = 0, nHeight = 0;
    m_pSceneCamera->GetExportDimensions(nWidth, nHeight);
    c.m_pWidth->setValue(nWidth);
    c.m_pHeight->setValue(nHeight);
    m_bUpdating = false;
}

// Shipped modes come first and user modes after them. Entries already in the dialog keep the items
// their boxes were filled with, so box positions and positions in m_vModes may differ after this.
void CRenderModeImageDialog::FillRenderModes()
{
    m_vModes.clear();
    const SShaderFolders sFolders = SShaderFolders::FromApplication();
    m_vModes = RenderModeListing::ListModes(QString::fromStdString(sFolders.RenderModeFolder()));
    if (sFolders.m_strUser.empty())
        return;
    // The loader takes a name from the shipped folder first, so a user's mode of the same path is never drawn.
    std::set<std::string> aShipped;
    for (const SRenderModeItem& sItem : m_vModes)
        aShipped.insert(sItem.m_strPath);
    for (SRenderModeItem& sItem :
         RenderModeListing::ListModes(QString::fromStdString(sFolders.UserRenderModeFolder())))
        if (aShipped.count(sItem.m_strPath) == 0)
            m_vModes.push_back(std::move(sItem));
}

QStringList CRenderModeImageDialog::RenderModeNames() const
{
    QStringList vNames;
    for (const SRenderModeItem& sItem : m_vModes)
        vNames << sItem.m_strDisplay;
    return vNames;
}

// A box with more items than there are modes is taken for an alpha box, whose item 0 is "None" and
// shifts the modes by one: mode 2 is item 3, and an unknown name (-1) becomes "None". In an RGB
// box an unknown name leaves nothing selected. The box must have been filled from the present
// m_vModes, as it is right after AddImage.
void CRenderModeImageDialog::FindAndSet(QComboBox* pBox, const QString& strDisplayName) const
{
    if (pBox == nullptr)
        return;
    int nIndex = -1;
    for (std::size_t i = 0; i < m_vModes.size() && nIndex < 0; ++i)
        if (m_vModes[i].m_strDisplay == strDisplayName)
            nIndex = static_cast<int>(i);
    if (pBox->count() > static_cast<int>(m_vModes.size()))
        pBox->setCurrentIndex(nIndex + 1);
    else
        pBox->setCurrentIndex(nIndex);
}

void CRenderModeImageDialog::SelectRgbMode(CRenderModeImage* pImage, const QString& strDisplayName) const
{
    QComboBox* pBox = pImage->Form().m_pRGB;
    FindAndSet(pBox, strDisplayName);
    if (pBox->currentIndex() >= 0)
        return;
    // With nothing selected the entry hands this name to Save through RgbModeName, so the choice
    // outlives the missing file. Settings leaves such an entry out of the rendering.
    pImage->SetMissingRgbMode(strDisplayName);
    Warn(QStringLiteral("The render mode \"%1\" is missing").arg(strDisplayName));
}

// Builds an entry with default choices: the first RGB mode, no alpha mode, the draw object's clear
// colour and black. Reset, Load and RenderTest call it and then overwrite what they know better,
// reaching the new entry as the last of m_vImages.
void CRenderModeImageDialog::AddImage()
{
    auto* pImage = new CRenderModeImage(m_pUi->m_pImageHolder);
    Ui_RenderModeImage& cForm = pImage->Form();
    pImage->SetIndex(static_cast<int>(m_vImages.size()));
    connect(cForm.m_pDelete, &QToolButton::clicked, this, &CRenderModeImageDialog::DeleteImage);
    connect(cForm.m_pBackgroundRGB, &QPushButton::clicked, this, &CRenderModeImageDialog::ColorButton);
    connect(cForm.m_pBackgroundAlpha, &QPushButton::clicked, this, &CRenderModeImageDialog::ColorButton);
    const QStringList vNames = RenderModeNames();
    cForm.m_pRGB->addItems(vNames);
    cForm.m_pRGB->setCurrentIndex(vNames.isEmpty() ? -1 : 0);
    cForm.m_pAlpha->addItem(QString::fromLatin1(c_szAlphaNone));
    cForm.m_pAlpha->addItems(vNames);
    cForm.m_pAlpha->setCurrentIndex(0);
    QColor cClear = m_pDraw != nullptr ? ToColor(m_pDraw->GetClearColor()) : QColor(Qt::black);
    cClear.setAlpha(255);
    cForm.m_pBackgroundRGB->SetColor(cClear);
    cForm.m_pBackgroundAlpha->SetColor(Qt::black);
    // The first entry has an empty suffix; later ones take the lowest number from 2 that no entry
    // uses. With "", "2" and "4" present the new one gets "3".
    if (!m_vImages.empty())
    {
        std::set<QString> aSuffixes;
        for (const CRenderModeImage* pOther : m_vImages)
            aSuffixes.insert(pOther->Form().m_pSuffix->text());
        int nSuffix = 2;
        while (aSuffixes.count(QString::number(nSuffix)) != 0)
            ++nSuffix;
        cForm.m_pSuffix->setText(QString::number(nSuffix));
    }
    m_pUi->m_pImageLayout->insertWidget(static_cast<int>(m_vImages.size()), pImage);
    m_vImages.push_back(pImage);
    // The list is laid out before it scrolls to the new entry; a hidden dialog (a thumbnail during a save)
    // runs no events.
    if (isVisible())
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QScrollBar* pBar = m_pUi->m_pImageScroll->verticalScrollBar();
        pBar->setValue(pBar->maximum());
    }
}

// Finds the entry that contains the button whose signal is being handled. It works only inside a
// slot called by a signal, as sender() is null otherwise, and null matches no entry.
CRenderModeImage* CRenderModeImageDialog::ImageOfSender() const
{
    const QObject* pSender = sender();
    for (CRenderModeImage* pImage : m_vImages)
        if (pImage->isAncestorOf(qobject_cast<const QWidget*>(pSender)))
            return pImage;
    return nullptr;
}

void CRenderModeImageDialog::Renumber()
{
    for (std::size_t i = 0; i < m_vImages.size(); ++i)
        m_vImages[i]->SetIndex(static_cast<int>(i));
}

void CRenderModeImageDialog::DeleteImage()
{
    CRenderModeImage* pImage = ImageOfSender();
    if (pImage == nullptr)
        return;
    // The colour dialog may still be editing this entry: without the disconnect and the reset its
    // next colour would go to a widget about to be deleted.
    if (m_pEditedImage == pImage)
    {
        m_pColorDialog->DisconnectColor(this, nullptr);
        m_pEditedImage = nullptr;
    }
    m_vImages.erase(std::find(m_vImages.begin(), m_vImages.end(), pImage));
    // The button that sent the signal belongs to the entry: it goes once the signal is handled.
    pImage->hide();
    pImage->deleteLater();
    Renumber();
}

// Deletes at once rather than later, which works because its callers, Reset and Load, are not
// started by a button inside an entry. Deleting a widget also takes it out of its layout.
void CRenderModeImageDialog::DeleteAllImages()
{
    if (m_pEditedImage != nullptr)
    {
        m_pColorDialog->DisconnectColor(this, nullptr);
        m_pEditedImage = nullptr;
    }
    for (CRenderModeImage* pImage : m_vImages)
        delete pImage;
    m_vImages.clear();
}

void CRenderModeImageDialog::ColorButton()
{
    auto* pButton = qobject_cast<CColorButton*>(sender());
    CRenderModeImage* pImage = ImageOfSender();
    if (pButton == nullptr || pImage == nullptr)
        return;
    // Both members are set before the colour dialog opens, since ColorChanged learns from them
    // which entry and which of its two buttons a colour is meant for.
    m_pEditedImage = pImage;
    m_bEditingRGB = pButton == pImage->Form().m_pBackgroundRGB;
    m_pColorDialog->EditColor(std::string(), pButton->GetColor(), this, SLOT(ColorChanged(QColor)),
                              pButton->mapToGlobal(pButton->rect().bottomLeft()));
}

void CRenderModeImageDialog::ColorChanged(QColor cColor)
{
    if (m_pEditedImage == nullptr)
        return;
    if (m_bEditingRGB)
    {
        m_pEditedImage->Form().m_pBackgroundRGB->SetColor(Bytes(cColor));
        return;
    }
    // An alpha background is one value, so the colour is reduced to its brightness and shown as
    // grey. The weights add up to 1: white stays white and pure red becomes 76 in each channel.
    const double fGrey = 0.299 * cColor.redF() + 0.587 * cColor.greenF() + 0.114 * cColor.blueF();
    m_pEditedImage->Form().m_pBackgroundAlpha->SetColor(Bytes(QColor::fromRgbF(fGrey, fGrey, fGrey, 1.0)));
}

// Keeps the fields in the view's proportions while the aspect box is checked. The edited side
// leads and the other follows: in a view of 1600 by 900 a width of 1280 sets the height to 720.
// Setting the fields raises valueChanged again, which m_bUpdating turns away.
void CRenderModeImageDialog::WidthHeightChange(double /*fValue*/)
{
    if (m_bUpdating || !m_pUi->m_pAspectRatio->isChecked() || m_pDraw == nullptr)
        return;
    int nViewWidth = 0, nViewHeight = 0;
    m_pDraw->GetWindowSize(nViewWidth, nViewHeight, true);
    if (nViewWidth <= 0 || nViewHeight <= 0)
        return;
    m_bUpdating = true;
    const float fViewWidth = static_cast<float>(nViewWidth), fViewHeight = static_cast<float>(nViewHeight);
    const float fCap = static_cast<float>(c_nSizeCap);
    int nWidth = 0, nHeight = 0;
    // sender() tells which field was edited. A call through AspectChanged comes from the check
    // box, so there the height leads.
    if (sender() == m_pUi->m_pWidth)
    {
        nWidth = static_cast<int>(m_pUi->m_pWidth->value());
        nHeight = static_cast<int>(static_cast<float>(nWidth) * fViewHeight / fViewWidth);
        // When the derived side passes the cap it is held there and the edited side is worked out
        // from it: in a view of 900 by 1600 a width of 4000 asks for a height of 7111, which ends
        // as 2304 by 4096.
        if (nHeight > c_nSizeCap)
        {
            nHeight = c_nSizeCap;
            nWidth = static_cast<int>(fViewWidth * fCap / fViewHeight);
        }
    }
    else
    {
        nHeight = static_cast<int>(m_pUi->m_pHeight->value());
        nWidth = static_cast<int>(static_cast<float>(nHeight) * fViewWidth / fViewHeight);
        if (nWidth > c_nSizeCap)
        {
            nWidth = c_nSizeCap;
            nHeight = static_cast<int>(fViewHeight * fCap / fViewWidth);
        }
    }
    m_pUi->m_pWidth->setValue(nWidth);
    m_pUi->m_pHeight->setValue(nHeight);
    m_bUpdating = false;
}

void CRenderModeImageDialog::AspectChanged(bool /*bChecked*/)
{
    WidthHeightChange(0.0);
}

// Keeps length, rate and frame count in step. Without the timeline the count is length times rate:
// 10 and 30 give 300. With it the count is fixed by the timeline's start and end, and of the other
// two the one not edited is adapted.
void CRenderModeImageDialog::ComputeFrames(double /*fValue*/)
{
    if (m_bUpdating)
        return;
    m_bUpdating = true;
    if (m_pUi->m_pUseTimeline->isChecked())
    {
        int nStart = 0, nEnd = 0;
        if (m_pDraw != nullptr)
            m_pDraw->GetTimelineStartEnd(nStart, nEnd);
        const double fFrames = std::max(0, nEnd - nStart);
        m_pUi->m_pFrames->setValue(fFrames);
        // For 300 timeline frames, a length of 10 sets the rate to 30, and a rate of 60 sets the
        // length to 5. Calls that come from neither field, such as from Load or the check box,
        // change the length.
        if (sender() == m_pUi->m_pLength)
            m_pUi->m_pFps->setValue(fFrames / m_pUi->m_pLength->value());
        else
            m_pUi->m_pLength->setValue(fFrames / m_pUi->m_pFps->value());
    }
    else
        m_pUi->m_pFrames->setValue(m_pUi->m_pLength->value() * m_pUi->m_pFps->value());
    m_bUpdating = false;
}

void CRenderModeImageDialog::TimelineChanged(bool bChecked)
{
    if (bChecked)
        ComputeFrames(0.0);
}

void CRenderModeImageDialog::TurntableChanged()
{
    m_pUi->m_pRotations->setEnabled(m_pUi->m_pTurntable->isChecked());
}

// Restores the preset's defaults, both for the Reset button and as the base for Load at the first
// show. It leaves the size fields alone.
void CRenderModeImageDialog::Reset()
{
    DeleteAllImages();
    Ui_CRenderModeImageDialog& c = *m_pUi;
    c.m_pMultisampling->setChecked(true);
    c.m_pOverrideBackground->setChecked(false);
    c.m_pShadows->setChecked(true);
    c.m_pStreak->setChecked(false);
    c.m_pGround->setChecked(true);
    c.m_pClipGround->setChecked(false);
    c.m_pSequence->setChecked(false);
    c.m_pUseTimeline->setChecked(false);
    c.m_pWind->setChecked(false);
    c.m_pLength->setValue(10.0);
    c.m_pFps->setValue(30.0);
    c.m_pTurntable->setChecked(false);
    c.m_pRotations->setValue(1.0);
    switch (m_ePreset)
    {
        case PRESET_TREE_IMAGE:
            AddImage();
            break;
        case PRESET_MATERIAL:
        {
            c.m_pOverrideBackground->setChecked(true);
            c.m_pShadows->setChecked(false);
            c.m_pStreak->setChecked(true);
            c.m_pGround->setChecked(false);
            c.m_pClipGround->setChecked(false);
            c.m_pAspectRatio->setChecked(false);
            struct SMap
            {
                const char* m_szSuffix;
                int m_nRed, m_nGreen, m_nBlue;
                const char* m_szMode;
            };
            // The suffix given here replaces the number AddImage chose. A mode that is not in the
            // folder leaves its entry in place with the name remembered.
            static const SMap c_asMaps[] = {
                {"", 40, 64, 32, "Material / Color"},
                {"Opacity", 0, 0, 0, "Material / Opacity"},
                {"Normal", 128, 128, 255, "Material / Normal"},
                {"Gloss", 200, 200, 200, "Material / Gloss"},
                {"AO", 255, 255, 255, "AO"},
                {"Subsurface", 200, 225, 100, "Material / Subsurface"},
                {"SubsurfaceAmount", 255, 255, 255, "Material / Subsurface Amount"},
            };
            for (const SMap& sMap : c_asMaps)
            {
                AddImage();
                Ui_RenderModeImage& cForm = m_vImages.back()->Form();
                cForm.m_pSuffix->setText(QString::fromLatin1(sMap.m_szSuffix));
                cForm.m_pBackgroundRGB->SetColor(QColor(sMap.m_nRed, sMap.m_nGreen, sMap.m_nBlue, 255));
                SelectRgbMode(m_vImages.back(), QString::fromLatin1(sMap.m_szMode));
            }
            break;
        }
        case PRESET_SEQUENCE:
            AddImage();
            c.m_pSequence->setChecked(true);
            c.m_pWind->setChecked(true);
            break;
    }
    TurntableChanged();
    // Setting a spin box to the value it already has raises no signal, so the frame count is
    // worked out here in any case.
    ComputeFrames(0.0);
}

void CRenderModeImageDialog::Save(const QString& strPreset)
{
    QSettings cSettings;
    cSettings.beginGroup(QStringLiteral("ExportImage_") + strPreset);
    Save(&cSettings);
    cSettings.endGroup();
}

// Writes into whatever group the caller has opened; the key names are shared with Load and must
// change together. Width, height and the aspect box are not stored.
void CRenderModeImageDialog::Save(QSettings* pSettings)
{
    const Ui_CRenderModeImageDialog& c = *m_pUi;
    pSettings->setValue("Multisampling", c.m_pMultisampling->isChecked());
    pSettings->setValue("OverrideBackground", c.m_pOverrideBackground->isChecked());
    pSettings->setValue("Shadows", c.m_pShadows->isChecked());
    pSettings->setValue("Streak", c.m_pStreak->isChecked());
    pSettings->setValue("Ground", c.m_pGround->isChecked());
    pSettings->setValue("ClipGround", c.m_pClipGround->isChecked());
    pSettings->setValue("Sequence", c.m_pSequence->isChecked());
    pSettings->setValue("UseTimeline", c.m_pUseTimeline->isChecked());
    pSettings->setValue("Wind", c.m_pWind->isChecked());
    pSettings->setValue("Length", c.m_pLength->value());
    pSettings->setValue("Fps", c.m_pFps->value());
    pSettings->setValue("Turntable", c.m_pTurntable->isChecked());
    pSettings->setValue("Rotations", c.m_pRotations->value());
    if (m_vImages.empty())
        return;
    // The old array is removed first, since writing two entries over five would leave the keys of
    // the other three behind.
    pSettings->remove("Images");
    pSettings->beginWriteArray("Images", static_cast<int>(m_vImages.size()));
    for (std::size_t i = 0; i < m_vImages.size(); ++i)
    {
        pSettings->setArrayIndex(static_cast<int>(i));
        const Ui_RenderModeImage& cForm = m_vImages[i]->Form();
        pSettings->setValue("Suffix", cForm.m_pSuffix->text());
        pSettings->setValue("BackgroundRGB", StoredColor(cForm.m_pBackgroundRGB->GetColor()));
        pSettings->setValue("BackgroundAlpha", StoredColor(cForm.m_pBackgroundAlpha->GetColor()));
        pSettings->setValue("RGB", m_vImages[i]->RgbModeName());
        pSettings->setValue("Alpha", cForm.m_pAlpha->currentIndex() > 0 ? cForm.m_pAlpha->currentText()
                                                                        : QString::fromLatin1(c_szAlphaNone));
    }
    pSettings->endArray();
}

void CRenderModeImageDialog::Load(const QString& strPreset)
{
    QSettings cSettings;
    const QString strGroup = QStringLiteral("ExportImage_") + strPreset;
    // Without a stored group the load is skipped as a whole. The other Load deletes the entries
    // before reading its own, so it would throw away the ones Reset has just made.
    if (!cSettings.childGroups().contains(strGroup))
        return;
    cSettings.beginGroup(strGroup);
    Load(&cSettings);
    cSettings.endGroup();
}

void CRenderModeImageDialog::Load(QSettings* pSettings)
{
    Ui_CRenderModeImageDialog& c = *m_pUi;
    const struct
    {
        const char* m_szKey;
        QCheckBox* m_pBox;
    } asSwitches[] = {{"Multisampling", c.m_pMultisampling},
                      {"OverrideBackground", c.m_pOverrideBackground},
                      {"Shadows", c.m_pShadows},
                      {"Streak", c.m_pStreak},
                      {"Ground", c.m_pGround},
                      {"ClipGround", c.m_pClipGround},
                      {"UseTimeline", c.m_pUseTimeline},
                      {"Wind", c.m_pWind},
                      {"Turntable", c.m_pTurntable}};
    // While the guard is up, length and rate are taken as stored. Without it, and with the
    // timeline on, the stored length would change the rate and the stored rate the length;
    // ComputeFrames runs once at the end instead.
    m_bUpdating = true;
    for (const auto& sSwitch : asSwitches)
        sSwitch.m_pBox->setChecked(ReadBool(pSettings, sSwitch.m_szKey, sSwitch.m_pBox->isChecked()));
    c.m_pSequence->setChecked(ReadBool(pSettings, "Sequence", c.m_pSequence->isChecked()));
    ReadNumber(pSettings, "Length", c.m_pLength);
    ReadNumber(pSettings, "Fps", c.m_pFps);
    ReadNumber(pSettings, "Rotations", c.m_pRotations);
    m_bUpdating = false;
    TurntableChanged();

    DeleteAllImages();
    int nCount = pSettings->beginReadArray("Images");
    if (nCount > c_nMostStoredImages)
    {
        Warn(QStringLiteral("\"Images\" holds %1 entries; the first %2 are read")
                 .arg(nCount)
                 .arg(c_nMostStoredImages));
        nCount = c_nMostStoredImages;
    }
    for (int i = 0; i < nCount; ++i)
    {
        pSettings->setArrayIndex(i);
        AddImage();
        CRenderModeImage* pImage = m_vImages.back();
        Ui_RenderModeImage& cForm = pImage->Form();
        cForm.m_pSuffix->setText(pSettings->value("Suffix").toString());
        ReadColor(pSettings, "BackgroundRGB", cForm.m_pBackgroundRGB);
        ReadColor(pSettings, "BackgroundAlpha", cForm.m_pBackgroundAlpha);
        const QString strRgb = pSettings->value("RGB").toString();
        FindAndSet(cForm.m_pRGB, strRgb);
        if (cForm.m_pRGB->currentIndex() < 0)
        {
            if (!strRgb.isEmpty())
                Warn(QStringLiteral("The render mode \"%1\" is missing").arg(strRgb));
            // An unknown mode gives way to the first one in the box. Only when the box is empty is
            // the stored name remembered, so that saving writes it back unchanged.
            cForm.m_pRGB->setCurrentIndex(cForm.m_pRGB->count() > 0 ? 0 : -1);
            if (cForm.m_pRGB->currentIndex() < 0)
                pImage->SetMissingRgbMode(strRgb);
        }
        FindAndSet(cForm.m_pAlpha, pSettings->value("Alpha").toString());
    }
    pSettings->endArray();
    ComputeFrames(0.0);
}

SRenderModeImageSettings CRenderModeImageDialog::Settings() const
{
    const Ui_CRenderModeImageDialog& c = *m_pUi;
    SRenderModeImageSettings s;
    s.m_nWidth = static_cast<int>(c.m_pWidth->value());
    s.m_nHeight = static_cast<int>(c.m_pHeight->value());
    s.m_bMultisampling = c.m_pMultisampling->isChecked();
    s.m_bOverrideBackground = c.m_pOverrideBackground->isChecked();
    s.m_bShadows = c.m_pShadows->isChecked();
    s.m_bGround = c.m_pGround->isChecked();
    s.m_bStreak = c.m_pStreak->isChecked();
    s.m_bClipGround = c.m_pClipGround->isChecked();
    s.m_bSequence = c.m_pSequence->isChecked();
    s.m_bUseTimeline = c.m_pUseTimeline->isChecked();
    s.m_bWind = c.m_pWind->isChecked();
    s.m_fFps = static_cast<float>(c.m_pFps->value());
    s.m_nFrames = static_cast<int>(c.m_pFrames->value());
    s.m_bTurntable = c.m_pTurntable->isChecked();
    s.m_fRotations = static_cast<float>(c.m_pRotations->value());
    if (m_pDraw != nullptr)
        m_pDraw->GetTimelineStartEnd(s.m_nTimelineStart, s.m_nTimelineEnd);
    if (m_pSceneCamera != nullptr)
    {
        s.m_bCameraSize = true;
        s.m_nCameraWidth = 100;
        s.m_nCameraHeight = 100;
        m_pSceneCamera->GetExportDimensions(s.m_nCameraWidth, s.m_nCameraHeight);
    }
    // An entry's combo boxes keep the names they were filled with, while the list follows the folder at
    // every show: a mode is found by its name, so that a file added or removed since cannot shift it.
    const auto ModeOf = [this](const QComboBox* pBox, int nFirstMode)
    {
        // nFirstMode is the first item that is a real mode: 0 in an RGB box, 1 in an alpha box,
        // where item 0 is "None". An empty result means no mode, either by choice or after a
        // warning.
        if (pBox->currentIndex() < nFirstMode)
            return std::string();
        const QString strName = pBox->currentText();
        for (const SRenderModeItem& sItem : m_vModes)
        {
            if (sItem.m_strDisplay != strName)
                continue;
            if (ModelShaders::IsSafeRenderModeName(sItem.m_strPath))
                return sItem.m_strPath;
            Warn(QStringLiteral("The render mode \"%1\" reaches outside its folder")
                     .arg(QString::fromStdString(sItem.m_strPath)));
            return std::string();
        }
        Warn(QStringLiteral("The render mode \"%1\" is missing").arg(strName));
        return std::string();
    };
    for (const CRenderModeImage* pImage : m_vImages)
    {
        const Ui_RenderModeImage& cForm = pImage->Form();
        SRenderModeImageEntry sEntry;
        sEntry.m_strRgbMode = ModeOf(cForm.m_pRGB, 0);
        if (sEntry.m_strRgbMode.empty())
            continue;
        sEntry.m_strAlphaMode = ModeOf(cForm.m_pAlpha, 1);
        sEntry.m_vecBackgroundRgb = ToVec(cForm.m_pBackgroundRGB->GetColor());
        sEntry.m_vecBackgroundAlpha = ToVec(cForm.m_pBackgroundAlpha->GetColor());
        sEntry.m_strSuffix = cForm.m_pSuffix->text().toStdString();
        s.m_vImages.push_back(std::move(sEntry));
    }
    return s;
}

// Accepted passes a file name and no image, RenderThumbnail an image and an empty name. The result
// is false when there is no draw object or no entry has a usable RGB mode; otherwise the renderer
// decides.
bool CRenderModeImageDialog::Render(const std::string& strFileName, QImage* pImage, bool bMatchView,
                                    CRenderModeImageProgress* pProgress)
{
    // The settings are taken first, because Settings reads the camera; the camera is then dropped
    // before the early returns, so a failed request does not leave it behind for the next one.
    const SRenderModeImageSettings s = Settings();
    // A camera is given for one request.
    m_pSceneCamera = nullptr;
    if (m_pDraw == nullptr)
        return false;
    if (s.m_vImages.empty())
        return false;
    CRenderModeImageProgress cProgress;
    return CRenderModeImageRenderer::Render(s, strFileName, pImage, bMatchView, *m_pDraw,
                                            pProgress != nullptr ? *pProgress : cProgress);
}

void CRenderModeImageDialog::Accepted()
{
    if (m_vImages.empty())
        return;
    QString strName = m_pDraw != nullptr ? QString::fromStdString(m_pDraw->GetDocumentFileName()) : QString();
    // With no separator lastIndexOf gives -1, so mid(0) keeps the whole name. "/trees/oak.v2.dat"
    // becomes "oak.v2.dat", loses what follows its last dot and is offered as "oak.v2.png".
    strName = strName.mid(std::max(strName.lastIndexOf('/'), strName.lastIndexOf('\\')) + 1);
    if (strName.lastIndexOf('.') >= 0)
        strName.truncate(strName.lastIndexOf('.'));
    strName += QStringLiteral(".png");
    const QString strFile = m_fnAskFileName(
        this, tr("Save Image"),
        QStringLiteral("Bitmap (*.bmp);;OpenEXR (*.exr);;JPEG (*.jpg *.jpeg);;Portable Network "
                       "Graphics (*.png);;Targa (*.tga);;TIFF (*.tif *.tiff);;"),
        strName, QStringLiteral("Portable Network Graphics (*.png)"));
    if (strFile.isEmpty())
        return;
    Save(PresetName(m_ePreset));
    Render(strFile.toStdString(), nullptr, true);
    accept();
}

// Renders the first listed mode at 512 by 512. Neither Reset nor Load runs, so the switches keep
// the state the form gives them and the user's stored settings play no part. An empty array means
// no thumbnail.
QByteArray CRenderModeImageDialog::RenderThumbnail(CRenderModeImageDraw& cDraw)
{
    if (!cDraw.MakeCurrent())
    {
        Warn(QStringLiteral("No drawing context: the document is saved without a thumbnail"));
        return QByteArray();
    }
    CRenderModeImageDialog cDialog;
    cDialog.m_pDraw = &cDraw;
    // With the lock on and m_pDraw set, the width would change the height to match the view, so
    // the lock goes off first.
    cDialog.m_pUi->m_pAspectRatio->setChecked(false);
    cDialog.m_pUi->m_pWidth->setValue(512);
    cDialog.m_pUi->m_pHeight->setValue(512);
    cDialog.FillRenderModes();
    cDialog.AddImage();
    QImage cImage;
    CQuietProgress cProgress;
    if (!cDialog.Render(std::string(), &cImage, false, &cProgress) || cImage.isNull())
        return QByteArray();
    QByteArray aBytes;
    QBuffer cBuffer(&aBytes);
    cBuffer.open(QIODevice::WriteOnly);
    if (!cImage.mirrored().save(&cBuffer, "JPG"))
        return QByteArray();
    return aBytes;
}

// Renders three material modes at 1024 by 1024 into one folder, with the same order of steps as
// RenderThumbnail: the modes are listed first, then the entries added. A missing mode is warned
// about and left out, and the others are still handed to the renderer.
void CRenderModeImageDialog::RenderTest(CRenderModeImageDraw& cDraw, const QString& strFolder,
                                        int /*nUnused*/)
{
    CRenderModeImageDialog cDialog;
    cDialog.m_pDraw = &cDraw;
    Ui_CRenderModeImageDialog& c = *cDialog.m_pUi;
    c.m_pAspectRatio->setChecked(false);
    c.m_pWidth->setValue(1024);
    c.m_pHeight->setValue(1024);
    c.m_pMultisampling->setChecked(false);
    c.m_pShadows->setChecked(false);
    cDialog.FillRenderModes();
    const struct
    {
        const char* m_szSuffix;
        int m_nRed, m_nGreen, m_nBlue;
        const char* m_szMode;
    } asTests[] = {{"Mask", 40, 64, 32, "Material / Opacity"},
                   {"Normal", 0, 0, 0, "Material / Normal"},
                   {"Color", 128, 128, 255, "Material / Color"}};
    for (const auto& sTest : asTests)
    {
        cDialog.AddImage();
        Ui_RenderModeImage& cForm = cDialog.m_vImages.back()->Form();
        cForm.m_pSuffix->setText(QString::fromLatin1(sTest.m_szSuffix));
        cForm.m_pBackgroundRGB->SetColor(QColor(sTest.m_nRed, sTest.m_nGreen, sTest.m_nBlue, 255));
        cDialog.SelectRgbMode(cDialog.m_vImages.back(), QString::fromLatin1(sTest.m_szMode));
    }
    cDialog.Render((strFolder + QStringLiteral("/test.png")).toStdString(), nullptr, false);
}
