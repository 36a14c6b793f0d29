// What a proxy offers the rest of the program: its instance for the world-building export (named by the
// chosen source), the six handles that turn and move a selected proxy, its drawn vertex frames, its
// filter tabs and the one value it adds to its document element.
#include "generators/kind/FrameHandles.h"
#include "generators/kind/HandleDefinitions.h"
#include "generators/kind/KindLevels.h"
#include "generators/mesh/CProxyNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/SManipulatorHandle.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"

#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <QDir>
#include <QString>

namespace
{
constexpr float c_fLineWidth = 0.015f;
// The model's draw flags of the vertex frames and of world-building proxies.
constexpr unsigned int c_uiDrawProxies = 0x1000;

} // namespace

// --- World building ------------------------------------------------------------------------------------

std::string CProxyNode::GetFilename(EDVFNameSource eSource, const std::string& strFolder) const
{
    std::string strName;
    CNodeModelHost* pModel = GetModelHost();
    const CAssets* pAssets = pModel != nullptr ? pModel->GetAssets() : nullptr;
    const int nMesh = MeshId();
    // Id 0 means no mesh, so the assets are not searched and both mesh sources go on to the
    // fallback name.
    const SMeshInfo* pMesh =
        nMesh != 0 && pAssets != nullptr ? pAssets->GetMesh(static_cast<unsigned int>(nMesh)) : nullptr;
    // The path is taken relative to strFolder: with the folder "/out", a mesh file
    // "/out/meshes/rock.obj" is named "meshes/rock.obj". The file name comes from the first level,
    // hence the test for an empty level list.
    if (eSource == DVF_NAME_MESH_PATH && pMesh != nullptr && !pMesh->m_vLods.empty())
    {
        const QDir cFolder(QString::fromStdString(strFolder));
        strName = cFolder.relativeFilePath(QString::fromStdString(pMesh->m_vLods.front().m_strFilename))
                      .toUtf8()
                      .toStdString();
    }
    else if (eSource == DVF_NAME_MESH_ASSET && pMesh != nullptr)
    {
        strName = pMesh->m_strName;
    }
    else if (eSource == DVF_NAME_MATERIAL_ASSET && pAssets != nullptr)
    {
        const int nMaterial = MaterialId();
        if (nMaterial != 0)
        {
            std::vector<SAssetInfo> vMaterials;
            pAssets->GetMaterialAssets(vMaterials);
            // The list is searched for the id, and the first match gives the name. An id that is
            // not found leaves the name empty.
            for (const SAssetInfo& sInfo : vMaterials)
            {
                if (sInfo.m_nId == nMaterial)
                {
                    strName = sInfo.m_strName;
                    break;
                }
            }
        }
    }
    // A source that names nothing gives the generator's name, never an empty name.
    if (strName.empty() && m_pGenerator != nullptr)
    {
        // Without a generator the name can still be empty; CollectWorldBuildingData then adds no
        // instance.
        strName = GetHost()->GetName();
    }
    return strName;
}

