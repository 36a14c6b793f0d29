/*
 * Moves one UV area's values between three places: the form fields, the canvas corners and the
 * material's record. A field edit runs ComputeFromUI, which copies the fields to the canvas; a
 * canvas drag runs UpdateUI, which copies the other way. Both end in Save, which writes the canvas
 * corners and the name field into the record and starts the report timer. m_bUpdating stops values
 * set by code from coming back as user edits, and Refind renews the canvas's material pointer
 * before it is used.
 */
#include "ui/uvtools/CUVMeshDialog.h"

#include "ui/uvtools/CUVMeshWidget.h"

#include "ui_CUVMeshDialog.h"

#include <QEvent>
#include <QTimer>

#include <array>

namespace
{
// The eight corner fields in corner order, x then y.
std::array<CDoubleSpinBox*, 8> CornerFields(const Ui_UVMeshDialog& cUi)
{
    // Field 2 * i is the x of corner i and field 2 * i + 1 its y; the loops that copy corners
    // depend on this order.
    return {cUi.m_pX0, cUi.m_pY0, cUi.m_pX1, cUi.m_pY1, cUi.m_pX2, cUi.m_pY2, cUi.m_pX3, cUi.m_pY3};
}
} // namespace

CUVMeshDialog::CUVMeshDialog(QWidget* pParent) : CClickAwayDialog(pParent), m_pUi(new Ui_UVMeshDialog)
{
    m_pUi->setupUi(this);
    // Return only finishes the name field.
    m_bReturnCloses = false;
    connect(m_pUi->m_pName, SIGNAL(editingFinished()), this, SLOT(ComputeFromUI()));
    for (CDoubleSpinBox* pField : CornerFields(*m_pUi))
        connect(pField, SIGNAL(valueChanged(double)), this, SLOT(ComputeFromUI(double)));
    connect(m_pUi->m_pMode, SIGNAL(currentIndexChanged(int)), this, SLOT(ComputeFromUI(int)));
    connect(m_pUi->m_pClamp, SIGNAL(clicked()), this, SLOT(ComputeFromUI()));
    connect(m_pUi->m_pShowColor, SIGNAL(clicked()), this, SLOT(ChangeView()));
    connect(m_pUi->m_pShowOpacity, SIGNAL(clicked()), this, SLOT(ChangeView()));
    connect(m_pUi->m_pShowAll, SIGNAL(clicked()), this, SLOT(ChangeView()));
    connect(m_pUi->m_pwPreview, SIGNAL(AreaTransformed()), this, SLOT(UpdateUI()));
    // The canvas draws the record where it is now.
    m_pUi->m_pwPreview->m_fnBeforePaint = [this] { Refind(); };
}

CUVMeshDialog::~CUVMeshDialog()
{
    delete m_pUi;
}

// The result is good only until the library's materials change, so callers fetch it afresh instead
// of storing it. Before the first Show there is no library and the result is null.
CAssets::SMaterial* CUVMeshDialog::GetMaterial() const
{
    return m_pAssets != nullptr && m_nMaterialId >= 0 ? m_pAssets->FindMaterial(m_nMaterialId) : nullptr;
}

// The index is checked against the present size because the list may have shrunk since Show. The
// pointer goes into a vector's storage, so it must not be kept across changes to that vector.
SUVArea* CUVMeshDialog::GetArea() const
{
    CAssets::SMaterial* pMaterial = GetMaterial();
    if (pMaterial == nullptr || m_nAreaIndex < 0 ||
        static_cast<std::size_t>(m_nAreaIndex) >= pMaterial->m_vUVAreas.size())
        return nullptr;
    return &pMaterial->m_vUVAreas[static_cast<std::size_t>(m_nAreaIndex)];
}

bool CUVMeshDialog::IsNotifyPending() const
{
    return m_pNotifyTimer != nullptr && m_pNotifyTimer->isActive();
}

