#include "generators/kind/EditSkins.h"
#include "generators/kind/FilterGroups.h"
#include "generators/kind/KindIcon.h"
#include "generators/kind/TMeshNodeKind.h"
#include "generators/stitch/CStitchNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/SPropertyRec.h"
#include "model/services/CExportServices.h"
#include "model/services/CModelViewNotices.h"

#include "assets/CAssets.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cmath>

// What the stitch offers the property bar and the tools around it: which properties show and which are
// buttons, the filter tabs and the icon, the generator's buttons (Randomize and the band textures), the
// skins that may be vertex-edited and the lightmap resets. GUI thread.

namespace
{
// The only lightmap record of the stitch, reset to 1 with a Droop profile.
const dvkind::SLightmapReset c_asLightmapResets[] = {{CStitchNode::REC_LIGHTMAP_WEIGHT, 1.0f}};
const dvkind::SMeshKindTraits c_sLightmapTraits = {{0.24313726f, 0.29803923f, 0.48235294f, 1.0f},
                                                   "/../app_data/generator_stitch_node.tga",
                                                   0,
                                                   nullptr,
                                                   c_asLightmapResets,
                                                   1,
                                                   true,
                                                   false};

// The record of a property of a list indexed by record, or -1.
int RecordIn(const CNode::PropertyList& vProperties, const OrlProperty* pProperty)
{
    if (pProperty == nullptr)
    {
        return -1;
    }
    const auto it = std::find(vProperties.begin(), vProperties.end(), pProperty);
    return it != vProperties.end() ? static_cast<int>(it - vProperties.begin()) : -1;
}

OrlProperty* Entry(const CNode::PropertyList& vProperties, int nRecord)
{
    return nRecord >= 0 && static_cast<std::size_t>(nRecord) < vProperties.size()
               ? vProperties[static_cast<std::size_t>(nRecord)]
               : nullptr;
}

int EntryInt(const CNode::PropertyList& vProperties, int nRecord, int nDefault)
{
    OrlProperty* pProperty = Entry(vProperties, nRecord);
    return pProperty != nullptr ? pProperty->GetAsInt() : nDefault;
}

bool Within(int nRecord, int nFirst, int nLast)
{
    return nRecord >= nFirst && nRecord <= nLast;
}

// The tools that move or turn the stitch into place: buttons of the node's bar (the generator's bar hides
// them).
bool IsPlacementTool(int nRecord)
{
    switch (nRecord)
    {
        case CStitchNode::REC_TOOL_CENTER:
        case CStitchNode::REC_TOOL_ORIENT_TO_LOOK_VECTOR:
        case CStitchNode::REC_TOOL_ALIGN_WITH_PARENT_SHORT_BRANCH:
        case CStitchNode::REC_TOOL_ALIGN_WITH_PARENT_MEDIUM_BRANCH:
        case CStitchNode::REC_TOOL_ALIGN_WITH_PARENT_LONG_BRANCH:
        case CStitchNode::REC_TOOL_RESET:
            return true;
        default:
            return false;
    }
}

// The band's two material buttons, on both bars.
bool IsBandButton(int nRecord)
{
    return nRecord == CStitchNode::REC_BAND_MATERIAL_GENERATE_TEXTURES ||
           nRecord == CStitchNode::REC_BAND_MATERIAL_CREATE_APPLY_MATERIAL;
}

// Runs the band's material button nRecord of either bar.
void PressBandButton(CStitchNode& cStitch, int nRecord)
{
    if (nRecord == CStitchNode::REC_BAND_MATERIAL_GENERATE_TEXTURES)
    {
        cStitch.GenerateTextures();
    }
    else
    {
        cStitch.CreateAndApplyMaterial();
    }
}

bool Busy()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing());
}