void CProxyNode::CollectWorldBuildingData(
    std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances, EDVFNameSource eSource,
    OrlBox3& cExtents, const std::string& strFolder)
{
    const CNodeModelHost* pModel = GetModelHost();
    const CNode* pParent = GetNodeParent();
    // The generator and the parent may be null, and neither then stands in the way. Only the
    // direct parent is asked here, through IsValidAncestor, and the model must have its proxy draw
    // flag on.
    const bool bContributes = !m_bCulled.load() && !m_bPruned.load() && !m_bDeleted.load() &&
                              pModel != nullptr && (pModel->GetDrawFlags() & c_uiDrawProxies) != 0 &&
                              !IsHidden() && (m_pGenerator == nullptr || !GetHost()->IsHidden()) &&
                              m_bValidPosition.load() && (pParent == nullptr || pParent->IsValidAncestor());
    if (bContributes)
    {
        const std::string strName = GetFilename(eSource, strFolder);
        if (!strName.empty())
        {
            SWorldBuildingData sData;
            sData.m_afPosition[0] = m_vecStartPosition.x;
            sData.m_afPosition[1] = m_vecStartPosition.y;
            sData.m_afPosition[2] = m_vecStartPosition.z;
            // Each axis of the frame fills three neighbouring elements, one axis after the other:
            // r = 1 writes the turned y axis to elements 3, 4 and 5.
            for (int r = 0; r < 3; ++r)
            {
                const OrlVec3 vecAxis = m_matStartOrientation.Column(r);
                sData.m_afOrientation[3 * r] = vecAxis.x;
                sData.m_afOrientation[3 * r + 1] = vecAxis.y;
                sData.m_afOrientation[3 * r + 2] = vecAxis.z;
            }
            sData.m_fScale = GetEffectiveSizeScalar();
            // The index operator starts an empty list for a new name, so proxies that share a name
            // gather in one list.
            mapInstances[strName].push_back(sData);
            // The export sizes its tiles from the extents: they take in the proxy's box.
            OrlBox3 cBox;
            m_cSkin.AddExtents(cBox);
            // The position goes in even when the skin is empty and its box is not valid, so each
            // added instance lies within the extents.
            cExtents.ExpandAround(m_vecStartPosition);
            if (cBox.IsValid())
            {
                cExtents.ExpandAround(cBox.m_vecMin);
                cExtents.ExpandAround(cBox.m_vecMax);
            }
        }
    }
    // Stands outside the condition, so the children are asked even when this proxy adds nothing
    // itself.
    CNode::CollectWorldBuildingData(mapInstances, eSource, cExtents, strFolder);
}

// --- Handles -------------------------------------------------------------------------------------------

DV_KIND_APPEND_HANDLES(CProxyNode, c_nHandles);

void CProxyNode::FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                           const OrlCameraDescription* /*pCamera*/)
{
    // The names, the records and the three factors run in the same order, right, out, up, so the
    // entries at one position belong together. Reordering one list means reordering the others.
    static const dvkind::SFrameHandleSettings s_sSettings = {
        {"Right rotation", "Out rotation", "Up rotation"},
        {REC_ROTATION_RIGHT, REC_ROTATION_OUT, REC_ROTATION_UP},
        {500.0f, -500.0f, 500.0f},
        1.0f,
        0.5f,
        0.725f,
        1.0f,
        0.25f,
        1.0f,
        500.0f,
        c_fLineWidth};
    // The handles get the finished frame, already turned and sunk by ComputeFrame, so they sit
    // where the proxy is drawn.
    dvkind::FillFrameHandles(*this, vHandles, s_sSettings, m_vecStartPosition, m_matStartOrientation,
                             m_matStartOrientation, m_matStartOrientation);
}

// --- Drawn extras --------------------------------------------------------------------------------------

void CProxyNode::DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                         const OrlCameraDescription* pCamera)
{
    // A pruned or deleted proxy returns before the children are reached, so their extras are not
    // drawn from here either.
    if (m_bPruned.load() || m_bDeleted.load())
    {
        return;
    }
    const bool bHidden = IsHidden() || (m_pGenerator != nullptr && GetHost()->IsHidden());
    const bool bSelected = dvkind::SelectedWithGenerator(*this);
    const CNodeModelHost* pModel = GetModelHost();
    // Vertex frames need a visible and selected proxy as well as the model's frame flag. The model
    // may be null, so it is tested before its flags are read.
    if (!bHidden && bSelected && pModel != nullptr &&
        (pModel->GetDrawFlags() & CNodeModelHost::c_uiDrawFrames) != 0)
    {
        // The last argument follows the spike height even when a mesh is shown: a height of 20
        // gives 5.
        m_cSkin.DrawExtras(0.0f, false, nullptr, false, 0.25f * m_fSize);
    }
    // Hiding or deselecting this proxy does not stop its children; only bChildren decides.
    if (bChildren)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}

// --- Documents and the property bar --------------------------------------------------------------------