bool CUVMeshDialog::Refind()
{
    CUVMeshWidget* pCanvas = m_pUi->m_pwPreview;
    if (GetArea() == nullptr)
    {
        // Take the pointer away from the canvas before anything can draw through it; its opacity
        // setting is kept.
        pCanvas->SetMaterial(nullptr, pCanvas->IsShowingOpacity(), -1);
        if (m_pNotifyTimer != nullptr)
            m_pNotifyTimer->stop();
        // Refind also runs from the canvas's paint, so hiding waits for the event loop instead of
        // happening in the middle of painting.
        if (isVisible())
            QTimer::singleShot(0, this, &QWidget::hide);
        return false;
    }
    CAssets::SMaterial* pMaterial = GetMaterial();
    // SetMaterial requests a repaint, and each paint calls Refind; setting an unchanged material
    // here would keep the canvas repainting without end.
    if (pCanvas->GetMaterial() != pMaterial)
        pCanvas->SetMaterial(pMaterial, pCanvas->IsShowingOpacity(), pCanvas->GetShownArea());
    return true;
}

void CUVMeshDialog::Show(CAssets* pAssets, CAssets::SMaterial* pMaterial, int nAreaIndex)
{
    // Changing ranges and values below makes the fields emit signals. Without this flag
    // ComputeFromUI would write half-loaded values into the record.
    m_bUpdating = true;
    m_pAssets = pAssets;
    m_nMaterialId = pMaterial != nullptr ? pMaterial->m_nId : -1;
    m_nAreaIndex = nAreaIndex;
    const SUVArea* pArea = GetArea();
    if (pArea == nullptr)
    {
        m_bUpdating = false;
        Refind();
        return;
    }
    ChangeView();
    CUVMeshWidget* pCanvas = m_pUi->m_pwPreview;
    bool bInside = true;
    for (std::size_t i = 0; i < 4; ++i)
    {
        const OrlVec2& vecCorner = pArea->m_avecCorners[i];
        pCanvas->m_vCorners[i] = OrlVec3(vecCorner.x, vecCorner.y, 0.0f);
        bInside = bInside && vecCorner.x >= 0.0f && vecCorner.x <= 1.0f && vecCorner.y >= 0.0f &&
                  vecCorner.y <= 1.0f;
    }
    // The name must be in its field before UpdateUI runs, because the Save at its end copies the
    // field into the record. Otherwise the previously edited area's name would be written to this
    // one.
    m_pUi->m_pName->setText(QString::fromStdString(pArea->m_strName));
    // An area outside the texture stays editable as it is.
    if (!bInside)
        m_pUi->m_pClamp->setChecked(false);
    const bool bClamp = m_pUi->m_pClamp->isEnabled() && m_pUi->m_pClamp->isChecked();
    // The range comes before the values, since a spin box cuts a value to its range: with 0 to 1
    // still set, a corner at 1.5 would be shown as 1.
    SetCornerRanges(bClamp);
    // This also saves the values just loaded and so starts the report timer, which is why the
    // timer is stopped below.
    UpdateUI();
    m_bUpdating = false;

    // The first report, which records the undo step, goes before any edit.
    if (m_pNotifyTimer != nullptr)
        m_pNotifyTimer->stop();
    m_bFirstChangePending = true;
    EmitTimer();

    showNormal();
    raise();
    activateWindow();
    setFocus();
    pCanvas->m_bClamp = m_pUi->m_pClamp->isChecked();
    pCanvas->m_nMode = m_pUi->m_pMode->currentIndex();
    pCanvas->ResetPanZoom();
}

void CUVMeshDialog::SetCornerRanges(bool bClamp)
{
    for (CDoubleSpinBox* pField : CornerFields(*m_pUi))
        pField->setRange(bClamp ? 0.0 : -100.0, bClamp ? 1.0 : 100.0);
}

void CUVMeshDialog::ComputeFromUI(double)
{
    ComputeFromUI();
}

void CUVMeshDialog::ComputeFromUI(int)
{
    ComputeFromUI();
}

