/*
 * Property-bar queries resolve a property to its record index first, then apply rules keyed on the
 * record's name. RecordOfProperty does that step by pointer identity, so a property from elsewhere
 * that shares a record's name resolves to -1 and meets just the rules that test its own name.
 * IsPropertyVisible also sets the greyed state while it answers, reading other records such as the
 * decorator switch, the skin type and the wind mode. IsPropertyButton and ButtonPressed handle the
 * branch's own buttons and leave the rest to CNode. GetFilterGroups builds the tabs from fixed
 * name filters.
 */
#include "generators/branch/CBranchNode.h"
#include "generators/kind/GlobalWindEdit.h"

#include "model/generator/CGenerator.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/CTreeModel.h"

#include "scene/CFan.h"

#include "framework/EWindMode.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

// The branch node's answers to the property bar on the node's page: which properties are shown and
// which of them are greyed, the push buttons and what they do, the randomize buttons and the filter
// tabs.

namespace
{
bool Contains(const std::string& strName, const char* szPart)
{
    return strName.find(szPart) != std::string::npos;
}

bool StartsWith(const std::string& strName, const char* szPrefix)
{
    // A name shorter than the prefix compares unequal, so it needs no length check of its own.
    return strName.compare(0, std::strlen(szPrefix), szPrefix) == 0;
}

// Matches whole names, case included: "Wind:Weight" does not cover "Wind:Weight:Amount", so lists
// must spell out each record they mean.
bool OneOf(const std::string& strName, std::initializer_list<const char*> lNames)
{
    for (const char* szName : lNames)
    {
        if (strName == szName)
        {
            return true;
        }
    }
    return false;
}

bool IsNodeButton(const std::string& strRecord)
{
    return OneOf(strRecord,
                 {"Wind:Edit global wind", "Hand Drawn:Convert to hand drawn", "Hand Drawn:Fit to mesh"});
}

// Loading a document or replaying an undo or redo step presses no buttons.
bool ButtonsBlocked()
{
    // Without an application object nothing can be loading or undoing, so buttons count as free.
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing());
}
} // namespace

// Gives -1 for a name that is not in the kind's table; callers test for a negative index before
// using it on the record rows.
int CBranchNode::FindRecord(const std::string& strName)
{
    const std::map<std::string, int>& mapIndices = KindTables().m_mapPropertyRecIndices;
    const auto it = mapIndices.find(strName);
    return it != mapIndices.end() ? it->second : -1;
}

