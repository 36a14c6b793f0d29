// The tree window's object: construction and destruction in their order, identity, the window in its
// tab, the views' objects and deletions, the selection, and the services routed to the active window.
#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowLightmapCache.h"

#include "scene/CFbxWrapper.h"

#include "ui/dialogs/CErrorDialog.h"
#include "ui/editing/CEditHelper.h"
#include "ui/view/CDisplaySystemGroupWidget.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/ActiveViewRedraw.h"

#include "render/camera/CProjection.h"

#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/CTreeModel.h"

#include "assets/CTextureStreamer.h"
#include "scene/CAxis.h"
#include "scene/CFan.h"
#include "scene/OrlLight.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuidBytes.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"
#include "model/services/AppServices.h"

#include <QCursor>
#include <QMessageBox>

#include <cmath>

using dvmodel::App;

namespace
{
// Answers null for a null pointer as well as for an object of another kind, so
// HandleObjectDeletion can pass list entries unchecked. The cast reads the object's run-time type,
// so the object must still be alive; OnObjectDeletion therefore compares addresses instead.
OrlDisplayObject* AsDisplayObject(OrlBase* pObject)
{
    return dynamic_cast<OrlDisplayObject*>(pObject);
}
} // namespace

OrlTexture CTreeWindow::m_texIcon;

// Indexed by EOneTimeWarning, so the order must follow that enumeration. A null entry keeps its
// place: the kind is still counted as given, only nothing is printed.
const char* const CTreeWindow::c_apszOneTimeWarnings[OrlSysApp::WARNING_COUNT] = {
    "<warning>Exporting of camera facing geometry not supported in this version.\n",
    "<warning>Exporting of proxies not supported in this version.\n", nullptr,
    "<warning>Quads not supported in this version, reverting to triangles.\n"};

CTreeWindow::CTreeWindow() : QObject(nullptr), m_pLightmapCache(std::make_unique<CTreeWindowLightmapCache>())
{
    SetName("New Dravolith");
    // All 109 slots exist and are null from here on, so settings can be addressed by slot number
    // whatever order they are made in.
    m_vProperties.assign(PROP_SLOT_COUNT, nullptr);

    CTreeModel& cModel = GetModel();
    m_c3dDisplaySystem.SetOwner(this);
    m_c3dDisplaySystem.SetModel(&cModel);
    m_c3dDisplaySystem.m_cNodeManipulator.SetTreeModel(&cModel);

    CreateSettings();

    for (OrlDisplayObject* pObject : SceneObjectsOf(cModel))
    {
        if (pObject != nullptr)
            m_c3dDisplaySystem.AddObject(pObject);
    }

    // 0x20 lies inside c_uiExtrasMask (0x1E0), so it survives the masking in Load. A stored 0x3F,
    // for example, also comes back as 0x20, because the five lower bits are dropped.
    m_uiRestoreExtras = 0x20;
    m_bRestoreLowDetailNavState = true;
    m_bRestoreInteractiveDegradationState = false;
    m_abOneTimeWarning.fill(false);

    // With the window as the receiver, Qt ends the connection by itself when either the streamer
    // or the window is destroyed.
    connect(&cModel.GetAssets()->GetStreamer(), &CTextureStreamer::TexturesFinishedStreaming, this,
            &CTreeWindow::SlotTexturesFinishedStreaming);

    // The window owns the helper through this raw pointer, while the views and the node
    // manipulator just refer to it. The destructor has to withdraw it from both before deleting
    // it.
    m_pEditHelper = new CEditHelper;
    m_c3dDisplaySystem.AddObject(m_pEditHelper);
    m_c3dDisplaySystem.m_cNodeManipulator.SetVertexManipulator(m_pEditHelper);
}

// One list serves the constructor, the destructor and WindowCreated, so what is added to the views
// is also what gets its GL set-up and is removed again. Entries can be null, hence the test in
// each loop.
std::array<OrlDisplayObject*, 3> CTreeWindow::SceneObjectsOf(CTreeModel& cModel)
{
    return {cModel.GetLight(), cModel.GetFan(), cModel.GetAxis()};
}

