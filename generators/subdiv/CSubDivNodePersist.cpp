// The sub-division node's document element: its occlusion settings written when the model embeds
// geometry, and the skins of the first level of detail read back before the node's own records.
#include "generators/subdiv/CSubDivNode.h"

#include "generators/kind/PersistedSkins.h"

#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <string>

namespace
{
const char* const c_szAmbientOcclusion = "AmbientOcclusion";

// The "<name>Skin" element of the part under the cursor into cSkin: the geometry when the element holds
// it, else its occlusion. Nothing when the part has no such element.
void LoadPartSkin(OrlXMLInterface* pXml, const std::string& strName, CSkin& cSkin)
{
    pXml->PushPosition();
    const bool bPresent = pXml->MoveToChildNode(strName + "Skin");
    const bool bFull = bPresent && pXml->HasData("Positions");
    pXml->PopPosition();
    if (bPresent)
    {
        cSkin.Load(pXml, strName, std::string(), bFull);
    }
}
} // namespace

void CSubDivNode::Save(OrlXMLInterface* pXml)
{
    CNode::Save(pXml);
    if (pXml == nullptr || !IsVisible(false))
    {
        return;
    }
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if ((pApp != nullptr && (pApp->IsAutoSaving() || pApp->IsUndoing())) ||
        !dvkind::ModelEmbedsGeometry(*this))
    {
        return;
    }
    pXml->PushPosition();
    if (pXml->AddAndMoveToChildNode(c_szAmbientOcclusion))
    {
        pXml->WriteFloat("Offset", RecordFloat(REC_AO_OFFSET));
        pXml->WriteFloat("Contrast", RecordFloat(REC_AO_CONTRAST));
        pXml->WriteFloat("Min", RecordFloat(REC_AO_MIN));
        pXml->WriteFloat("Max", RecordFloat(REC_AO_MAX));
    }
    pXml->PopPosition();
}

void CSubDivNode::Load(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    pXml->PushPosition();
    if (pXml->MoveToChildNode(dvkind::c_szLods) && pXml->MoveToFirstChildNode())
    {
        do
        {
            if (pXml->GetNodeName() != dvkind::c_szLod || pXml->ReadIntAttribute(dvkind::c_szLevel, 0) != 0)
            {
                continue;
            }
            pXml->PushPosition();
            if (pXml->MoveToFirstChildNode() && pXml->GetNodeName() == dvkind::c_szPart)
            {
                LoadPartSkin(pXml, "Branch", m_cSkin);
                LoadPartSkin(pXml, "Cap", m_cCapSkin);
            }
            pXml->PopPosition();
        } while (pXml->MoveToNextSibling());
    }
    pXml->PopPosition();
    CNode::Load(pXml);
    MarkFrameAsDirty();
}
