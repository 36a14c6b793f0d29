// What a proxy offers the rest of the program: its instance for the world-building export (named by the
// chosen source), the six handles that turn and move a selected proxy, its drawn vertex frames, its
// filter tabs and the one value it adds to its document element.
#include "generators/mesh/CProxyNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/SManipulatorHandle.h"
#include "model/tree/CTreeModel.h"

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
constexpr int c_nKindRing = 4;
constexpr int c_nKindArrow = 5;
constexpr float c_fLineWidth = 0.015f;
// The model's draw flags of the vertex frames and of world-building proxies.
constexpr unsigned int c_uiDrawProxies = 0x1000;
const char* const c_szAltOffset = "AltOffset";

struct SRotationRing
{
    const char* m_szName;
    int m_nRecord;
    float m_fDivisor;
};

const SRotationRing c_asRings[3] = {{"Right rotation", CProxyNode::REC_ROTATION_RIGHT, 500.0f},
                                    {"Out rotation", CProxyNode::REC_ROTATION_OUT, -500.0f},
                                    {"Up rotation", CProxyNode::REC_ROTATION_UP, 500.0f}};

struct SOffsetArrow
{
    const char* m_szName;
    CNode::ECommonOffsets m_eProperty;
};

const SOffsetArrow c_asArrows[3] = {
    {"X offset", CNode::COMMON_X}, {"Y offset", CNode::COMMON_Y}, {"Z offset", CNode::COMMON_Z}};
} // namespace

// --- World building ------------------------------------------------------------------------------------

std::string CProxyNode::GetFilename(EDVFNameSource eSource, const std::string& strFolder) const
{
    std::string strName;
    CTreeModel* pModel = GetModel();
    const CAssets* pAssets = pModel != nullptr ? pModel->GetAssets() : nullptr;
    const int nMesh = MeshId();
    const SMeshInfo* pMesh =
        nMesh != 0 && pAssets != nullptr ? pAssets->GetMesh(static_cast<unsigned int>(nMesh)) : nullptr;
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
        strName = m_pGenerator->GetName();
    }
    return strName;
}

void CProxyNode::CollectWorldBuildingData(
    std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances, EDVFNameSource eSource,
    OrlBox3& cExtents, const std::string& strFolder)
{
    const CTreeModel* pModel = GetModel();
    const CNode* pParent = GetNodeParent();
    const bool bContributes = !m_bCulled.load() && !m_bPruned.load() && !m_bDeleted.load() &&
                              pModel != nullptr && (pModel->GetDrawFlags() & c_uiDrawProxies) != 0 &&
                              !IsHidden() && (m_pGenerator == nullptr || !m_pGenerator->IsHidden()) &&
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
            for (int r = 0; r < 3; ++r)
            {
                const OrlVec3 vecAxis = m_matStartOrientation.Column(r);
                sData.m_afOrientation[3 * r] = vecAxis.x;
                sData.m_afOrientation[3 * r + 1] = vecAxis.y;
                sData.m_afOrientation[3 * r + 2] = vecAxis.z;
            }
            sData.m_fScale = GetEffectiveSizeScalar();
            mapInstances[strName].push_back(sData);
            // The export sizes its tiles from the extents: they take in the proxy's box.
            OrlBox3 cBox;
            m_cSkin.AddExtents(cBox);
            cExtents.ExpandAround(m_vecStartPosition);
            if (cBox.IsValid())
            {
                cExtents.ExpandAround(cBox.m_vecMin);
                cExtents.ExpandAround(cBox.m_vecMax);
            }
        }
    }
    CNode::CollectWorldBuildingData(mapInstances, eSource, cExtents, strFolder);
}

// --- Handles -------------------------------------------------------------------------------------------

void CProxyNode::AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                          const OrlCameraDescription* pCamera)
{
    CNode::AppendManipulatorHandles(vHandles, pCamera);
    vHandles.resize(vHandles.size() + c_nHandles);
    FillOutManipulatorHandles(vHandles, pCamera);
}

void CProxyNode::UpdateManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                          const OrlCameraDescription* pCamera)
{
    FillOutManipulatorHandles(vHandles, pCamera);
}

