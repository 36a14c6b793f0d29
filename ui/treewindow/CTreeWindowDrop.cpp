// The tree window's drops on its 3D view (assets dragged from the asset panes, with the UV-tile mark of
// a dropped material) and the forces it adds to the scene.

#include "ui/treewindow/CTreeWindow.h"

#include "model/document/CObjectManager.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"
#include "scene/CForceObject.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include "ui/widgets/AssetDragData.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMimeData>

#include <cfloat>

namespace
{
// The UV area of a whole material, as the tile mark takes it.
constexpr int c_nWholeMap = -10;
constexpr int c_nAssetMaterial = 1;
} // namespace

// Shows the entries as a popup at the mouse pointer and returns the index of the chosen one, or -1
// when the menu is dismissed. exec() runs its own event loop, so the caller waits here until the
// menu closes.
int PopupMenuAtCursor(const std::vector<std::string>& vEntries)
{
    QMenu cMenu;
    std::vector<QAction*> vActions;
    for (const std::string& strEntry : vEntries)
    {
        vActions.push_back(cMenu.addAction(CTreeWindow::MenuText(strEntry)));
    }
    const QAction* pChosen = cMenu.exec(QCursor::pos());
    // A dismissed menu gives a null action, which matches no stored pointer and falls through to
    // -1. Comparing pointers rather than texts keeps two entries with the same label apart.
    for (std::size_t i = 0; i < vActions.size(); ++i)
    {
        if (vActions[i] == pChosen)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Returns true only when an asset record could be read from the data. The target may be null or
// something other than a node: the UV-tile step is then skipped, but the model still receives the
// drop.
bool CTreeWindow::DropAsset(const QMimeData& cData, OrlDisplayObject* pTarget, const OrlLine& cPickLine)
{
    CTreeModel& cModel = GetModel();
    bool bDropped = false;
    // Only an asset record under its own format is an asset; anything else drops nothing.
    if (!cData.formats().isEmpty())
    {
        // Kept even when the record turns out to be unreadable; AddForce later places its new
        // force along this line.
        m_cLastPickLine = cPickLine;
        CTreeModel::SAssetDragDrop sDrop;
        if (ReadAssetDragDrop(cData, sDrop))
        {
            auto* pNode = dynamic_cast<CNode*>(pTarget);
            if (GetEditMode() > 0 && sDrop.m_eAssetType == c_nAssetMaterial && pNode != nullptr &&
                pNode->HasUvTiles())
            {
                std::vector<SUVArea> vAreas;
                cModel.GetAssets()->GetAllMaterialAssignedUVAreas(sDrop.m_nID, c_nWholeMap, vAreas);
                int nArea = c_nWholeMap;
                if (!vAreas.empty() && m_fnPopupMenu)
                {
                    std::vector<std::string> vEntries{"Whole map"};
                    for (const SUVArea& sArea : vAreas)
                    {
                        vEntries.push_back(sArea.m_strName);
                    }
                    const int nChoice = m_fnPopupMenu(vEntries);
                    // Entry 0 is "Whole map", so the areas start at entry 1: choice 2 marks
                    // vAreas[1]. Choice 0 and a dismissed menu (-1) both leave the whole map
                    // selected.
                    if (nChoice > 0 && static_cast<std::size_t>(nChoice) < vEntries.size())
                    {
                        nArea = nChoice - 1;
                    }
                }
                OrlVec3 vecDirection = cPickLine.m_vecPoint2 - cPickLine.m_vecPoint1;
                vecDirection.Normalize();
                OrlRay cRay(cPickLine.m_vecPoint1, vecDirection);
                pNode->MarkUvTileForDrop(cRay, nArea);
            }
            cModel.DroppedOnObject(sDrop, pTarget);
            if (OrlSysApp::m_pOrlSysApp != nullptr)
            {
                OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
            }
            bDropped = true;
        }
    }
    // Runs on each path, so the hover mark is gone after a refused drop too.
    cModel.m_pHoverObject = nullptr;
    return bDropped;
}

// Returns the point of the line nearest to the centre of the model's extents, moved along the line
// to z = 0 when it would lie below that plane. A line of zero length has no direction and gives
// the origin.
OrlVec3 CTreeWindow::FindClosestPositivePoint(const OrlLine& cLine)
{
    const OrlVec3 s = cLine.m_vecPoint1;
    const OrlVec3 e = cLine.m_vecPoint2;
    const OrlVec3 d = e - s;
    const float fLengthSquared = d.LengthSquared();
    if (fLengthSquared == 0.0f)
    {
        return OrlVec3(0.0f, 0.0f, 0.0f);
    }
    const OrlBox3& cBox = GetModel().GetExtents();
    // Extents still holding FLT_MAX as a minimum or -FLT_MAX as a maximum enclose nothing, and
    // their centre would be meaningless; the origin stands in for it.
    const bool bEmpty = cBox.m_vecMin.x == FLT_MAX || cBox.m_vecMin.y == FLT_MAX ||
                        cBox.m_vecMin.z == FLT_MAX || cBox.m_vecMax.x == -FLT_MAX ||
                        cBox.m_vecMax.y == -FLT_MAX || cBox.m_vecMax.z == -FLT_MAX;
    const OrlVec3 c = bEmpty ? OrlVec3(0.0f, 0.0f, 0.0f) : (cBox.m_vecMin + cBox.m_vecMax) * 0.5f;
    // Projection onto the endless line: the factor is not clamped to 0..1, so the point may lie
    // outside the two end points. With s = (0,0,10), e = (0,10,0) and c = (0,0,5) the factor is 50
    // / 200 = 0.25, which gives (0,2.5,7.5).
    const OrlVec3 p = s + d * ((c - s).Dot(d) / fLengthSquared);
    // A line of constant z never crosses the plane and would divide by zero here, so its point
    // stays where it is.
    if (p.z < 0.0f && e.z != s.z)
    {
        return s + d * (-s.z / (e.z - s.z));
    }
    return p;
}

// nValue carries two ranges: 0 to 10 is a force type, and from 11 on it is a position in the mesh
// asset list plus 11. Values outside 0 to 10 create a geometry force. Returns null when no force
// could be made.
CForceObject* CTreeWindow::AddForce(int nValue)
{
    CTreeModel& cModel = GetModel();
    const int nType = nValue >= 0 && nValue <= 10 ? nValue : CForceObject::FORCE_GEOMETRY;
    CForceObject* pForce = CObjectManager::NewForceObject(&cModel, static_cast<CForceObject::EType>(nType));
    if (pForce == nullptr)
    {
        return nullptr;
    }
    pForce->SetTranslation(FindClosestPositivePoint(m_cLastPickLine));
    AddObject(pForce);
    std::string strBase = CForceObject::GetNameOfType(nType);
    if (nValue > 10)
    {
        std::vector<SAssetInfo> vMeshes;
        cModel.GetAssets()->GetMeshAssets(vMeshes);
        // 13 selects vMeshes[2]. A position past the end of the list still leaves a geometry
        // force, named after its type and with no mesh set here.
        const std::size_t uiPosition = static_cast<std::size_t>(nValue - 11);
        if (uiPosition < vMeshes.size())
        {
            strBase = vMeshes[uiPosition].m_strName;
            if (OrlProperty* pMesh = pForce->GetMeshProperty())
            {
                pMesh->SetAsInt(vMeshes[uiPosition].m_nId);
            }
        }
    }
    pForce->SetName(cModel.UniqueForceName(strBase, pForce));
    // Registered last, when the force already has its position, mesh and name.
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(pForce, "new force", true);
    }
    return pForce;
}