// Clears the baking flag when the bake ends, whichever way it ends.
class CBakingScope
{
public:
    explicit CBakingScope(bool& bFlag) : m_bFlag(bFlag) { m_bFlag = true; }
    ~CBakingScope() { m_bFlag = false; }
    CBakingScope(const CBakingScope&) = delete;
    CBakingScope& operator=(const CBakingScope&) = delete;

private:
    bool& m_bFlag;
};

// The band's blend texture baked at the size the stitch chooses; empty when it cannot make its textures now
// or the texture was not saved.
std::string BakeAtTextureSize(CStitchNode& cNode)
{
    int nWidth = 0;
    int nHeight = 0;
    if (!cNode.TextureSize(nWidth, nHeight))
    {
        return std::string();
    }
    return cNode.BakeBlendTexture(nWidth, nHeight);
}
} // namespace

// --- Visibility and buttons ------------------------------------------------------------------------------

bool CStitchNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
    {
        return false;
    }
    if (pProperty->GetName() == "Common:Number of children")
    {
        return false;
    }
    if (!m_bPropertiesAdded.load())
    {
        return true;
    }
    const int nRecord = RecordOfProperty(pProperty);
    return nRecord != REC_SETTINGS_IN_PLACE &&
           !Within(nRecord, REC_BLEND_TEXTURE_BLEND_NOISE_SCALE, REC_BLEND_TEXTURE_BLEND_RANDOMIZE) &&
           nRecord != REC_TOOL_ALIGN_LENGTH_SCALE && nRecord != REC_BAND_ENABLE;
}

bool CStitchNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (pProperty == nullptr)
    {
        return false;
    }
    if (pProperty->GetName().find("Forces:") != std::string::npos)
    {
        return false;
    }
    const int s = EntryInt(vProperties, REC_SETTINGS_STYLE, STYLE_WRAP);
    const int nRecord = RecordIn(vProperties, pProperty);
    if (IsPlacementTool(nRecord))
    {
        return false;
    }
    switch (nRecord)
    {
        case REC_BLEND_HEIGHT:
            return s != STYLE_CUT;
        case REC_TOOL_ALIGN_LENGTH_SCALE:
        case REC_TOOL_COPY_PLACEMENT:
        case REC_TOOL_PASTE_PLACEMENT:
        case REC_SETTINGS_WELD_THRESHOLD:
        case REC_BAND_ENABLE:
            return false;
        case REC_SNAP_REVERSE:
        case REC_SNAP_ROTATE:
        case REC_SNAP_FALLOFF:
        case REC_SNAP_BLEND_RANGE:
        case REC_SNAP_BLEND_MASK:
        case REC_SNAP_BLEND_STRETCH:
        case REC_SNAP_BLEND_SHIFT:
        case REC_SNAP_BLEND_REPEAT:
        case REC_SNAP_BLEND_RELAX:
            return s == STYLE_BAKE;
        case REC_BAND_GEOMETRY_CHILD_RADIUS_SCALE:
        {
            const CGenerator* pGenerator = m_pGenerator;
            if (pGenerator == nullptr || HostOf(pGenerator)->GetNodes().empty())
            {
                return false;
            }
            const auto* pFirst = dynamic_cast<const CStitchNode*>(HostOf(pGenerator)->GetNodes().front());
            return pFirst != nullptr && pFirst->m_bInPlace;
        }
        case REC_BAND_MATERIAL_MATERIAL:
        case REC_BAND_GEOMETRY_TESSELATE:
        case REC_BAND_MATERIAL_GENERATE_TEXTURES:
        case REC_BAND_TEXTURE_BLEND_SHOW:
        case REC_BAND_GEOMETRY_PINCH_V_LOW:
        case REC_BAND_GEOMETRY_PINCH_V_HIGH:
        case REC_BAND_GEOMETRY_SEGMENTS:
        case REC_BAND_MATERIAL_TEXTURE_SIZE:
        case REC_BAND_GEOMETRY_OVERLAP:
        case REC_BAND_TEXTURE_BLEND_MASK:
        case REC_BAND_TEXTURE_BLEND_STRETCH:
        case REC_BAND_TEXTURE_BLEND_SHIFT:
        case REC_BAND_TEXTURE_BLEND_REPEAT:
        case REC_BAND_GEOMETRY_UV_STYLE:
        case REC_BAND_MATERIAL_ALLOW_UV_AREAS:
        case REC_BAND_MATERIAL_CREATE_APPLY_MATERIAL:
            return s == STYLE_BAND;
        case REC_BAND_GEOMETRY_U_SHIFT:
        case REC_BAND_GEOMETRY_V_SCALE:
            if (s != STYLE_BAND)
            {
                return false;
            }
            pProperty->SetGuiEditable(EntryInt(vProperties, REC_BAND_GEOMETRY_UV_STYLE, UV_MAKE_NEW_MAPS) ==
                                      UV_USE_EXISTING_MAPS);
            return true;
        case REC_BLEND_GEOMETRY_CHILD_SHAPING:
        case REC_BLEND_OPACITY_NOISE_AMOUNT:
        case REC_BLEND_OPACITY_NOISE_SCALE:
        case REC_BLEND_OPACITY_NOISE_CONTRAST:
        case REC_BLEND_OPACITY_FADE:
        case REC_BLEND_OPACITY_ENABLE:
        case REC_BLEND_GEOMETRY_SEAL:
        case REC_BLEND_GEOMETRY_TESSELATE:
        case REC_BLEND_OPACITY_NOISE_SEED:
        case REC_BLEND_GEOMETRY_MINIMUM_GAP:
        case REC_BLEND_GEOMETRY_SEGMENTS:
            return s == STYLE_WRAP;
        default:
            break;
    }
    // The texture-blend, weld and level-of-detail groups are never shown at generator level.
    return !Within(nRecord, REC_BLEND_TEXTURE_BLEND_NOISE_SCALE, REC_BLEND_TEXTURE_BLEND_RANDOMIZE) &&
           !Within(nRecord, REC_WELD_SPREAD_AMOUNT, REC_WELD_BLEND_ENABLED) &&
           !Within(nRecord, REC_LOD_WEIGHT, REC_LOD_TESSELATION);
}

