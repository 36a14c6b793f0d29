#pragma once
// CFan: the single wind object of a model, owned by the model. It is the user's handle on the wind: a
// small fan drawn in the corner of the 3D view whose local x axis is the wind direction, and the holder
// of every wind setting of every wind mode (visual effects, games, legacy, the engine mode). From these
// settings it fills the model's wind state manager, chooses the wind mode of the model's shaders and
// runs the wind commands.
//
// The model lies above this folder: the fan reaches it through a host record of functions that the
// model installs once (SetHost). Without a host (or without an owner) those requests do nothing and the
// queries answer neutrally, so a fan can be used on its own.
//
// The properties: see CFan.cpp for their table. Many handles are kept in records so that the
// configuration filling, the visibility rules and the defaults reach them without name look-ups.
//
// Threading: GUI thread only.

#include "scene/CWindStateMgr.h"

#include "framework/EWindMode.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CSplineProperty;
struct SWindWizardAnswers;
struct SWindWizardGenerator;
struct SWindWizardSetup;
class OrlCameraDescription;
class OrlTexture;
class CTreeModel;
class OrlBezierSpline;
class OrlProperty;
class OrlPropertyContainer;
class OrlXMLInterface;
struct OrlBox3;

class CFan : public OrlDisplayObject
{
public:
    // The tree height the wind uses while the model's extents are empty.
    static constexpr float c_fDefaultHeight = 50.0f;

    // The legacy quality styles ("Presets:Style"), by value.
    enum EWindPresets
    {
        WIND_PRESET_NONE = 1,
        WIND_PRESET_PALM = 8,
        WIND_PRESET_FASTEST = 32,
        WIND_PRESET_FAST = 64,
        WIND_PRESET_BETTER = 128,
        WIND_PRESET_BEST = 256
    };

    // What the model answers and does for its wind object. Every member may be null.
    struct SHost
    {
        Dravolith::CWindStateMgr* (*m_pWindStateMgr)(CTreeModel* pModel) = nullptr;
        // The model's extents (may be empty).
        OrlBox3 (*m_pExtents)(const CTreeModel* pModel) = nullptr;
        void (*m_pInvalidate)(CTreeModel* pModel) = nullptr;
        // Shaders to be reloaded and display lists to be cleared.
        void (*m_pReloadShaders)(CTreeModel* pModel) = nullptr;
        void (*m_pWindAnchorDirty)(CTreeModel* pModel) = nullptr;
        void (*m_pResetWindWeights)(CTreeModel* pModel) = nullptr;
        void (*m_pSetAutomaticWindWeights)(CTreeModel* pModel) = nullptr;
        // The model's wind strength; bFromTimeline tells whether the timeline drives it.
        float (*m_pWindStrength)(const CTreeModel* pModel, bool& bFromTimeline) = nullptr;
        // Whether the model draws with wind.
        bool (*m_pIsWindEnabled)(const CTreeModel* pModel) = nullptr;
        // The program's property copy buffer: copy the container's properties under the name, paste
        // the buffer into the container, whether the buffer holds entries under the name.
        void (*m_pCopyToBuffer)(CTreeModel* pModel, const char* szName,
                                const OrlPropertyContainer& cSource) = nullptr;
        void (*m_pPasteFromBuffer)(CTreeModel* pModel, OrlPropertyContainer& cTarget) = nullptr;
        bool (*m_pCanPasteBuffer)(const CTreeModel* pModel, const char* szName) = nullptr;