CTreeWindow::~CTreeWindow()
{
    // The property bar may show the window's or its model's objects.
    ViewNotices().ClearPropertyBar();
    // Both calls need the display system, which as a member is still alive while this body runs.
    // The two lists hold raw pointers, so destroying the vectors alone would free none of the
    // objects.
    DeleteAnchors();
    DeleteHostedObjects();
    CTreeModel& cModel = GetModel();
    for (const OrlDisplayObject* pObject : SceneObjectsOf(cModel))
    {
        if (pObject != nullptr)
            m_c3dDisplaySystem.RemoveObject(pObject);
    }
    if (m_pEditHelper != nullptr)
        m_c3dDisplaySystem.RemoveObject(m_pEditHelper);
    // The manipulator lets go before the delete, so it never holds the address of a destroyed
    // helper.
    m_c3dDisplaySystem.m_cNodeManipulator.SetVertexManipulator(nullptr);
    delete m_pEditHelper;
    m_pEditHelper = nullptr;
    DestroyShadowBuffer();
    // Just the cache's GL objects go here; the cache itself lives until its unique_ptr is
    // destroyed after this body.
    m_pLightmapCache->FreeGlObjects();
    delete m_pFbxWrapper;
    m_pFbxWrapper = nullptr;
    // The dialog belongs to the view widget's parent chain; it goes with the widgets.
    m_pErrorDialog = nullptr;
}

// --- Identity ---------------------------------------------------------------------------------------------

ORL_GUID CTreeWindow::GetClassID() const
{
    static const unsigned char c_aucBytes[16] = {0xBF, 0xB3, 0xA2, 0xC6, 0x74, 0xA2, 0xB1, 0x4B,
                                                 0x82, 0x71, 0xF0, 0x16, 0xB2, 0x2D, 0x26, 0x29};
    return GuidFromBytes(c_aucBytes);
}

std::string CTreeWindow::GetType() const
{
    return "Tree Window";
}

// The three restore names must match those in Load, or the values silently stay at what the window
// already had.
void CTreeWindow::Save(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
        return;
    CTreeDocument::Save(pXml);
    m_c3dDisplaySystem.Save(pXml);
    pXml->WriteBool("RestoreLowDetailNavState", m_bRestoreLowDetailNavState);
    pXml->WriteBool("RestoreInteractiveDegradationState", m_bRestoreInteractiveDegradationState);
    pXml->WriteInt("RestoreExtras", static_cast<int>(m_uiRestoreExtras));
}

void CTreeWindow::Load(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
        return;
    CTreeDocument::Load(pXml);
    // One of the three elements is enough to count as a document with views. The flag is set
    // afresh on each load and later read by ZoomAllOnceComputed, which then leaves the document's
    // own cameras unframed.
    m_bViewsFromDocument = pXml->HasData("Near_Clip") || pXml->HasData("Projection_Types") ||
                           pXml->HasData("Current_Projection");
    if (m_bViewsFromDocument)
        m_c3dDisplaySystem.Load(pXml);
    // The current value is passed along as the fallback, so a document without the element changes
    // nothing.
    m_bRestoreLowDetailNavState = pXml->ReadBool("RestoreLowDetailNavState", m_bRestoreLowDetailNavState);
    m_bRestoreInteractiveDegradationState =
        pXml->ReadBool("RestoreInteractiveDegradationState", m_bRestoreInteractiveDegradationState);
    // Only the extras' bits: the extras switch ORs the value into the draw flags.
    m_uiRestoreExtras =
        static_cast<unsigned int>(pXml->ReadInt("RestoreExtras", static_cast<int>(m_uiRestoreExtras))) &
        c_uiExtrasMask;
}

std::string CTreeWindow::GetHelpFilename() const
{
    return "Scene_Graph_Renderer_User_Manual.chm";
}

OrlTexture* CTreeWindow::GetSandboxIconTexture() const
{
    // The address of a static member: the texture is shared by all tree windows and must not be
    // deleted by the caller.
    return &m_texIcon;
}

bool CTreeWindow::SetName(const std::string& strName)
{
    return OrlBase::SetName(strName);
}

// --- The window in its tab --------------------------------------------------------------------------------