bool CStitchNode::IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties)
{
    const int nRecord = RecordIn(vProperties, pProperty);
    return IsPlacementTool(nRecord) || IsBandButton(nRecord) || nRecord == REC_BLEND_TEXTURE_BLEND_RANDOMIZE;
}

void CStitchNode::GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (Busy())
    {
        return;
    }
    const int nRecord = RecordIn(vProperties, pProperty);
    if (IsBandButton(nRecord))
    {
        PressBandButton(*this, nRecord);
        return;
    }
    switch (nRecord)
    {
        case REC_BLEND_TEXTURE_BLEND_RANDOMIZE:
        {
            const double dTime =
                OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetTime() : 0.0;
            const double dSeed = std::fabs(std::trunc(dTime / 1000.0 * 2147483647.0));
            CRandom cRandom(static_cast<unsigned int>(std::fmod(dSeed, 4294967296.0)));
            for (int nBlend = REC_BLEND_TEXTURE_BLEND_NOISE_SCALE;
                 nBlend <= REC_BLEND_TEXTURE_BLEND_SHARPNESS; ++nBlend)
            {
                const float r = cRandom.GetNext();
                const float fValue = nBlend == REC_BLEND_TEXTURE_BLEND_NOISE_SCALE ? 18.0f * r + 2.0f : r;
                if (auto* pCurve = dynamic_cast<CSplineProperty*>(Entry(vProperties, nBlend)))
                {
                    pCurve->m_fValue = fValue;
                    pCurve->MarkAsDirty();
                }
                else if (OrlProperty* pEntry = Entry(vProperties, nBlend))
                {
                    pEntry->SetAsDouble(fValue);
                }
            }
            if (OrlSysApp::m_pOrlSysApp != nullptr)
            {
                OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
            }
            return;
        }
        default:
            return;
    }
}