void CProxyNode::FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                           const OrlCameraDescription* /*pCamera*/)
{
    const int h = m_nManipulatorHandleStart;
    const int n = static_cast<int>(vHandles.size());
    if (h < 0)
    {
        return;
    }
    const bool bProperties = m_bPropertiesAdded.load();
    const OrlVec3& P = m_vecStartPosition;
    const OrlMatrix3& M = m_matStartOrientation;
    for (int i = 0; i < 3; ++i)
    {
        if (h + i >= n)
        {
            OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%d of %d].\n", h + i, n);
            return;
        }
        OrlMatrix3 matFrame = M;
        if (i == 1)
        {
            matFrame.RotateZ(-90.0f);
        }
        else if (i == 2)
        {
            matFrame.RotateY(-90.0f);
            matFrame.RotateX(-90.0f);
        }
        matFrame.RotateZ(0.0f);
        matFrame.RotateX(45.0f);
        matFrame.RotateY(0.0f);
        SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(h + i)];
        sHandle.m_nKind = c_nKindRing;
        sHandle.m_pNode = this;
        sHandle.m_strName = c_asRings[i].m_szName;
        sHandle.m_nRecordIndex = c_asRings[i].m_nRecord;
        sHandle.m_pNodeProperty = bProperties ? GetNodeEditProperty(c_asRings[i].m_nRecord) : nullptr;
        sHandle.m_matFrame = matFrame;
        sHandle.m_vecCentre = P;
        sHandle.m_fSize = 1.0f;
        sHandle.m_bSecondMeasure = true;
        sHandle.m_bFixedDirection = false;
        for (bool& bOption : sHandle.m_abOptions)
        {
            bOption = false;
        }
        sHandle.m_fRingInner = 0.5f;
        sHandle.m_fRingOuter = 0.725f;
        sHandle.m_nPoints = 69;
        sHandle.m_fArcStart = -0.61086524f;
        sHandle.m_fArcEnd = 0.61086524f;
        sHandle.m_fThickness = c_fLineWidth;
        sHandle.m_fFirstDivisor = c_asRings[i].m_fDivisor;
        sHandle.m_fSecondDivisor = c_asRings[i].m_fDivisor;
    }
    for (int i = 0; i < 3; ++i)
    {
        if (h + 3 + i >= n)
        {
            OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%s, %d].\n",
                     GetName().c_str(), h + 3 + i);
            return;
        }
        const OrlVec3 vecAxis = M.Column(i);
        SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(h + 3 + i)];
        sHandle.m_nKind = c_nKindArrow;
        sHandle.m_pNode = this;
        sHandle.m_strName = c_asArrows[i].m_szName;
        sHandle.m_matFrame = M;
        sHandle.m_nRecordIndex = -1;
        sHandle.m_pNodeProperty = bProperties ? GetCommonProperty(c_asArrows[i].m_eProperty) : nullptr;
        sHandle.m_vecCentre = P + vecAxis;
        sHandle.m_vecTip = P + vecAxis * 2.0f;
        sHandle.m_fSize = 0.25f;
        sHandle.m_fFirstDivisor = 1.0f;
        sHandle.m_fSecondDivisor = 500.0f;
        sHandle.m_bSecondMeasure = false;
        sHandle.m_bFixedDirection = false;
        sHandle.m_abOptions[0] = false;
        sHandle.m_fThickness = c_fLineWidth;
    }
    m_bHandlesStale.store(false);
}

// --- Drawn extras --------------------------------------------------------------------------------------

void CProxyNode::DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                         const OrlCameraDescription* pCamera)
{
    if (m_bPruned.load() || m_bDeleted.load())
    {
        return;
    }
    const bool bHidden = IsHidden() || (m_pGenerator != nullptr && m_pGenerator->IsHidden());
    const bool bSelected = IsSelected() || (m_pGenerator != nullptr && m_pGenerator->IsSelected());
    const CTreeModel* pModel = GetModel();
    if (!bHidden && bSelected && pModel != nullptr &&
        (pModel->GetDrawFlags() & CTreeModel::c_uiDrawFrames) != 0)
    {
        m_cSkin.DrawExtras(0.0f, false, nullptr, false, 0.25f * m_fSize);
    }
    if (bChildren)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}

// --- Documents and the property bar --------------------------------------------------------------------

void CProxyNode::Save(OrlXMLInterface* pXml)
{
    const int nOffset = GetAltOffsetValue(0);
    if (nOffset != 0)
    {
        pXml->WriteInt(c_szAltOffset, nOffset);
    }
    CNode::Save(pXml);
}

void CProxyNode::Load(OrlXMLInterface* pXml)
{
    CNode::Load(pXml);
    OrlVariant cOffset(ORL_INTEGER);
    cOffset = pXml->ReadInt(c_szAltOffset, 0);
    SetAltOffsetValue(0, cOffset);
    MarkFrameAsDirty();
}

bool CProxyNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    return pProperty == nullptr || pProperty->GetName() != "Common:Number of children";
}

void CProxyNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                 const std::vector<OrlProperty*>* /*pProperties*/)
{
    vGroups.clear();
    const auto Add = [&vGroups](const char* szLabel, const char* szFilter)
    {
        SFilterGroup sGroup;
        sGroup.m_strLabel = szLabel;
        sGroup.m_strFilter = szFilter;
        vGroups.push_back(sGroup);
    };
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr || static_cast<int>(pApp->GetEditMode()) < 1)
    {
        Add("Gen", "Generation:");
    }
    Add("Orientation", "Rotation:");
    Add("Skin", "Geometry:");
    Add("Collision", "Collision");
}
