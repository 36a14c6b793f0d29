// What a branch mesh offers the property bar, the editing tools, stitching and documents: its filter tabs,
// which rows show, the two bake buttons, its one edit skin, the stitch and snap hooks, the scene helpers'
// frame, and a document load that always recomputes the mesh.
#include "generators/kind/EditSkins.h"
#include "generators/kind/FilterGroups.h"
#include "generators/kind/PropertyBarRules.h"
#include "generators/mesh/CBranchMeshNode.h"

#include "model/node/CNodeHost.h"

#include "framework/OrlConsole.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>

namespace
{

// The record of a property of a list indexed by record, or -1.
int RecordIn(const std::vector<OrlProperty*>& vProperties, const OrlProperty* pProperty)
{
    // The position in the list is the record number, so this holds only for lists kept in record
    // order. A null property gives -1 even if the list has null entries.
    const auto it = std::find(vProperties.begin(), vProperties.end(), pProperty);
    return pProperty != nullptr && it != vProperties.end() ? static_cast<int>(it - vProperties.begin()) : -1;
}

// Without an application object the answer is false, so the buttons still work.
bool LoadingOrUndoing()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing());
}

// Used for the generator's rows; IsPropertyVisible lists the same four records for a node's rows,
// so a change here belongs there too.
bool IsHiddenRecord(int nRecord)
{
    return nRecord == CBranchMeshNode::REC_WELD_SPACING || nRecord == CBranchMeshNode::REC_WELD_STRETCH ||
           nRecord == CBranchMeshNode::REC_WELD_SHIFT || nRecord == CBranchMeshNode::REC_HIDDEN_GREEN_VALUE;
}

// Sets the first child of the first row of a material table, adding the row when bAddRow and the table
// has none.
void AssignFirstRow(OrlProperty* pTable, int nMaterial, bool bAddRow)
{
    auto* pMulti = dynamic_cast<OrlMultiProperty*>(pTable);
    if (pMulti == nullptr)
    {
        return;
    }
    if (pMulti->GetNumGroups() == 0 && bAddRow)
    {
        pMulti->AddPropertyGroup();
    }
    // Without bAddRow the table must have exactly one row, so a table of three rows is left alone;
    // with bAddRow its first row is overwritten and the other two stay.
    if (pMulti->GetNumGroups() == 0 || (!bAddRow && pMulti->GetNumGroups() != 1))
    {
        return;
    }
    if (OrlProperty* pCell = pMulti->GetProperty(0, 0))
    {
        pCell->SetAsInt(nMaterial);
    }
}
} // namespace

// --- Edit skins and stitching --------------------------------------------------------------------------

std::string CBranchMeshNode::GetEditSkinName(int nIndex)
{
    // The names here and the skins in GetEditSkin are parallel lists: index 0 is "Mesh" and
    // m_cMeshSkin. A new edit skin has to be added to both at the same place.
    return dvkind::EditSkinName({"Mesh"}, nIndex);
}

CSkin* CBranchMeshNode::GetEditSkin(int nIndex, int nLod)
{
    return dvkind::LevelEditSkin(GetLod(nLod), {&SLod::m_cMeshSkin}, nIndex);
}

// The mesh has one start orientation, so the vertex index makes no difference.
OrlMatrix3 CBranchMeshNode::GetBaseTransformForVertex(int /*nIndex*/)
{
    return m_matStartOrientation;
}

// The first skin is the same at every level, since ComputeLodSkin restores m_cStitchSkin after
// building a lower one. The second is the level's own mesh, or null when the level does not exist.
void CBranchMeshNode::GetStitchSkin(int nLod, CSkin*& pFirst, CSkin*& pSecond)
{
    pFirst = &m_cStitchSkin;
    SLod* pLod = GetLod(nLod);
    pSecond = pLod != nullptr ? &pLod->m_cMeshSkin : nullptr;
}

