// The Tools menu's scene scaling: Arbitrary scene scale... multiplies the active document's scene by a
// typed factor, Scene unit conversion... by the ratio of two length units. Both are undoable under their
// command's name, redraw and frame the whole scene.
#include "ui/shell/MainWindow.h"

#include "ui/shell/InputDialog.h"
#include "ui/shell/Ui_SceneScaleDialogs.h"
#include "ui/treewindow/C3dDisplaySystem.h"
#include "ui/treewindow/CTreeWindow.h"

#include "framework/CAppPreferences.h"
#include "model/tree/CTreeModel.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>

namespace
{
CAppPreferences::EHeightIndicator Unit(int nIndex)
{
    return static_cast<CAppPreferences::EHeightIndicator>(nIndex);
}
} // namespace

float MainWindow::UnitConversionFactor(int nFrom, int nTo)
{
    return CAppPreferences::MetersPerUnit(Unit(nFrom)) / CAppPreferences::MetersPerUnit(Unit(nTo));
}

void MainWindow::ScaleScene(CTreeWindow& cWindow, float fFactor, const std::string& strLabel)
{
    cWindow.GetModel().GlobalScale(fFactor, strLabel);
    // Then the window's own: its icons and views, recorded under the same label.
    cWindow.GlobalScale(fFactor, strLabel);
    RedrawAllDisplaySystems();
    QApplication::processEvents();
    cWindow.DisplaySystem().ZoomAll(false);
    cWindow.Redraw();
    UpdateMenuStates();
}

void MainWindow::SlotArbitrarySceneScale()
{
    CTreeWindow* pWindow = GetActiveTreeWindow(false);
    if (pWindow == nullptr)
        return;
    // Both dialogs are made without a parent window.
    InputDialog<Ui_ScaleDialog> cDialog;
    if (cDialog.exec() != QDialog::Accepted)
        return;
    ScaleScene(*pWindow, static_cast<float>(cDialog.m_cForm.m_pwScale->value()), "Arbitrary scene scale");
}

void MainWindow::SlotSceneUnitConversion()
{
    CTreeWindow* pWindow = GetActiveTreeWindow(false);
    if (pWindow == nullptr)
        return;
    InputDialog<Ui_UnitConversionDialog> cDialog;
    Ui_UnitConversionDialog& cForm = cDialog.m_cForm;
    const CAppPreferences::EHeightIndicator eCurrent = CAppPreferences::HeightFtoE(GetManHeight());
    cForm.m_pCurrentUnit->setText(
        tr("The current scene unit is %1")
            .arg(QString::fromStdString(CAppPreferences::HeightToString(eCurrent))));
    cForm.m_pwConvertTo->setCurrentIndex(eCurrent);
    const float fDocumentUnit = pWindow->GetSceneUnitScale();
    cForm.m_pwConvertFrom->setCurrentIndex(fDocumentUnit < 0.0f ? eCurrent
                                                                : CAppPreferences::HeightFtoE(fDocumentUnit));
    if (cDialog.exec() != QDialog::Accepted)
        return;
    ScaleScene(
        *pWindow,
        UnitConversionFactor(cForm.m_pwConvertFrom->currentIndex(), cForm.m_pwConvertTo->currentIndex()),
        "Scene unit conversion");
}