        // The wind wizard's view of the generators, in the model's list order (fresh at every call).
        void (*m_pWizardGenerators)(CTreeModel* pModel, std::vector<SWindWizardGenerator>& vOut) = nullptr;
        // An undo record under szLabel for every generator, in list order.
        void (*m_pRecordGeneratorUndo)(CTreeModel* pModel, const char* szLabel) = nullptr;
        // Invalidates and computes the whole model now, to its end (no time slices); nothing without a
        // tree generator.
        void (*m_pComputeToEnd)(CTreeModel* pModel) = nullptr;
        void (*m_pComputeWindAnchor)(CTreeModel* pModel) = nullptr;
        // The longest wind chains of levels 1 to 4 into afLengths; with nSet 1 or 2 the automatic wind
        // weights of that set are written as well, with 0 no weight changes.
        void (*m_pWindLengths)(CTreeModel* pModel, int nSet, float afLengths[4]) = nullptr;
        // The largest leaf or frond extent found by the last wind anchor.
        float (*m_pLargestLeafExtent)(const CTreeModel* pModel) = nullptr;
        // Requests on generator nGenerator of the wizard's list.
        void (*m_pSetBranchWind)(CTreeModel* pModel, int nGenerator, bool bOn) = nullptr;
        void (*m_pSetFrondRibWind)(CTreeModel* pModel, int nGenerator, bool bOn) = nullptr;
        void (*m_pSetLeafWindGroup)(CTreeModel* pModel, int nGenerator, int nGroup, bool bFlag) = nullptr;
        void (*m_pSetFrondRippleWeight)(CTreeModel* pModel, int nGenerator, bool bParentMakesGeometry,
                                        bool bWide) = nullptr;
        // The generators that have a node at wind level nLevel, in list order.
        void (*m_pGeneratorsAtWindLevel)(CTreeModel* pModel, int nLevel, std::vector<int>& vOut) = nullptr;
        // Selects the generators, in the order given.
        void (*m_pSelectGenerators)(CTreeModel* pModel, const std::vector<int>& vGenerators) = nullptr;
    };
    static void SetHost(const SHost& sHost);
    static const SHost& GetHost();

    // What the interface gives the wind wizard: the modal dialog (true when accepted, with the answers
    // filled) and an information box with one "Ok" button. Installed by the interface; without it the
    // wizard does nothing.
    struct SWizardUi
    {
        bool (*m_pRunDialog)(const SWindWizardSetup& sSetup, SWindWizardAnswers& sAnswers) = nullptr;
        void (*m_pInformation)(const char* szTitle, const char* szText) = nullptr;
    };
    static void SetWizardUi(const SWizardUi& sUi);
    static const SWizardUi& GetWizardUi();

    // The quality the legacy presets ask of the leaf groups; every preset asks for the best.
    enum EWizardPerformance
    {
        WIZARD_PERFORMANCE_FASTEST = 0,
        WIZARD_PERFORMANCE_FAST = 1,
        WIZARD_PERFORMANCE_BETTER = 2,
        WIZARD_PERFORMANCE_BEST = 3
    };

    // The weather conditions of SetConditions.
    enum EConditions
    {
        CONDITIONS_BREEZY = 0,
        CONDITIONS_CALM_OCCASIONAL_GUSTS = 1,
        CONDITIONS_CALM_OCCASIONAL_BREEZES = 2,
        CONDITIONS_CALM = 3,
        CONDITIONS_STORMY = 4
    };
    // The name under which the fan's properties are held in the copy buffer.
    static const char* const c_strFanBufferName;