// Reads the whole form whichever field changed. Switching the clamp on with a corner x of 1.4 cuts
// that field to 1.0, and the loop below then carries 1.0 to the canvas and the record.
void CUVMeshDialog::ComputeFromUI()
{
    if (m_bUpdating)
        return;
    m_bUpdating = true;
    const bool bBox = m_pUi->m_pMode->currentIndex() == CUVMeshWidget::MODE_BOX;
    m_pUi->m_pClamp->setEnabled(!bBox);
    m_pUi->m_pClampLabel->setEnabled(!bBox);
    const bool bClamp = m_pUi->m_pClamp->isEnabled() && m_pUi->m_pClamp->isChecked();
    // The fields bring their values into the new range; their signals wait until all are set.
    SetCornerRanges(bClamp);
    m_bUpdating = false;

    CUVMeshWidget* pCanvas = m_pUi->m_pwPreview;
    const std::array<CDoubleSpinBox*, 8> aFields = CornerFields(*m_pUi);
    for (std::size_t i = 0; i < 4; ++i)
    {
        pCanvas->m_vCorners[i] = OrlVec3(static_cast<float>(aFields[2 * i]->value()),
                                         static_cast<float>(aFields[2 * i + 1]->value()), 0.0f);
    }
    pCanvas->m_bClamp = bClamp;
    pCanvas->m_nMode = m_pUi->m_pMode->currentIndex();
    pCanvas->update();
    Save();
}

// Save takes the corners from the canvas and not from the fields, so rounding in the spin boxes
// does not reach the record after a drag.
void CUVMeshDialog::UpdateUI()
{
    m_bUpdating = true;
    const std::array<CDoubleSpinBox*, 8> aFields = CornerFields(*m_pUi);
    const CUVMeshWidget* pCanvas = m_pUi->m_pwPreview;
    for (std::size_t i = 0; i < 4; ++i)
    {
        aFields[2 * i]->setValue(static_cast<double>(pCanvas->m_vCorners[i].x));
        aFields[2 * i + 1]->setValue(static_cast<double>(pCanvas->m_vCorners[i].y));
    }
    m_bUpdating = false;
    Save();
}

void CUVMeshDialog::Save()
{
    // Refind returning true means that GetArea finds the area, so the pointer below needs no null
    // check.
    if (!Refind())
        return;
    SUVArea* pArea = GetArea();
    pArea->m_strName = m_pUi->m_pName->text().toUtf8().toStdString();
    const CUVMeshWidget* pCanvas = m_pUi->m_pwPreview;
    for (std::size_t i = 0; i < 4; ++i)
        pArea->m_avecCorners[i] = OrlVec2(pCanvas->m_vCorners[i].x, pCanvas->m_vCorners[i].y);
    if (m_pNotifyTimer == nullptr)
    {
        m_pNotifyTimer = new QTimer(this);
        m_pNotifyTimer->setSingleShot(true);
        m_pNotifyTimer->setInterval(1000);
        connect(m_pNotifyTimer, SIGNAL(timeout()), this, SLOT(EmitTimer()));
    }
    // A burst is reported one second after its first edit.
    if (!m_pNotifyTimer->isActive())
        m_pNotifyTimer->start();
}

// The flag is cleared before the signal goes out, so a slot that leads back here cannot get a
// second report marked as first.
void CUVMeshDialog::EmitTimer()
{
    const bool bFirst = m_bFirstChangePending;
    m_bFirstChangePending = false;
    emit UVAreaChanged(bFirst);
    m_pUi->m_pwPreview->update();
}

// Refind leaves the canvas's view settings alone; this method sets them from the buttons. The
// edited area's index is passed only when all areas are to be shown.
void CUVMeshDialog::ChangeView()
{
    Refind();
    m_pUi->m_pwPreview->SetMaterial(GetMaterial(), m_pUi->m_pShowOpacity->isChecked(),
                                    m_pUi->m_pShowAll->isChecked() ? m_nAreaIndex : -1);
}

bool CUVMeshDialog::event(QEvent* pEvent)
{
    // Send the waiting report before the base class handles the deactivation. The timer is stopped
    // first so that the same edits are not reported again when it runs out.
    if (m_bHideOnDeactivate && pEvent->type() == QEvent::WindowDeactivate && IsNotifyPending())
    {
        m_pNotifyTimer->stop();
        EmitTimer();
    }
    return CClickAwayDialog::event(pEvent);
}
