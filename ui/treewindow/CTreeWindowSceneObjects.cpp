// The tree window's scene objects of the model: forces, collision objects, projectors and the lists of
// scene cameras. The window adds them to the model and its view, offers the menus that list, select,
// show, hide and add them (the dock's buttons of the generation editor open the same menus), and gives
// menu entries the force kinds' icons.
// The objects belong to the model; the window keeps no list of its own.
//
// An entry names an object by its pointer in the action's data. The menu's modal loop lets undo or
// another window delete that object before the choice arrives, so a pointer is used only when the
// model's list still holds it.

#include "ui/treewindow/CTreeWindow.h"

#include "ui/dialogs/CCollisionObjectDialog.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "scene/CCollisionObject.h"
#include "scene/CFbxWrapper.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"

#include "assets/CAssets.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using dvmodel::App;

namespace
{
// The icon files of the force kinds 0 to 10 in "Tree Window ToolBar".
const char* const c_apszForceIcons[] = {"force-direction.png",  "force-magnet.png",  "force-gnarl.png",
                                        "force-twist.png",      "force-curl.png",    "force-planar.png",
                                        "force-mesh.png",       "force-return.png",  "force-seasonlight.png",
                                        "force-seasonwind.png", "force-knockout.png"};
// Must match the length of the icon table above: AddForceIcon takes this bound as its guard before
// indexing the table, and AddForceKindsMenu walks the kinds up to it.
constexpr int c_nForceKinds = 11;
// The value of an add-force entry for mesh asset i of the library's list is 11 + i.
constexpr int c_nFirstMeshForce = 11;

// Indexed by the projector type, so the order must follow CProjector::EType; a type without a text
// here would leave a null pointer for AddProjectorsMenu to translate.
const char* const c_apszProjectorShapes[CProjector::PROJECTOR_TYPE_COUNT] = {
    "Disk", "Rectangle", "Sphere", "Cylinder", "Capsule", "Spot"};

// The address goes into the action as a plain number. Held compares it with the list and does not
// turn it back into a pointer, so the address of a deleted object is not followed.
QVariant PointerData(const void* pObject)
{
    return QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(pObject)));
}

// The object of the list whose address the data holds; null for none (0, or an object that went).
template <class T>
T* Held(const std::vector<T*>& vList, qulonglong uiData)
{
    // The pointer returned comes from the list itself. Null slots are skipped, so 0 matches
    // nothing and stays free as the value for the whole list.
    for (T* pObject : vList)
        if (pObject != nullptr && reinterpret_cast<std::uintptr_t>(pObject) == uiData)
            return pObject;
    return nullptr;
}

// Every object of the list shown when any of them is hidden, else every one hidden.
template <class T>
void ShowAllOrHideAll(const std::vector<T*>& vList)
{
    // One hidden object is enough to show them all: with A and B shown and C hidden, Hide(false)
    // goes to the three, and the next call finds none hidden and hides them together. The state is
    // taken before the loop, which changes it.
    const bool bAnyHidden =
        std::any_of(vList.begin(), vList.end(), [](const T* pObject) { return pObject->IsHidden(); });
    for (T* pObject : vList)
        pObject->Hide(!bAnyHidden);
    if (OrlSysApp* pApp = App())
    {
        pApp->UpdateActiveToolBar();
        pApp->RedrawActiveDisplaySystem();
    }
}

// Geometry forces built from generators or drawn as the model's own geometry are not the forces the
// visibility switch shows and hides.
bool IsModelPartForce(const CForceObject* pForce)
{
    // Only geometry forces can be part of the model; a force of another kind answers false before
    // the property is looked up. A missing property counts as not included.
    if (pForce->GetForceType() != CForceObject::FORCE_GEOMETRY)
        return false;
    OrlProperty* pInclude = pForce->GetIncludeInModelProperty();
    return pForce->IsGeneratorSource() || (pInclude != nullptr && pInclude->GetAsInt() != 0);
}

unsigned int ForceColor(CForceObject* pForce)
{
    OrlProperty* pColor = pForce->GetProperty("Force:Color");
    return pColor != nullptr ? pColor->GetAsColor() : 0u;
}