// The name only proposes a record and the pointer decides. With a list, the result is the
// property's position in that list; without one, it is the record whose edit property on this node
// is this very object. Anything else gives -1.
int CBranchNode::RecordOfProperty(const OrlProperty* pProperty, const PropertyList* pList) const
{
    if (pProperty == nullptr)
    {
        return -1;
    }
    const int nRecord = FindRecord(pProperty->GetName());
    if (pList != nullptr)
    {
        const auto Entry = [pList](int n) -> const OrlProperty*
        {
            return n >= 0 && static_cast<std::size_t>(n) < pList->size()
                       ? (*pList)[static_cast<std::size_t>(n)]
                       : nullptr;
        };
        // Quick path: in a list kept in record order the name leads straight to the entry, and the
        // search below is skipped.
        if (nRecord >= 0 && Entry(nRecord) == pProperty)
        {
            return nRecord;
        }
        // A list whose properties carry other names (display names, renamed copies): search it.
        for (std::size_t i = 0; i < pList->size() && i < static_cast<std::size_t>(NUM_RECORDS); ++i)
        {
            // The position found is returned as the record index, so the list must follow record
            // order. Entries from NUM_RECORDS on belong to no record and are not searched.
            if ((*pList)[i] == pProperty)
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // Until the node's properties have been added there is nothing to compare the pointer with, so
    // the answer is -1 even for a known name.
    if (!m_bPropertiesAdded.load() || nRecord < 0)
    {
        return -1;
    }
    return GetNodeEditProperty(nRecord) == pProperty ? nRecord : -1;
}

bool CBranchNode::IsWindRecordHiddenInMode(const std::string& strRecord, int nMode, int nGamesStyle)
{
    const bool bGames = StartsWith(strRecord, "Wind:Games:");
    const bool bVfx = StartsWith(strRecord, "Wind:VFX:");
    // The legacy Rotation record is missing here because IsPropertyVisible hides it in every mode
    // before asking.
    const bool bLegacy = OneOf(strRecord, {"Wind:Legacy UE4/Tolva:Apply", "Wind:Legacy UE4/Tolva:Weight"});
    const bool bEngine = StartsWith(strRecord, "Wind:Lumberyard:");
    // Each mode keeps one family of wind records and hides the other three. A mode without a case
    // of its own keeps the legacy records.
    switch (nMode)
    {
        case Dravolith::SDK:
            // The games weight has two records, and the style picks one: style 0 (Absolute) hides
            // Amount and keeps Value, style 1 (Anatomical) does the reverse.
            if (strRecord == "Wind:Games:Weight:Amount" && nGamesStyle != 1)
            {
                return true;
            }
            if (strRecord == "Wind:Games:Weight:Value" && nGamesStyle != 0)
            {
                return true;
            }
            return bVfx || bLegacy || bEngine;
        case Dravolith::VFX:
            return bGames || bLegacy || bEngine;
        case Dravolith::ENGINE:
            return bGames || bVfx || bLegacy;
        default:
            return bGames || bVfx || bEngine;
    }
}

// The checks run in order and the first one that hides the property ends the call, so later rules
// may assume that earlier ones did not apply.
bool CBranchNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string& strName = pProperty->GetName();
    const int nRecord = RecordOfProperty(pProperty, nullptr);
    // Exact names match only the node's own property of that record; other properties go by their name.
    static const std::string s_strNone;
    const std::string& strRecord =
        nRecord >= 0 ? KindTables().m_vPropertyRecs[static_cast<std::size_t>(nRecord)].m_strName : s_strNone;

    const CTreeModel* pModel = GetModel();
    // This tests the property's own name, so it also catches properties that are not records of
    // this node. Without a model they stay visible.
    if (pModel != nullptr && !pModel->ComputeVertexColors() && Contains(strName, "Vertex Color:"))
    {
        return false;
    }
    if (OneOf(strRecord,
              {"Wind:Legacy UE4/Tolva:Rotation", "Spine:Debug", "Vertex Color:Hidden Green:Value"}))
    {
        return false;
    }
    const bool bDecorator = RecordBool(REC_DECORATOR_ENABLED);
    if (OneOf(strRecord, {"Decorator:Enabled", "Skin:Splits:Blend", "Skin:Intersection:Texture Blend:Enabled",
                          "Skin:Intersection:Texture Blend:Pull", "Skin:Intersection:Texture Blend:Offset",
                          "Spine:Length:Nearest whole v tile"}) ||
        (nRecord >= 0 && StartsWith(strRecord, "Hand Drawn:")))
    {
        return false;
    }
    // Asking for visibility therefore changes the property: its greyed state is refreshed on each
    // call that reaches a matching rule. A property that matches no rule keeps the state it had.
    const auto Editable = [pProperty](bool bEditable) { pProperty->SetGuiEditable(bEditable); };
    if (bDecorator)
    {
        // These must go before the broader test below, which would let them through as "UV
        // Mapping:" names.
        if (OneOf(strRecord, {"UV Mapping:Tiling:Style", "UV Mapping:Tiling:Optimize segments",
                              "UV Mapping:Tiling:V tolerance", "UV Mapping:Tiling:Seed"}))
        {
            return false;
        }
        // A decorator keeps just these groups. "Lightmap:Weight" stays, while
        // "Spine:Length:Absolute" is hidden, and so is a property from outside the record table
        // that lacks these parts.
        if (!Contains(strName, "Decorator:") && !Contains(strName, "Materials:Branch") &&
            !Contains(strName, "UV Mapping:") && !Contains(strName, "Lightmap:"))
        {
            return false;
        }
    }
    else
    {
        if (OneOf(strRecord, {"Decorator:Scale", "Decorator:Position", "Decorator:Extension style"}))
        {
            return false;
        }
        if (OneOf(strRecord, {"Spine:Length:Shape scale", "Spine:Length:Stop shape control"}))
        {
            Editable(m_bShapeControlled);
        }
        // Style 0 is None, 1 Sphere and 2 Enabled geometry forces. With style 2 the distribution
        // can be edited while position, size and distribution style are greyed, because those need
        // the sphere.
        const int nShape = RecordEnumeration(REC_SHAPE_STYLE);
        if (OneOf(strRecord, {"Shape Control:Position", "Shape Control:Size:Absolute",
                              "Shape Control:Size:+ % of size", "Shape Control:Distribution style"}))
        {
            Editable(nShape == 1);
        }
        else if (strRecord == "Shape Control:Distribution")
        {
            Editable(nShape != 0);
        }
        // Subdivision and welding settings exclude each other: either sub-division skin type
        // enables the first group and greys the second, and other skin types do the opposite.
        const int nSkin = RecordEnumeration(REC_SKIN_TYPE);
        const bool bSubD = nSkin == SKIN_SUBD_RECTANGULAR || nSkin == SKIN_SUBD_ARBITRARY;
        if (Contains(strName, "Subdivision:"))
        {
            Editable(bSubD);
        }
        if (Contains(strName, "Welding:"))
        {
            Editable(!bSubD);
        }
        // The fractional value replaces the absolute and relative U counts, so one side is greyed
        // whenever the other can be edited.
        const bool bFractional = RecordBool(REC_UV_FRACTIONAL_ENABLE);
        if (OneOf(strRecord, {"UV Mapping:U:Absolute", "UV Mapping:U:+ Relative"}))
        {
            Editable(!bFractional);
        }
        else if (strRecord == "UV Mapping:U:Fractional:Value")
        {
            Editable(bFractional);
        }
    }
    // These wind records stay hidden in every mode. The mode test below then only has to sort the
    // Games, VFX, Legacy and Lumberyard families.
    if (OneOf(strRecord, {"Wind:Offset", "Wind:Rotation", "Wind:Edit global wind", "Wind:Apply",
                          "Wind:Weight", "Wind:Weight:Amount", "Wind:Weight:Style", "Wind:Level offset",
                          "Wind:Inherited weight scale"}))
    {
        return false;
    }
    if (nRecord >= 0 && StartsWith(strRecord, "Wind:"))
    {
        const int nMode = OrlSysApp::m_pOrlSysApp != nullptr
                              ? static_cast<int>(OrlSysApp::m_pOrlSysApp->GetWindMode())
                              : static_cast<int>(Dravolith::OFF);
        if (IsWindRecordHiddenInMode(strRecord, nMode, RecordEnumeration(REC_WIND_GAMES_WEIGHT_STYLE)))
        {
            return false;
        }
    }
    if (OneOf(strRecord, {"UV Mapping:Tiling:Optimize segments", "UV Mapping:Tiling:V tolerance",
                          "UV Mapping:Tiling:Seed"}))
    {
        // The optimize, tolerance and seed settings can be edited only while the node holds UV cut
        // data.
        Editable(m_pUvCutData != nullptr);
    }
    else if (strRecord == "Segments:Features:Mesh:LOD offset")
    {
        Editable(RecordBool(REC_FEATURES_MESH_ENABLED));
    }
    return true;
}

bool CBranchNode::IsPropertyButton(OrlProperty* pProperty) const
{
    const int nRecord = RecordOfProperty(pProperty, nullptr);
    if (nRecord >= 0 &&
        IsNodeButton(KindTables().m_vPropertyRecs[static_cast<std::size_t>(nRecord)].m_strName))
    {
        return true;
    }
    return CNode::IsPropertyButton(pProperty);
}

// The pressed property is matched to a record by identity, so a property that is not this node's
// own goes to the base handler even if it bears the name of a branch button.
void CBranchNode::ButtonPressed(OrlProperty* pProperty)
{
    if (ButtonsBlocked())
    {
        return;
    }
    const int nRecord = RecordOfProperty(pProperty, nullptr);
    const std::string strRecord =
        nRecord >= 0 ? KindTables().m_vPropertyRecs[static_cast<std::size_t>(nRecord)].m_strName
                     : std::string();
    CTreeModel* pModel = GetModel();
    // The node base's handler treats every button of the node as its reset button, so the branch's own
    // buttons do not reach it: pressing one must not throw the node's edits away.
    if (strRecord == "Wind:Edit global wind")
    {
        EditGlobalWind(pModel);
    }
    else if (strRecord == "Hand Drawn:Convert to hand drawn")
    {
        if (pModel != nullptr)
        {
            pModel->ConvertNodeToHandDrawn(this, false, false, false);
        }
        // The view and the property bars are refreshed even when there was no model to convert in.
        ViewNotices().RedrawActiveView();
        ViewNotices().RedrawPropertyBars(true, true);
    }
    else if (strRecord == "Hand Drawn:Fit to mesh")
    {
        FitHandDrawnToMesh();
    }
    else
    {
        CNode::ButtonPressed(pProperty);
    }
}

bool CBranchNode::IsPropertyRandom(OrlProperty* pProperty) const
{
    const int nRecord = RecordOfProperty(pProperty, nullptr);
    return nRecord >= 0 &&
           OneOf(KindTables().m_vPropertyRecs[static_cast<std::size_t>(nRecord)].m_strName,
                 {"Spine:Break:Seed", "Displacement:Seed", "Displacement:Flares:Seed", "Spine:Noise:Seed"});
}

// The decorator switch is read from the given list if there is one, otherwise from the node's own
// record, so the tabs can follow a property list other than the node's.
void CBranchNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                  const std::vector<OrlProperty*>* pProperties)
{
    bool bDecorator = false;
    if (pProperties != nullptr)
    {
        // The record index serves as the list position, so the list must be in record order. A
        // list too short to hold the switch, or a null entry there, counts as not being a
        // decorator.
        OrlProperty* pEnabled = static_cast<std::size_t>(REC_DECORATOR_ENABLED) < pProperties->size()
                                    ? (*pProperties)[REC_DECORATOR_ENABLED]
                                    : nullptr;
        bDecorator = pEnabled != nullptr && static_cast<bool>(*pEnabled);
    }
    else
    {
        bDecorator = RecordBool(REC_DECORATOR_ENABLED);
    }
    // This return comes before the clear, so for a decorator the caller's groups are left exactly
    // as they were passed in.
    if (bDecorator)
    {
        return;
    }
    vGroups.clear();
    const auto Add = [&vGroups](const char* szLabel, const char* szFilter, const char* szToolTip)
    {
        SFilterGroup sGroup;
        sGroup.m_strLabel = szLabel;
        sGroup.m_strFilter = szFilter;
        sGroup.m_strToolTip = szToolTip;
        vGroups.push_back(sGroup);
    };
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // The generation tab appears only in edit modes below 1, or when there is no application
    // object to ask.
    if (pApp == nullptr || static_cast<int>(pApp->GetEditMode()) < 1)
    {
        Add("Gen", "Generation:", "Sets how many nodes are made and where they start on their parent");
    }
    Add("Spine", "Spine:", "Control the shape of the \"center line\" of the branch");
    // The obstruction records are named "Forces:Obstruction:..." but most carry display names
    // starting with "Geometry Force Crawling:", so the filter holds a part for each spelling.
    Add("Forces", "Forces:|Crawling:", "Use forces to influence the \"center line\" of the branch");
    Add("Shape", "Shape Control:", "Change how descendants are computed to achieve structured looks");
    Add("Skin", "Skin:", "Places geometry around the \"center line\".");
    Add("UV", "UV Mapping|Lightmap",
        "Set how UV coordinates are computed for texture mapping and light mapping");
    Add("Displacement", "Displacement", "Use noise, maps, or both to rough up the shape of the skin");
    // Lightmap is named in both this filter and the UV one, so a change to that property group's
    // name has to be made in both.
    Add("Material", "Materials:|Season:|Vertex Color:|Lightmap",
        "Apply materials and influence season transitions");
    Add("Animation", "Wind:|Growth:", "Control wind and growth animations");
    Add("Segments", "Segments:", "Control the polygon count");
    Add("LOD", "Dynamic LOD:", "Influence how LOD transitions are computed");
    Add("Hand Drawn", "Hand Drawn:", "Hand drawn branch properties");
}
