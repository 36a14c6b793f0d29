// The generator's generation properties: creation, defaults, the placement mode in use, and the
// property bar's visibility and push-button questions.

#include "model/generator/CGenerator.h"

#include "model/generator/CGenerationAlgorithm.h"
#include "model/node/CNode.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMultiProperty.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// These are the properties' internal names, and the comparisons below match them exactly. The
// display names set in CreateGenerationProperties can differ, so a changed display name does not
// affect these tests, but a changed internal name does.
const char* const c_szSeedGeneration = "Random Seeds:Generation";
const char* const c_szSeedForces = "Random Seeds:Forces";
const char* const c_szSeedRandomizeAll = "Random Seeds:Randomize all";
const char* const c_szSeedStyle = "Random Seeds:Style";
const char* const c_szAllowForces = "Forces:Allow forces";
const char* const c_szForcePrefix = "Forces:";

// The curves a generation curve property starts with.
enum ECurves : unsigned int
{
    // The values are single bits, so that one property can start with a parent and a profile
    // curve: eParentMax | eProfileMax is 3.
    eNoCurves = 0,
    eParentMax = 1,
    eProfileMax = 2,
    eProfileMin = 4,
};

// The defaults of one generation curve property.
struct SCurveDefaults
{
    // A pointer to a member, not to a curve: the table is shared by all generators, and
    // SetGenerationDefaults applies it to the handle of the one being set up.
    CSplineProperty* CGenerator::*m_pHandle;
    unsigned int m_uiCurves;
    bool m_bHasValue;
    float m_fValue;
    bool m_bHasVariance;
    float m_fVariance;
    float m_fMin;
    float m_fMax;
    bool m_bClampProfile;
    // The curve editor lists the parent levels from one generator higher.
    bool m_bOneLevelUp;
    bool m_bHasEnabled;
    bool m_bInteger;
    bool m_bResolutionDisplay;
    bool m_bPruneDisplay;
};

// Stands for an open end of a range, as the largest finite float.
constexpr float c_fOpen = FLT_MAX;

// An unspecified "off" value or variance keeps the curve property's own start value (value 1,
// variance 0).
const SCurveDefaults c_asCurveDefaults[] = {
    // Handle, curves, value, variance, range, profile clamp, one level up, Enabled, integer, displays
    {&CGenerator::m_pActive, eProfileMax, false, 0.0f, false, 0.0f, 0.0f, 1.0f, false, false, false, false,
     true, false},
    {&CGenerator::m_pFirst, eParentMax, true, 0.0f, true, 0.0f, -c_fOpen, c_fOpen, true, true, false, false,
     false, false},
    {&CGenerator::m_pLast, eParentMax, true, 1.0f, true, 0.0f, -c_fOpen, c_fOpen, true, true, false, false,
     false, false},
    {&CGenerator::m_pClip, eParentMax | eProfileMax, true, 0.025f, false, 0.0f, -c_fOpen, c_fOpen, true, true,
     true, false, false, false},
    {&CGenerator::m_pRotation, eParentMax | eProfileMax, true, 0.0f, true, 0.0f, -c_fOpen, c_fOpen, true,
     false, false, false, false, false},
    {&CGenerator::m_pPosition, eParentMax | eProfileMax, true, 0.0f, true, 0.0f, -c_fOpen, c_fOpen, true,
     false, false, false, false, false},
    {&CGenerator::m_pSizeScalar, eParentMax, true, 1.0f, true, 0.0f, 0.0f, c_fOpen, false, false, false,
     false, false, false},
    {&CGenerator::m_pSink, eParentMax, true, 0.0f, true, 0.0f, -c_fOpen, c_fOpen, false, false, false, false,
     false, false},
    {&CGenerator::m_pPruning, eParentMax, false, 1.0f, false, 0.0f, -c_fOpen, c_fOpen, false, false, false,
     false, false, true},
    {&CGenerator::m_pKnockout, eParentMax, true, 0.0f, false, 0.0f, 0.0f, 1.0f, false, false, false, false,
     false, false},
    {&CGenerator::m_pResolution, eProfileMin, false, 0.0f, false, 0.0f, 0.0f, 1.0f, false, false, false,
     false, true, false},
    {&CGenerator::m_pProximityRange, eParentMax, true, 0.0f, false, 0.0f, 0.0f, 1.0f, false, false, false,
     false, false, false},
    {&CGenerator::m_pProximityWeight, eParentMax, true, 1.0f, false, 0.5f, -c_fOpen, c_fOpen, false, false,
     false, false, false, false},
    {&CGenerator::m_pExtendParentCount, eParentMax, true, 1.0f, true, 0.0f, 1.0f, 1073741824.0f, false, false,
     false, true, false, false},
};

