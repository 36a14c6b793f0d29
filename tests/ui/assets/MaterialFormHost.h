#pragma once
// The material pane's part in a test of the program's window, until the pane builds on its form: the
// form on a floating dock of the main window, bound to the active model, one map button per layer in the
// maps' area (drops allowed), the material-map popup opened beside a clicked button, and the popup's
// reports applied as the pane applies them: the undo step "map change" when asked, the popup's settings
// copied into the map, its reload mark, the model told and every view drawn again. After an undo or redo
// the material is found again by its ID, as the pane does when the window binds it again.

#include "ui/assets/AssetMaterialPaneForm.h"
#include "ui/assets/CMapDialog.h"
#include "ui/assets/COpenGLPreview.h"
#include "ui/assets/COpenGLPushButton.h"
#include "ui/shell/MainWindow.h"

#include "model/tree/CTreeModel.h"

#include <QAction>
#include <QDockWidget>
#include <QGridLayout>

#include <string>
#include <vector>

namespace dvtest
{
class CMaterialFormHost
{
public:
    CMaterialFormHost(MainWindow& cWindow, CTreeModel& cModel) : m_cWindow(cWindow), m_cModel(cModel)
    {
        m_pDock = new QDockWidget(&cWindow);
        m_cForm.setupUi(m_pDock);
        m_pDock->setObjectName("TestMaterialFormDock");
        cWindow.addDockWidget(Qt::RightDockWidgetArea, m_pDock);
        m_pDock->setFloating(true);
        m_cFormat = cWindow.GetTreeWindowGLFormat();
        m_cForm.m_pwPreview->SetModel(&cModel);
        // A steady layout: the material preview does not grow with its kind.
        m_cForm.m_pwPreview->setFixedHeight(100);
        auto* pGrid = new QGridLayout(m_cForm.m_pMaps);
        pGrid->setContentsMargins(2, 2, 2, 2);
        pGrid->setSpacing(2);
        for (int i = 0; i < MAP_COUNT; ++i)
        {
            auto* pButton = new COpenGLPushButton(m_cForm.m_pMaps, &m_cFormat);
            pButton->setFixedSize(64, 64);
            pButton->setToolTip(QString::fromStdString(GetMapName(static_cast<EMapLayer>(i))));
            pButton->GetPreview()->SetModel(&cModel);
            pButton->SetAllowDrops(true);
            pGrid->addWidget(pButton, i / 4, i % 4);
            m_vButtons.push_back(pButton);
        }
        // The pane is the popup's parent; the dock floats here, so the main window takes that part: the
        // popup's undo keys reach the owner window's entries.
        m_pDialog = new CMapDialog(&cWindow, &m_cFormat);
        m_pDialog->SetModel(&cModel);
        // After the window's undo and redo (connected before these) the records may be new ones.
        for (QAction* pAction : {cWindow.actionUndo, cWindow.actionRedo})
            QObject::connect(pAction, &QAction::triggered, m_pDock, [this]() { Rebind(); });
    }
    ~CMaterialFormHost()
    {
        delete m_pDialog;
        delete m_pDock;
    }
    CMaterialFormHost(const CMaterialFormHost&) = delete;
    CMaterialFormHost& operator=(const CMaterialFormHost&) = delete;

    // The material's ID shown, its layers in the buttons.
    void ShowMaterial(int nId)
    {
        m_nMaterialId = nId;
        Rebind();
    }
    CAssets::SMaterial* Material() const { return m_cModel.GetAssets()->FindMaterial(m_nMaterialId); }

    // The click of a map button, as the pane's MapImageButton: the popup at the button's top-right
    // corner, reporting to the receiver's slot (null: connected by the caller).
    void OpenMap(EMapLayer eLayer, const QObject* pReceiver, const char* pszSlot)
    {
        m_eLayer = eLayer;
        COpenGLPushButton* pButton = m_vButtons[static_cast<std::size_t>(eLayer)];
        m_pDialog->EditMap(Material(), eLayer, pReceiver, pszSlot,
                           pButton->mapToGlobal(QPoint(pButton->width() - 1, 0)));
    }

    // The pane's MapEdited.
    void ApplyMapEdit(bool bSaveForUndo, bool bForceReload)
    {
        CAssets* pAssets = m_cModel.GetAssets();
        if (Material() == nullptr)
            return;
        if (bSaveForUndo)
            m_cWindow.AddToUndoBuffer(pAssets, "map change", false);
        CAssets::SMaterial::SMap& sMap = Material()->m_aMaps[m_eLayer];
        m_pDialog->CopyIntoMap(&sMap);
        if (bForceReload)
            sMap.m_uiLoadState |= CAssets::SMaterial::SMap::LOAD_REGENERATE;
        ++m_nEdits;
        m_cModel.MaterialAssetsChanged(true, true, true);
        Refresh();
    }

    // A file dropped on a layer's button, as the pane's TextureFileDropped: the layer takes the file.
    void TakeFile(EMapLayer eLayer, const QString& strPath)
    {
        if (Material() == nullptr)
            return;
        m_cWindow.AddToUndoBuffer(m_cModel.GetAssets(), "map change", false);
        CAssets::SMaterial::SMap& sMap = Material()->m_aMaps[eLayer];
        sMap.m_strTexFilename = strPath.toUtf8().toStdString();
        sMap.m_sGenerate.m_nType = SGenerateMap::TYPE_FILE;
        sMap.m_uiLoadState |= CAssets::SMaterial::SMap::LOAD_REGENERATE;
        m_cModel.MaterialAssetsChanged(true, true, true);
        Refresh();
    }

    // The pane after its model was bound again: every preview shows the record found by ID now.
    void Rebind()
    {
        CAssets::SMaterial* pMaterial = Material();
        m_cForm.m_pwPreview->SetMaterial(pMaterial);
        for (int i = 0; i < MAP_COUNT; ++i)
            m_vButtons[static_cast<std::size_t>(i)]->SetTexture(pMaterial, static_cast<EMapLayer>(i));
    }

    void Refresh()
    {
        for (COpenGLPushButton* pButton : m_vButtons)
            pButton->RedrawPreview();
        m_cForm.m_pwPreview->update();
        if (m_pDialog->isVisible())
            m_pDialog->RedrawPreview();
        m_cWindow.RedrawActiveDisplaySystem();
    }

    MainWindow& m_cWindow;
    CTreeModel& m_cModel;
    QSurfaceFormat m_cFormat;
    QDockWidget* m_pDock = nullptr;
    Ui_AssetMaterialPane m_cForm;
    std::vector<COpenGLPushButton*> m_vButtons;
    CMapDialog* m_pDialog = nullptr;
    int m_nMaterialId = -1;
    EMapLayer m_eLayer = MAP_COLOR;
    int m_nEdits = 0;
};
} // namespace dvtest
