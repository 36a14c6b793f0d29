#pragma once
// CRenderModeImage: one entry of the render-mode image dialog's image list: a delete button beside a group
// titled with the entry's number, holding the file-name suffix, the RGB render mode with its background
// colour and the alpha render mode ("None" first) with its background colour. The entry remembers the
// display name of an RGB mode it was asked for but could not select (a mode missing from the folder), so
// that its settings keep naming that mode until the file is back.
//
// Threading: GUI thread only.

#include <QString>
#include <QWidget>

#include <memory>

class Ui_RenderModeImage;

class CRenderModeImage : public QWidget
{
    Q_OBJECT
public:
    explicit CRenderModeImage(QWidget* pParent = nullptr);
    ~CRenderModeImage() override;

    Ui_RenderModeImage& Form() { return *m_pUi; }
    const Ui_RenderModeImage& Form() const { return *m_pUi; }

    // The entry's position in the list (from 0); its group shows the position + 1.
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int nIndex);

    // The display name of the RGB mode: the combo box's current one, or the name asked for last while the
    // box has no current item.
    QString RgbModeName() const;
    void SetMissingRgbMode(const QString& strName) { m_strMissingRgbMode = strName; }

private:
    std::unique_ptr<Ui_RenderModeImage> m_pUi;
    int m_nIndex = 0;
    QString m_strMissingRgbMode;
};
