/*
 * Edits one colour, m_cColor, through sliders, number fields, a screen picker and a button that
 * brings the starting colour back. Each input changes m_cColor and then calls UpdateColor, which
 * writes the colour back to all the widgets and emits colorChanged. While it writes, m_bUpdating
 * makes ChangeColor ignore the signals of the sliders it sets. EditColor opens the dialog for one
 * receiver, and hiding the dialog drops the connections, so each opening has to connect again.
 */
#include "ui/widgets/CMiniColorDialog.h"

#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CColorSlider.h"
#include "ui/widgets/Ui_MiniColorSelector.h"

#include "framework/OrlSysApp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace
{
// The last stop is red again: hue 360 is hue 0.
constexpr int c_anHueStops[] = {0, 60, 120, 180, 240, 300, 360};

// Three significant digits: a channel of 128 is 128 / 255 = 0.50196 and shows as 0.502.
QString FieldText(double dValue)
{
    return QString::number(dValue, 'g', 3);
}

QIcon AppDataIcon(const char* pRelative)
{
    if (OrlSysApp::m_pOrlSysApp == nullptr)
        return QIcon();
    const QString strPath =
        QString::fromStdString(OrlSysApp::m_pOrlSysApp->GetExePath() + "/../app_data/") + pRelative;
    const QPixmap cPixmap(strPath);
    return cPixmap.isNull() ? QIcon() : QIcon(cPixmap);
}
} // namespace

CMiniColorDialog::CMiniColorDialog(QWidget* pParent)
    : CClickAwayDialog(pParent), m_pUi(new Ui_MiniColorSelector)
{
    m_pUi->setupUi(this);
    // Otherwise Return in a number field could press this button, as QDialog does with
    // auto-default buttons, and bring the old colour back.
    m_pUi->m_pwLast->setAutoDefault(false);
    connect(m_pUi->m_pwRed, &QSlider::valueChanged, this, qOverload<int>(&CMiniColorDialog::SetRed));
    connect(m_pUi->m_pwGreen, &QSlider::valueChanged, this, qOverload<int>(&CMiniColorDialog::SetGreen));
    connect(m_pUi->m_pwBlue, &QSlider::valueChanged, this, qOverload<int>(&CMiniColorDialog::SetBlue));
    connect(m_pUi->m_pwHue, &QSlider::valueChanged, this, qOverload<int>(&CMiniColorDialog::SetHue));
    connect(m_pUi->m_pwSaturation, &QSlider::valueChanged, this,
            qOverload<int>(&CMiniColorDialog::SetSaturation));
    connect(m_pUi->m_pwValue, &QSlider::valueChanged, this, qOverload<int>(&CMiniColorDialog::SetValue));
    connect(m_pUi->m_pwBrightHue, &QSlider::valueChanged, this, &CMiniColorDialog::SetBrightHue);
    connect(m_pUi->m_pwGray, &QSlider::valueChanged, this, &CMiniColorDialog::SetGray);
    connect(m_pUi->m_pwRedEdit, &QLineEdit::editingFinished, this, qOverload<>(&CMiniColorDialog::SetRed));
    connect(m_pUi->m_pwGreenEdit, &QLineEdit::editingFinished, this,
            qOverload<>(&CMiniColorDialog::SetGreen));
    connect(m_pUi->m_pwBlueEdit, &QLineEdit::editingFinished, this, qOverload<>(&CMiniColorDialog::SetBlue));
    connect(m_pUi->m_pwHueEdit, &QLineEdit::editingFinished, this, qOverload<>(&CMiniColorDialog::SetHue));
    connect(m_pUi->m_pwSaturationEdit, &QLineEdit::editingFinished, this,
            qOverload<>(&CMiniColorDialog::SetSaturation));
    connect(m_pUi->m_pwValueEdit, &QLineEdit::editingFinished, this,
            qOverload<>(&CMiniColorDialog::SetValue));
    connect(m_pUi->m_pwEyedropper, &QToolButton::clicked, this, &CMiniColorDialog::EyeDropper);
    connect(m_pUi->m_pwLast, &QPushButton::clicked, this, &CMiniColorDialog::LastClicked);

    // These gradients depend on the colour and get their stops in UpdateColor at the end of the
    // constructor; those of the bright hue and grey sliders are filled here once and stay.
    for (CColorSlider* pSlider :
         {m_pUi->m_pwRed, m_pUi->m_pwGreen, m_pUi->m_pwBlue, m_pUi->m_pwSaturation, m_pUi->m_pwValue})
        pSlider->m_aColors.resize(2);
    m_pUi->m_pwHue->m_aColors.resize(7);
    m_pUi->m_pwBrightHue->m_aColors.clear();
    for (int nHue : c_anHueStops)
        m_pUi->m_pwBrightHue->m_aColors.push_back(QColor::fromHsv(nHue % 360, 255, 255, 255));
    m_pUi->m_pwGray->m_aColors = {QColor(0, 0, 0, 255), QColor(255, 255, 255, 255)};

    m_pUi->m_pwLast->setIcon(AppDataIcon("Asset Bars/undo_faded.png"));
    m_pUi->m_pwEyedropper->setIcon(AppDataIcon("AppStyle/eyedropper.png"));
    UpdateColor();
}

