#include "ui/shell/Ui_MainWindow.h"

#include "ui/generationeditor/CGenerationEditorDockWidget.h"
#include "ui/shell/CConsoleView.h"
#include "ui/widgets/FormBuilder.h"

#include <QAction>
#include <QDockWidget>
#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace
{
QAction* NewAction(QMainWindow* pWindow, const char* szName, bool bCheckable = false)
{
    QAction* pAction = dvforms::NewNamed<QAction>(pWindow, szName);
    pAction->setCheckable(bCheckable);
    return pAction;
}

constexpr dvforms::CFormText Tr("MainWindow");
} // namespace

void Ui_MainWindow::setupUi(QMainWindow* pWindow)
{
    if (pWindow->objectName().isEmpty())
        pWindow->setObjectName(QStringLiteral("MainWindow"));
    pWindow->resize(928, 910);
    pWindow->setWindowIcon(QIcon(QStringLiteral(":/APP_ICON")));
    pWindow->setTabShape(QTabWidget::Rounded);
    pWindow->setDockNestingEnabled(true);
    pWindow->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks |
                            QMainWindow::AllowTabbedDocks);

    actionNew = NewAction(pWindow, "actionNew");
    actionNew_from_sketch = NewAction(pWindow, "actionNew_from_sketch");
    actionOpen = NewAction(pWindow, "actionOpen");
    actionShow_recent_files = NewAction(pWindow, "actionShow_recent_files");
    actionRecentFiles = NewAction(pWindow, "actionRecentFiles");
    actionClose = NewAction(pWindow, "actionClose");
    actionRevert_to_saved = NewAction(pWindow, "actionRevert_to_saved");
    actionSave = NewAction(pWindow, "actionSave");
    actionSaveIncremental = NewAction(pWindow, "actionSaveIncremental");
    actionSaveAs = NewAction(pWindow, "actionSaveAs");
    actionSaveAsWithAssets = NewAction(pWindow, "actionSaveAsWithAssets");
    actionImport_tree_parts = NewAction(pWindow, "actionImport_tree_parts");
    actionImport_material_asset = NewAction(pWindow, "actionImport_material_asset");
    actionImport_mesh_asset = NewAction(pWindow, "actionImport_mesh_asset");
    actionImport_camera_from_FBX = NewAction(pWindow, "actionImport_camera_from_FBX");
    actionExport = NewAction(pWindow, "actionExport");
    actionExport_world_building_data = NewAction(pWindow, "actionExport_world_building_data");
    actionRender_photo = NewAction(pWindow, "actionRender_photo");
    actionExport_image = NewAction(pWindow, "actionExport_image");
    actionExport_material = NewAction(pWindow, "actionExport_material");
    actionExport_image_sequence = NewAction(pWindow, "actionExport_image_sequence");
    actionOpen_compute_disabled = NewAction(pWindow, "actionOpen_compute_disabled");
    actionExit = NewAction(pWindow, "actionExit");
    actionExit->setMenuRole(QAction::QuitRole);

    actionUndo = NewAction(pWindow, "actionUndo");
    actionRedo = NewAction(pWindow, "actionRedo");
    actionUndo_selection = NewAction(pWindow, "actionUndo_selection");
    actionRedo_selection = NewAction(pWindow, "actionRedo_selection");
    actionTree_info = NewAction(pWindow, "actionTree_info");
    actionPreferences = NewAction(pWindow, "actionPreferences");
    actionPreferences->setMenuRole(QAction::PreferencesRole);

    actionGenerate_collision_primitives = NewAction(pWindow, "actionGenerate_collision_primitives");
    actionCompute_ambient_occlusion = NewAction(pWindow, "actionCompute_ambient_occlusion");
    actionClear_ambient_occlusion = NewAction(pWindow, "actionClear_ambient_occlusion");
    actionCreate_Geometry_Force_from_selected_generators =
        NewAction(pWindow, "actionCreate_Geometry_Force_from_selected_generators");
    actionScene_unit_conversion = NewAction(pWindow, "actionScene_unit_conversion");
    actionArbitrary_scene_scale = NewAction(pWindow, "actionArbitrary_scene_scale");
    actionWind_wizard = NewAction(pWindow, "actionWind_wizard");
    actionGrowth_wizard = NewAction(pWindow, "actionGrowth_wizard");
    actionSketch_pad = NewAction(pWindow, "actionSketch_pad");
    actionCompile_tree = NewAction(pWindow, "actionCompile_tree");
    actionRemove_unused_assets = NewAction(pWindow, "actionRemove_unused_assets");
    actionReset_lightmap_scalars = NewAction(pWindow, "actionReset_lightmap_scalars");

    actionEdit_Tree_Window_properties = NewAction(pWindow, "actionEdit_Tree_Window_properties");
    actionNormal = NewAction(pWindow, "actionNormal", true);
    actionNormal->setChecked(true);
    actionFullscreen_2 = NewAction(pWindow, "actionFullscreen_2", true);
    actionFullscreen_no_bars = NewAction(pWindow, "actionFullscreen_no_bars", true);
    actionProperties = NewAction(pWindow, "actionProperties", true);
    actionGeneration_Editor = NewAction(pWindow, "actionGeneration_Editor", true);
    actionMaterials_2 = NewAction(pWindow, "actionMaterials_2", true);
    actionMaterial_sets = NewAction(pWindow, "actionMaterial_sets", true);
    actionMeshes_2 = NewAction(pWindow, "actionMeshes_2", true);
    actionDisplacements = NewAction(pWindow, "actionDisplacements", true);
    actionMasks = NewAction(pWindow, "actionMasks", true);
    actionOutput = NewAction(pWindow, "actionOutput", true);
    actionTimeline = NewAction(pWindow, "actionTimeline", true);
    actionScript_editor = NewAction(pWindow, "actionScript_editor", true);
    m_pwMenuResetLayout = NewAction(pWindow, "m_pwMenuResetLayout");

    actionUser_manual = NewAction(pWindow, "actionUser_manual");
    actionVideo_tutorials = NewAction(pWindow, "actionVideo_tutorials");
    actionAbout_Dravolith_Redavev = NewAction(pWindow, "actionAbout_Dravolith_Redavev");
    actionAbout_Dravolith_Redavev->setMenuRole(QAction::AboutRole);
    actionShop_for_tree_models_2 = NewAction(pWindow, "actionShop_for_tree_models_2");
    actionSupport_for_UE4_integration_issues = NewAction(pWindow, "actionSupport_for_UE4_integration_issues");
    actionSupport_for_modeling_issues = NewAction(pWindow, "actionSupport_for_modeling_issues");
    actionFollow_us_on_Twitter_2 = NewAction(pWindow, "actionFollow_us_on_Twitter_2");
    actionYouTube_channel_2 = NewAction(pWindow, "actionYouTube_channel_2");
    actionFacebook_2 = NewAction(pWindow, "actionFacebook_2");
    actionWebSite = NewAction(pWindow, "actionWebSite");
    actionProcess_tree_templates = NewAction(pWindow, "actionProcess_tree_templates");
    actionCheck_for_updates = NewAction(pWindow, "actionCheck_for_updates");

    // The document area: grey, tabbed, document mode, rounded tabs at the top.
    centralWidget = dvforms::NewNamed<QWidget>(pWindow, "centralWidget");
    QVBoxLayout* pCentralLayout = new QVBoxLayout(centralWidget);
    pCentralLayout->setContentsMargins(0, 0, 0, 0);
    mdiArea = dvforms::NewNamed<QMdiArea>(centralWidget, "mdiArea");
    mdiArea->setBackground(QBrush(QColor(160, 160, 160), Qt::SolidPattern));
    mdiArea->setViewMode(QMdiArea::TabbedView);
    mdiArea->setDocumentMode(true);
    mdiArea->setTabShape(QTabWidget::Rounded);
    mdiArea->setTabPosition(QTabWidget::North);
    pCentralLayout->addWidget(mdiArea);
    pWindow->setCentralWidget(centralWidget);

    menuBar = dvforms::NewNamed<QMenuBar>(pWindow, "menuBar");
    menuFile = dvforms::NewNamed<QMenu>(menuBar, "menuFile");
    menuRecents = dvforms::NewNamed<QMenu>(menuFile, "menuRecents");
    menuAdvanced = dvforms::NewNamed<QMenu>(menuFile, "menuAdvanced");
    menuEdit = dvforms::NewNamed<QMenu>(menuBar, "menuEdit");
    menuTools = dvforms::NewNamed<QMenu>(menuBar, "menuTools");
    menuWindow = dvforms::NewNamed<QMenu>(menuBar, "menuWindow");
    menuFullscreen = dvforms::NewNamed<QMenu>(menuWindow, "menuFullscreen");
    menuAssets = dvforms::NewNamed<QMenu>(menuWindow, "menuAssets");
    menuHelp = dvforms::NewNamed<QMenu>(menuBar, "menuHelp");
    pWindow->setMenuBar(menuBar);

    statusBar = dvforms::NewNamed<QStatusBar>(pWindow, "statusBar");
    statusBar->setMinimumHeight(6);
    statusBar->setMaximumHeight(6);
    statusBar->setSizeGripEnabled(true);
    pWindow->setStatusBar(statusBar);

    dockOutput = dvforms::NewNamed<QDockWidget>(pWindow, "dockOutput");
    dockOutput->setMinimumSize(89, 113);
    dockOutput->setFloating(false);
    dockOutputContents = dvforms::NewNamed<QWidget>(dockOutput, "dockOutputContents");
    verticalLayout = dvforms::NewNamed<QVBoxLayout>(dockOutputContents, "verticalLayout");
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(0, 0, 0, 4);
    textOutput = dvforms::NewNamed<CConsoleView>(dockOutputContents, "textOutput");
    textOutput->setReadOnly(true);
    textOutput->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    verticalLayout->addWidget(textOutput);
    dockOutput->setWidget(dockOutputContents);
    pWindow->addDockWidget(Qt::RightDockWidgetArea, dockOutput);

    dockGenerationEditor = dvforms::NewNamed<CGenerationEditorDockWidget>(pWindow, "dockGenerationEditor");
    dockGenerationEditor->setAcceptDrops(true);
    dockWidgetContents_3 = dvforms::NewNamed<QWidget>(dockGenerationEditor, "dockWidgetContents_3");
    dockWidgetContents_3->setAcceptDrops(true);
    dockGenerationEditor->setWidget(dockWidgetContents_3);
    pWindow->addDockWidget(Qt::RightDockWidgetArea, dockGenerationEditor);

    menuBar->addAction(menuFile->menuAction());
    menuBar->addAction(menuEdit->menuAction());
    menuBar->addAction(menuTools->menuAction());
    menuBar->addAction(menuWindow->menuAction());
    menuBar->addAction(menuHelp->menuAction());

    menuFile->addAction(actionNew);
    menuFile->addAction(actionNew_from_sketch);
    menuFile->addAction(actionOpen);
    menuFile->addAction(menuRecents->menuAction());
    menuFile->addAction(actionClose);
    menuFile->addAction(actionRevert_to_saved);
    menuFile->addSeparator();
    menuFile->addAction(actionSave);
    menuFile->addAction(actionSaveIncremental);
    menuFile->addAction(actionSaveAs);
    menuFile->addAction(actionSaveAsWithAssets);
    menuFile->addSeparator();
    menuFile->addAction(actionImport_tree_parts);
    menuFile->addAction(actionImport_material_asset);
    menuFile->addAction(actionImport_mesh_asset);
    menuFile->addAction(actionImport_camera_from_FBX);
    menuFile->addSeparator();
    menuFile->addAction(actionExport);
    menuFile->addAction(actionExport_world_building_data);
    menuFile->addSeparator();
    menuFile->addAction(actionRender_photo);
    menuFile->addAction(actionExport_image);
    menuFile->addAction(actionExport_material);
    menuFile->addAction(actionExport_image_sequence);
    menuFile->addSeparator();
    menuFile->addAction(menuAdvanced->menuAction());
    menuFile->addSeparator();
    menuFile->addAction(actionExit);
    menuRecents->addAction(actionShow_recent_files);
    menuRecents->addSeparator();
    menuRecents->addAction(actionRecentFiles);
    menuAdvanced->addAction(actionOpen_compute_disabled);

    menuEdit->addAction(actionUndo);
    menuEdit->addAction(actionRedo);
    menuEdit->addSeparator();
    menuEdit->addAction(actionUndo_selection);
    menuEdit->addAction(actionRedo_selection);
    menuEdit->addSeparator();
    menuEdit->addAction(actionTree_info);
    menuEdit->addAction(actionPreferences);

    menuTools->addAction(actionGenerate_collision_primitives);
    menuTools->addSeparator();
    menuTools->addAction(actionCompute_ambient_occlusion);
    menuTools->addAction(actionClear_ambient_occlusion);
    menuTools->addSeparator();
    menuTools->addAction(actionCreate_Geometry_Force_from_selected_generators);
    menuTools->addSeparator();
    menuTools->addAction(actionScene_unit_conversion);
    menuTools->addAction(actionArbitrary_scene_scale);
    menuTools->addSeparator();
    menuTools->addAction(actionWind_wizard);
    menuTools->addAction(actionGrowth_wizard);
    menuTools->addAction(actionSketch_pad);
    menuTools->addSeparator();
    menuTools->addAction(actionCompile_tree);
    menuTools->addSeparator();
    menuTools->addAction(actionRemove_unused_assets);
    menuTools->addSeparator();
    menuTools->addAction(actionReset_lightmap_scalars);

    menuWindow->addAction(actionEdit_Tree_Window_properties);
    menuWindow->addSeparator();
    menuWindow->addAction(menuFullscreen->menuAction());
    menuWindow->addSeparator();
    menuWindow->addAction(actionProperties);
    menuWindow->addAction(actionGeneration_Editor);
    menuWindow->addAction(menuAssets->menuAction());
    menuWindow->addAction(actionOutput);
    menuWindow->addAction(actionTimeline);
    menuWindow->addAction(actionScript_editor);
    menuWindow->addSeparator();
    menuWindow->addAction(m_pwMenuResetLayout);
    menuFullscreen->addAction(actionNormal);
    menuFullscreen->addAction(actionFullscreen_2);
    menuFullscreen->addAction(actionFullscreen_no_bars);
    menuAssets->addAction(actionMaterials_2);
    menuAssets->addAction(actionMaterial_sets);
    menuAssets->addAction(actionMeshes_2);
    menuAssets->addAction(actionDisplacements);
    menuAssets->addAction(actionMasks);

    menuHelp->addAction(actionUser_manual);
    menuHelp->addAction(actionVideo_tutorials);
    menuHelp->addAction(actionAbout_Dravolith_Redavev);
    menuHelp->addSeparator();
    menuHelp->addAction(actionShop_for_tree_models_2);
    menuHelp->addSeparator();
    menuHelp->addAction(actionSupport_for_UE4_integration_issues);
    menuHelp->addAction(actionSupport_for_modeling_issues);
    menuHelp->addSeparator();
    menuHelp->addAction(actionFollow_us_on_Twitter_2);
    menuHelp->addAction(actionYouTube_channel_2);
    menuHelp->addAction(actionFacebook_2);
    menuHelp->addAction(actionWebSite);
    menuHelp->addAction(actionProcess_tree_templates);

    retranslateUi(pWindow);
    QObject::connect(actionExit, &QAction::triggered, pWindow, &QMainWindow::close);
    QMetaObject::connectSlotsByName(pWindow);
}