void CBranchMeshNode::SnapStartMatching()
{
    // A second start during a running match keeps the ray cast already set up; SnapEndMatching has
    // to end it before another can begin.
    if (!m_cRayCast.IsStarted())
    {
        m_cRayCast.Start(&m_cStitchSkin);
    }
}

void CBranchMeshNode::SnapEndMatching()
{
    m_cRayCast.End();
}

// Answers zero for both percents whatever the point, and reports success. eRequirements is left as
// the caller set it.
bool CBranchMeshNode::GetNearestHandDrawnOriginationPercents(
    const OrlVec3& /*vecPoint*/, float& fPercent, float& fAnglePercent, ESeedRequirements& /*eRequirements*/,
    const OrlVec3& /*vecFirstAxis*/, const OrlVec3& /*vecSecondAxis*/, const OrlVec3& /*vecThirdAxis*/)
{
    fPercent = 0.0f;
    fAnglePercent = 0.0f;
    return true;
}

void CBranchMeshNode::GetTransformForSceneHelpers(OrlMatrix4& matTransform)
{
    // The move comes before the turn, so that helpers turn about the mesh's start position and not
    // about the origin. The start orientation is used here, not m_matMeshOrientation, which places
    // the mesh itself.
    matTransform.Translate(m_vecStartPosition.x, m_vecStartPosition.y, m_vecStartPosition.z);
    matTransform.Rotate(m_matStartOrientation.ConvertToAxisAngle());
}

// --- Property bar --------------------------------------------------------------------------------------

bool CBranchMeshNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string& strName = pProperty->GetName();
    if (strName == "Common:Number of children")
    {
        return false;
    }
    // The node's edit properties are compared only once they have been added; until then the name
    // tests alone decide.
    if (m_bPropertiesAdded.load())
    {
        for (int nRecord : {REC_WELD_SPACING, REC_WELD_STRETCH, REC_WELD_SHIFT, REC_HIDDEN_GREEN_VALUE})
        {
            if (GetNodeEditProperty(nRecord) == pProperty)
            {
                return false;
            }
        }
    }
    const CNodeModelHost* pModel = GetModelHost();
    // Vertex colour rows need a model that computes vertex colours; with no model they are hidden.
    // Rows of other names pass.
    return (pModel != nullptr && pModel->ComputeVertexColors()) ||
           !dvkind::Contains(strName, "Vertex Color:");
}

// Besides answering, this sets whether the two size rows can be edited, so the list's state
// changes with each call that gets as far as the loop.
bool CBranchMeshNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties)
{
    // A property outside the list gives -1, which matches no hidden record, so it is judged by its
    // name alone.
    if (pProperty == nullptr || IsHiddenRecord(RecordIn(vProperties, pProperty)))
    {
        return false;
    }
    const std::string& strName = pProperty->GetName();
    const CNodeModelHost* pModel = GetModelHost();
    const bool bVertexColors = pModel == nullptr || pModel->ComputeVertexColors();
    if ((!bVertexColors && dvkind::Contains(strName, "Vertex Color:")) ||
        dvkind::Contains(strName, "Forces:"))
    {
        return false;
    }
    // With a deform parent the mesh follows its parent's size: the two size rows are shown read-only.
    for (int nRecord : {REC_SCALE, REC_PERCENT_OF_PARENT})
    {
        // The list may be shorter than the record table or have empty places, so both are tested
        // before the row is touched.
        if (static_cast<std::size_t>(nRecord) < vProperties.size() && vProperties[nRecord] != nullptr)
        {
            vProperties[nRecord]->SetGuiEditable(m_pDeformParent == nullptr);
        }
    }
    return true;
}