CMiniColorDialog::~CMiniColorDialog()
{
    delete m_pUi;
}

void CMiniColorDialog::EditColor(const std::string& strTitle, const QColor& cColor, QObject* pReceiver,
                                 const char* pSlot, const QPoint& cPos)
{
    // Set before the connection below is made, so a newly connected receiver does not hear the
    // starting colour as a change.
    SetColor(cColor.toRgb());
    m_pUi->m_pwLast->SetColor(cColor);
    setWindowTitle(QString::fromLatin1(strTitle.c_str()));
    move(cPos);
    AdjustPosition();
    showNormal();
    raise();
    activateWindow();
    setFocus();
    // Opening again for the same receiver and slot while still connected does not connect twice,
    // which would deliver each change twice.
    if (pReceiver != nullptr && pSlot != nullptr)
        connect(this, SIGNAL(colorChanged(QColor)), pReceiver, pSlot, Qt::UniqueConnection);
    QCoreApplication::processEvents();
}

void CMiniColorDialog::DisconnectColor(QObject* pReceiver, const char* pSlot)
{
    // The null signal stands for any signal, so the slot is also cut from doneEditing. A null
    // receiver would be Qt's wildcard for all receivers and is therefore left out.
    if (pReceiver != nullptr)
        disconnect(this, nullptr, pReceiver, pSlot);
}

void CMiniColorDialog::SetColor(const QColor& cColor)
{
    m_cColor = cColor;
    UpdateColor();
}

void CMiniColorDialog::SetColorABGR(std::uint32_t uABGR)
{
    // fromRgba keeps the alpha byte; the QColor constructor that takes a QRgb would make the
    // colour opaque.
    SetColor(QColor::fromRgba(CColorButton::SwapRedBlue(uABGR)));
}

std::uint32_t CMiniColorDialog::GetColorABGR() const
{
    return m_cColor.isValid() ? CColorButton::SwapRedBlue(m_cColor.rgba()) : 0xff000000u;
}