    // Handles of one legacy branch level.
    struct SBranchLevel
    {
        OrlProperty* m_pStyle = nullptr;
        CSplineProperty* m_pDistance = nullptr;
        CSplineProperty* m_pFrequency = nullptr;
        CSplineProperty* m_pWhip = nullptr;
        CSplineProperty* m_pDirectionAdherence = nullptr;
        CSplineProperty* m_pTurbulence = nullptr;
        OrlProperty* m_pOscillationStyle = nullptr;
        OrlProperty* m_pSwayBias = nullptr;
        OrlProperty* m_pSwayFreq = nullptr;
    };
    // Handles of one legacy leaf group.
    struct SLeafGroup
    {
        OrlProperty* m_pRippleStyle = nullptr;
        CSplineProperty* m_pRippleDistance = nullptr;
        CSplineProperty* m_pRippleFrequency = nullptr;
        OrlProperty* m_pTumbleEnabled = nullptr;
        CSplineProperty* m_pTumbleFlip = nullptr;
        CSplineProperty* m_pTumbleTwist = nullptr;
        CSplineProperty* m_pTumbleFrequency = nullptr;
        CSplineProperty* m_pTumbleDirectionAdherence = nullptr;
        OrlProperty* m_pTwitchEnabled = nullptr;
        CSplineProperty* m_pTwitchThrow = nullptr;
        CSplineProperty* m_pTwitchFrequency = nullptr;
        OrlProperty* m_pTwitchSharpness = nullptr;
        OrlProperty* m_pOcclusionEnabled = nullptr;
        OrlProperty* m_pOcclusionLeewardDampening = nullptr;
    };
    // Handles of one effects branch entry: the shared entry keeps its twist in m_pFlexibility and its
    // start in m_pIndependence, and has no Select.
    struct SVfxBranch
    {
        CSplineProperty* m_pFrequency = nullptr;
        CSplineProperty* m_pBend = nullptr;
        CSplineProperty* m_pTurbulence = nullptr;
        CSplineProperty* m_pFlexibility = nullptr;
        OrlProperty* m_pIndependence = nullptr;
        OrlProperty* m_pDisable = nullptr;
        OrlProperty* m_pSelect = nullptr;
        OrlProperty* m_pChaos = nullptr;
    };
    struct SVfxLeafGroup
    {
        CSplineProperty* m_pBend = nullptr;
        CSplineProperty* m_pTurbulenceFrequency = nullptr;
        CSplineProperty* m_pTurbulenceAmount = nullptr;
        OrlProperty* m_pTurbulenceIndependence = nullptr;
        CSplineProperty* m_pFlutterFrequency = nullptr;
        CSplineProperty* m_pFlutterAmount = nullptr;
        OrlProperty* m_pShimmer = nullptr;
    };
    struct SVfxFrond
    {
        CSplineProperty* m_pBend = nullptr;
        CSplineProperty* m_pTurbulenceFrequency = nullptr;
        CSplineProperty* m_pTurbulenceAmount = nullptr;
        OrlProperty* m_pTurbulenceIndependence = nullptr;
        OrlProperty* m_pTurbulenceRipple = nullptr;
    };
    // One games group: shared motion (whose m_pIndependence is "Start height %" and which has no stretch
    // limit) or a branch level. Curves: Bend, Oscillation, Speed, Turbulence, Flexibility.
    struct SSdkGroup
    {
        OrlProperty* m_pEnabled = nullptr;
        CSplineProperty* m_apCurves[5] = {};
        OrlProperty* m_pIndependence = nullptr;
        OrlProperty* m_pStretchLimit = nullptr;
    };
    // The games ripple group. Curves: Planar, Directional, Speed, Flexibility.
    struct SSdkRipple
    {
        OrlProperty* m_pEnabled = nullptr;
        CSplineProperty* m_apCurves[4] = {};
        OrlProperty* m_pIndependence = nullptr;
        OrlProperty* m_pShimmer = nullptr;
    };

    // pModel owns the wind object (null for a fan of its own). All properties are made and every mode's
    // defaults set; the wind state manager is filled on the first drawing or OpenGL set-up.
    explicit CFan(CTreeModel* pModel);
    ~CFan() override;
    CFan(const CFan&) = delete;
    CFan& operator=(const CFan&) = delete;

    ORL_GUID GetClassID() const override;
    std::string GetType() const override { return "Fan"; }
    bool CanDraw3D() const override { return true; }
    bool ContributesToSceneExtents() const override { return false; }
    bool AllowHighPerformancePicking() override { return false; }
    bool AddToFront() override { return true; }

    CTreeModel* GetModel() const { return m_pModel; }