// Brings one curve property into its starting state from its table row. It overwrites the flags,
// limits and values, and resets the curves that the row asks for.
void ApplyCurveDefaults(CSplineProperty& cCurve, const SCurveDefaults& sDefaults)
{
    cCurve.m_bHasValue = sDefaults.m_bHasValue;
    cCurve.m_fValue = sDefaults.m_fValue;
    cCurve.m_bHasVariance = sDefaults.m_bHasVariance;
    cCurve.m_fVariance = sDefaults.m_fVariance;
    cCurve.m_fValueMin = sDefaults.m_fMin;
    cCurve.m_fValueMax = sDefaults.m_fMax;
    cCurve.m_bClampProfileCurve = sDefaults.m_bClampProfile;
    // Same for every row: the parent curve starts unclamped, while the clamp of the profile curve
    // comes from the table.
    cCurve.m_bClampParentCurve = false;
    cCurve.m_bSkipFirstParentLevel = sDefaults.m_bOneLevelUp;
    cCurve.m_bHasEnabled = sDefaults.m_bHasEnabled;
    // A curve that has an Enabled switch starts with it off. Clip is the one in the table that has
    // it.
    cCurve.m_bEnabled = false;
    cCurve.m_bInteger = sDefaults.m_bInteger;
    cCurve.m_bResolutionCurve = sDefaults.m_bResolutionDisplay;
    cCurve.m_bPruneCurve = sDefaults.m_bPruneDisplay;
    cCurve.m_bCompoundParentSplines = true;
    cCurve.m_bParentCurve = (sDefaults.m_uiCurves & eParentMax) != 0;
    if (cCurve.m_bParentCurve)
    {
        cCurve.ResetParentCurves();
    }
    // Either profile bit gives the property a profile curve. The bits then differ only in the
    // preset chosen below.
    cCurve.m_bProfileCurve = (sDefaults.m_uiCurves & (eProfileMax | eProfileMin)) != 0;
    if (cCurve.m_bProfileCurve)
    {
        // The minimum preset is chosen by its bit, and the maximum one serves otherwise. Of the
        // table's rows, Resolution starts from the minimum and Active from the maximum.
        cCurve.AllocateProfileSpline()->SelectPreset((sDefaults.m_uiCurves & eProfileMin) != 0
                                                         ? OrlBezierSpline::PRESET_MIN
                                                         : OrlBezierSpline::PRESET_MAX);
    }
    // Comes last because the fields above are written directly, and the mark has to cover all of
    // them.
    cCurve.MarkAsDirty();
}

// Names "1" to "n" after the given leading names.
std::vector<std::string> NumberedNames(std::initializer_list<const char*> vLeading, int nCount)
{
    // One leading name and a count of 5 give six names: "All anchors", then "1" to "5".
    std::vector<std::string> vNames(vLeading.begin(), vLeading.end());
    for (int i = 1; i <= nCount; ++i)
    {
        vNames.push_back(std::to_string(i));
    }
    return vNames;
}

bool NameIn(const std::string& strName, std::initializer_list<const char*> vNames)
{
    // Whole names are compared, with case, so "Generation:Shared:Extend parent" does not match
    // "Generation:Shared:Extend parent:Count". Rules that must cover both list both.
    return std::any_of(vNames.begin(), vNames.end(),
                       [&strName](const char* szName) { return strName == szName; });
}

// Seeds, boundaries, forces, sinking, pruning and knockout: the settings of a generator that places its
// nodes by its own rules, hidden where something else places them.
bool IsOwnPlacementName(const std::string& strName)
{
    return NameIn(strName,
                  {c_szSeedGeneration, "Generation:First", "Generation:Last", c_szSeedForces, c_szAllowForces,
                   "Generation:Sink", "Generation:Shared:Force Mesh Containers:Include",
                   "Generation:Shared:Force Mesh Containers:Exclude", "Generation:Pruning",
                   "Generation:Knockout", "Generation:Resolution",
                   "Generation:Shared:Knockout:Proximity:Range",
                   "Generation:Shared:Knockout:Proximity:Weight"});
}