// Brings every widget into line with m_cColor. colorChanged is emitted on each call, even when the
// colour is the same as before.
void CMiniColorDialog::UpdateColor()
{
    m_bUpdating = true;
    QColor cHsv = m_cColor.toHsv();
    // Qt gives greys the hue -1. Hue 0 takes its place, so that the slider, the field and the
    // gradients below get a hue in range.
    if (cHsv.hsvHue() < 0)
    {
        cHsv = QColor::fromHsv(0, cHsv.hsvSaturation(), cHsv.value(), m_cColor.alpha());
        m_cColor = cHsv.toRgb();
        m_cColor.setAlpha(cHsv.alpha());
    }
    const int nR = m_cColor.red();
    const int nG = m_cColor.green();
    const int nB = m_cColor.blue();
    const int nH = cHsv.hsvHue();
    const int nS = cHsv.hsvSaturation();
    const int nV = cHsv.value();
    Ui_MiniColorSelector& u = *m_pUi;
    u.m_pwRed->setValue(nR);
    u.m_pwGreen->setValue(nG);
    u.m_pwBlue->setValue(nB);
    u.m_pwHue->setValue(nH);
    u.m_pwSaturation->setValue(m_cColor.hsvSaturation());
    u.m_pwValue->setValue(m_cColor.value());

    u.m_pwRedEdit->setText(FieldText(m_cColor.redF()));
    u.m_pwGreenEdit->setText(FieldText(m_cColor.greenF()));
    u.m_pwBlueEdit->setText(FieldText(m_cColor.blueF()));
    u.m_pwHueEdit->setText(FieldText(std::max<qreal>(0.0, cHsv.hsvHueF())));
    u.m_pwSaturationEdit->setText(FieldText(cHsv.hsvSaturationF()));
    u.m_pwValueEdit->setText(FieldText(cHsv.valueF()));

    u.m_pwRed->m_aColors = {QColor(0, nG, nB), QColor(255, nG, nB)};
    u.m_pwGreen->m_aColors = {QColor(nR, 0, nB), QColor(nR, 255, nB)};
    u.m_pwBlue->m_aColors = {QColor(nR, nG, 0), QColor(nR, nG, 255)};
    u.m_pwHue->m_aColors.clear();
    for (int nHue : c_anHueStops)
        u.m_pwHue->m_aColors.push_back(QColor::fromHsv(nHue % 360, nS, nV));
    u.m_pwSaturation->m_aColors = {QColor::fromHsv(nH, 0, nV), QColor::fromHsv(nH, 255, nV)};
    u.m_pwValue->m_aColors = {QColor::fromHsv(nH, nS, 0), QColor::fromHsv(nH, nS, 255)};

    // These two sliders can show only part of the colours: equal channels for grey, full
    // saturation and value for the bright hue. For any other colour they rest at 0.
    u.m_pwGray->setValue(nR == nG && nG == nB ? nR : 0);
    u.m_pwBrightHue->setValue(nS == 255 && nV == 255 ? nH : 0);
    m_bUpdating = false;
    // Painted with the next pass of the event loop, once for all the changes a drag step makes.
    update();
    // Emitted after the flag is cleared, so a receiver that changes the colour from its slot is
    // not ignored.
    emit colorChanged(m_cColor);
}

// The way in for all slider and field slots. fnChange edits m_cColor in place, and it runs only
// when the change did not come from UpdateColor itself.
template <class FChange>
void CMiniColorDialog::ChangeColor(FChange fnChange)
{
    if (m_bUpdating)
        return;
    fnChange(m_cColor);
    UpdateColor();
}

void CMiniColorDialog::SetRed(int nRed)
{
    ChangeColor([nRed](QColor& c) { c.setRed(std::clamp(nRed, 0, 255)); });
}

void CMiniColorDialog::SetGreen(int nGreen)
{
    ChangeColor([nGreen](QColor& c) { c.setGreen(std::clamp(nGreen, 0, 255)); });
}

void CMiniColorDialog::SetBlue(int nBlue)
{
    ChangeColor([nBlue](QColor& c) { c.setBlue(std::clamp(nBlue, 0, 255)); });
}

// The HSV slots keep hue 0 for an achromatic colour, as the sliders show it.
void CMiniColorDialog::SetHue(int nHue)
{
    ChangeColor(
        [nHue](QColor& c)
        { c = QColor::fromHsv(std::clamp(nHue, 0, 359), c.hsvSaturation(), c.value(), c.alpha()).toRgb(); });
}

void CMiniColorDialog::SetSaturation(int nSaturation)
{
    ChangeColor(
        [nSaturation](QColor& c)
        {
            // A grey has hue -1, with which Qt ignores the saturation. Raised to 0, full
            // saturation turns grey 128 into the red (128, 0, 0).
            c = QColor::fromHsv(std::max(0, c.hsvHue()), std::clamp(nSaturation, 0, 255), c.value(),
                                c.alpha())
                    .toRgb();
        });
}