// The entries "Toggle visibility", "Select all" with two or more objects, and one per object, then a
// separator; nothing without objects. fnEntry finishes each object's entry (its icon).
template <class T, class Entry>
void AddListEntries(CTreeWindow& cWindow, QMenu& cMenu, const std::vector<T*>& vList,
                    const QString& strToggle, void (CTreeWindow::*pfnToggle)(bool),
                    void (CTreeWindow::*pfnSelect)(), Entry fnEntry)
{
    // With no objects not even a separator is added, so the menu begins with whatever the caller
    // adds next.
    if (vList.empty())
        return;
    // The lambda passes true just to fit the slot's signature; the toggles ignore it. Naming the
    // window as context ends the connection with the window, on which the captured reference
    // depends.
    QObject::connect(cMenu.addAction(strToggle), &QAction::triggered, &cWindow,
                     [&cWindow, pfnToggle]() { (cWindow.*pfnToggle)(true); });
    cMenu.addSeparator();
    if (vList.size() >= 2)
    {
        QAction* pAll = cMenu.addAction(QObject::tr("Select all"));
        // The number 0 is no object's address, so the select slots read it as the whole list. One
        // object alone needs no such entry.
        pAll->setData(0);
        QObject::connect(pAll, &QAction::triggered, &cWindow, pfnSelect);
        cMenu.addSeparator();
    }
    for (T* pObject : vList)
    {
        QAction* pEntry = cMenu.addAction(CTreeWindow::MenuText(pObject->GetName()));
        pEntry->setData(PointerData(pObject));
        QObject::connect(pEntry, &QAction::triggered, &cWindow, pfnSelect);
        fnEntry(pEntry, pObject);
    }
    cMenu.addSeparator();
}
} // namespace

// --- Shared pieces -----------------------------------------------------------------------------------------

QAction* CTreeWindow::ExecMenu(QMenu& cMenu)
{
    // A set m_fnExecMenu takes the place of the modal loop and supplies the choice itself.
    // Otherwise exec blocks until the menu closes, which is why the callers can keep their menus
    // on the stack; null means that it was dismissed.
    return m_fnExecMenu ? m_fnExecMenu(cMenu) : cMenu.exec(QCursor::pos());
}

// The folder lies beside the one GetExePath names: /a/bin gives /a/bin/../app_data/ and then the
// file. Without an application the path starts at /../app_data/.
QString CTreeWindow::AppDataPath(const char* pszFile)
{
    const OrlSysApp* pApp = App();
    return QString::fromStdString((pApp != nullptr ? pApp->GetExePath() : std::string()) + "/../app_data/") +
           QString::fromUtf8(pszFile);
}

QIcon CTreeWindow::TintedIcon(const QString& strPath, const QColor& cColor)
{
    QPixmap cPixmap(strPath);
    if (cPixmap.isNull())
        return QIcon();
    QPainter cPainter(&cPixmap);
    // SourceAtop keeps the picture's own alpha, so the fill colours the drawn shape and leaves the
    // transparent surround clear; with the default mode an opaque colour would give a solid
    // rectangle. The tint's alpha sets how much of the picture's colours it covers.
    cPainter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    cPainter.fillRect(cPixmap.rect(), cColor);
    cPainter.end();
    return QIcon(cPixmap);
}

void CTreeWindow::AddForceIcon(QAction* pAction, int nType, unsigned int uiColor)
{
    if (pAction == nullptr)
        return;
    // The range is tested before the table is indexed. A kind outside 0 to 10 clears an icon set
    // earlier rather than leaving it.
    if (nType < 0 || nType >= c_nForceKinds)
    {
        pAction->setIcon(QIcon());
        return;
    }
    const QString strPath =
        AppDataPath((std::string("Tree Window ToolBar/") + c_apszForceIcons[nType]).c_str());
    // 0 means no tint, so the file is shown as it is. Another value is unpacked below: 0xFF0080FF
    // gives red 255, green 128, blue 0 and alpha 255.
    if (uiColor == 0)
    {
        pAction->setIcon(QIcon(QPixmap(strPath)));
        return;
    }
    // The packed colour holds red in its lowest byte, alpha in its highest.
    pAction->setIcon(TintedIcon(strPath, QColor(static_cast<int>(uiColor & 0xFFu),
                                                static_cast<int>((uiColor >> 8) & 0xFFu),
                                                static_cast<int>((uiColor >> 16) & 0xFFu),
                                                static_cast<int>((uiColor >> 24) & 0xFFu))));
}