void SetDisplayName(OrlProperty* pProperty, const char* szDisplayName)
{
    // A handle is null when its property could not be added, and the renaming is then skipped.
    if (pProperty != nullptr)
    {
        pProperty->SetDisplayName(szDisplayName);
    }
}

void PrintNoTemplate(const std::string& strGenerator)
{
    OrlInternalError("'" + strGenerator + "'", "No template node, computing for this generator disabled.\n");
}
} // namespace

// --- Seed clock ------------------------------------------------------------------------------------------

std::time_t CGenerator::SeedTime()
{
    // A clock supplied through the model services takes the place of the system time, so seeds
    // derived from the time can be made repeatable. Without one the wall clock is used.
    const SModelServices::SeedClock pClock = ModelServices().m_pSeedClock;
    return pClock != nullptr ? pClock() : WallClock();
}

std::time_t CGenerator::WallClock()
{
    return std::time(nullptr);
}

// --- Creation and defaults -------------------------------------------------------------------------------

CSplineProperty* CGenerator::CreateSplineProperty(const std::string& strName)
{
    auto* pCurve = new CSplineProperty(strName, this);
    if (!AddProperty(pCurve))
    {
        // A curve that was not accepted still belongs to this function, so it is deleted before
        // null is returned. The callers test for that null.
        DeleteProperty(pCurve);
        return nullptr;
    }
    return pCurve;
}

// Makes a curve for a column, with data type ORL_CURVE and one parent spline, unlike the
// generation curves, whose splines are set up by ApplyCurveDefaults.
CSplineProperty* CGenerator::CreateCurveColumn(const std::string& strName)
{
    CSplineProperty* pCurve = CreateSplineProperty(strName);
    if (pCurve == nullptr)
    {
        return nullptr;
    }
    pCurve->SetDataType(ORL_CURVE);
    // A curve along the parent: its parent curve is what the curve editor shows and changes, and what
    // documents and undo steps keep (a curve of neither kind keeps its value alone).
    pCurve->m_bParentCurve = true;
    // The spline has to be allocated before GetParentSpline(0) is used on the next line.
    pCurve->AllocateParentSpline();
    pCurve->GetParentSpline(0)->SelectPreset(OrlBezierSpline::PRESET_MAX);
    pCurve->SetCustom(true);
    return pCurve;
}

// Creates the mode property, one algorithm object per mode with its properties, and the anchors
// property. It gives no defaults: these come from SetGenerationAlgorithmsDefaults after all
// properties have been created.
void CGenerator::CreateGenerationAlgorithms()
{
    m_pGenerationMode = CreateProperty("Generation:Mode", ORL_INTEGER, true);
    if (m_pGenerationMode != nullptr)
    {
        // The value read from this property indexes m_apAlgorithms, so the order of the names has
        // to match the mode numbers that CGenerationAlgorithm::Create receives. A new mode needs
        // its name at the same position.
        m_pGenerationMode->SetEnumerationNames({"Classic", "Proportional", "Proportional steps", "Absolute",
                                                "Absolute steps", "Phyllotaxy", "Interval", "Bifurcation",
                                                "Flood", "Parent"},
                                               {});
    }
    static_assert(std::tuple_size<decltype(m_apAlgorithms)>::value == CGenerationAlgorithm::c_nNumModes,
                  "one algorithm object per generation mode");
    // Creation takes two loops, so that all algorithm objects exist before the first one creates
    // its properties.
    for (int nMode = 0; nMode < CGenerationAlgorithm::c_nNumModes; ++nMode)
    {
        m_apAlgorithms[static_cast<size_t>(nMode)] = CGenerationAlgorithm::Create(nMode, this);
    }
    for (const std::unique_ptr<CGenerationAlgorithm>& pAlgorithm : m_apAlgorithms)
    {
        pAlgorithm->CreateProperties();
    }
    m_pGenerationAnchors = CreateProperty("Generation:Anchors", ORL_INTEGER, true);
    if (m_pGenerationAnchors != nullptr)
    {
        // The list holds "All anchors" followed by five numbered anchors.
        m_pGenerationAnchors->SetEnumerationNames(NumberedNames({"All anchors"}, 5), {});
    }
}

