// The operations of COffsetProperty that make and set the per-node properties of a node.
#include "model/node/COffsetProperty.h"

#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"
#include "model/node/SPropertyRec.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The names of a Boolean record's per-node property, shared by every node.
const std::vector<std::string>& BooleanChoiceNames()
{
    // The order is a contract with GetAsBool, which reads position 1 as true and other non-zero
    // positions as false; position 0 must remain "Generated".
    static const std::vector<std::string> s_vNames = {"Generated", "True", "False"};
    return s_vNames;
}

// The column of the Material cell in a material group: after the Geometry column when there is one.
unsigned int MaterialColumn(const SPropertyRec& rec)
{
    return rec.m_bGeometryColumn ? 1u : 0u;
}

// The multi-property behind p; null when p is none.
OrlMultiProperty* AsMultiProperty(OrlProperty* p)
{
    // The static_cast relies on IsMultiProperty returning true only for real OrlMultiProperty
    // objects.
    return p && p->IsMultiProperty() ? static_cast<OrlMultiProperty*>(p) : nullptr;
}

CSplineProperty* AsSplineProperty(OrlProperty* p)
{
    return p && p->IsSplineProperty() ? static_cast<CSplineProperty*>(p) : nullptr;
}

// Cell (0, column) of a material group; null when p is no multi-property or has no such cell.
OrlProperty* GroupCell(OrlProperty* p, unsigned int column)
{
    OrlMultiProperty* multi = AsMultiProperty(p);
    return multi ? multi->GetProperty(0, column) : nullptr;
}

// Gives the target the fixed choices followed by the assets, in list order. A value that is none of
// the new choices becomes the "Generated" value.
void RebuildChoices(OrlProperty* target, std::vector<std::string> names, std::vector<int> values,
                    const std::vector<SAssetInfo>& assets, int generated)
{
    if (!target)
        return;
    // Read before the choices are replaced, so the test at the end looks at the value held under
    // the old ones.
    const int current = target->GetAsInt();
    for (const SAssetInfo& asset : assets)
    {
        names.push_back(asset.m_strName);
        values.push_back(asset.m_nId);
    }
    target->SetEnumerationNames(names, values);
    // The match is by value, not by position: a target holding asset 12 keeps it when the list is
    // reordered, and goes back to the generated value once 12 is gone.
    if (std::find(values.begin(), values.end(), current) == values.end())
        target->SetAsInt(generated);
}

// Whether the container of p makes children: a node of such a kind, or a generator whose template node
// is of such a kind.
bool ContainerCanHaveChildren(OrlProperty* p)
{
    // A property without a container fails both casts and so counts as unable to have children.
    OrlPropertyContainer* container = p->GetContainer();
    if (CNode* node = dynamic_cast<CNode*>(container))
        return node->CanHaveChildren();
    if (CNodeHost* generator = dynamic_cast<CNodeHost*>(container))
    {
        // A generator's own property speaks for the nodes it makes, so the template node answers;
        // without a template the answer is false.
        CNode* templateNode = generator->GetTemplateNode();
        return templateNode && templateNode->CanHaveChildren();
    }
    return false;
}

// Makes the curve property show the Min curve as its profile.
void SetMinProfile(CSplineProperty* spline)
{
    spline->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_MIN);
}

// A curve property of the node, added to its property list; null (and nothing left behind) when the
// node refuses it.
CSplineProperty* CreateCurveProperty(CNode* node, const std::string& name)
{
    CSplineProperty* spline = new CSplineProperty(name, node);
    // Once AddProperty succeeds, the property belongs to the node's list. On refusal it is handed
    // to DeleteProperty, so the caller has nothing to free.
    if (node->AddProperty(spline))
        return spline;
    node->DeleteProperty(spline);
    return nullptr;
}