void CTreeWindow::AddCollisionIcon(QAction* pAction, bool bCapsule)
{
    if (pAction != nullptr)
        pAction->setIcon(QIcon(AppDataPath(bCapsule ? "Tree Window ToolBar/collision_capsule.png"
                                                    : "Tree Window ToolBar/collision_sphere.png")));
}

// --- Forces ------------------------------------------------------------------------------------------------

void CTreeWindow::SlotAddForce()
{
    const QAction* pAction = qobject_cast<const QAction*>(sender());
    if (pAction == nullptr)
        return;
    // The entry's number is a force kind from 0 to 10, or 11 plus a mesh index, as
    // AddForceKindsMenu stored it; AddForce gets it unchanged.
    AddForce(pAction->data().toInt());
    if (OrlSysApp* pApp = App())
        pApp->RedrawGenerationEditor(true);
}

// Builds one geometry force whose source is the generators selected at the time of the call.
// bPlace moves it to the point found from the last pick line; without it the force stays where it
// was created. The caller gets the force, or null when none could be made.
CForceObject* CTreeWindow::AddMeshForceFromSelectedGenerators(bool bPlace)
{
    CTreeModel& cModel = GetModel();
    std::vector<CGenerator*> vSources;
    // The selected generators are collected before SelectAll clears the selection; the other way
    // round the list would be empty.
    cModel.GetSelectedGenerators(vSources);
    if (OrlSysApp* pApp = App())
        pApp->SelectAll(false, true);
    CForceObject* pForce = CObjectManager::NewForceObject(&cModel, CForceObject::FORCE_GEOMETRY);
    if (pForce == nullptr)
        return nullptr;
    if (bPlace)
        pForce->SetTranslation(FindClosestPositivePoint(m_cLastPickLine));
    AddObject(pForce);
    // A single generator lends the force its name; with none or several the base is "generators".
    // The force goes to UniqueForceName too, since it has already been added by then.
    const std::string strBase =
        vSources.size() == 1 ? vSources.front()->GetName() : std::string("generators");
    pForce->SetName(cModel.UniqueForceName(strBase, pForce));
    pForce->MaSetGeneratorsAsSource();
    pForce->MaSetDefaultBehavior();
    pForce->MaReplaceGenerators(vSources);
    if (OrlSysApp* pApp = App())
        pApp->AddToUndoBuffer(pForce, "new force", true);
    return pForce;
}

void CTreeWindow::SlotAddForceFromGenerators()
{
    AddMeshForceFromSelectedGenerators(false);
    if (OrlSysApp* pApp = App())
        pApp->OpenRenameDialogForSelectedObjects();
}

void CTreeWindow::AddForcesMenu(QMenu& cMenu)
{
    CTreeModel& cModel = GetModel();
    AddListEntries(*this, cMenu, cModel.GetForceObjects(), tr("Toggle visibility\t6"),
                   &CTreeWindow::SlotToggleForces, &CTreeWindow::SlotSelectForce,
                   [](QAction* pEntry, CForceObject* pForce)
                   { AddForceIcon(pEntry, pForce->GetForceType(), ForceColor(pForce)); });
    AddForceKindsMenu(cMenu, true);
}

