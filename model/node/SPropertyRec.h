#pragma once
// SPropertyRec: the declaration of one generator property. Every node kind keeps a static list of
// records (m_vPropertyRecs) from which its nodes create their per-node properties and offset state
// (COffsetProperty) and from which each generator, holding its own copy of the list, creates its
// generator-level properties, defaults and clamps. The flags tell those consumers how to create the
// property and how to react when it changes (dirty marks, redraws, asset refreshes).
//
// A record is plain data with value semantics: copies are deep and independent of their source.
//
// Threading: the lists are built once on the user-interface thread; m_nPropertyIndex is written there
// when a node creates its properties. Generation threads only read records.

#include "framework/OrlBezierSpline.h"
#include "framework/OrlVariant.h"

#include <string>
#include <vector>

struct SPropertyRec
{
    // A Real record with an empty name, default and variance 0, clamp [0, 1], parent preset Max,
    // profile preset Linear growth, no seed, every index -1, and only m_bHasVariance, m_bHasValue and
    // m_bSaved set.
    SPropertyRec();

    // Copied with the record; nothing reads it.
    std::vector<float> m_vExtraValues;
    // Names of an enumerated Integer property, in display order.
    std::vector<std::string> m_vEnumerationNames;
    // Values for the names, index by index; empty means the names stand for 0, 1, 2...
    std::vector<int> m_vEnumerationValues;
    // Colon-separated path of groups and name, such as "Orientation:Point:Axis".
    std::string m_strName;
    // Shown instead of the name when not empty.
    std::string m_strDisplayName;
    // Default value in the record's data type (a curve property's default value).
    OrlVariant m_cDefault;
    // A curve property's default variance; seed records carry the seed default here as well.
    OrlVariant m_cVariance;
    // Records use Boolean, Integer and Real.
    OrlDataType m_eDataType;
    // Index into the kind's seed names of the stream this property draws from; -1 for none.
    int m_nSeedIndex;
    // On a material record: index in the same list of its displacement-source record; -1 for none.
    int m_nDisplacementIndex;
    // Clamp range; -FLT_MAX and FLT_MAX for open ends.
    float m_fMin;
    float m_fMax;
    // Copied with the record; nothing reads it.
    float m_fExtra;
    // Presets of the generator's parent and profile curves.
    OrlBezierSpline::EPreset m_eParentCurvePreset;
    OrlBezierSpline::EPreset m_eProfileCurvePreset;
    // Position of the property in a node's property list, written when a node creates its properties;
    // the same in every node of the kind. -1 until then.
    int m_nPropertyIndex;
    // Index of the node-side alternate value that goes with this property; -1 for none.
    int m_nAltValueIndex;
    // On a relative-value record: index of its absolute-value record; -1 for none. Nothing reads it.
    int m_nCompanionIndex;

    // The value varies along the node: curve properties with the node's offset curve.
    bool m_bProfileCurve : 1;
    // The value varies with the node's position along its parent.
    bool m_bParentCurve : 1;
    // The profile curve spreads a count along the node.
    bool m_bDistributionCurve : 1;
    bool m_bLodCurve : 1;
    // The generator's curve property has a variance.
    bool m_bHasVariance : 1;
    // The curve property has a value.
    bool m_bHasValue : 1;
    bool m_bDirtiesFrame : 1;
    // Acted on by the node kinds only when m_bDirtiesFrame is clear.
    bool m_bDirtiesSkin : 1;
    // The value is a material asset id.
    bool m_bMaterialAsset : 1;
    // A multi-property of material choices; implies m_bMaterialAsset.
    bool m_bMaterialGroup : 1;
    // The material group has a leading "Geometry" column (mesh or built-in geometry).
    bool m_bGeometryColumn : 1;
    // The geometry choice -1 is called "Cards" instead of "None".
    bool m_bCardsOption : 1;
    // The geometry or mesh choices include "Simple leaf" (-3).
    bool m_bSimpleLeafOption : 1;
    // The value is a roughness asset; "Generated" is -1.
    bool m_bRoughnessAsset : 1;
    // An enumeration whose per-node property has no "Generated" entry.
    bool m_bPlainEnumeration : 1;
    bool m_bRefreshesPropertyBars : 1;
    bool m_bUpdatesGui : 1;
    // A node's value is the parent value at its start percentages times one random draw.
    bool m_bParentValueByStart : 1;
    bool m_bDirtiesParentGeneratorChildren : 1;
    bool m_bStopsHighlighting : 1;
    // The generator's property is a curve property although neither curve flag is set.
    bool m_bCurveWithoutCurves : 1;
    bool m_bClampParentCurve : 1;
    bool m_bClampProfileCurve : 1;
    // The generator hands the curve property's variance to each node as alternate value
    // m_nAltValueIndex.
    bool m_bAltGeneratorValue : 1;
    // Documents write the generator's property; per-node properties are never saved.
    bool m_bSaved : 1;
    bool m_bResamplesHandDrawn : 1;
    // The generator's geometry choices include "Spikes".
    bool m_bSpikesOption : 1;
    // A Boolean push button; its per-node property stays a plain Boolean.
    bool m_bButton : 1;
    // The geometry choices include "Inherit" (-2).
    bool m_bInheritOption : 1;
    // Marks the "Type" records of some kinds; nothing reads it.
    bool m_bTypeProperty : 1;
    bool m_bResolutionCurve : 1;
    bool m_bInvalidatesModel : 1;
    // Only level of detail depends on the value.
    bool m_bLodOnly : 1;
    // The property is a random seed.
    bool m_bRandomSeed : 1;
    // The material group has a "Mesh" column after its Material column.
    bool m_bMeshColumn : 1;
    bool m_bDirtiesParentNodes : 1;
    // The generator's material group has a trailing "UV patch" column.
    bool m_bUvPatchColumn : 1;
};