// Makes a plain per-node property (not a curve or a material group) show the edit's value, or the
// generated state without an edit. A push button keeps its state.
void ShowPlainValue(const SPropertyRec& rec, OrlProperty* p, const SEdit* edit)
{
    switch (rec.m_eDataType)
    {
        case ORL_BOOLEAN:
            // Without an edit the choice becomes 0, which is "Generated" in the list that
            // CreateProperty gives Boolean records.
            if (!p->IsButton())
                p->SetAsInt(edit ? edit->m_cOffset.GetInt() : 0);
            break;
        case ORL_REAL:
            p->SetAsDouble(edit ? edit->m_cOffset.GetFloat() : 0.0);
            break;
        case ORL_INTEGER:
            // The generated state depends on how the property was built. An enumeration with
            // explicit values has -1 for it, while a positional enumeration has it at 0, and for a
            // plain integer 0 simply means no offset.
            if (edit)
                p->SetAsInt(edit->m_cOffset.GetInt());
            else
                // "Generated" is -1 in enumerations with explicit values, 0 among material choices.
                p->SetAsInt(p->IsEnumeratedWithValues() && !rec.m_bMaterialAsset ? -1 : 0);
            break;
        default:
            break;
    }
}
} // namespace

// Per-node properties

OrlProperty* COffsetProperty::CreateProperty(CNode* node, const SPropertyRec& rec)
{
    if (!node)
        return nullptr;

    OrlProperty* property = nullptr;
    // The order of the tests decides the kind: a profile-curve record gets a curve property
    // whatever its data type, and a Boolean record is handled before the material group flag is
    // looked at.
    if (rec.m_bProfileCurve)
    {
        CSplineProperty* spline = CreateCurveProperty(node, rec.m_strName);
        if (spline)
        {
            spline->SetSaved(false);
            spline->m_bHasValue = rec.m_bHasValue;
        }
        property = spline;
    }
    else if (rec.m_eDataType == ORL_BOOLEAN)
    {
        if (rec.m_bButton)
            property = node->CreateProperty(rec.m_strName, ORL_BOOLEAN, false);
        else
        {
            // An Integer is used because a Boolean has no room for the third state, "Generated".
            // The names are given without values, so the stored number is the position.
            property = node->CreateProperty(rec.m_strName, ORL_INTEGER, false);
            if (property)
                property->SetEnumerationNames(BooleanChoiceNames(), {});
        }
    }
    else if (rec.m_bMaterialGroup)
    {
        std::vector<std::string> columns;
        if (rec.m_bGeometryColumn)
            columns.push_back(":%d:Geometry");
        columns.push_back(":%d:Material");
        if (rec.m_bMeshColumn)
            columns.push_back(":%d:Mesh");
        // One Integer type per column. The cells hold asset ids or the negative special choices,
        // and the two lists must have equal length.
        const std::vector<OrlDataType> types(columns.size(), ORL_INTEGER);
        OrlMultiProperty* group = node->CreateMultiPropertyGroup(rec.m_strName, columns, types, false);
        if (group)
        {
            // Creates row 0, the row that GroupCell and SetDefaults read; without it they would
            // find no cells. The limit of one group and the resize flag then keep the user from
            // adding more.
            group->AddPropertyGroup();
            group->m_nMaxGroups = 1;
            group->m_bUserResizable = false;
        }
        // Returns before the linking step below, so a material group is neither tied to this
        // offset property nor given the display name.
        return group;
    }
    else
    {
        property = node->CreateProperty(rec.m_strName, rec.m_eDataType, false);
        if (property && rec.m_eDataType == ORL_INTEGER && !rec.m_vEnumerationNames.empty())
        {
            // Values are used only when there is one per name.
            const bool withValues = rec.m_vEnumerationValues.size() == rec.m_vEnumerationNames.size();
            if (rec.m_bPlainEnumeration)
                property->SetEnumerationNames(rec.m_vEnumerationNames, {});
            else
            {
                // Names A and B with values 5 and 9 become "Generated", A, B with -1, 5, 9.
                // Without values the positions are 0, 1, 2, so choosing B stores 2 and
                // GetAsEnumeration turns that into 1.
                std::vector<std::string> names = {"Generated"};
                names.insert(names.end(), rec.m_vEnumerationNames.begin(), rec.m_vEnumerationNames.end());
                std::vector<int> values;
                if (withValues)
                {
                    values.push_back(-1);
                    values.insert(values.end(), rec.m_vEnumerationValues.begin(),
                                  rec.m_vEnumerationValues.end());
                }
                property->SetEnumerationNames(names, values);
            }
        }
    }

    if (property)
    {
        // The type passed is the record's, not the property's: a Boolean record is linked as
        // ORL_BOOLEAN even though its property is an Integer enumeration.
        property->SetOffsetProperty(this, rec.m_eDataType);
        if (!rec.m_strDisplayName.empty())
            property->SetDisplayName(rec.m_strDisplayName);
    }
    return property;
}