// Compares with the node's own edit properties, while IsGeneratorPropertyButton finds the record
// by its place in the generator's list. Other properties are left to the base.
bool CBranchMeshNode::IsPropertyButton(OrlProperty* pProperty) const
{
    if (pProperty != nullptr && m_bPropertiesAdded.load() &&
        (GetNodeEditProperty(REC_EXPORT_MAPS) == pProperty ||
         GetNodeEditProperty(REC_CREATE_MATERIAL) == pProperty))
    {
        return true;
    }
    return CNode::IsPropertyButton(pProperty);
}

bool CBranchMeshNode::IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties)
{
    const int nRecord = RecordIn(vProperties, pProperty);
    return nRecord == REC_EXPORT_MAPS || nRecord == REC_CREATE_MATERIAL;
}

// Runs a bake button pressed on the generator's rows. The bake works on this one mesh, so a
// selected generator with more than one node gets a message and nothing is baked; with exactly one
// node it goes ahead.
void CBranchMeshNode::GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties)
{
    // A document load or an undo must not write maps or create a material as a side effect.
    if (LoadingOrUndoing())
    {
        return;
    }
    const int nRecord = RecordIn(vProperties, pProperty);
    if (nRecord != REC_EXPORT_MAPS && nRecord != REC_CREATE_MATERIAL)
    {
        return;
    }
    if (m_pGenerator != nullptr && GetHost()->IsSelected() && GetHost()->GetNumGeneratedNodes() > 1)
    {
        OrlPrint(nRecord == REC_EXPORT_MAPS
                     ? "<alert> This operation must be done one mesh at a time.  Please go into 'node' mode, "
                       "select a mesh, and then generate the maps for it."
                     : "<alert> This operation must be done one mesh at a time.  Please go into 'node' mode, "
                       "select a mesh, and then generate the materials for it.");
        return;
    }
    if (nRecord == REC_EXPORT_MAPS)
    {
        std::string strFile;
        ExportBlendMaps(strFile);
        return;
    }
    const int nMaterial = CreateBlendMaterial();
    // Zero means no material was created, and the render material then keeps its present value.
    if (nMaterial != 0 && static_cast<std::size_t>(REC_RENDER_MATERIAL) < vProperties.size())
    {
        // The generator's table may still be empty, so a row is added to hold the new material.
        AssignFirstRow(vProperties[REC_RENDER_MATERIAL], nMaterial, true);
    }
}

// The same two buttons on a node's own rows. The base is called even after a bake button was
// handled, but not during a load or undo.
void CBranchMeshNode::ButtonPressed(OrlProperty* pProperty)
{
    if (LoadingOrUndoing())
    {
        return;
    }
    if (m_bPropertiesAdded.load() && pProperty != nullptr)
    {
        if (GetNodeEditProperty(REC_EXPORT_MAPS) == pProperty)
        {
            std::string strFile;
            ExportBlendMaps(strFile);
        }
        else if (GetNodeEditProperty(REC_CREATE_MATERIAL) == pProperty)
        {
            const int nMaterial = CreateBlendMaterial();
            if (nMaterial != 0)
            {
                // No row is added here: the node's table takes the new material only if it has
                // exactly one row. With none or several, the material is created but not assigned.
                AssignFirstRow(GetNodeEditProperty(REC_RENDER_MATERIAL), nMaterial, false);
            }
        }
    }
    CNode::ButtonPressed(pProperty);
}

// Builds the property bar's tabs. Each filter is a list of name parts separated by "|", matched to
// the names in CBranchMeshNodeRecordList.h: "Weld:Start" belongs to the Weld tab through "Weld:".
// A record given a new name prefix needs that prefix added to a tab here.
void CBranchMeshNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                      const std::vector<OrlProperty*>* /*pProperties*/)
{
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add.GenerationTabUnlessEditingNodes();
    Add("Mesh", "Mesh:|Lightmap:|Deformation:|Orientation:");
    Add("Weld", "Weld:");
    Add("Material", "Mesh:Material:|Mesh:Render Material:|Vertex Color:|Tools:");
    Add("Animation", "Wind:");
    Add("LOD", "Dynamic LOD:");
}
