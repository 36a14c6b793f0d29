#pragma once
// The main window's form: every action of the File, Edit, Tools, Window and Help menus with its text,
// shortcut and check mark, the menus, the document area, the Output dock with the console, the
// generation-editor dock and the status bar. setupUi makes them children of the window; the window
// wires the entries to their handlers (MainWindow::setupMenuActions).
//
// Threading: GUI thread only.

class CConsoleView;
class CGenerationEditorDockWidget;
class QAction;
class QDockWidget;
class QMainWindow;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStatusBar;
class QVBoxLayout;
class QWidget;

class Ui_MainWindow
{
public:
    // File
    QAction* actionNew = nullptr;
    QAction* actionNew_from_sketch = nullptr;
    QAction* actionOpen = nullptr;
    QAction* actionShow_recent_files = nullptr;
    QAction* actionRecentFiles = nullptr;
    QAction* actionClose = nullptr;
    QAction* actionRevert_to_saved = nullptr;
    QAction* actionSave = nullptr;
    QAction* actionSaveIncremental = nullptr;
    QAction* actionSaveAs = nullptr;
    QAction* actionSaveAsWithAssets = nullptr;
    QAction* actionImport_tree_parts = nullptr;
    QAction* actionImport_material_asset = nullptr;
    QAction* actionImport_mesh_asset = nullptr;
    QAction* actionImport_camera_from_FBX = nullptr;
    QAction* actionExport = nullptr;
    QAction* actionExport_world_building_data = nullptr;
    QAction* actionRender_photo = nullptr;
    QAction* actionExport_image = nullptr;
    QAction* actionExport_material = nullptr;
    QAction* actionExport_image_sequence = nullptr;
    QAction* actionOpen_compute_disabled = nullptr;
    QAction* actionExit = nullptr;
    // Edit
    QAction* actionUndo = nullptr;
    QAction* actionRedo = nullptr;
    QAction* actionUndo_selection = nullptr;
    QAction* actionRedo_selection = nullptr;
    QAction* actionTree_info = nullptr;
    QAction* actionPreferences = nullptr;
    // Tools
    QAction* actionGenerate_collision_primitives = nullptr;
    QAction* actionCompute_ambient_occlusion = nullptr;
    QAction* actionClear_ambient_occlusion = nullptr;
    QAction* actionCreate_Geometry_Force_from_selected_generators = nullptr;
    QAction* actionScene_unit_conversion = nullptr;
    QAction* actionArbitrary_scene_scale = nullptr;
    QAction* actionWind_wizard = nullptr;
    QAction* actionGrowth_wizard = nullptr;
    QAction* actionSketch_pad = nullptr;
    QAction* actionCompile_tree = nullptr;
    QAction* actionRemove_unused_assets = nullptr;
    QAction* actionReset_lightmap_scalars = nullptr;
    // Window
    QAction* actionEdit_Tree_Window_properties = nullptr;
    QAction* actionNormal = nullptr;
    QAction* actionFullscreen_2 = nullptr;
    QAction* actionFullscreen_no_bars = nullptr;
    QAction* actionProperties = nullptr;
    QAction* actionGeneration_Editor = nullptr;
    QAction* actionMaterials_2 = nullptr;
    QAction* actionMaterial_sets = nullptr;
    QAction* actionMeshes_2 = nullptr;
    QAction* actionDisplacements = nullptr;
    QAction* actionMasks = nullptr;
    QAction* actionOutput = nullptr;
    QAction* actionTimeline = nullptr;
    QAction* actionScript_editor = nullptr;
    QAction* m_pwMenuResetLayout = nullptr;
    // Help
    QAction* actionUser_manual = nullptr;
    QAction* actionVideo_tutorials = nullptr;
    QAction* actionAbout_Dravolith_Redavev = nullptr;
    QAction* actionShop_for_tree_models_2 = nullptr;
    QAction* actionSupport_for_UE4_integration_issues = nullptr;
    QAction* actionSupport_for_modeling_issues = nullptr;
    QAction* actionFollow_us_on_Twitter_2 = nullptr;
    QAction* actionYouTube_channel_2 = nullptr;
    QAction* actionFacebook_2 = nullptr;
    QAction* actionWebSite = nullptr;
    QAction* actionProcess_tree_templates = nullptr;
    // In no menu.
    QAction* actionCheck_for_updates = nullptr;

    QMenuBar* menuBar = nullptr;
    QMenu* menuFile = nullptr;
    QMenu* menuRecents = nullptr;
    QMenu* menuAdvanced = nullptr;
    QMenu* menuEdit = nullptr;
    QMenu* menuTools = nullptr;
    QMenu* menuWindow = nullptr;
    QMenu* menuFullscreen = nullptr;
    QMenu* menuAssets = nullptr;
    QMenu* menuHelp = nullptr;

    QWidget* centralWidget = nullptr;
    QMdiArea* mdiArea = nullptr;
    QDockWidget* dockOutput = nullptr;
    QWidget* dockOutputContents = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    CConsoleView* textOutput = nullptr;
    CGenerationEditorDockWidget* dockGenerationEditor = nullptr;
    QWidget* dockWidgetContents_3 = nullptr;
    QStatusBar* statusBar = nullptr;

    // Creates every object above as a child of the window, fills the menus, sets the texts and connects
    // Exit to the window's close().
    void setupUi(QMainWindow* pWindow);
    // Every title, text, tool tip and shortcut, translated under the context "MainWindow".
    void retranslateUi(QMainWindow* pWindow);
};

namespace Ui
{
class MainWindow : public Ui_MainWindow
{
};
} // namespace Ui