void CMiniColorDialog::SetValue(int nValue)
{
    ChangeColor(
        [nValue](QColor& c)
        {
            c = QColor::fromHsv(std::max(0, c.hsvHue()), c.hsvSaturation(), std::clamp(nValue, 0, 255),
                                c.alpha())
                    .toRgb();
        });
}

void CMiniColorDialog::SetBrightHue(int nHue)
{
    // Saturation and value go to full whatever they were; only the alpha is kept.
    ChangeColor([nHue](QColor& c)
                { c = QColor::fromHsv(std::clamp(nHue, 0, 359), 255, 255, c.alpha()).toRgb(); });
}

void CMiniColorDialog::SetGray(int nGray)
{
    ChangeColor(
        [nGray](QColor& c)
        {
            const int nLevel = std::clamp(nGray, 0, 255);
            c = QColor(nLevel, nLevel, nLevel, c.alpha());
        });
}

// sender() is known only while a slot runs from a signal. ChangeColor calls its function at once,
// so it still names the edited field; a direct call without a sender gives 0.
double CMiniColorDialog::SenderFraction()
{
    auto* pField = qobject_cast<QLineEdit*>(sender());
    return pField != nullptr ? HandleTextNumberEntry(pField) : 0.0;
}

void CMiniColorDialog::SetRed()
{
    ChangeColor([this](QColor& c) { c.setRedF(SenderFraction()); });
}

void CMiniColorDialog::SetGreen()
{
    ChangeColor([this](QColor& c) { c.setGreenF(SenderFraction()); });
}

void CMiniColorDialog::SetBlue()
{
    ChangeColor([this](QColor& c) { c.setBlueF(SenderFraction()); });
}

void CMiniColorDialog::SetHue()
{
    ChangeColor(
        [this](QColor& c)
        {
            const double dHue = SenderFraction();
            // The field's 0 to 1 spans the whole colour circle, so both ends give red.
            c = QColor::fromHsvF(dHue, c.hsvSaturationF(), c.valueF(), c.alphaF()).toRgb();
        });
}

void CMiniColorDialog::SetSaturation()
{
    ChangeColor(
        [this](QColor& c)
        {
            const double dSaturation = SenderFraction();
            c = QColor::fromHsvF(std::max<qreal>(0.0, c.hsvHueF()), dSaturation, c.valueF(), c.alphaF())
                    .toRgb();
        });
}

void CMiniColorDialog::SetValue()
{
    ChangeColor(
        [this](QColor& c)
        {
            const double dValue = SenderFraction();
            c = QColor::fromHsvF(std::max<qreal>(0.0, c.hsvHueF()), c.hsvSaturationF(), dValue, c.alphaF())
                    .toRgb();
        });
}

void CMiniColorDialog::LastClicked()
{
    // EditColor stored this colour when it opened the dialog; the edits since then do not touch
    // it.
    m_cColor = m_pUi->m_pwLast->m_cColor;
    UpdateColor();
}

double CMiniColorDialog::HandleTextNumberEntry(QLineEdit* pField)
{
    bool bNumber = false;
    double dValue = pField->text().trimmed().toDouble(&bNumber);
    if (!bNumber || !std::isfinite(dValue))
        dValue = 0.0;
    // Rounds to thousandths: 0.0039 becomes 3.9 + 0.5 = 4.4, then 4, then 0.004. The clamp
    // follows, so 1.7 ends as 1 and -0.2 as 0.
    dValue = std::floor(static_cast<float>(dValue * 1000.0 + 0.5)) * 0.001;
    dValue = std::clamp(dValue, 0.0, 1.0);
    if (m_bUpdating)
        pField->setText(QString::number(dValue, 'g', 6));
    return dValue;
}