// Creates the generator's own properties and stores their handles. A handle can be null when a
// property is not added, so later code tests it before use.
void CGenerator::CreateGenerationProperties()
{
    m_pActive = CreateSplineProperty("Generation:Shared:Active");
    m_pPass = CreateProperty("Generation:Shared:Pass", ORL_INTEGER, true);
    m_pFirst = CreateSplineProperty("Generation:First");
    m_pLast = CreateSplineProperty("Generation:Last");
    m_pClip = CreateSplineProperty("Generation:Shared:Boundaries:Clip");
    m_pRotation = CreateSplineProperty("Generation:Shared:Rotation");
    m_pPosition = CreateSplineProperty("Generation:Shared:Position");
    m_pSizeScalar = CreateSplineProperty("Generation:Size scalar");
    m_pSink = CreateSplineProperty("Generation:Sink");
    m_pPruning = CreateSplineProperty("Generation:Pruning");
    m_pExtendParent = CreateProperty("Generation:Shared:Extend parent", ORL_INTEGER, true);
    if (m_pExtendParent != nullptr)
    {
        // Only names are given here, without a list of values, unlike Click place below, whose
        // values do not simply count up from its first name.
        m_pExtendParent->SetEnumerationNames(
            {"None", "Any", "Split 1", "Split 2", "Skinny", "Fat", "Breaks only", "Bottom", "No breaks"}, {});
    }
    m_pExtendParentCount = CreateSplineProperty("Generation:Shared:Extend parent:Count");
    m_pClickPlace = CreateProperty("Generation:Shared:Click place", ORL_INTEGER, true);
    if (m_pClickPlace != nullptr)
    {
        // Names and values pair up by position: "Ready" is -3, "None" is -2, "Any" is -1, and "1"
        // to "10" stand for themselves. Both lists hold 13 entries, and a change to one needs the
        // same change to the other.
        std::vector<int> vValues = {-3, -2, -1};
        for (int i = 1; i <= 10; ++i)
        {
            vValues.push_back(i);
        }
        m_pClickPlace->SetEnumerationNames(NumberedNames({"Ready", "None", "Any"}, 10), vValues);
    }
    m_pKnockout = CreateSplineProperty("Generation:Knockout");
    m_pResolution = CreateSplineProperty("Generation:Resolution");
    m_pProximityRange = CreateSplineProperty("Generation:Shared:Knockout:Proximity:Range");
    m_pProximityWeight = CreateSplineProperty("Generation:Shared:Knockout:Proximity:Weight");
    m_pForceInclude = CreateProperty("Generation:Shared:Force Mesh Containers:Include", ORL_STRING, true);
    m_pForceExclude = CreateProperty("Generation:Shared:Force Mesh Containers:Exclude", ORL_STRING, true);
    m_pMasks = CreateMultiProperty("Generation:Masks", ORL_INTEGER, true);
    m_pAllowForces = CreateProperty(c_szAllowForces, ORL_BOOLEAN, true);
    m_pMeshAlignment = CreateProperty("Generation:Shared:Mesh alignment", ORL_INTEGER, true);
    if (m_pMeshAlignment != nullptr)
    {
        m_pMeshAlignment->SetEnumerationNames({"None", "Normal", "Tangent", "Binormal", "Parent X",
                                               "Parent Y", "Parent Z", "World X", "World Y", "World Z"},
                                              {});
    }

    // Only the shown name changes from here on. "Generation:First" appears under Boundaries in the
    // property bar, while IsPropertyVisible still compares the internal name.
    SetDisplayName(m_pFirst, "Generation:Shared:Boundaries:First");
    SetDisplayName(m_pLast, "Generation:Shared:Boundaries:Last");
    SetDisplayName(m_pSizeScalar, "Generation:Shared:Size scalar");
    SetDisplayName(m_pSink, "Generation:Shared:Sink");
    SetDisplayName(m_pPruning, "Generation:Shared:Pruning");
    SetDisplayName(m_pKnockout, "Generation:Shared:Knockout:Amount");
    SetDisplayName(m_pResolution, "Generation:Shared:Knockout:+ Resolution");
    SetDisplayName(m_pExtendParent, "Generation:Shared:Extend parent:Type");
    SetDisplayName(m_pForceInclude, "Generation:Shared:Force Containers:Include");
    SetDisplayName(m_pForceExclude, "Generation:Shared:Force Containers:Exclude");
    SetDisplayName(m_pAllowForces, "Forces:Forces:Allow");
}

