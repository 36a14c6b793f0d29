// File > Export world building data...: the active model's instances as a world-building ASCII file or a
// forest file. The option dialog's choices are remembered in the settings store, also when the save
// dialog is then cancelled; the model writes the file.
#include "ui/shell/MainWindow.h"

#include "ui/shell/InputDialog.h"
#include "ui/shell/Ui_DvfExportDialog.h"
#include "ui/treewindow/CTreeWindow.h"

#include "model/tree/CTreeModel.h"

#include <QComboBox>
#include <QIcon>
#include <QSettings>
#include <QSpinBox>

namespace
{
constexpr const char* c_szNameSourceKey = "WorldExport_NameSource";
constexpr const char* c_szTileKey = "WorldExport_Tile";
constexpr const char* c_szFormatKey = "WorldExport_Format";
} // namespace

void MainWindow::SlotExportDvf()
{
    CTreeWindow* pWindow = GetActiveTreeWindow(false);
    if (pWindow == nullptr)
        return;
    InputDialog<Ui_DvfExportDialog> cDialog(this);
    cDialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    cDialog.setWindowIcon(QIcon(QStringLiteral(":/APP_ICON")));
    Ui_DvfExportDialog& cForm = cDialog.m_cForm;
    QSettings cSettings;
    cForm.m_pwObjectNameSource->setCurrentIndex(cSettings.value(c_szNameSourceKey, 0).toInt());
    cForm.m_pwTile->setValue(cSettings.value(c_szTileKey, 1).toInt());
    cForm.m_pwFormat->setCurrentIndex(cSettings.value(c_szFormatKey, 0).toInt());
    if (cDialog.exec() != QDialog::Accepted)
        return;

    const int nSource = std::max(cForm.m_pwObjectNameSource->currentIndex(), 0);
    const int nTile = cForm.m_pwTile->value();
    const int nFormat = std::max(cForm.m_pwFormat->currentIndex(), 0);
    const QString strFilter = nFormat == CTreeModel::WORLD_BUILDING_FOREST
                                  ? tr("Dravolith Forest Files (*.dvf);;All Files (*.*);;")
                                  : tr("Dravolith World Building Files - ASCII (*.dva);;All Files (*.*);;");
    const QString strFile = GetSaveFilename(this, tr("Export World Building Data"), strFilter, QString());
    if (!strFile.isEmpty())
        pWindow->GetModel().ExportDVF(strFile.toStdString(), static_cast<CNode::EDVFNameSource>(nSource),
                                      static_cast<unsigned int>(nTile),
                                      static_cast<CTreeModel::EWorldBuildingFormat>(nFormat));
    cSettings.setValue(c_szNameSourceKey, nSource);
    cSettings.setValue(c_szTileKey, nTile);
    cSettings.setValue(c_szFormatKey, nFormat);
}