void CTreeWindow::InitializeGui(CDisplaySystemGroupWidget* pGroupWidget)
{
    m_pViewWidget = pGroupWidget != nullptr ? pGroupWidget->GetGlWidget() : nullptr;
    // Frames drawn while the camera moves may go without multisampling.
    if (m_pViewWidget != nullptr)
        m_pViewWidget->MultisampleInOwnBuffer();
    SetHostWidget(m_pViewWidget);
    // The test for an existing dialog keeps a repeated call from making a second one.
    if (pGroupWidget != nullptr && m_pErrorDialog == nullptr)
    {
        // Parented to the group, so that it goes with the tab.
        m_pErrorDialog = new CErrorDialog(this, pGroupWidget);
        m_pErrorDialog->SetSelectAll([this](bool bSelect) { SelectAll(bSelect); });
        m_pErrorDialog->hide();
    }
    if (pGroupWidget != nullptr)
        BuildRibbon(*pGroupWidget);
}

// The dialog's middle is put on the pointer by subtracting its local centre from the pointer's
// position. With the pointer at (800, 600) and a dialog of 400 x 300, rect().center() is (199,
// 149) and the top-left corner goes to (601, 451).
void CTreeWindow::PopupErrorDialog()
{
    if (m_pErrorDialog == nullptr)
        return;
    m_pErrorDialog->Update();
    // Centred on the pointer; the popup keeps itself on the screen as it shows.
    m_pErrorDialog->move(QCursor::pos() - m_pErrorDialog->rect().center());
    // Showing a dialog that is already visible does not bring it forward, so it is also raised and
    // given the focus.
    m_pErrorDialog->show();
    m_pErrorDialog->raise();
    m_pErrorDialog->activateWindow();
}

void CTreeWindow::OnCreate()
{
    m_bCreated = true;
    m_c3dDisplaySystem.SetInterfaceColor(OrlVec4(0.5f, 0.5f, 0.5f, 1.0f));
}

// Needs the window's GL context current, because the objects and the model create their GL
// resources here. The occlusion is merely requested; no computing happens in this call.
void CTreeWindow::WindowCreated()
{
    CTreeModel& cModel = GetModel();
    for (OrlDisplayObject* pObject : SceneObjectsOf(cModel))
    {
        if (pObject != nullptr)
            pObject->InitOpenGL();
    }
    cModel.InitOpenGL();
    cModel.m_bAmbientOcclusionRequest = true;
}

void CTreeWindow::WindowDestroyed()
{
    m_c3dDisplaySystem.WindowDestroyed();
}

// The ratio is divided as doubles, so 1600 x 900 gives about 1.78 and not 1. A size of 800 x 0
// gives 1.0, while the stored height stays 0.
void CTreeWindow::WindowResized(unsigned int uiWidth, unsigned int uiHeight)
{
    OrlDisplaySystem::WindowResized(uiWidth, uiHeight);
    m_uiWidth = uiWidth;
    m_uiHeight = uiHeight;
    // A window without height (a collapsed tab) keeps a usable ratio.
    m_dAspectRatio = uiHeight != 0 ? static_cast<double>(uiWidth) / static_cast<double>(uiHeight) : 1.0;
    m_c3dDisplaySystem.WindowResized(uiWidth, uiHeight);
    // While the height is 0 the manipulator keeps the last size it was given.
    if (uiHeight != 0)
        m_c3dDisplaySystem.m_cNodeManipulator.SetWindowSize(uiWidth, uiHeight);
}

bool CTreeWindow::IsUsingLocalCoordinates() const
{
    return m_c3dDisplaySystem.m_cManipulator.GetCoordinateSystem() == CManipulator::COORDINATES_LOCAL;
}

void CTreeWindow::Redraw()
{
    RedrawActiveView();
}

// --- The views' objects and the selection -----------------------------------------------------------------

void CTreeWindow::AddObject(const OrlDisplayObject* pObject)
{
    // The interface takes a const pointer but the views' list holds mutable ones, hence the cast.
    if (pObject != nullptr)
        m_c3dDisplaySystem.AddObject(const_cast<OrlDisplayObject*>(pObject));
}

void CTreeWindow::RemoveObject(const OrlDisplayObject* pObject)
{
    m_c3dDisplaySystem.RemoveObject(pObject);
}

void CTreeWindow::GetDisplayObjects(std::vector<OrlDisplayObject*>& vObjects) const
{
    m_c3dDisplaySystem.GetDisplayObjects(vObjects);
}

// Hands out the views' own list, not a copy: a caller that removes objects while walking it
// changes what it walks. The overload that fills a vector gives a list of the caller's own.
std::vector<OrlDisplayObject*>* CTreeWindow::GetDisplayObjects()
{
    return const_cast<std::vector<OrlDisplayObject*>*>(&m_c3dDisplaySystem.Objects());
}