void COffsetProperty::SetDefaults(const SPropertyRec& rec, OrlProperty* p, const std::vector<SEdit>& edits,
                                  bool altEdited, const OrlVariant& altValue)
{
    if (!p)
        return;
    // Null when the node has no edit or the index is stale; both show the generated state below.
    const SEdit* edit = FindEdit(edits);

    if (rec.m_bMaterialGroup)
    {
        OrlMultiProperty* group = AsMultiProperty(p);
        if (!group)
            return;
        if (OrlProperty* material = group->GetProperty(0, MaterialColumn(rec)))
            material->SetAsInt(edit ? edit->m_cOffset.GetInt() : 0);
        // The second cell does not come from this object's edit; the caller supplies it. When
        // altEdited is false, altValue is ignored and the cell shows 0, "Generated".
        const int alternate = altEdited ? altValue.GetInt() : 0;
        if (rec.m_bGeometryColumn)
        {
            if (OrlProperty* geometry = group->GetProperty(0, 0))
                geometry->SetAsInt(alternate);
        }
        if (rec.m_bMeshColumn)
        {
            if (OrlProperty* mesh = group->GetProperty(0, 1))
                mesh->SetAsInt(alternate);
        }
        return;
    }

    if (rec.m_bProfileCurve)
    {
        CSplineProperty* spline = AsSplineProperty(p);
        if (!spline)
            return;
        spline->m_bHasVariance = false;
        // Must come before the value is read, because m_bInteger decides whether the offset is
        // taken as an integer or as a float. The flag is only raised here, never cleared.
        if (rec.m_eDataType == ORL_INTEGER)
            spline->m_bInteger = true;
        float value = 0.0f;
        if (edit)
            value = spline->m_bInteger ? static_cast<float>(edit->m_cOffset.GetInt())
                                       : edit->m_cOffset.GetFloat();
        spline->m_fValue = value;
        // The curve is copied into the property's own spline, so the property does not share the
        // edit's curve. Without one, the Min preset replaces whatever profile was shown before.
        if (edit && edit->m_pProfile)
            *spline->AllocateProfileSpline() = *edit->m_pProfile;
        else
            SetMinProfile(spline);
        spline->m_bProfileCurve = true;
        spline->m_bParentCurve = false;
        spline->m_bDistributionCurve = rec.m_bDistributionCurve;
        spline->m_bLodCurve = rec.m_bLodCurve;
        // The fields above are written directly, so the change is marked by hand once they are all
        // set.
        spline->MarkAsDirty();
        return;
    }

    ShowPlainValue(rec, p, edit);
}

void COffsetProperty::Reset(const SPropertyRec& rec, OrlProperty* p)
{
    // Done before p is tested, so the getters return the base from here on even when there is no
    // property to update.
    m_nNodeEditIndex = -1;
    if (!p)
        return;

    // Roughness has its generated state at -1, where 0 would be an ordinary choice for
    // GetAsRoughness, so it is set directly instead of through ShowPlainValue.
    if (rec.m_bRoughnessAsset)
    {
        p->SetAsInt(-1);
        return;
    }
    if (rec.m_bMaterialAsset)
    {
        // A plain material property has no cells, so GroupCell gives null and nothing is changed.
        if (OrlProperty* material = GroupCell(p, MaterialColumn(rec)))
            material->SetAsInt(0);
        if (rec.m_bGeometryColumn)
        {
            if (OrlProperty* geometry = GroupCell(p, 0))
                geometry->SetAsInt(0);
        }
        return;
    }
    if (CSplineProperty* spline = AsSplineProperty(p))
    {
        // The property is marked dirty here only if its value really changes; the profile goes
        // back to Min in either case.
        if (spline->m_fValue != 0.0f)
        {
            spline->m_fValue = 0.0f;
            spline->MarkAsDirty();
        }
        SetMinProfile(spline);
        return;
    }
    // Passing no edit selects the generated state for the record's data type.
    ShowPlainValue(rec, p, nullptr);
}