// Sets the mode property to 0 and lets every algorithm set its own defaults. The cached
// m_nCurrentAlgorithm is not touched; ChangeGenerationAlgorithm brings it in line with the
// property.
void CGenerator::SetGenerationAlgorithmsDefaults()
{
    if (m_pGenerationMode != nullptr)
    {
        m_pGenerationMode->SetAsInt(0);
    }
    for (const std::unique_ptr<CGenerationAlgorithm>& pAlgorithm : m_apAlgorithms)
    {
        pAlgorithm->SetDefaults();
    }
    if (m_pGenerationAnchors != nullptr)
    {
        m_pGenerationAnchors->SetAsInt(0);
    }
}

// Applies the table of curve defaults and then the plain properties' values. It needs the handles
// that CreateGenerationProperties stores.
void CGenerator::SetGenerationDefaults()
{
    for (const SCurveDefaults& sDefaults : c_asCurveDefaults)
    {
        // The row's member pointer is resolved on this generator. A handle that is null is passed
        // over, so one missing property does not stop the others from getting their defaults.
        if (CSplineProperty* pCurve = this->*sDefaults.m_pHandle)
        {
            ApplyCurveDefaults(*pCurve, sDefaults);
        }
    }
    if (m_pPass != nullptr)
    {
        // Only the range is set here, not a value. The lowest pass number is 1.
        m_pPass->SetClamp(1, 1073741823);
    }
    for (OrlProperty* pProperty : {m_pExtendParent, m_pClickPlace, m_pMeshAlignment})
    {
        if (pProperty != nullptr)
        {
            pProperty->SetAsInt(0);
        }
    }
    if (m_pAllowForces != nullptr)
    {
        m_pAllowForces->SetAsBool(true);
    }
}

// Takes over the mode chosen in the property. Until this runs, Fewer, More and the other users of
// m_nCurrentAlgorithm go on with the former algorithm, even if the property has changed.
void CGenerator::ChangeGenerationAlgorithm()
{
    // The enumeration keeps the value read within the modes; the guard only protects the array.
    const int nMode = m_pGenerationMode != nullptr ? m_pGenerationMode->GetAsInt() : 0;
    // A mode outside the array falls back to 0, and so does a missing mode property.
    // GetGenerationAlgorithm therefore gets a valid index from here.
    m_nCurrentAlgorithm = nMode >= 0 && nMode < CGenerationAlgorithm::c_nNumModes ? nMode : 0;
    // A different algorithm can place other nodes, so the children of the parent generator's nodes
    // are marked for recomputing.
    MarkParentGeneratorNodeChildrenAsDirty();
}

// Switches to algorithm 0 and gives it the wanted count as its frequency. The mode property keeps
// its value, so a later ChangeGenerationAlgorithm returns to the mode stored there.
void CGenerator::ForceSpecificNumberOfGeneratedNodes(unsigned int uiCount)
{
    if (m_pFirst == nullptr)
    {
        return;
    }
    m_nCurrentAlgorithm = 0;
    if (CGenerationAlgorithm* pAlgorithm = GetGenerationAlgorithm(0))
    {
        pAlgorithm->SetFrequency(uiCount);
    }
}

// --- Property bar ----------------------------------------------------------------------------------------

namespace
{
// A property of one of the generator's force groups: named with the force prefix, other than the switch
// that allows forces at all.
bool IsForceGroupProperty(const std::string& strName)
{
    // compare looks at no more than the first 7 characters, the length of "Forces:", and a shorter
    // name simply does not match. The switch itself has the same prefix, so it has to be excluded
    // by its full name.
    return strName.compare(0, std::strlen(c_szForcePrefix), c_szForcePrefix) == 0 &&
           strName != c_szAllowForces;
}
} // namespace

