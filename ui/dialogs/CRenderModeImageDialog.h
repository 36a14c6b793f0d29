#pragma once
// CRenderModeImageDialog: the modal dialog that renders images of a window's model through render modes: a
// picture of the tree, the maps of a material or an image sequence. It holds the request's options and a
// list of output images (CRenderModeImage entries: suffix, RGB mode and background, optional alpha mode
// and background), fills the renderer's settings record from them and hands it to
// CRenderModeImageRenderer with the window's draw interface, which is all it knows of the window. Its
// options and image list are kept per preset in the settings store, group "ExportImage_" followed by the
// preset's name ("TreeImage", "Material", "Sequence"), written by OK with a file name.
//
// The render modes are listed by render/draw/RenderModeListing, the walk and labels of the tree window's
// menu: the shipped modes, then the user's. A stored or preset mode that the list lacks is kept by name in
// its entry and told once on the console; bad stored values (not a number, out of range) are told one
// line each and leave the control as it was.
//
// A scene camera given before a show fixes the request's size: the camera's export size fills the size
// fields, which are disabled for that show, and replaces them in the request. It applies to one show and
// its request only.
//
// RenderThumbnail and RenderTest use a hidden dialog for one call.
//
// Threading: GUI thread only.

#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class CMiniColorDialog;
class CRenderModeImage;
class CRenderModeImageDraw;
class CRenderModeImageProgress;
class CSceneCamera;
class QComboBox;
class QImage;
class QSettings;
class Ui_CRenderModeImageDialog;
struct SRenderModeImageSettings;
struct SRenderModeItem;

class CRenderModeImageDialog : public QDialog
{
    Q_OBJECT
public:
    enum EPreset
    {
        PRESET_TREE_IMAGE = 0,
        PRESET_MATERIAL = 1,
        PRESET_SEQUENCE = 2
    };
    // The asker of the output file: parent, caption, filter, proposed name, selected filter; the chosen
    // name or empty when cancelled.
    using FileNameAsker =
        std::function<QString(QWidget*, const QString&, const QString&, const QString&, const QString&)>;

    explicit CRenderModeImageDialog(QWidget* pParent = nullptr);
    ~CRenderModeImageDialog() override;

    // The camera whose export size the next show and request take (null: the size fields). Cleared by
    // Render and at the end of Show.
    void SetSceneCamera(CSceneCamera* pCamera) { m_pSceneCamera = pCamera; }
    CSceneCamera* GetSceneCamera() const { return m_pSceneCamera; }
    // Prepares the dialog for the window and preset and runs it modally; the exec result. The draw
    // interface is used only during the call.
    int Show(CRenderModeImageDraw* pDraw, EPreset ePreset);
    // The preset's settings name: "TreeImage", "Material" or "Sequence".
    static QString PresetName(EPreset ePreset);
    EPreset GetPreset() const { return m_ePreset; }

    // The asker of OK's file name; by default the application's save dialog.
    void SetFileNameAsker(FileNameAsker fnAsker) { m_fnAskFileName = std::move(fnAsker); }

    void Save(const QString& strPreset);
    void Save(QSettings* pSettings);
    void Load(const QString& strPreset);
    void Load(QSettings* pSettings);

    // The renderer's request as the controls hold it. Entries without an RGB mode are left out.
    SRenderModeImageSettings Settings() const;
    // Renders the request (see CRenderModeImageRenderer::Render) with the progress (null: the
    // application's progress dialog); false, with nothing rendered, without a window or an entry to render.
    // The scene camera is cleared either way.
    bool Render(const std::string& strFileName, QImage* pImage, bool bMatchView,
                CRenderModeImageProgress* pProgress = nullptr);

    // The JPEG bytes of a 512 x 512 picture of the window's model, top row up; empty when nothing could be
    // drawn.
    static QByteArray RenderThumbnail(CRenderModeImageDraw& cDraw);
    // Renders the test set (test_Mask.png, test_Normal.png, test_Color.png at 1024 x 1024) into strFolder.
    static void RenderTest(CRenderModeImageDraw& cDraw, const QString& strFolder, int nUnused);

    // Fills the render-mode list from the shipped and the user's render-mode folders.
    void FillRenderModes();
    // Selects the combo box's entry of the display name (the alpha box has "None" first); no current item
    // when the list lacks the name.
    void FindAndSet(QComboBox* pBox, const QString& strDisplayName) const;
    // The display names in list order.
    QStringList RenderModeNames() const;

    std::vector<CRenderModeImage*> Images() const { return m_vImages; }
    CMiniColorDialog* ColorDialog() const { return m_pColorDialog; }

public slots:
    void Accepted();
    void AddImage();
    void DeleteImage();
    void ColorButton();
    void ColorChanged(QColor cColor);
    void WidthHeightChange(double fValue);
    void AspectChanged(bool bChecked);
    void ComputeFrames(double fValue);
    void TimelineChanged(bool bChecked);
    void TurntableChanged();
    void Reset();

private:
    void TakeViewSize(int& nWidth, int& nHeight) const;
    void SetSizeFields(int nWidth, int nHeight);
    void SetSizeControlsForCamera();
    void DeleteAllImages();
    void Renumber();
    CRenderModeImage* ImageOfSender() const;
    void SelectRgbMode(CRenderModeImage* pImage, const QString& strDisplayName) const;

    Ui_CRenderModeImageDialog* m_pUi = nullptr;
    EPreset m_ePreset = PRESET_TREE_IMAGE;
    CRenderModeImageDraw* m_pDraw = nullptr;
    CMiniColorDialog* m_pColorDialog = nullptr;
    CRenderModeImage* m_pEditedImage = nullptr;
    bool m_bEditingRGB = false;
    bool m_bUpdating = false;
    bool m_bShown = false;
    CSceneCamera* m_pSceneCamera = nullptr;
    std::vector<CRenderModeImage*> m_vImages;
    std::vector<SRenderModeItem> m_vModes;
    FileNameAsker m_fnAskFileName;
};