    // --- Drawing ---------------------------------------------------------------------------------------
    // The fan's housing, blades and texture from "app_data/Scene Objects" one level above the program's
    // folder, for the current context; then the wind state manager is filled.
    void InitOpenGL() override;
    void DestroyOpenGL() override {}
    // Outside the translucent and shadow passes, screenshots and beauty renders: fills the wind state
    // manager on the first drawing, turns the blades with the wind (view 0, wind on) and draws the
    // overlay when the view shows icons (or this one, selected).
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                bool bTranslucent) override;
    // The fan in a square at the right edge of the view, one square below the top, seen from the
    // camera's direction.
    void DrawAsOverlay(const OrlCameraDescription* pCamera);
    // The side of the overlay's square in pixels: 65 at display scaling 1, truncated.
    static int OverlaySize();
    // Turns the blades for the time since the last turn: -900 degrees per second at strength 1.
    void TurnBlades(float fTime, float fStrength);

    // --- Framework hooks -----------------------------------------------------------------------------
    void Calculate() override;
    void ButtonPressed(OrlProperty* pProperty) override;
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    // Also sets whether the property bar lets the user edit a member of a switchable group.
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    void ObjectTransformed(bool bFromParent) override;
    void Select(bool bSelect) override;
    // The Values of the effects curves, which their properties do not store: the wizard writes them and
    // the frond turbulence amount scales the wind by its Value.
    void Save(OrlXMLInterface* pXml) override;
    // Reads them back (a document without them keeps the defaults), then fills the wind state manager.
    void Load(OrlXMLInterface* pXml) override;
    // The value a document's stored choice of an enumerated property gives: the stored one when it names
    // a value, else the property's first value with a warning.
    int CheckStoredChoice(OrlProperty* pProperty, int nStored) const;
    // Called after the document has read the fan's properties: the fan reacts and fills the wind state
    // manager (values that are not finite are taken as 0, with a warning).
    void FinishLoading();

    // --- Modes and queries ----------------------------------------------------------------------------
    // "Settings:Mode": 0 visual effects, 1 games, 2 legacy, 3 the engine mode.
    int GetWindAlgorithm() const;
    // The wind state manager's mode for the settings (never LEGACY_CUSTOM).
    Dravolith::EWindMode GetWindMode() const;
    // True in the games mode with "Main:Type" "Grass".
    bool IsGrassWind() const;
    // fHeight: the larger of 0 and the model's top when its extents are set, else 0. fLevelScale: the
    // first per-level value of the effects configuration in the effects mode (0 read as 1), else 1.
    void GetWindStats(float& fHeight, float& fLevelScale) const;
    // Tests of the wind wizard's tree kind, by the index of its combo box (0 "Stately shade tree", 1 "Tall
    // pine tree", 2 "Ornamental, cultivated tree", 3 "Palm tree", 4 "Bush", 5 "Grass", 6 "Fern").
    static bool IsPalm(int nTreeKind) { return nTreeKind == 3; }
    static bool IsGrass(int nTreeKind) { return nTreeKind == 5; }
    static bool IsFern(int nTreeKind) { return nTreeKind == 6; }
    static bool HasFatBranches(int nTreeKind) { return nTreeKind == 0 || nTreeKind == 2; }
    static bool ShouldSkipLevel1(int /*nTreeKind*/) { return false; }
    // The strength clamp by "Settings:Algorithm" and, for the legacy algorithms, the style's switches.
    void ActivatePreset();
    // Scales the distances of the legacy wind (and the rolling noise) with the model.
    void GlobalScale(float fFactor);
    // Documents of version 8: "Settings:Mode" from the old "Settings:Algorithm".
    void RecoverWindFromV8();
    // The larger of 0 and the top of valid extents; c_fDefaultHeight for extents that are not valid.
    static float ModelHeight(const OrlBox3& cExtents);
    // The address of the documentation page of a "Settings:Mode" value (the visual-effects page for
    // an unknown one).
    static std::string DocumentationPage(int nMode);

    // --- Wind parameters and shader modes --------------------------------------------------------------
    // Fills the configuration of cManager's current mode from the properties and hands it over, then
    // sets direction and strength and ticks at the manager's current time. cExtents are the model's.
    void SetWindParameters(Dravolith::CWindStateMgr& cManager, const OrlBox3& cExtents);
    // The same with the owner's extents (empty without an owner).
    void SetWindParameters(Dravolith::CWindStateMgr& cManager);
    // SetWindParameters on the owner's wind state manager.
    void UpdateWindProperties();
    void SetCommonWindConfig(Dravolith::CWindStateMgr::SConfigCommon* pCommon);
    // Samples the profile into n entries of out, each times base^power (1 - that when bInvert) times
    // fScale, base being 1 with bUseOne and the curve's Value otherwise; returns the last entry.
    static float FillCurveParameter(int n, float* pOut, CSplineProperty* pCurve, float fScale, bool bUseOne,
                                    float fPower, bool bInvert);
    // The manager's mode from the settings and, in the legacy modes, the style's forced switches and the
    // option record. Asks the owner to reload its shaders when an option changed or bForce.
    void SetWindOptions(Dravolith::CWindStateMgr& cManager, bool bForce);
    // Mode from the settings, then SetWindParameters; true when the manager was off before, so that the
    // caller can switch it off again once it has taken what it needs.
    bool TimelineSetup(Dravolith::CWindStateMgr& cManager);
    // Ten lines "#define DV_WIND_SHADER_MODE_<name> 1|0" for GetWindMode().
    std::string GetAlgorithmDefine() const;
    // The same for the mode nMode (0-9).
    static std::string GetAlgorithmDefine(int nMode);
    // The model's wind strength while wind is on or the timeline drives it; 0 otherwise.
    float GetCurrentWindStrength() const;
    void GetLumberyardWindValues(float& fDetailFrequency, float& fBranchAmplitude, float& fEdgesAmplitude,
                                 float& fBending) const;
    // The legacy switches that the custom mode keeps while a fixed style forces its own.
    void CacheCustomSettings();
    void RestoreCustomSettings();
    // Switches rolling wind off for good: every property whose name holds "Rolling:" stops being
    // editable.
    void DisableRolling();
    bool IsRollingDisabled() const { return m_bRollingDisabled; }

    // --- Defaults and standard profiles ----------------------------------------------------------------
    void SetWindDefaults();
    void SetLumberyardDefaults();
    void SetVfxDefaults();
    void SetSdkDefaults();
    static void ApplyStandardDistanceProfile(CSplineProperty* pProperty);
    static void ApplyLeavesStandardDistanceProfile(CSplineProperty* pProperty);
    static void ApplyStandardFrequencyProfile(CSplineProperty* pProperty);
    static void ApplyLeavesStandardFrequencyProfile(CSplineProperty* pProperty);
    static void ApplyStandardDirectionAdherenceProfile(CSplineProperty* pProperty);
    static void ApplyStandardWhipProfile(CSplineProperty* pProperty);
    static void ApplyStandardFrondRippleFrequencyProfile(CSplineProperty* pProperty);
    // The curve's Value becomes the larger of the two values and its profile a line between them.
    static void RecoverProperty(CSplineProperty* pCurve, OrlProperty* pLow, OrlProperty* pHigh);

    // --- The wind wizard --------------------------------------------------------------------------------
    // The whole wizard, modal: in the engine mode an explanation; otherwise the dialog, then (when it is
    // accepted) ApplyWizardAnswers. Nothing while the interface is suppressed (command line, scripts).
    void DoWindWizard();
    // What an accepted dialog does: an undo record "Wind wizard" for every generator and the fan, the
    // preset of the current mode and tree kind, wind on, the conditions.
    void ApplyWizardAnswers(const SWindWizardAnswers& sAnswers);
    // The first choice of a leaf row from the generator's name: 1 "Fruit", else 2 "Flowers", else 3
    // "Stationary object" by the words the lower-cased name holds; 0 "Leaves/Needles" otherwise.
    static int PreselectLeafRow(const std::string& strName);
    // The effects-mode presets: wind weights (with "Set them for me"), the branch levels and the frond
    // group of the kind, the leaf step, the conditions, the style, and a compute to the end.
    void VfxStatelyShadeTree(const SWindWizardAnswers& sAnswers);
    void VfxTallPineTree(const SWindWizardAnswers& sAnswers);
    void VfxOrnamentalTree(const SWindWizardAnswers& sAnswers);
    void VfxPalmTree(const SWindWizardAnswers& sAnswers);
    void VfxBush(const SWindWizardAnswers& sAnswers);
    void VfxGrass(const SWindWizardAnswers& sAnswers);
    void VfxFern(const SWindWizardAnswers& sAnswers);
    // The effects wind-weight step: weights reset, then branch wind and a plain ramp for the capable
    // generators by their capable ancestors, their thickness, the ground and the tree kind.
    void VfxSetWindWeights(const SWindWizardAnswers& sAnswers);
    // The effects leaf step: leaf wind groups and still-standing weights from the leaf rows, the two leaf
    // groups from the leaf description, fruit or flowers in group 2, the frond ripple weights.
    void VfxHandleLeafGenerators(const SWindWizardAnswers& sAnswers);
    // The games-mode presets; "Grass" changes nothing.
    void SdkStatelyShadeTree(const SWindWizardAnswers& sAnswers);
    void SdkTallPineTree(const SWindWizardAnswers& sAnswers);
    void SdkOrnamentalTree(const SWindWizardAnswers& sAnswers);
    void SdkPalmTree(const SWindWizardAnswers& sAnswers);
    void SdkBush(const SWindWizardAnswers& sAnswers);
    void SdkGrass(const SWindWizardAnswers& sAnswers);
    void SdkFern(const SWindWizardAnswers& sAnswers);
    // The games wind-weight step: weights reset, branch wind and frond-rib switches, then a recompute.
    void SdkSetWindWeights(const SWindWizardAnswers& sAnswers);
    // The games leaf step: leaf wind groups, frond ripple weights and the ripple properties, scaled down
    // for leaves that are large against afLengths[0], the level-1 wind length.
    void SdkHandleLeafGenerators(const SWindWizardAnswers& sAnswers, const float afLengths[4]);
    // The ripple factor k in [0.2, 1] of leaves of extent fExtent against the level-1 wind length.
    static float LeafRippleFactor(float fExtent, float fLevel1Length);
    // The legacy-mode presets.
    void StatelyShadeTree(const SWindWizardAnswers& sAnswers);
    void TallPineTree(const SWindWizardAnswers& sAnswers);
    void OrnamentalTree(const SWindWizardAnswers& sAnswers);
    void Bush(const SWindWizardAnswers& sAnswers);
    void PalmTree(const SWindWizardAnswers& sAnswers);
    void Grass(const SWindWizardAnswers& sAnswers);
    void Fern(const SWindWizardAnswers& sAnswers);
    // The legacy wind-weight step: weights reset, then every branch-wind-capable generator switched by
    // the generator graph, the node sizes and the tree kind, some with a wind weight curve.
    void SetWindWeights(const SWindWizardAnswers& sAnswers);
    // The legacy leaf step: leaf wind groups and weights of the leaf generators, the average leaf size,
    // then leaf groups 1 and 2.
    void HandleLeafGenerators(const SWindWizardAnswers& sAnswers, EWizardPerformance eLevel);
    void SetWindGroup1FromWizardGrass(float fSize, EWizardPerformance eLevel);
    void SetWindGroup1FromWizardCluster(float fSize, int nLeafDescription, EWizardPerformance eLevel);
    void SetWindGroup1FromWizardIndividual(float fSize, int nLeafDescription, EWizardPerformance eLevel);
    void SetWindGroup2FromWizard(bool bPalm, bool bFlowers, bool bFern, float fSize,
                                 EWizardPerformance eLevel);
    // Selects every generator with nodes at the wind level (1-4); a message when there is none.
    void SelectAtLevel(int nLevel);

    // --- Gusts, conditions and the copy buffer -------------------------------------------------------
    // Flips "Settings:Enabled" and redraws.
    void ToggleWind();
    // False in the engine mode, else "Gusting:Enabled".
    bool IsGustingEnabled() const;
    void ToggleGusting();
    void DisableGusting();
    // The Value and Variance of "Gusting:Strength", and "Gusting:Frequency".
    float GetMaxGust() const;
    void SetMaxGust(float fValue);
    float GetGustVariance() const;
    void SetGustVariance(float fVariance);
    float GetGustFrequency() const;
    void SetGustFrequency(float fFrequency);
    // The gusts and the strength of a weather condition (a value above CONDITIONS_STORMY sets none);
    // then the wind is switched on when the model draws without it.
    void SetConditions(EConditions eConditions);
    // Every property into the copy buffer under c_strFanBufferName.
    void Copy();
    // The buffer's values into the properties of the same names, as one undo step.
    void Paste();
    bool CanPaste() const;
    // Writes the effects settings as lines for the effects presets to a new file in the program's
    // writable data folder and prints its path; returns the path (empty, with an error, on failure).
    std::string InternalUse();
    float GetBladeAngle() const { return m_fBladeAngle; }

    // --- Handles ---------------------------------------------------------------------------------------
    const SBranchLevel& GetBranchLevel(int i) const { return m_asBranchLevels[i]; }
    const SLeafGroup& GetLeafGroup(int i) const { return m_asLeafGroups[i]; }
    const SVfxBranch& GetVfxBranch(int i) const { return m_asVfxBranches[i]; }
    const SVfxLeafGroup& GetVfxLeafGroup(int i) const { return m_asVfxLeafGroups[i]; }
    const SSdkGroup& GetSdkGroup(int i) const { return m_asSdkGroups[i]; }
    const SSdkRipple& GetSdkRipple() const { return m_sSdkRipple; }
    OrlProperty* GetSdkQuality() const { return m_pSdkQuality; }
    bool IsCustomSettingsActive() const { return m_bCustomSettingsActive; }

