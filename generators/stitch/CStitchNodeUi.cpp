#include "generators/stitch/CStitchNode.h"

#include "model/node/SPropertyRec.h"

#include "framework/OrlSysApp.h"

// The tool buttons of the property bar.

int CStitchNode::RecordOfProperty(const OrlProperty* pProperty) const
{
    if (pProperty == nullptr || !m_bPropertiesAdded.load())
    {
        return -1;
    }
    const std::vector<SPropertyRec>& vRecs = const_cast<CStitchNode*>(this)->GetPropertyRecs();
    for (std::size_t i = 0; i < vRecs.size(); ++i)
    {
        const int nIndex = vRecs[i].m_nPropertyIndex;
        if (nIndex >= 0 && GetProperty(static_cast<unsigned int>(nIndex)) == pProperty)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool CStitchNode::IsPropertyButton(OrlProperty* pProperty) const
{
    switch (RecordOfProperty(pProperty))
    {
        case REC_TOOL_CENTER:
        case REC_TOOL_ORIENT_TO_LOOK_VECTOR:
        case REC_TOOL_ALIGN_WITH_PARENT_SHORT_BRANCH:
        case REC_TOOL_ALIGN_WITH_PARENT_MEDIUM_BRANCH:
        case REC_TOOL_ALIGN_WITH_PARENT_LONG_BRANCH:
        case REC_TOOL_RESET:
        case REC_TOOL_COPY_PLACEMENT:
        case REC_TOOL_PASTE_PLACEMENT:
        case REC_BAND_MATERIAL_GENERATE_TEXTURES:
        case REC_BAND_MATERIAL_CREATE_APPLY_MATERIAL:
            return true;
        default:
            return CNode::IsPropertyButton(pProperty);
    }
}

void CStitchNode::ButtonPressed(OrlProperty* pProperty)
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing()))
    {
        return;
    }
    if (!m_bPropertiesAdded.load())
    {
        if (pProperty == nullptr)
        {
            CenterAnchor();
            return;
        }
        CNode::ButtonPressed(pProperty);
        return;
    }
    const OrlVec3 vecAxis = m_matStartOrientation.Column(2);
    switch (RecordOfProperty(pProperty))
    {
        case REC_TOOL_CENTER:
            CenterAnchor();
            return;
        case REC_TOOL_ORIENT_TO_LOOK_VECTOR:
            OrientToLookVector();
            return;
        case REC_TOOL_ALIGN_WITH_PARENT_SHORT_BRANCH:
            AlignWithParent(0.2f, 3, vecAxis);
            return;
        case REC_TOOL_ALIGN_WITH_PARENT_MEDIUM_BRANCH:
            AlignWithParent(0.2f, 7, vecAxis);
            return;
        case REC_TOOL_ALIGN_WITH_PARENT_LONG_BRANCH:
            AlignWithParent(0.2f, 15, vecAxis);
            return;
        case REC_TOOL_RESET:
            Reset();
            return;
        case REC_TOOL_COPY_PLACEMENT:
            Copy();
            return;
        case REC_TOOL_PASTE_PLACEMENT:
            Paste();
            return;
        case REC_BAND_MATERIAL_GENERATE_TEXTURES:
            GenerateTextures();
            return;
        case REC_BAND_MATERIAL_CREATE_APPLY_MATERIAL:
            CreateAndApplyMaterial();
            return;
        default:
            // The node base resets the node's offsets for a button it does not know; the stitch's own
            // buttons never reach it, or a tool would lose every edit of the node.
            CNode::ButtonPressed(pProperty);
            return;
    }
}
