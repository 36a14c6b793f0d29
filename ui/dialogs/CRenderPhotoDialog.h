#pragma once
// CRenderPhotoDialog: the modal "Render Photo" dialog. A preview on the left renders itself a second
// after the first of a burst of changes (postponed by half a second while a mouse button is held); the
// settings on the right (size, focus, bloom, image effects) become the photo renderer's settings record.
// A click on the preview focuses on the distance seen there. "Ok" renders at the chosen size and saves
// the file the person names, "To Clipboard" copies it, "Cancel" and closing end it; both free the
// images and stop the timer. The photo itself is CPhotoRenderer's: the dialog reaches the tree window
// only through the renderer's draw interface, and the main window only through CPhotoDialogHost.
//
// While a render runs, the events it processes may reach the dialog: every request ("Ok", "To
// Clipboard", "x2", "÷2", "Current", the preview and the controls) is ignored then, and closing waits.
// A final render that is cancelled or fails abandons "Ok" or "To Clipboard" and keeps the dialog open; a
// file that cannot be written is reported and the dialog stays open.
//
// Threading: GUI thread only.

#include "render/draw/CPhotoRenderer.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class CDoubleSpinBox;
class CMiniColorDialog;
class CSceneCamera;
class QCloseEvent;
class QResizeEvent;
class QTimer;
class Ui_CRenderPhotoDialog;

// What the dialog asks of the program around it.
class CPhotoDialogHost
{
public:
    virtual ~CPhotoDialogHost() = default;
    // The file name to save to; empty when the person cancelled.
    virtual QString GetSaveFilename(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                                    const QString& strStart, QString* pSelectedFilter) = 0;
    // Makes a drawing context current for the size queries.
    virtual bool MakeCurrent() = 0;
};

class CRenderPhotoDialog : public QDialog
{
    Q_OBJECT
public:
    CRenderPhotoDialog(QWidget* pParent, std::unique_ptr<CPhotoDialogHost> pHost);
    ~CRenderPhotoDialog() override;

    // Prepares the dialog for a window (its draw, the tone mapper of its model's light and its document's
    // file name) and runs it modally; with a scene camera (camera mode) the size is the camera's export
    // size, fixed, and the view is drawn as it stands. Returns the dialog's result.
    int Show(CPhotoDraw* pDraw, int nTonemap, const std::string& strDocumentPath,
             const CSceneCamera* pCamera = nullptr);
    // Forgets a window's draw that goes away; the dialog closes when it was showing it.
    void Forget(CPhotoDraw* pDraw);

    // The renderer's operations with the controls' settings.
    EPhotoRender Render(int nWidth, int nHeight, bool bPreview);
    FIBITMAP* Process(bool bPreview);
    SPhotoSettings Settings() const;
    const CPhotoRenderer& Renderer() const { return m_cRenderer; }

    // The largest photo side: the renderbuffer maximum lowered by the free video memory (kilobytes, 0
    // when the driver tells none) as (int)√(32 v); 9 or less becomes 4096, above 1,000,000 16384.
    static int MaximumSize(int nRenderbufferSize, int nFreeKilobytes);
    // The free video memory a driver reports, by its vendor string; the query is given the enum to read.
    static int FreeKilobytes(const std::string& strVendor, const std::function<int(unsigned int)>& fnQuery);
    // The preview's size: the chosen size's aspect fitted into the widget's; a side of 0 keeps the
    // widget's size.
    static QSize PreviewSize(int nWidth, int nHeight, const QSize& cWidget);

public slots:
    void Accepted();
    void ColorButton();
    void ColorChanged(QColor cColor);
    void WidthHeightChange(double dValue = 0.0);
    void AspectChanged(bool bChecked);
    void NeedsRender();
    void NeedsProcess();
    void OnTimer();
    void PreviewClicked(float fX, float fY);
    void ToClipboard();
    void DoubleClicked();
    void HalfClicked();
    void CurrentClicked();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    class CProgress;
    void Request(bool& bFlag);
    void FreeImages();
    void SetSize(unsigned int uiWidth, unsigned int uiHeight);
    void SetSide(CDoubleSpinBox& cField, unsigned int uiValue);
    // Renders at the fields' size for a file or the clipboard; false when the render was cancelled or
    // failed (told), which abandons the command.
    bool RenderFinal();

    Ui_CRenderPhotoDialog* m_pUi = nullptr;
    std::unique_ptr<CPhotoDialogHost> m_pHost;
    CPhotoRenderer m_cRenderer;
    CPhotoDraw* m_pDraw = nullptr;
    CMiniColorDialog* m_pColorDialog = nullptr;
    QTimer* m_pTimer = nullptr;
    std::string m_strDocumentPath;
    int m_nTonemap = 6;
    bool m_bUpdatingSize = false;
    bool m_bFromCamera = false;
    bool m_bNeedsRender = true;
    bool m_bNeedsProcess = true;
    bool m_bShownBefore = false;
    unsigned int m_uiWindowWidth = 0;
    unsigned int m_uiWindowHeight = 0;
    int m_nMaxRenderSize = 4096;
    // The largest side the fields take: the renderbuffer maximum lowered by the free video memory.
    int m_nSizeLimit = 4096;
};
