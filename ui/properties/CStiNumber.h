#pragma once
// CStiNumber: the row of an Integer or Real property, editing the same-named property of every bound
// object at once. An enumerated Integer gets a drop-down list (with an import entry on material and mesh
// rows); any other number a spin box and beside it a randomize button (seed rows), a slider (values
// clamped at both ends) or a thumb wheel. Rows under "Masks:" also get a clickable name that shows the
// chosen mask in the mask pane.
//
// Every edit records its undo entries first (a press on the spin box, slider or wheel records one entry
// per property and the drag applies every value without more), writes every bound property, breaks the
// model's time-sliced computation and asks for a redraw. Typed values apply when editing finishes.
//
// Integer steps of the thumb wheel saturate at the Integer range, and randomized seeds come from the
// program's random source, seeded once per run.
//
// Threading: GUI thread only.

#include "ui/properties/CStiSliderRow.h"

class QPushButton;

class CStiNumber : public CStiSliderRow
{
    Q_OBJECT
public:
    // Paths that mark asset rows (plain substring search).
    static constexpr const char* c_strMaterialName = ":Material";
    static constexpr const char* c_strMeshName = ":Geometry";
    static constexpr const char* c_strGeneration = "Generation:";
    static constexpr const char* p_strMeshExcludes = "Kill action";
    // The item data of the import entries of material and mesh lists.
    static constexpr int c_nImportMaterial = -100;
    static constexpr int c_nImportMesh = -200;
    // Randomized seeds lie in [0, c_nRandomRange).
    static constexpr int c_nRandomRange = 30000;

    CStiNumber();

    void Clear() override;
    void UpdateControls(int iDepth, bool bRefresh) override;
    QWidget* GetTabControl() override;

    // The spin box's width in a control band nWidth pixels wide.
    static int SpinWidth(int nWidth);
    // The background of the main control: the darkened disabled Window colour for mixed values, the
    // node colour for a highlighted row, else none (an invalid colour).
    static QColor Background(const QPalette& cPalette, bool bMixed, bool bHighlight);

    QPushButton* m_pMaskLabel = nullptr;

public slots:
    void EditingFinished() override;
    void ComboChange(int iItem);
    void Randomize();
    void NameClick();
    void SlotSliderMoved(int nValue);
    void SlotThumbWheelMoved(int nDelta);

private:
    void CreateControls();
    void FillValues();
    // The first property's path name.
    std::string Path() const;
    // Breaks the time-sliced computation; with bRedraw also asks for a redraw and a property-bar update.
    void AfterChange(bool bRedraw);
};
