#pragma once
// CSketchPad: the modal dialog around the sketch canvas. Below the canvas it places a background picture
// ("Choose...", and thumb wheels that move it one sketch unit or scale it by 0.01 a pixel) and shows the
// "Attributes" group; OK turns the sketch into forces and generators of the document it was given
// (CSketch::MakeGenerators) while the dialog closes. The picture and its placement are kept in the
// settings store ("SketchImage", "SketchX", "SketchY", "SketchScale"): read when the dialog is made,
// written when it is destroyed, however it closed. A stored value that is not a number reads as 0, and a
// stored scale of 0 or below as 1. GUI thread only.

#include <QDialog>

class CSketch;
class CTreeDocument;
class Ui_CSketchPad;

class CSketchPad : public QDialog
{
    Q_OBJECT
public:
    explicit CSketchPad(QWidget* pParent = nullptr);
    ~CSketchPad() override;

    // The document (a tree window) whose model receives the generators; the canvas keeps it.
    void SetTreeWindow(CTreeDocument* pDocument);
    CSketch* GetSketch() const;

public slots:
    void MakeGenerators();
    void ChooseImage();
    void XMoved(int nDelta);
    void YMoved(int nDelta);
    void ScaleMoved(int nDelta);

private:
    Ui_CSketchPad* m_pUi;
};