// Asset choices

void COffsetProperty::UpdateMaterialAssetProperty(const std::vector<SAssetInfo>& assets, OrlProperty* p,
                                                  const SPropertyRec& rec, CAssets*)
{
    // Tested here because p is used before RebuildChoices makes its own null check on the target.
    if (!p)
        return;
    // The target is the Material cell of a group, or the property itself when it is a plain
    // material choice.
    OrlProperty* target = p->IsMultiProperty() ? GroupCell(p, MaterialColumn(rec)) : p;
    std::vector<std::string> names = {"Generated"};
    std::vector<int> values = {0};
    if (ContainerCanHaveChildren(p))
    {
        names.push_back("Inherit");
        values.push_back(-1);
    }
    RebuildChoices(target, names, values, assets, 0);
}

void COffsetProperty::UpdateMeshAssetProperty(const std::vector<SAssetInfo>& assets, OrlProperty* p,
                                              const SPropertyRec& rec)
{
    // "Cards" and "None" are two labels for the same stored -1, which GetAsMesh turns into 0. The
    // -2 and -3 added below are non-zero edits that it returns unchanged, so callers must handle
    // them as special ids.
    std::vector<std::string> names = {"Generated", rec.m_bCardsOption ? "Cards" : "None"};
    std::vector<int> values = {0, -1};
    if (rec.m_bInheritOption)
    {
        names.push_back("Inherit");
        values.push_back(-2);
    }
    if (rec.m_bSimpleLeafOption)
    {
        names.push_back("Simple leaf");
        values.push_back(-3);
    }
    // Column 0 is the Geometry cell only if the record has a Geometry column; otherwise it is
    // Material, so call this only for records that have one.
    RebuildChoices(GroupCell(p, 0), names, values, assets, 0);
}

void COffsetProperty::UpdateManyMeshAssetProperty(const std::vector<SAssetInfo>& assets, OrlProperty* p,
                                                  const SPropertyRec& rec)
{
    std::vector<std::string> names = {"Generated"};
    std::vector<int> values = {0};
    if (rec.m_bSimpleLeafOption)
    {
        names.push_back("Simple leaf");
        values.push_back(-3);
    }
    // In a group without a Geometry column, Material is cell 0 and Mesh is cell 1.
    RebuildChoices(GroupCell(p, 1), names, values, assets, 0);
}

void COffsetProperty::UpdateRoughnessAssetProperty(const std::vector<SAssetInfo>& assets, OrlProperty* p)
{
    // The fallback is -1 here, not 0, to match the offset that GetAsRoughness reads as generated.
    RebuildChoices(p, {"Generated", "Noise", "Use material"}, {-1, -2, -3}, assets, -1);
}

void COffsetProperty::GetAsSeasonMaterial(CNode* node, int record, const std::vector<SEdit>& edits,
                                          const OrlVariant& meshBase, const OrlVariant& meshEdit,
                                          int& material, int& mesh, bool flag, int* extra) const
{
    // A null node, or one whose generator yields no host, skips this step, so material and mesh
    // must hold usable values on entry.
    if (CNodeHost* generator = node != nullptr ? CNode::HostOf(node->GetGenerator()) : nullptr)
    {
        generator->GetSeasonMaterialForNode(node, record, material, mesh, flag, extra);
    }
    const SEdit* edit = FindEdit(edits);
    // The zero test protects the generator's seasonal pick: for offset 0 GetAsMaterial would
    // return the base and overwrite it. Offset -1 still gets through and sets the material to 0.
    if (edit != nullptr && edit->m_cOffset.GetInt() != 0)
    {
        material = GetAsMaterial(edits);
    }
    // The same guard for the mesh, so GetAsMesh does not reach its fallback to meshBase from here:
    // edit 0 keeps the generator's mesh, -1 gives 0 and 7 gives 7.
    if (meshEdit.GetInt() != 0)
    {
        mesh = GetAsMesh(meshBase, meshEdit);
    }
}
