// A zone's part of its node element: the node's own mesh choice ("AltOffset"), the mesh skins ("ZoneMesh"
// or, when the mesh takes wind, "Branch"; lower levels inside "LODs") and, with embedded geometry, the
// four ambient-occlusion values. A loaded zone computes its frame again, so the skins read back only
// carry what the document held until then.
#include "generators/tools/CZoneNode.h"

#include "generators/kind/PersistedSkins.h"

#include "model/node/CNodeHost.h"

#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>

namespace
{
constexpr const char* c_szLods = "LODs";
constexpr const char* c_szLod = "LOD";
constexpr const char* c_szCount = "Count";
constexpr const char* c_szLevel = "Level";

// Reads one mesh skin at the current element, in full when the element holds its geometry.
void LoadSkin(OrlXMLInterface* pXml, CSkin& cSkin)
{
    bool bFull = false;
    for (const char* szElement : {"ZoneMeshSkin", "BranchSkin"})
    {
        pXml->PushPosition();
        if (pXml->MoveToChildNode(szElement))
        {
            bFull = bFull || pXml->HasData("Positions");
        }
        pXml->PopPosition();
    }
    cSkin.Load(pXml, "ZoneMesh", "Branch", bFull);
}
} // namespace

void CZoneNode::Save(OrlXMLInterface* pXml)
{
    CNode::Save(pXml);
    if (pXml == nullptr)
    {
        return;
    }
    // The node's own mesh choice is an edit: every state of the node carries it.
    dvkind::WriteAltOffset(pXml, GetAltOffsetValue(0));
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (!IsVisible(false) || (pApp != nullptr && (pApp->IsAutoSaving() || pApp->IsUndoing())))
    {
        return;
    }
    const bool bEmbed = dvkind::ModelEmbedsGeometry(*this);
    pXml->PushPosition();
    if (IsMeshMode() && !m_vSkins.empty())
    {
        const char* szName = RecordBool(REC_APPLY_WIND) ? "Branch" : "ZoneMesh";
        const int nMaterial = MaterialId();
        m_vSkins[0].Save(bEmbed, pXml, szName, nMaterial, true, false);
        if (m_vSkins.size() > 1 && pXml->AddAndMoveToChildNode(c_szLods))
        {
            pXml->WriteIntAttribute(c_szCount, static_cast<int>(m_vSkins.size() - 1));
            for (std::size_t i = 1; i < m_vSkins.size(); ++i)
            {
                if (!pXml->AddAndMoveToChildNode(c_szLod))
                {
                    break;
                }
                pXml->WriteIntAttribute(c_szLevel, static_cast<int>(i));
                m_vSkins[i].Save(bEmbed, pXml, szName, nMaterial, true, false);
                pXml->MoveToParent();
            }
            pXml->MoveToParent();
        }
    }
    if (bEmbed && pXml->AddAndMoveToChildNode("AmbientOcclusion"))
    {
        pXml->WriteFloat("Offset", RecordFloat(REC_AO_OFFSET));
        pXml->WriteFloat("Contrast", RecordFloat(REC_AO_CONTRAST));
        pXml->WriteFloat("Min", RecordFloat(REC_AO_MIN));
        pXml->WriteFloat("Max", RecordFloat(REC_AO_MAX));
        pXml->MoveToParent();
    }
    pXml->PopPosition();
}

void CZoneNode::Load(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        CNode::Load(pXml);
        MarkFrameAsDirty();
        return;
    }
    pXml->PushPosition();
    // The lower levels are sized from the "LOD" elements present, never from the count alone.
    int nLower = 0;
    if (pXml->MoveToChildNode(c_szLods))
    {
        nLower = std::min({std::max(0, pXml->ReadIntAttribute(c_szCount, 0)),
                           dvkind::CountChildren(pXml, c_szLod), c_nMaxLoadedLods});
    }
    pXml->PopPosition();
    SetAltOffsetValue(0, dvkind::ReadAltOffset(pXml));
    m_vSkins.clear();
    m_vSkins.resize(static_cast<std::size_t>(nLower) + 1);
    LoadSkin(pXml, m_vSkins[0]);
    pXml->PushPosition();
    if (nLower > 0 && pXml->MoveToChildNode(c_szLods) && pXml->MoveToFirstChildNode())
    {
        do
        {
            if (pXml->GetNodeName() != c_szLod)
            {
                continue;
            }
            const int nLevel = pXml->ReadIntAttribute(c_szLevel, -1);
            if (nLevel >= 1 && nLevel <= nLower)
            {
                LoadSkin(pXml, m_vSkins[static_cast<std::size_t>(nLevel)]);
            }
        } while (pXml->MoveToNextSibling());
    }
    pXml->PopPosition();
    CNode::Load(pXml);
    MarkFrameAsDirty();
}