// --- Filter groups and icon --------------------------------------------------------------------------------

void CStitchNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                  const std::vector<OrlProperty*>* pProperties)
{
    const dvkind::CFilterGroupAdder Add(vGroups);
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr || static_cast<int>(pApp->GetEditMode()) <= 0)
    {
        Add("Gen", "Generation:",
            "Sets how many nodes are made and where they start on their parent (Stitches are always moved "
            "into "
            "position manually with the gizmo)");
    }
    // A node edit of the style is read in value form, as the frame pass reads it.
    const int nStyle =
        pProperties != nullptr ? EntryInt(*pProperties, REC_SETTINGS_STYLE, STYLE_WRAP) : ReadStyle();
    switch (nStyle)
    {
        case STYLE_WRAP:
            Add("Settings", "Settings:|Wrap:", "Stitch properties");
            Add("Lightmap", "Lightmap:", "Lightmap settings");
            break;
        case STYLE_BAND:
            Add("Settings", "Settings:|Band:", "Stitch properties");
            Add("Lightmap", "Lightmap:", "Lightmap settings");
            break;
        case STYLE_BAKE:
            Add("Settings", "Settings:|Bake:", "Stitch properties");
            break;
        default:
            Add("Settings", "Settings:", "General stitch properties");
            break;
    }
}

void CStitchNode::BindGeneratorIconTexture(const PropertyList& vProperties)
{
    const bool bInPlace = EntryInt(vProperties, REC_SETTINGS_IN_PLACE, 0) != 0;
    dvkind::BindKindIcon(bInPlace ? "/../app_data/generator_stitch_node_in_place.tga"
                                  : "/../app_data/generator_stitch_node.tga",
                         true);
}

OrlVec4 CStitchNode::GetDefaultBackgroundIconColor(const PropertyList& /*vProperties*/)
{
    return OrlVec4(0.24313726f, 0.29803923f, 0.48235294f, 1.0f);
}

// --- Vertex editing and handles ------------------------------------------------------------------------------

bool CStitchNode::CanBeVertexEdited() const
{
    return m_eStyle == STYLE_WRAP || m_eStyle == STYLE_BAND || m_eStyle == STYLE_BAKE;
}

std::string CStitchNode::GetEditSkinName(int nIndex)
{
    return dvkind::EditSkinName({"Parent", "Band", "Child"}, nIndex);
}

CSkin* CStitchNode::GetEditSkin(int nIndex, int nLod)
{
    SLod* pLod = GetLod(nLod);
    switch (nIndex)
    {
        case 0:
            return pLod != nullptr ? &pLod->m_cMainSkin : nullptr;
        case 1:
            return &m_cBlendBackSkin;
        case 2:
            return pLod != nullptr ? &pLod->m_cChildBandSkin : nullptr;
        default:
            return nullptr;
    }
}

OrlMatrix3 CStitchNode::GetBaseTransformForVertex(int /*nIndex*/)
{
    return m_matStartOrientation;
}

void CStitchNode::UpdateManipulatorHandles(std::vector<SManipulatorHandle>& /*vHandles*/,
                                           const OrlCameraDescription* /*pCamera*/)
{
}

// --- Lightmap --------------------------------------------------------------------------------------------------

void CStitchNode::ResetLightmapScalars()
{
    dvkind::ResetNodeLightmapRecords(*this, c_sLightmapTraits);
    CNode::ResetLightmapScalars();
}

void CStitchNode::ResetGeneratorLightmapScalars(const PropertyList& vProperties)
{
    dvkind::ResetGeneratorLightmapRecords(vProperties, c_sLightmapTraits);
}

// --- Band textures -------------------------------------------------------------------------------------------