// Applies a chain of hiding rules, from the general ones to those of the node kind, in which the
// first rule that decides wins. What no rule hides is decided at the end by the template node for
// a seed, or by a generated node for other properties. A new rule must stand before the return
// that would otherwise answer for its property.
bool CGenerator::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string strName = pProperty->GetName();
    // 23 is the length of the prefix "Generation:Collections:", the closing colon included, so the
    // two have to change together.
    if (strName.compare(0, 23, "Generation:Collections:") == 0)
    {
        return false;
    }
    if (strName == "Generation:Anchors")
    {
        // This returns either way, so the anchor choice is not subject to the later rules on
        // placement, root level or hand drawing.
        return m_bUsesGenerationAnchors;
    }
    if (NameIn(strName,
               {"Generation:Shared:Knockout:Proximity:Range", "Generation:Shared:Knockout:Proximity:Weight"}))
    {
        return false;
    }
    // The rules below ask the template node. Without one the property stays visible and the lack
    // is reported, but the rules above still apply.
    if (m_pTemplateNode == nullptr)
    {
        PrintNoTemplate(GetName());
        return true;
    }

    // The first node is taken as a sample for the generator's place in the tree. If it hangs
    // directly below the model, this is the root level. Without nodes the answer is false, so the
    // root rules do not apply yet.
    const CNode* pFirstNode = m_vNodes.empty() ? nullptr : m_vNodes.front();
    const bool bRootLevel = pFirstNode != nullptr && m_pModel != nullptr &&
                            pFirstNode->GetParent() == static_cast<const OrlDisplayObject*>(m_pModel);
    const bool bAutoGenerated = m_pTemplateNode->IsAutoGenerated();
    const bool bAnchors = m_bUsesGenerationAnchors;
    // True when something other than the generation rules settles where the nodes stand. The
    // algorithms get it below, to decide which of their properties to hide.
    const bool bPlacement = bRootLevel || m_bHandDrawn || bAutoGenerated || bAnchors;

    // With anchors in use, the mode, the position and the other settings named here are hidden.
    if (bAnchors &&
        NameIn(strName, {"Generation:Mode", "Generation:Shared:Position", "Generation:Shared:Extend parent",
                         "Generation:Shared:Boundaries:Clip", "Generation:Shared:Click place"}))
    {
        return false;
    }

    if (bAutoGenerated)
    {
        if (IsOwnPlacementName(strName) ||
            NameIn(strName, {"Generation:Size scalar", "Generation:Masks",
                             "Generation:Shared:Boundaries:Clip", "Generation:Shared:Click place",
                             "Generation:Shared:Rotation", "Generation:Shared:Position", "Generation:Mode"}))
        {
            // The generation seed of a base generator is the one exception to this list. It only
            // escapes this rule; hand drawing or the root level can still hide it further down.
            if (!m_pTemplateNode->IsBaseGenerator() || strName != c_szSeedGeneration)
            {
                return false;
            }
        }
        else if (!m_pTemplateNode->IsAutoGeneratedAsExtension() &&
                 NameIn(strName,
                        {"Generation:Shared:Extend parent", "Generation:Shared:Extend parent:Count"}))
        {
            // The extend settings stay visible for a template that is generated as an extension,
            // and are hidden for the other automatically generated kinds.
            return false;
        }
        else if (m_pTemplateNode->AreGenerationPropertiesUseless() && strName == "Generation:Shared:Active")
        {
            return false;
        }
    }

    for (int nMode = 0; nMode < CGenerationAlgorithm::c_nNumModes; ++nMode)
    {
        const CGenerationAlgorithm* pAlgorithm = m_apAlgorithms[static_cast<size_t>(nMode)].get();
        // Every algorithm is asked, not just the current one, since the properties of all modes
        // exist at the same time. The last argument tells each whether it is the one in use, and a
        // single objection hides the property.
        if (pAlgorithm != nullptr &&
            pAlgorithm->ShouldHideProperty(pProperty, bPlacement, nMode == m_nCurrentAlgorithm))
        {
            return false;
        }
    }

    // Nodes directly below the model have no parent node to be spread over, so the placement,
    // force and boundary settings are hidden, along with the seeds named here.
    if (bRootLevel && (IsForceGroupProperty(strName) || IsOwnPlacementName(strName) ||
                       NameIn(strName, {c_szSeedRandomizeAll, "Generation:Shared:Extend parent",
                                        "Generation:Shared:Click place", "Generation:Shared:Rotation",
                                        "Generation:Shared:Position", "Generation:Shared:Boundaries:Clip",
                                        "Generation:Shared:Active", "Generation:Shared:Pass", c_szSeedStyle,
                                        "Generation:Mode", "Generation:Shared:Extend parent:Count",
                                        "Generation:Shared:Mesh alignment"})))
    {
        return false;
    }

    // Drawing by hand replaces the placement by rule, so the settings for boundaries, pruning and
    // knockout are hidden, but the position and rotation are not.
    if (m_bHandDrawn &&
        NameIn(strName, {c_szSeedGeneration, "Generation:First", "Generation:Last",
                         "Generation:Shared:Force Mesh Containers:Include",
                         "Generation:Shared:Force Mesh Containers:Exclude", "Generation:Pruning",
                         "Generation:Knockout", "Generation:Shared:Knockout:Proximity:Range",
                         "Generation:Shared:Knockout:Proximity:Weight", "Generation:Resolution",
                         "Generation:Shared:Mesh alignment"}))
    {
        return false;
    }

    if (!bRootLevel && strName == c_szSeedForces)
    {
        for (unsigned int i = 0; i < GetNumProperties(); ++i)
        {
            // The forces seed is worth showing only with a force to vary. One property of a force
            // group is enough, and the switch that allows forces does not count as one.
            if (IsForceGroupProperty(GetProperty(i)->GetName()))
            {
                return true;
            }
        }
        return false;
    }

    for (size_t k = 0; k < m_vSeedRecords.size(); ++k)
    {
        if (m_vSeedRecords[k].m_pProperty == pProperty)
        {
            // The position in m_vSeedRecords is the seed's number for the template node, so the
            // order of that list matters here.
            return m_pTemplateNode->IsSeedPropertyVisible(static_cast<unsigned int>(k), m_vDerivedProperties);
        }
    }

    // A generated node is asked when there is one, since it may answer by its own state. The
    // template node stands in while nothing has been generated.
    CNode* pAsked = m_vNodes.empty() ? m_pTemplateNode : m_vNodes.front();
    return pAsked->IsGeneratorPropertyVisible(pProperty, m_vDerivedProperties);
}