void Ui_MainWindow::retranslateUi(QMainWindow* pWindow)
{
    pWindow->setWindowTitle(Tr("Dravolith Zerodar"));
    actionNew->setText(Tr("&New..."));
    actionNew->setShortcut(QKeySequence(Tr("Ctrl+N")));
    actionNew_from_sketch->setText(Tr("New from sketch..."));
    actionOpen->setText(Tr("&Open..."));
    actionOpen->setToolTip(Tr("Open a new Dravolith file"));
    actionOpen->setShortcut(QKeySequence(Tr("Ctrl+O")));
    actionShow_recent_files->setText(Tr("Show recent files..."));
    actionShow_recent_files->setShortcut(QKeySequence(Tr("Ctrl+R")));
    actionRecentFiles->setText(Tr("&Recent files"));
    actionClose->setText(Tr("&Close"));
    actionClose->setShortcut(QKeySequence(Tr("Ctrl+W")));
    actionRevert_to_saved->setText(Tr("Revert to saved"));
    actionSave->setText(Tr("&Save"));
    actionSave->setShortcut(QKeySequence(Tr("Ctrl+S")));
    actionSaveIncremental->setText(Tr("Sa&ve incremental"));
    actionSaveAs->setText(Tr("S&ave as..."));
    actionSaveAs->setShortcut(QKeySequence(Tr("Ctrl+Shift+S")));
    actionSaveAsWithAssets->setText(Tr("Save as &with assets..."));
    actionSaveAsWithAssets->setShortcut(QKeySequence(Tr("Ctrl+Alt+Shift+S")));
    actionImport_tree_parts->setText(Tr("Import tree parts..."));
    actionImport_tree_parts->setShortcut(QKeySequence(Tr("Ctrl+I")));
    actionImport_material_asset->setText(Tr("Import material asset..."));
    actionImport_mesh_asset->setText(Tr("Import mesh asset..."));
    actionImport_camera_from_FBX->setText(Tr("Import camera from FBX..."));
    actionExport->setText(Tr("&Export mesh..."));
    actionExport->setShortcut(QKeySequence(Tr("Ctrl+E")));
    actionExport_world_building_data->setText(Tr("Export world building data..."));
    actionRender_photo->setText(Tr("Render photo..."));
    actionRender_photo->setShortcut(QKeySequence(Tr("F9")));
    actionExport_image->setText(Tr("Export image..."));
    actionExport_material->setText(Tr("Export material..."));
    actionExport_material->setShortcut(QKeySequence(Tr("F10")));
    actionExport_image_sequence->setText(Tr("Export image sequence..."));
    actionOpen_compute_disabled->setText(Tr("Open (compute disabled)..."));
    actionExit->setText(Tr("E&xit"));
    actionExit->setToolTip(Tr("Exit the Dravolith Zerodar application"));

    actionUndo->setText(Tr("&Undo"));
    actionUndo->setShortcut(QKeySequence(Tr("Ctrl+Z")));
    actionRedo->setText(Tr("&Redo"));
    actionRedo->setShortcut(QKeySequence(Tr("Ctrl+Y")));
    actionUndo_selection->setText(Tr("U&ndo selection"));
    actionUndo_selection->setShortcut(QKeySequence(Tr("Alt+Z")));
    actionRedo_selection->setText(Tr("R&edo selection"));
    actionRedo_selection->setShortcut(QKeySequence(Tr("Alt+Y")));
    actionTree_info->setText(Tr("&Tree info..."));
    actionPreferences->setText(Tr("&Preferences..."));

    actionGenerate_collision_primitives->setText(Tr("&Generate collision objects..."));
    actionCompute_ambient_occlusion->setText(Tr("&Render ambient occlusion"));
    actionCompute_ambient_occlusion->setShortcut(QKeySequence(Tr("O")));
    actionClear_ambient_occlusion->setText(Tr("C&lear ambient occlusion"));
    actionCreate_Geometry_Force_from_selected_generators->setText(
        Tr("Create geometry force from selected generators"));
    actionScene_unit_conversion->setText(Tr("&Scene unit conversion..."));
    actionArbitrary_scene_scale->setText(Tr("&Arbitrary scene scale..."));
    actionWind_wizard->setText(Tr("Wind wizard..."));
    actionGrowth_wizard->setText(Tr("Growth wizard..."));
    actionSketch_pad->setText(Tr("Sketch pad..."));
    actionCompile_tree->setText(Tr("Compile tree..."));
    actionRemove_unused_assets->setText(Tr("Remove unused assets"));
    actionReset_lightmap_scalars->setText(Tr("Reset lightmap scalars"));

    actionEdit_Tree_Window_properties->setText(Tr("Edit Tree Window properties..."));
    actionNormal->setText(Tr("Normal"));
    actionFullscreen_2->setText(Tr("Full screen"));
    actionFullscreen_no_bars->setText(Tr("Full screen, no bars"));
    actionProperties->setText(Tr("&Properties"));
    actionGeneration_Editor->setText(Tr("&Generation editor"));
    actionMaterials_2->setText(Tr("&Materials"));
    actionMaterial_sets->setText(Tr("Material sets"));
    actionMeshes_2->setText(Tr("M&eshes"));
    actionDisplacements->setText(Tr("&Displacements"));
    actionMasks->setText(Tr("M&asks"));
    actionOutput->setText(Tr("&Output"));
    actionTimeline->setText(Tr("Timeline"));
    actionScript_editor->setText(Tr("Rules"));
    m_pwMenuResetLayout->setText(Tr("&Reset layout..."));

    actionUser_manual->setText(Tr("&User manual..."));
    actionUser_manual->setShortcut(QKeySequence(Tr("F1")));
    actionVideo_tutorials->setText(Tr("Video tutorials..."));
    actionAbout_Dravolith_Redavev->setText(Tr("&About Dravolith Zerodar..."));
    actionShop_for_tree_models_2->setText(Tr("&Shop for models..."));
    actionSupport_for_UE4_integration_issues->setText(Tr("Support for UE4 integration issues..."));
    actionSupport_for_modeling_issues->setText(Tr("Support for modeling issues..."));
    actionFollow_us_on_Twitter_2->setText(Tr("Follow us on Twitter..."));
    actionYouTube_channel_2->setText(Tr("YouTube channel..."));
    actionFacebook_2->setText(Tr("Facebook..."));
    actionWebSite->setText(Tr("Dravolith web site..."));
    actionProcess_tree_templates->setText(Tr("Process tree templates"));
    actionCheck_for_updates->setText(Tr("&Check for updates..."));

    menuFile->setTitle(Tr("&File"));
    menuRecents->setTitle(Tr("Recents"));
    menuAdvanced->setTitle(Tr("Advanced"));
    menuEdit->setTitle(Tr("&Edit"));
    menuTools->setTitle(Tr("&Tools"));
    menuWindow->setTitle(Tr("&Window"));
    menuFullscreen->setTitle(Tr("Fullscreen"));
    menuAssets->setTitle(Tr("&Assets"));
    menuHelp->setTitle(Tr("&Help "));
    dockOutput->setWindowTitle(Tr("Output"));
    dockGenerationEditor->setWindowTitle(Tr("Generation"));
}
