/*
 * Sets each number, preset and flag of a new property record to its starting value, leaving the
 * strings, vectors and variants to their own default constructors.
 */
#include "model/node/SPropertyRec.h"

// The class gives these members no initialisers, so a number or flag added there must be listed
// here too, or it starts with an indeterminate value. The list follows declaration order, which is
// the order members are initialised in. Indices start at -1 because 0 is a valid index.
SPropertyRec::SPropertyRec()
    : m_eDataType(ORL_REAL), m_nSeedIndex(-1), m_nDisplacementIndex(-1), m_fMin(0.0f), m_fMax(1.0f),
      m_fExtra(0.0f), m_eParentCurvePreset(OrlBezierSpline::PRESET_MAX),
      m_eProfileCurvePreset(OrlBezierSpline::PRESET_LINEAR_GROWTH), m_nPropertyIndex(-1),
      m_nAltValueIndex(-1), m_nCompanionIndex(-1), m_bProfileCurve(false), m_bParentCurve(false),
      m_bDistributionCurve(false), m_bLodCurve(false), m_bHasVariance(true), m_bHasValue(true),
      m_bDirtiesFrame(false), m_bDirtiesSkin(false), m_bMaterialAsset(false), m_bMaterialGroup(false),
      m_bGeometryColumn(false), m_bCardsOption(false), m_bSimpleLeafOption(false), m_bRoughnessAsset(false),
      m_bPlainEnumeration(false), m_bRefreshesPropertyBars(false), m_bUpdatesGui(false),
      m_bParentValueByStart(false), m_bDirtiesParentGeneratorChildren(false), m_bStopsHighlighting(false),
      m_bCurveWithoutCurves(false), m_bClampParentCurve(false), m_bClampProfileCurve(false),
      m_bAltGeneratorValue(false), m_bSaved(true), m_bResamplesHandDrawn(false), m_bSpikesOption(false),
      m_bButton(false), m_bInheritOption(false), m_bTypeProperty(false), m_bResolutionCurve(false),
      m_bInvalidatesModel(false), m_bLodOnly(false), m_bRandomSeed(false), m_bMeshColumn(false),
      m_bDirtiesParentNodes(false), m_bUvPatchColumn(false)
{
}