bool CGenerator::IsPropertyVisible(int nIndex) const
{
    // The negative case is tested before the cast, because -1 as a size_t would turn into a huge
    // number.
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_vDerivedProperties.size())
    {
        return false;
    }
    return IsPropertyVisible(m_vDerivedProperties[static_cast<size_t>(nIndex)]);
}

bool CGenerator::IsPropertyButton(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
    {
        return false;
    }
    // The base class is asked first, and a yes from it is final. The generator's own names and the
    // template node can only add further buttons.
    if (OrlInput::IsPropertyButton(pProperty))
    {
        return true;
    }
    const std::string& strName = pProperty->GetName();
    // The first test looks for the text anywhere in the name, so a property can be shown as a
    // button through its name alone, while the second needs the full name.
    if (strName.find("shabidoo") != std::string::npos || strName == c_szSeedRandomizeAll)
    {
        return true;
    }
    return m_pTemplateNode != nullptr &&
           m_pTemplateNode->IsGeneratorPropertyButton(pProperty, m_vDerivedProperties);
}

// Passes a press to up to three receivers in turn: the generator itself for the randomize button,
// then one node, then the base class.
void CGenerator::ButtonPressed(OrlProperty* pProperty)
{
    if (pProperty == nullptr)
    {
        return;
    }
    if (pProperty->GetName() == c_szSeedRandomizeAll)
    {
        // There is no return after this, so the node and the base class hear of the randomize
        // button too, and they do so after the seeds have been handled.
        Randomize(nullptr, false);
    }
    // One receiver acts for the whole generator: the first generated node, or the batch node when
    // there are no generated nodes. With neither, only the base class is told.
    CNode* pReceiver = !m_vNodes.empty() ? m_vNodes.front() : m_pBatchNode.get();
    if (pReceiver != nullptr)
    {
        pReceiver->GeneratorButtonPressed(pProperty, m_vDerivedProperties);
    }
    OrlInput::ButtonPressed(pProperty);
}