// From desktop coordinates to a pixel of one screen's image: x 1930 on a screen that starts at
// 1920 is 10, and at a ratio of 1.5 pixel 15. The result may lie outside the image, so the caller
// checks it.
QPoint CMiniColorDialog::DesktopPixel(const QPoint& cGlobal, const QPoint& cScreenOrigin, float fRatio)
{
    return QPoint(static_cast<int>(static_cast<float>(cGlobal.x() - cScreenOrigin.x()) * fRatio),
                  static_cast<int>(static_cast<float>(cGlobal.y() - cScreenOrigin.y()) * fRatio));
}

// The grab brings the next press here wherever the pointer is. m_bHideOnDeactivate stays off for
// that time, and each way out (a press, a key, hiding) has to turn it on again, as EndEyeDropper
// does not.
void CMiniColorDialog::EyeDropper()
{
    m_bEyeDropper = true;
    grabMouse(Qt::CrossCursor);
    m_bHideOnDeactivate = false;
}

void CMiniColorDialog::EndEyeDropper()
{
    m_pUi->m_pwEyedropper->setDown(false);
    releaseMouse();
    setCursor(Qt::ArrowCursor);
    m_bEyeDropper = false;
}

void CMiniColorDialog::mousePressEvent(QMouseEvent* pEvent)
{
    if (!m_bEyeDropper)
    {
        CClickAwayDialog::mousePressEvent(pEvent);
        return;
    }
    // The grab ends first, so the mouse is released even when no pixel can be read; the colour
    // then stays as it was.
    EndEyeDropper();
    const QPoint cGlobal = pEvent->globalPos();
    QScreen* pScreen = QGuiApplication::screenAt(cGlobal);
    if (pScreen == nullptr)
        pScreen = QGuiApplication::primaryScreen();
    if (pScreen != nullptr)
    {
        // The whole desktop, read at the pointer in device pixels.
        const QImage cDesktop = pScreen->grabWindow(0).toImage();
        const QPoint cPixel = DesktopPixel(cGlobal, pScreen->geometry().topLeft(),
                                           static_cast<float>(cDesktop.devicePixelRatio()));
        if (cDesktop.valid(cPixel))
        {
            m_cColor = QColor(cDesktop.pixel(cPixel));
            // A picked colour is opaque, whatever alpha the edited colour had.
            m_cColor.setAlpha(255);
            UpdateColor();
        }
    }
    pEvent->accept();
    raise();
    activateWindow();
    // Turned on only after the dialog has been raised and activated again.
    m_bHideOnDeactivate = true;
}

void CMiniColorDialog::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    // While picking, these keys cancel it and leave the colour alone; they go no further, so
    // Escape does not also reach the base class.
    if (m_bEyeDropper &&
        (nKey == Qt::Key_Space || nKey == Qt::Key_Escape || nKey == Qt::Key_Return || nKey == Qt::Key_Enter))
    {
        EndEyeDropper();
        m_bHideOnDeactivate = true;
        pEvent->accept();
        return;
    }
    CClickAwayDialog::keyPressEvent(pEvent);
}

void CMiniColorDialog::paintEvent(QPaintEvent* pEvent)
{
    CClickAwayDialog::paintEvent(pEvent);
    QPainter cPainter(this);
    // The swatch takes its side from the width of m_pColorSpace, for both directions.
    const int nSide = m_pUi->m_pColorSpace->width();
    cPainter.setPen(QColor(54, 54, 54));
    cPainter.setBrush(m_cColor.isValid() ? m_cColor : QColor(Qt::black));
    cPainter.drawRect(QRect(2, 2, nSide, nSide));
}

void CMiniColorDialog::hideEvent(QHideEvent* pEvent)
{
    // Hiding in the middle of a pick must give the mouse back, or the hidden dialog would keep the
    // grab.
    if (m_bEyeDropper)
    {
        EndEyeDropper();
        m_bHideOnDeactivate = true;
    }
    // Emitted before the connections are cut, or no receiver would hear it.
    emit doneEditing();
    // Every receiver goes: a receiver hears changes only while the picker is open for it.
    disconnect(this, &CMiniColorDialog::colorChanged, nullptr, nullptr);
    disconnect(this, &CMiniColorDialog::doneEditing, nullptr, nullptr);
    CClickAwayDialog::hideEvent(pEvent);
}