void CTreeWindow::HandleChangeOfSelection()
{
    m_c3dDisplaySystem.HandleChangeOfSelection();
}

// Goes to the model alone, whereas HandleChangeOfSelection goes to the views alone.
void CTreeWindow::HandleChangeoOfSelectionWithObjects(std::vector<OrlPropertyContainer*>& vSelected)
{
    GetModel().HandleChangeOfSelection(vSelected);
}

// The listed objects must still exist, since each is cast to find out whether it is a display
// object.
void CTreeWindow::HandleObjectDeletion(const std::vector<OrlBase*>& vObjects)
{
    for (OrlBase* pObject : vObjects)
    {
        if (OrlDisplayObject* pDisplayObject = AsDisplayObject(pObject))
            m_c3dDisplaySystem.HandleDisplayObjectDeletion(pDisplayObject);
    }
    // Once after the loop, so that the manipulators are worked out from the views without any of
    // the deleted objects.
    m_c3dDisplaySystem.UpdateManipulatorStatus();
}

void CTreeWindow::OnObjectDeletion(OrlBase* pObject)
{
    // Only compared, never followed or cast: a deletion reported after a parallel compute names an object
    // already gone. The views drop what they hold of it, and an object of their list leaves it.
    m_c3dDisplaySystem.OnObjectDeletion(pObject);
    // The search walks a copy, because HandleDisplayObjectDeletion takes the object out of the
    // views' list.
    std::vector<OrlDisplayObject*> vShown;
    m_c3dDisplaySystem.GetDisplayObjects(vShown);
    for (OrlDisplayObject* pShown : vShown)
    {
        // Both sides are compared as OrlBase addresses, since the display object's own pointer may
        // differ from that of its base part.
        if (static_cast<const OrlBase*>(pShown) == pObject)
        {
            m_c3dDisplaySystem.HandleDisplayObjectDeletion(pShown);
            break;
        }
    }
    CTreeModel& cModel = GetModel();
    // Without the null test, a null notice would match a model that has no helper node.
    if (pObject != nullptr && static_cast<OrlBase*>(cModel.GetHelperNode()) == pObject)
    {
        // Only a drag under way is cut short: its motions are ignored until the release.
        const OrlMouseState& cMouse = m_c3dDisplaySystem.m_cMouse;
        // Assigned, not just set: a helper deleted with no button down also clears a mark left
        // from before.
        m_bHelperNodeDeleted = cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT) ||
                               cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE) ||
                               cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT);
        // The manipulator lets go first, then the model forgets the node, so neither keeps its
        // address.
        m_c3dDisplaySystem.m_cNodeManipulator.Clear();
        cModel.SetHelperNode(nullptr);
    }
}

// OnObjectDeletion leaves this refresh out, so a run of deletions can be followed by a single one.
void CTreeWindow::PostObjectDeletion()
{
    m_c3dDisplaySystem.UpdateManipulatorStatus();
}

void CTreeWindow::OnDelete()
{
    OrlPropertyContainer::OnDelete();
}

// --- Services -----------------------------------------------------------------------------------------------

bool CTreeWindow::OneTimeWarning(OrlSysApp::EOneTimeWarning eKind)
{
    const int nKind = static_cast<int>(eKind);
    // Guards the array access below. A kind outside the range answers false every time and is not
    // remembered.
    if (nKind < 0 || nKind >= OrlSysApp::WARNING_COUNT)
        return false;
    if (m_abOneTimeWarning[nKind])
        return true;
    // Marked before printing and whether or not there is a line or an application to print it, so
    // the second call answers true in any case.
    m_abOneTimeWarning[nKind] = true;
    if (c_apszOneTimeWarnings[nKind] != nullptr)
    {
        if (const OrlSysApp* pApp = App())
            pApp->PrintToConsole(std::string(c_apszOneTimeWarnings[nKind]));
    }
    return false;
}

void CTreeWindow::UpdateMessages()
{
    // The command line's window has no dialog.
    if (m_pErrorDialog != nullptr)
        m_pErrorDialog->Update();
}

void CTreeWindow::UpdateNodeManipulatorDialogs()
{
    if (OrlSysApp* pApp = App())
        pApp->RedrawPropertyBars(true, false);
}