// Answers whether the property holds a seed. The two fixed seeds are known by name, the seeds in
// m_vSeedRecords by their pointer, and derived properties by the flag in their record.
bool CGenerator::IsPropertyRandom(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string strName = pProperty->GetName();
    if (strName == c_szSeedGeneration || strName == c_szSeedForces)
    {
        return true;
    }
    for (const SRandomRec& sSeed : m_vSeedRecords)
    {
        if (sSeed.m_pProperty == pProperty)
        {
            return true;
        }
    }
    // Record i describes derived property i. Only the part that both lists share is walked, so a
    // difference in their lengths cannot lead past the end of either.
    const size_t uiRecords = std::min(m_vPropertyRecs.size(), m_vDerivedProperties.size());
    for (size_t i = 0; i < uiRecords; ++i)
    {
        if (m_vDerivedProperties[i] == pProperty && m_vPropertyRecs[i].m_bRandomSeed)
        {
            return true;
        }
    }
    return false;
}

// Answers true when the template node need not be given this property. Force group properties are
// skipped in any case, and the others are left to the template node's own rule unless a material
// table below decides otherwise.
bool CGenerator::SkipPropertyForTemplate(OrlProperty* pProperty) const
{
    if (m_pTemplateNode == nullptr)
    {
        PrintNoTemplate(GetName());
        return true;
    }
    if (pProperty == nullptr || IsForceGroupProperty(pProperty->GetName()))
    {
        return true;
    }
    const size_t uiRecords = std::min(m_vPropertyRecs.size(), m_vDerivedProperties.size());
    for (size_t i = 0; i < uiRecords; ++i)
    {
        const SPropertyRec& sRecord = m_vPropertyRecs[i];
        // Only a material group with a geometry column and the simple leaf option goes on to the
        // row test; every other record is passed over.
        if (m_vDerivedProperties[i] != pProperty || !sRecord.m_bMaterialGroup || !sRecord.m_bGeometryColumn ||
            !sRecord.m_bSimpleLeafOption || !pProperty->IsMultiProperty())
        {
            continue;
        }
        // A row without geometry of its own must reach the template.
        const auto* pTable = static_cast<const OrlMultiProperty*>(pProperty);
        for (unsigned int uiGroup = 0; uiGroup < pTable->GetNumGroups(); ++uiGroup)
        {
            OrlProperty* pGeometry = pTable->GetProperty(uiGroup, 0);
            // Column 0 is read as the geometry here, and a value of 0 or less means none. With
            // rows 4, 0 and 7, the second row makes the whole table reach the template node. A
            // missing cell decides nothing.
            if (pGeometry != nullptr && pGeometry->GetAsInt() <= 0)
            {
                return false;
            }
        }
    }
    // A table in which every row names a geometry also ends up here.
    return m_pTemplateNode->SkipPropertyForTemplate(pProperty, m_vDerivedProperties);
}

// Multiplies a property's value by fFactor. The result tells only whether the name was found, not
// whether the value changed.
bool CGenerator::ScalePropertyValue(const std::string& strName, float fFactor)
{
    OrlProperty* pProperty = GetProperty(strName);
    if (pProperty == nullptr)
    {
        return false;
    }
    if (pProperty->IsSplineProperty())
    {
        // The spread of the nodes' values about it is a value of the same kind: it scales alike.
        auto* pCurve = static_cast<CSplineProperty*>(pProperty);
        const float fScaled = pCurve->m_fValue * fFactor;
        const float fScaledVariance = pCurve->m_fVariance * fFactor;
        // A factor of 1, or a value and variance that are both 0, changes nothing, and the curve
        // is then not marked, which avoids needless recomputing.
        if (fScaled != pCurve->m_fValue || fScaledVariance != pCurve->m_fVariance)
        {
            pCurve->m_fValue = fScaled;
            pCurve->m_fVariance = fScaledVariance;
            pCurve->MarkAsDirty();
        }
        return true;
    }
    float fMin = 0.0f;
    float fMax = 0.0f;
    pProperty->GetClamp(fMin, fMax);
    // The value is brought into its range before the scaling, not after it. With a range of 0 to
    // 10, a stored 12 and a factor of 0.5, the result is 5 and not 6. The product goes to
    // SetAsDouble without a further limit from here.
    const float fValue = std::min(std::max(static_cast<float>(pProperty->GetAsDouble()), fMin), fMax);
    pProperty->SetAsDouble(static_cast<double>(fValue * fFactor));
    return true;
}