bool CStitchNode::TextureSize(int& nWidth, int& nHeight)
{
    if (IsUnsupported())
    {
        return false;
    }
    if (m_pGenerator != nullptr && GetHost()->GetNodes().size() > 1 && !IsSelected())
    {
        OrlPrint(
            "<alert>This generator has created multiple stitches.  Please select a single stitch in node "
            "editing mode to generate textures.\n");
        return false;
    }
    if (m_sLod0.m_cBandSkin.GetNumIndices() == 0 || m_cBlendSkin.GetNumIndices() == 0)
    {
        OrlPrint(
            "<alert>This stitch node is not ready for textures. Please make sure it is in a valid location "
            "and that the band geometry is correct.\n");
        return false;
    }
    switch (RecordEnumeration(REC_BAND_MATERIAL_TEXTURE_SIZE))
    {
        case 1:
            nWidth = 2048;
            break;
        case 2:
            nWidth = 1024;
            break;
        case 3:
            nWidth = 512;
            break;
        default:
            nWidth = 4096;
            break;
    }
    // An aspect that is not a positive finite number makes no picture: at least one row, at most a square
    // of the width's sixteen times.
    const double dHeight = static_cast<double>(nWidth) * static_cast<double>(m_fBandAspect);
    const double dLargest = 16.0 * static_cast<double>(nWidth);
    nHeight =
        std::isfinite(dHeight) ? static_cast<int>(std::min(std::max(std::trunc(dHeight), 1.0), dLargest)) : 1;
    return true;
}

std::string CStitchNode::BakeBlendTexture(int nWidth, int nHeight)
{
    std::string strFile;
    {
        CBakingScope cBaking(m_bBakingTextures);
        const CExportServices::EBlendBake eOutcome =
            ExportServices().ExportBlendTexture(this, nWidth, nHeight, strFile);
        if (eOutcome != CExportServices::EBlendBake::SAVED)
        {
            strFile.clear();
        }
    }
    return strFile;
}

void CStitchNode::GenerateTextures()
{
    const std::string strFile = BakeAtTextureSize(*this);
    CNodeModelHost* pModel = GetModelHost();
    if (!strFile.empty() && m_nBandMaterialId > 0 && pModel != nullptr)
    {
        pModel->GetAssets()->ReloadMaterialMaps(m_nBandMaterialId);
    }
}

void CStitchNode::CreateAndApplyMaterial()
{
    const std::string strFile = BakeAtTextureSize(*this);
    CNodeModelHost* pModel = GetModelHost();
    if (strFile.empty() || pModel == nullptr || m_pGenerator == nullptr)
    {
        return;
    }
    const int nMaterial = pModel->GetAssets()->MakeMaterialFromFilename(strFile, true);
    if (nMaterial != -1)
    {
        GetHost()->ReplaceMaterialId(0, nMaterial, REC_BAND_MATERIAL_MATERIAL, false, false);
    }
}

// --- The tool buttons ---------------------------------------------------------------------------------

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
    const int nRecord = RecordOfProperty(pProperty);
    if (IsPlacementTool(nRecord) || IsBandButton(nRecord) || nRecord == REC_TOOL_COPY_PLACEMENT ||
        nRecord == REC_TOOL_PASTE_PLACEMENT)
    {
        return true;
    }
    return CNode::IsPropertyButton(pProperty);
}

void CStitchNode::ButtonPressed(OrlProperty* pProperty)
{
    if (Busy())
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
    const int nRecord = RecordOfProperty(pProperty);
    if (IsBandButton(nRecord))
    {
        PressBandButton(*this, nRecord);
        return;
    }
    const OrlVec3 vecAxis = m_matStartOrientation.Column(2);
    switch (nRecord)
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
        default:
            // The node base resets the node's offsets for a button it does not know; the stitch's own
            // buttons never reach it, or a tool would lose every edit of the node.
            CNode::ButtonPressed(pProperty);
            return;
    }
}