void CTreeWindow::AddForceKindsMenu(QMenu& cMenu, bool bFromGenerators)
{
    CTreeModel& cModel = GetModel();
    QMenu* pAdd = cMenu.addMenu(tr("Add force"));
    for (int nType = 0; nType < c_nForceKinds; ++nType)
    {
        // Geometry gets the sub-menu below in place of a plain entry, because it can be made with
        // or without a mesh.
        if (nType == CForceObject::FORCE_GEOMETRY)
            continue;
        QAction* pEntry = pAdd->addAction(QString::fromStdString(CForceObject::GetNameOfType(nType)));
        pEntry->setData(nType);
        AddForceIcon(pEntry, nType, 0);
        connect(pEntry, &QAction::triggered, this, &CTreeWindow::SlotAddForce);
    }
    QMenu* pGeometry = pAdd->addMenu(tr("Geometry"));
    pGeometry->setIcon(QIcon(AppDataPath("Tree Window ToolBar/force-mesh.png")));
    if (bFromGenerators)
    {
        QAction* pFromGenerators = pGeometry->addAction(tr("From selected generators"));
        pFromGenerators->setEnabled(cModel.AtLeastOneGeneratorSelected());
        connect(pFromGenerators, &QAction::triggered, this, &CTreeWindow::SlotAddForceFromGenerators);
    }
    QAction* pNoMesh = pGeometry->addAction(tr("No specified mesh"));
    pNoMesh->setData(static_cast<int>(CForceObject::FORCE_GEOMETRY));
    connect(pNoMesh, &QAction::triggered, this, &CTreeWindow::SlotAddForce);
    std::vector<SAssetInfo> vMeshes;
    cModel.GetAssets()->GetMeshAssets(vMeshes);
    if (!vMeshes.empty())
        pGeometry->addSeparator();
    // The number counts from the list just fetched: the third mesh has i = 2 and stores 13.
    // Starting at 11 keeps it clear of the kinds 0 to 10.
    for (std::size_t i = 0; i < vMeshes.size(); ++i)
    {
        QAction* pMesh = pGeometry->addAction(MenuText(vMeshes[i].m_strName));
        pMesh->setData(c_nFirstMeshForce + static_cast<int>(i));
        connect(pMesh, &QAction::triggered, this, &CTreeWindow::SlotAddForce);
    }
}

void CTreeWindow::SlotNewForcesMenu()
{
    QMenu cMenu;
    AddForcesMenu(cMenu);
    ExecMenu(cMenu);
}

// Adds a scene camera that follows the file. The file is tried first in a wrapper of its own, so a
// path that does not load or holds no camera ends with a console message and null before the model
// is touched. An empty path gives null without a message.
CSceneCamera* CTreeWindow::SetFbxCameraFile(const std::string& strPath)
{
    if (strPath.empty())
        return nullptr;
    auto pWrapper = std::make_unique<CFbxWrapper>(strPath.c_str(), false);
    if (!pWrapper->LoadFile() || pWrapper->GetCameraCount() <= 0)
    {
        if (OrlSysApp* pApp = App())
            pApp->PrintToConsole("<alert>No cameras were found in '" + strPath + "'\n");
        return nullptr;
    }
    CTreeModel& cModel = GetModel();
    CSceneCamera* pCamera = CObjectManager::NewCamera(&cModel);
    if (pCamera == nullptr)
        return nullptr;
    // A provisional name, which stays if the file's camera has none.
    pCamera->SetName(cModel.UniqueCameraName("FBX camera"));
    AddObject(pCamera);
    if (OrlSysApp* pApp = App())
        pApp->SelectAll(false, true);
    // The camera follows the file's first camera and is named after it.
    const std::string strCamera = pWrapper->GetCameraName(0);
    // The name has been copied out, so the wrapper can go before SetFbxFile is given the same
    // path.
    pWrapper.reset();
    pCamera->SetFbxFile(strPath, 0, true);
    if (!strCamera.empty())
        pCamera->SetName(cModel.UniqueCameraName(strCamera));
    pCamera->Select(true);
    return pCamera;
}

void CTreeWindow::SlotSelectForce()
{
    const QAction* pAction = qobject_cast<const QAction*>(sender());
    OrlSysApp* pApp = App();
    if (pAction == nullptr || pApp == nullptr)
        return;
    const std::vector<CForceObject*>& vForces = GetModel().GetForceObjects();
    const qulonglong uiData = pAction->data().toULongLong();
    CForceObject* pChosen = Held(vForces, uiData);
    // An address that has left the list ends the call with the selection as it was; testing this
    // after SelectAll would leave nothing selected.
    if (uiData != 0 && pChosen == nullptr)
        return;
    pApp->SelectAll(false, true);
    for (CForceObject* pForce : vForces)
        if (pForce != nullptr && (pChosen == nullptr || pForce == pChosen))
            pForce->Select(true);
    pApp->SelectionChanged(false);
}