private:
    bool DoVfxVisibility(OrlProperty* pProperty, EWindPresets ePreset) const;
    bool DoSdkVisibility(OrlProperty* pProperty, EWindPresets ePreset) const;
    bool DoUE4TolvaVisibility(OrlProperty* pProperty, EWindPresets ePreset) const;
    bool DoLumberyardVisibility(OrlProperty* pProperty, EWindPresets ePreset) const;
    // The legacy switches of a style (the preset switch and the forced settings share them).
    void ApplyStyleSwitches(int nLevel1Style, bool bLeaves, int nRipple1, int nRipple2, bool bTumble1,
                            bool bTumble2, bool bTwitch2, int nFrondRipple);
    // The effects curves whose Value only the fan stores, in their stored order.
    std::vector<CSplineProperty*> VfxCurves() const;
    void SetVfxBranchDefaults();
    // The defaults' branch curves, shared start and level independences (not the chaos and ranges).
    void SetVfxBranchCurveDefaults();
    void SetVfxLeafDefaults();
    // The curves and turbulence independence of both effects leaf groups for a leaf description (0
    // small rustly leaves, 1 large floppy leaves, 2 pine needles).
    void WriteVfxLeafGroups(int nLeafDescription);
    // One effects preset by tree kind (0-6).
    void VfxPreset(int nKind, const SWindWizardAnswers& sAnswers);
    // Replaces values that are not finite in the manager's configuration of nMode by 0 (a damaged
    // document must not put them into the shader constants); returns how many there were.
    static int ClearNonFinite(Dravolith::CWindStateMgr& cManager, int nMode);
    void FillLegacy(Dravolith::CWindStateMgr& cManager, float fHeight);
    void FillVfx(Dravolith::CWindStateMgr& cManager, float fHeight);
    void FillSdk(Dravolith::CWindStateMgr& cManager, const OrlBox3& cExtents);
    void FillLumberyard(Dravolith::CWindStateMgr& cManager, float fHeight);
    void WriteLegacyOptions(bool* pOptions);
    void RememberBranchBoxes();
    Dravolith::CWindStateMgr* HostManager() const;
    // The owner's extents; empty without an owner.
    OrlBox3 ModelExtents() const;
    void RequestReloadShaders();
    // The wizard's host requests; nothing without a host or an owner.
    void WizardGenerators(std::vector<SWindWizardGenerator>& vOut) const;
    void ComputeToEndWithAnchor();
    // Walks the dialog's leaf rows over the leaf-representing generators: each row with a combo puts its
    // generator into the leaf wind group pGroup gives for the choice (the host's flag bFlag) and silences
    // a "Stationary object" (wind weight Value 0). Returns the generator index and choice of every such
    // row, in row order (none without leaf rows).
    std::vector<std::pair<size_t, int>> ApplyLeafRows(const SWindWizardAnswers& sAnswers,
                                                      const std::vector<SWindWizardGenerator>& vGenerators,
                                                      int (*pGroup)(int nChoice), bool bFlag);
    // The wind-weight steps' start: the model's weights reset and its generators listed; false (nothing
    // done) without a model.
    bool ResetWindWeightsAndList(std::vector<SWindWizardGenerator>& vGenerators);
    // Every frond generator with a parent generator gets its ripple weight, told whether that parent
    // makes geometry and whether the fronds are wide.
    void SetFrondRippleWeights(const std::vector<SWindWizardGenerator>& vGenerators, bool bWide);
    // One legacy preset by tree kind (0-6).
    void LegacyPreset(int nKind, const SWindWizardAnswers& sAnswers);
    // One games preset by tree kind (0, 1, 2, 3, 4, 6).
    void SdkPreset(int nKind, const SWindWizardAnswers& sAnswers);

    CTreeModel* m_pModel;
    unsigned int m_uiFanList = 0;
    unsigned int m_uiBladeList = 0;
    std::unique_ptr<OrlTexture> m_pTexture;
    float m_fBladeAngle = 0.0f;
    float m_fLastBladeTime = 0.0f;
    bool m_bUpdatePending = true;
    // Clear while the constructor builds the properties and sets the defaults: nothing reacts yet.
    bool m_bConstructed = false;
    bool m_bCustomSettingsActive = true;
    struct SCustomSettings
    {
        bool m_bGlobal = true;
        int m_anBranchStyles[2] = {1, 1};
        bool m_bLeaves = true;
        int m_anRippleStyles[2] = {2, 2};
        bool m_abTumble[2] = {true, true};
        bool m_abTwitch[2] = {true, true};
        bool m_abOcclusion[2] = {true, true};
        int m_nFrondRipple = 2;
    } m_sCustomSettings;
    bool m_bPasteInProgress = false;
    bool m_bRollingDisabled = false;
    // Values that were not finite at the last filling.
    int m_nNonFinite = 0;
    // The check boxes of the branch levels' Turbulence and Whip at the last reaction: a curve that is read
    // again (a document loads every curve) changes the legacy options only when a box changed.
    bool m_abTurbulenceOn[2] = {};
    bool m_abWhipOn[2] = {};

    // Commands and shared settings.
    OrlProperty* m_pCopy = nullptr;
    OrlProperty* m_pPaste = nullptr;
    OrlProperty* m_pResetDefaults = nullptr;
    OrlProperty* m_pResetWindWeights = nullptr;
    OrlProperty* m_pInternalUse = nullptr;
    OrlProperty* m_pEnabled = nullptr;
    OrlProperty* m_pMode = nullptr;
    OrlProperty* m_pAlgorithm = nullptr;
    OrlProperty* m_pStyle = nullptr;
    OrlProperty* m_pWizard = nullptr;
    OrlProperty* m_pAnatomicalWeights = nullptr;
    OrlProperty* m_pViewDocs = nullptr;
    OrlProperty* m_pStrength = nullptr;
    OrlProperty* m_pStrengthResponse = nullptr;
    OrlProperty* m_pDirectionResponse = nullptr;
    OrlProperty* m_pAnchorOffset = nullptr;
    OrlProperty* m_pAnchorDistanceScale = nullptr;
    OrlProperty* m_pScalarDistance = nullptr;
    OrlProperty* m_pScalarFrequency = nullptr;
    OrlProperty* m_pScalarDirectionAdherence = nullptr;

    // Visual effects: Frequency, Bend, Turbulence, Flexibility, Independence, Chaos scalars.
    OrlProperty* m_pVfxQuality = nullptr;
    OrlProperty* m_apVfxBranchScalars[6] = {};
    SVfxBranch m_asVfxBranches[5];
    // Rotation, Frequency, Independence.
    OrlProperty* m_apVfxLeafScalars[3] = {};
    SVfxLeafGroup m_asVfxLeafGroups[2];
    SVfxFrond m_sVfxFrond;
    // The effects curves' Values as the defaults set them, in VfxCurves' order: a fan that still holds
    // them stores none, so documents that never changed them are saved as before.
    std::vector<float> m_vVfxDefaultValues;

    // Games: shared motion, branch level 1, branch level 2.
    OrlProperty* m_pSdkQuality = nullptr;
    OrlProperty* m_pSdkType = nullptr;
    SSdkGroup m_asSdkGroups[3];
    SSdkRipple m_sSdkRipple;

    // Legacy.
    OrlProperty* m_pGlobalEnabled = nullptr;
    OrlProperty* m_pGlobalPreserveShape = nullptr;
    OrlProperty* m_pGlobalHeightExponent = nullptr;
    CSplineProperty* m_pGlobalDistance = nullptr;
    CSplineProperty* m_pGlobalFrequency = nullptr;
    CSplineProperty* m_pGlobalDirectionAdherence = nullptr;
    SBranchLevel m_asBranchLevels[2];
    OrlProperty* m_pLeafEnabled = nullptr;
    OrlProperty* m_pLeafGroup = nullptr;
    SLeafGroup m_asLeafGroups[2];
    OrlProperty* m_pFrondRippleStyle = nullptr;
    CSplineProperty* m_pFrondRippleDistance = nullptr;
    CSplineProperty* m_pFrondRippleFrequency = nullptr;
    OrlProperty* m_pFrondRippleTile = nullptr;
    OrlProperty* m_pFrondRippleAdjustLighting = nullptr;
    OrlProperty* m_pFrondRippleLightingScalar = nullptr;
    OrlProperty* m_pGustEnabled = nullptr;
    OrlProperty* m_pGustFrequency = nullptr;
    CSplineProperty* m_pGustStrength = nullptr;
    CSplineProperty* m_pGustDuration = nullptr;
    OrlProperty* m_pGustRise = nullptr;
    OrlProperty* m_pGustFall = nullptr;
    OrlProperty* m_pRollingEnabled = nullptr;
    OrlProperty* m_pRollingNoiseDensity = nullptr;
    OrlProperty* m_pRollingNoiseSpeed = nullptr;

    // The engine mode: wind strength, bending, branch amplitude, edges amplitude, detail frequency.
    OrlProperty* m_apLumberyard[5] = {};
};