// The length follows the size of the scene. For extents of 3 x 4 x 12 the diagonal is 13, so a
// normals scale of 2 gives 2 x 0.00025 x 13 = 0.0065.
float CTreeWindow::GetNormalSize() const
{
    // The scene size: the diagonal of what the views frame.
    const OrlBox3& cBox = m_c3dDisplaySystem.m_cExtents;
    // Stands in for the diagonal while the views have no valid extents, so normals keep a length
    // above 0 for a positive scale.
    float fSceneSize = 1.0f;
    if (cBox.IsValid())
    {
        const OrlVec3 vecSize = cBox.m_vecMax - cBox.m_vecMin;
        fSceneSize = std::sqrt(vecSize.x * vecSize.x + vecSize.y * vecSize.y + vecSize.z * vecSize.z);
    }
    return Real(PROP_NORMALS_SCALE) * 0.00025f * fSceneSize;
}

bool CTreeWindow::ConserveGraphicsCardMemory() const
{
    // The count is tested first, so slot 63 is read only once there are at least 64 properties.
    return GetNumProperties() > 63 && Bool(PROP_CONSERVE_MEMORY);
}

int CTreeWindow::GetTransparencyStyle() const
{
    return Int(PROP_TRANSPARENCY);
}

// Changes the setting alone; ApplyBackgroundSettings is what hands the style to the display
// system.
void CTreeWindow::ForceAmbientBackgroundRendering()
{
    if (OrlProperty* pProperty = GetSetting(PROP_BACKGROUND_STYLE))
        pProperty->SetAsInt(0);
}

OrlVec3 CTreeWindow::GetLookVector() const
{
    const OrlCameraDescription* pCamera = m_c3dDisplaySystem.GetCurrentCameraDescription();
    if (pCamera == nullptr)
        return OrlVec3::kUnitY;
    OrlVec3 vecLook = pCamera->m_vecLook;
    const float fLength = std::sqrt(vecLook.x * vecLook.x + vecLook.y * vecLook.y + vecLook.z * vecLook.z);
    // A look vector of (0, 3, 4) has length 5 and comes out as (0, 0.6, 0.8). A zero, NaN or
    // infinite length cannot be scaled to 1 and gives the Y axis, as a missing camera does.
    return fLength > 0.0f && std::isfinite(fLength) ? vecLook * (1.0f / fLength) : OrlVec3::kUnitY;
}

OrlVec3 CTreeWindow::GetClickPoint() const
{
    return m_c3dDisplaySystem.m_vecPickPoint;
}

// The window's name goes in front, so that messages of several open documents can be told apart.
// No line break is added to the text.
void CTreeWindow::PrintError(const std::string& strText) const
{
    if (const OrlSysApp* pApp = App())
        pApp->PrintToConsole("<error>[" + GetName() + "] " + strText);
}

// --- Queued warnings ----------------------------------------------------------------------------------------

void CTreeWindow::QueueWarning(const std::string& strTitle, const std::string& strText)
{
    // Each warning posts a call of its own. If a paint queues three, the first call shows all
    // three and the other two find the list empty. Qt discards calls still pending when the window
    // is destroyed.
    m_vQueuedWarnings.emplace_back(strTitle, strText);
    // Shown once the paint has returned to the event loop, never from inside it.
    QMetaObject::invokeMethod(
        this, [this]() { ShowQueuedWarnings(); }, Qt::QueuedConnection);
}

void CTreeWindow::ShowQueuedWarnings()
{
    std::vector<std::pair<std::string, std::string>> vWarnings;
    // The list is taken over before any box opens. A message box runs its own event loop, in which
    // a paint may queue further warnings; those go into the emptied member, not into the vector
    // being walked, and are shown by their own call.
    vWarnings.swap(m_vQueuedWarnings);
    for (const auto& sWarning : vWarnings)
    {
        // The first way available wins: the replaceable function, then a box over the view, then
        // the console for a window without a widget. The console line carries just the text, not
        // the title.
        if (m_fnWarningBox)
            m_fnWarningBox(sWarning.first, sWarning.second);
        else if (m_pViewWidget != nullptr)
            QMessageBox::warning(m_pViewWidget, QString::fromStdString(sWarning.first),
                                 QString::fromStdString(sWarning.second));
        else if (const OrlSysApp* pApp = App())
            pApp->PrintToConsole("<warning>" + sWarning.second + "\n");
    }
}
