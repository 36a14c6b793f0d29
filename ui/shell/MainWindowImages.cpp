// The main window's image services: the render-mode image dialogs of the File menu, whether a final image
// of the model is being taken, and the resampling of raw pixels for the images of the model.
#include "ui/shell/MainWindow.h"

#include "ui/dialogs/CRenderModeImageDialog.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowImageDraw.h"

#include <QImage>

#include <cstddef>
#include <cstring>

namespace
{
// The largest side an image may have; larger sizes are refused rather than allocated.
constexpr int c_nLargestSide = 16384;

bool IsUsableSize(int nWidth, int nHeight)
{
    return nWidth > 0 && nHeight > 0 && nWidth <= c_nLargestSide && nHeight <= c_nLargestSide;
}
} // namespace

void MainWindow::ShowRenderModeImageDialog(int nPreset, CSceneCamera* pCamera)
{
    CTreeWindow* pWindow = GetActiveTreeWindow(false);
    if (pWindow == nullptr || nPreset < 0 || nPreset > 2)
        return;
    CRenderModeImageDialog*& pDialog = m_apRenderModeImageDialogs[nPreset];
    if (pDialog == nullptr)
    {
        pDialog = new CRenderModeImageDialog(this);
        // The file dialog lowers the modal flag as it closes; the image dialog is still up.
        pDialog->SetFileNameAsker(
            [this](QWidget* pParent, const QString& strCaption, const QString& strFilter,
                   const QString& strName, const QString& strSelected)
            {
                QString strChosen = strSelected;
                const QString strFile =
                    GetSaveFilename(pParent, strCaption, strFilter, strName, {}, &strChosen);
                m_bModalOperation = true;
                return strFile;
            });
    }
    CTreeWindowImageDraw cDraw(*pWindow);
    m_bModalOperation = true;
    pDialog->SetSceneCamera(nPreset == CRenderModeImageDialog::PRESET_SEQUENCE ? nullptr : pCamera);
    pDialog->Show(&cDraw, static_cast<CRenderModeImageDialog::EPreset>(nPreset));
    m_bModalOperation = false;
    RedrawActiveDisplaySystem();
}

void MainWindow::ShowRenderModeImageDialogForTheView(int nPreset)
{
    CTreeWindow* pWindow = GetActiveTreeWindow(false);
    CSceneCamera* pCamera = pWindow != nullptr ? pWindow->GetActiveOrSelectedSceneCamera() : nullptr;
    if (pCamera == nullptr)
    {
        ShowRenderModeImageDialog(nPreset);
        return;
    }
    pWindow->SetSceneCameraForExporting(pCamera);
    ShowRenderModeImageDialog(nPreset, pCamera);
    pWindow->RestoreViewAfterExporting();
    RedrawActiveDisplaySystem();
}

void MainWindow::SlotScreenshot()
{
    ShowRenderModeImageDialogForTheView(CRenderModeImageDialog::PRESET_TREE_IMAGE);
}

void MainWindow::SlotExportMaterial()
{
    ShowRenderModeImageDialogForTheView(CRenderModeImageDialog::PRESET_MATERIAL);
}

void MainWindow::ExportImageFromSceneCamera(CSceneCamera* pCamera)
{
    ShowRenderModeImageDialog(CRenderModeImageDialog::PRESET_TREE_IMAGE, pCamera);
}

void MainWindow::ExportMaterialFromSceneCamera(CSceneCamera* pCamera)
{
    ShowRenderModeImageDialog(CRenderModeImageDialog::PRESET_MATERIAL, pCamera);
}

void MainWindow::SlotImageSequence()
{
    if (m_pTimelineDock != nullptr)
        ShowRenderModeImageDialog(CRenderModeImageDialog::PRESET_SEQUENCE);
}

void MainWindow::SaveThumbScreenshot()
{
    // The thumbnail goes into the document as it is written; nothing is left to do once it is saved.
}

bool MainWindow::IsTakingScreenShot()
{
    const CTreeWindow* pWindow = GetActiveTreeWindow(false);
    return pWindow != nullptr && pWindow->m_bTakingScreenshot;
}

unsigned char* MainWindow::ResizeImageData(int nWidth, int nHeight, int nChannels, const unsigned char* pData,
                                           int nNewWidth, int nNewHeight) const
{
    if (pData == nullptr || (nChannels != 3 && nChannels != 4) || !IsUsableSize(nWidth, nHeight) ||
        !IsUsableSize(nNewWidth, nNewHeight))
        return nullptr;
    const std::size_t uiNewBytes =
        static_cast<std::size_t>(nNewWidth) * static_cast<std::size_t>(nNewHeight) * nChannels;
    if (nNewWidth == nWidth && nNewHeight == nHeight)
    {
        unsigned char* pCopy = new unsigned char[uiNewBytes];
        std::memcpy(pCopy, pData, uiNewBytes);
        return pCopy;
    }

    // The source is read in place. Colour is scaled as an opaque image (the fourth byte left out), so
    // that it is averaged without alpha weighting; alpha is the alpha of the source scaled as an image
    // with alpha, which Qt averages on its own. The bytes are carried through by position.
    const bool bAlpha = nChannels == 4;
    const qsizetype nRowBytes = static_cast<qsizetype>(nWidth) * nChannels;
    const QImage cSource(pData, nWidth, nHeight, nRowBytes,
                         bAlpha ? QImage::Format_RGBX8888 : QImage::Format_RGB888);
    const QImage cColor =
        cSource.scaled(nNewWidth, nNewHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(bAlpha ? QImage::Format_RGBX8888 : QImage::Format_RGB888);
    QImage cAlpha;
    if (bAlpha)
    {
        const QImage cWithAlpha(pData, nWidth, nHeight, nRowBytes, QImage::Format_RGBA8888);
        cAlpha = cWithAlpha.scaled(nNewWidth, nNewHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_Alpha8);
    }
    if (cColor.width() != nNewWidth || cColor.height() != nNewHeight ||
        (bAlpha && (cAlpha.width() != nNewWidth || cAlpha.height() != nNewHeight)))
        return nullptr;

    unsigned char* pResult = new unsigned char[uiNewBytes];
    const std::size_t uiRowBytes = static_cast<std::size_t>(nNewWidth) * nChannels;
    for (int y = 0; y < nNewHeight; ++y)
    {
        unsigned char* pTarget = pResult + static_cast<std::size_t>(y) * uiRowBytes;
        std::memcpy(pTarget, cColor.constScanLine(y), uiRowBytes);
        if (bAlpha)
        {
            const unsigned char* pAlphaRow = cAlpha.constScanLine(y);
            for (int x = 0; x < nNewWidth; ++x)
                pTarget[4 * x + 3] = pAlphaRow[x];
        }
    }
    return pResult;
}