void CTreeWindow::SlotToggleForces(bool /*bUnused*/)
{
    // Ignored while the toolbar is being updated, so that a change of its button there does not
    // switch the forces.
    if (m_bUpdatingToolBar)
        return;
    // Forces that serve as model parts are left out, both from the switch and from the question
    // whether one is hidden; a hidden one among them does not turn hiding into showing.
    std::vector<CForceObject*> vListed;
    for (CForceObject* pForce : GetModel().GetForceObjects())
        if (pForce != nullptr && !IsModelPartForce(pForce))
            vListed.push_back(pForce);
    ShowAllOrHideAll(vListed);
}

// --- Collision objects -------------------------------------------------------------------------------------

namespace
{
// Sphere and capsule share this path and differ in base name, flag and last vector, which is (0,
// 0, 5) for the capsule and zero for the sphere.
void AddCollisionObject(CTreeWindow& cWindow, bool bCapsule)
{
    CTreeModel& cModel = cWindow.GetModel();
    CCollisionObject* pObject = CObjectManager::NewCollisionObject(&cModel);
    if (pObject == nullptr)
        return;
    OrlSysApp* pApp = App();
    if (pApp != nullptr)
        pApp->SelectAll(false, true);
    pObject->SetName(cModel.GetUniqueCollisionObjectName(bCapsule ? "Capsule" : "Sphere"));
    pObject->Select(true);
    pObject->SetInfo(OrlVec3(0.0f, 0.0f, 0.0f), 5.0f, bCapsule, OrlVec3(0.0f, 0.0f, bCapsule ? 5.0f : 0.0f));
    pObject->Select(true);
    cWindow.AddObject(pObject);
    if (pApp != nullptr)
        pApp->SelectionChanged(false);
}

// Value 0 selects every object of the list; an object's address selects it alone. Nothing for an
// address the list no longer holds.
template <class T>
void SelectFromEntry(const QObject* pSender, const std::vector<T*>& vList)
{
    // The sender comes in as a parameter because a free function cannot ask sender(); the slots
    // fetch it while they run, when it is valid.
    const QAction* pAction = qobject_cast<const QAction*>(pSender);
    OrlSysApp* pApp = App();
    if (pAction == nullptr || pApp == nullptr)
        return;
    const qulonglong uiData = pAction->data().toULongLong();
    T* pChosen = Held(vList, uiData);
    if (uiData != 0 && pChosen == nullptr)
        return;
    pApp->SelectAll(false, true);
    for (T* pObject : vList)
        if (pObject != nullptr && (pChosen == nullptr || pObject == pChosen))
            pObject->Select(true);
    pApp->SelectionChanged(false);
}
} // namespace

void CTreeWindow::SlotAddCollisionSphere()
{
    AddCollisionObject(*this, false);
}

void CTreeWindow::SlotAddCollisionCapsule()
{
    AddCollisionObject(*this, true);
}

void CTreeWindow::AddCollisionObjectsMenu(QMenu& cMenu)
{
    AddListEntries(*this, cMenu, GetModel().GetCollisionObjects(), tr("Toggle visibility\t7"),
                   &CTreeWindow::SlotToggleCollisionObjects, &CTreeWindow::SlotSelectCollisionObject,
                   [](QAction* pEntry, CCollisionObject* pObject)
                   { AddCollisionIcon(pEntry, pObject->IsCapsule()); });
    AddCollisionKindsMenu(cMenu);
    cMenu.addSeparator();
    connect(cMenu.addAction(tr("Generate collision objects...")), &QAction::triggered, this,
            &CTreeWindow::SlotGenerateCollisionPrimitives);
}

void CTreeWindow::AddCollisionKindsMenu(QMenu& cMenu)
{
    QMenu* pAdd = cMenu.addMenu(tr("Add collision object"));
    QAction* pSphere = pAdd->addAction(tr("Sphere"));
    AddCollisionIcon(pSphere, false);
    connect(pSphere, &QAction::triggered, this, &CTreeWindow::SlotAddCollisionSphere);
    QAction* pCapsule = pAdd->addAction(tr("Capsule"));
    AddCollisionIcon(pCapsule, true);
    connect(pCapsule, &QAction::triggered, this, &CTreeWindow::SlotAddCollisionCapsule);
}

void CTreeWindow::SlotNewCollisionObjectsMenu()
{
    QMenu cMenu;
    AddCollisionObjectsMenu(cMenu);
    ExecMenu(cMenu);
}

void CTreeWindow::SlotSelectCollisionObject()
{
    SelectFromEntry(sender(), GetModel().GetCollisionObjects());
}

void CTreeWindow::SlotToggleCollisionObjects(bool /*bUnused*/)
{
    if (!m_bUpdatingToolBar)
        ShowAllOrHideAll(GetModel().GetCollisionObjects());
}

void CTreeWindow::GenerateCollisionPrimitives()
{
    CCollisionObjectDialog::Run(GetModel(), QApplication::activeWindow());
}

// --- Projectors --------------------------------------------------------------------------------------------

void CTreeWindow::SlotAddProjector()
{
    const QAction* pAction = qobject_cast<const QAction*>(sender());
    if (pAction == nullptr)
        return;
    bool bNumber = false;
    const int nShape = pAction->data().toInt(&bNumber);
    // A missing number would read as 0, which is the disk, so the conversion flag is tested along
    // with the range before the cast.
    if (!bNumber || nShape < 0 || nShape >= CProjector::PROJECTOR_TYPE_COUNT)
        return;
    CProjector* pProjector =
        CObjectManager::NewProjector(&GetModel(), static_cast<CProjector::EType>(nShape));
    if (pProjector == nullptr)
        return;
    OrlSysApp* pApp = App();
    if (pApp != nullptr)
        pApp->SelectAll(false, true);
    // The old selection is cleared beforehand, the projector is selected and added, and
    // SelectionChanged comes last, when the new state is complete.
    pProjector->Select(true);
    AddObject(pProjector);
    if (pApp != nullptr)
        pApp->SelectionChanged(false);
}

void CTreeWindow::AddProjectorsMenu(QMenu& cMenu, bool bAddOnly)
{
    if (!bAddOnly)
        AddListEntries(*this, cMenu, GetModel().GetProjectors(), tr("Toggle visibility\t9"),
                       &CTreeWindow::SlotToggleProjectors, &CTreeWindow::SlotSelectProjector,
                       [](QAction*, CProjector*) {});
    QMenu* pAdd = cMenu.addMenu(tr("Add projector"));
    for (int nShape = 0; nShape < CProjector::PROJECTOR_TYPE_COUNT; ++nShape)
    {
        QAction* pEntry = pAdd->addAction(tr(c_apszProjectorShapes[nShape]));
        // The loop index is at once the row of the name table and the EType value that
        // SlotAddProjector checks and casts.
        pEntry->setData(nShape);
        connect(pEntry, &QAction::triggered, this, &CTreeWindow::SlotAddProjector);
    }
}

void CTreeWindow::SlotProjectorsMenu()
{
    QMenu cMenu;
    AddProjectorsMenu(cMenu, false);
    ExecMenu(cMenu);
}

void CTreeWindow::SlotSelectProjector()
{
    SelectFromEntry(sender(), GetModel().GetProjectors());
}

void CTreeWindow::SlotToggleProjectors(bool /*bUnused*/)
{
    if (!m_bUpdatingToolBar)
        ShowAllOrHideAll(GetModel().GetProjectors());
}

// --- Scene cameras' lists ------------------------------------------------------------------------------------

void CTreeWindow::AddCamerasMenu(QMenu& cMenu)
{
    // The icon follows the camera's type as it is when the menu is built: orthographic or, for
    // other types, perspective.
    AddListEntries(*this, cMenu, GetModel().GetSceneCameras(), tr("Toggle visibility"),
                   &CTreeWindow::SlotToggleCameras, &CTreeWindow::SlotSelectCamera,
                   [](QAction* pEntry, CSceneCamera* pCamera)
                   { AddCameraIcon(pEntry, pCamera->GetCameraType() == CSceneCamera::CAMERA_ORTHOGRAPHIC); });
    AddCameraKindsMenu(cMenu, tr("Add camera"));
}

void CTreeWindow::SlotSelectCamera()
{
    // Selecting a camera here does not make the view look through it; SlotCameraProjection does
    // that.
    SelectFromEntry(sender(), GetModel().GetSceneCameras());
}

void CTreeWindow::SlotToggleCameras(bool /*bUnused*/)
{
    // The list holds the model's cameras, so those of the window's own camera file are not
    // affected.
    if (!m_bUpdatingToolBar)
        ShowAllOrHideAll(GetModel().GetSceneCameras());
}
