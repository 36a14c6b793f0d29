#pragma once
// CGenerationAlgorithm: one placement mode of a generator ("Generation:Mode" 0 Classic ... 9 Parent).
// A generator owns one object per mode and asks the current one where to place its nodes on each parent
// node; the generator then adds click places, knockout, containers, extensions and offsets around the
// mode's records. The modes themselves live above the model: each registers a creator here under its
// mode index, and the generator makes its objects through that table without knowing their classes. A
// mode without a creator gets this base object, which creates no properties and places nothing.
//
// A mode keeps its property pointers (the properties belong to the generator's container) and the three
// hints of its last HandleCalculate; nothing else lives between calls.
//
// Placement conventions shared by the modes: positions along a parent are fractions of its length (0 at
// its base), angles around it are turns and are not reduced into [0, 1). Every random number comes from
// CRandom sources that a call builds from "Random Seeds:Generation" (G) and the parent's placement seed
// (S): positions, angles and curve variance from G + S, the size scalar from another source at G + S, the
// sink from G - S, and a spare source at G + 2S where a mode needs one. Draws follow a fixed order, so
// equal properties, G and S give equal records on any number of threads.
//
// Counts come from curve values, which may be huge or not finite: they are converted with saturation
// (TruncateCount) and one call appends at most c_nMaxLocationsPerCall records and walks at most
// c_nMaxWalkSteps steps, with one console warning when that cuts a count or a walk.
//
// Threading: the creator table is locked and may be used from any thread. CreateProperties, SetDefaults,
// HandleCalculate, the hints, ShouldHideProperty, ReadInputs and DropInputs run on the thread that owns
// the model. FillLocationVector, Prune and the shared steps run in the model's compute, possibly for
// several parents at once: when a compute starts, the generator has its current mode read its inputs
// (ReadInputs: copies of its curves and of the generator's range, size-scalar, sink and pruning curves,
// the template kind's size factor and the values of its switches and counts), and placement reads those
// copies only, so that worker threads never read a live property (whose lazy evaluation may run the
// generator's reaction) and a property changed while a compute waits reaches the records with the next
// compute. Without inputs read (a call outside a compute) placement reads the live properties on the
// calling thread. Placement writes only the vector and the sources it is given.

#include <memory>
#include <vector>

class CGenerator;
class CNode;
class CRandom;
class CSplineProperty;
class OrlProperty;
struct SLocation;
struct SRayHitLocation;

class CGenerationAlgorithm
{
public:
    // The number of generation modes; mode indices run from 0 to c_nNumModes - 1.
    static constexpr int c_nNumModes = 10;
    // The most records one FillLocationVector call appends for one parent.
    static constexpr int c_nMaxLocationsPerCall = 1 << 16;
    // The magnitude at which TruncateCount saturates; sums of a few such counts still fit an int.
    static constexpr int c_nCountLimit = 1 << 28;
    // The most steps one FillLocationVector call walks along a parent (nodes, groups or steps), placing
    // or not: a walk that the parent's shape stalls ends here, with one console warning.
    static constexpr int c_nMaxWalkSteps = 1 << 20;

    // pGenerator owns the object; it is not owned here.
    explicit CGenerationAlgorithm(CGenerator* pGenerator);
    virtual ~CGenerationAlgorithm();
    CGenerationAlgorithm(const CGenerationAlgorithm&) = delete;
    CGenerationAlgorithm& operator=(const CGenerationAlgorithm&) = delete;

    // Creates the mode's own properties on the generator (they stay the generator's); nothing here.
    virtual void CreateProperties();
    // Gives the mode's properties their defaults; nothing here.
    virtual void SetDefaults();
    // The mode's reaction to a property change of its generator: clears the three hints, then sets those
    // the change calls for. The base clears them.
    virtual void HandleCalculate();
    // Appends the mode's records for one parent node. uiSeed is the parent's placement seed, fSize the
    // parent's size for placement. A mode that places inside the generator's range along the parent
    // writes the boundaries it used into *pFirst and *pLast (each only when not null). Only appends; may
    // prune what it appended. True when the mode placed nothing for a reason of its own. The base places
    // nothing and answers false.
    virtual bool FillLocationVector(unsigned int uiSeed, std::vector<SLocation>& vLocations, float fSize,
                                    CNode* pParent, float* pFirst, float* pLast);
    // True hides pProperty in the property bar. bPlacementOverridden: no mode governs the generator's
    // placement; bCurrent: this mode is the generator's current one. The base hides nothing.
    virtual bool ShouldHideProperty(OrlProperty* pProperty, bool bPlacementOverridden, bool bCurrent) const;
    // Sets the number of records per parent (only the first mode uses it); nothing here.
    virtual void SetFrequency(unsigned int uiCount);

    // The hints of the last HandleCalculate.
    virtual bool ShouldMarkNodeChildrenAsDirty() const { return m_bMarkNodeChildrenAsDirty; }
    virtual bool ShouldMarkParentNodeChildrenAsDirty() const { return m_bMarkParentNodeChildrenAsDirty; }
    virtual bool ShouldRefreshPropertyBars() const { return m_bRefreshPropertyBars; }
    // True forbids the parent generator to change its spine resolution; false here.
    virtual bool ShouldStopParentFromChangingResolution();
    // A slot for a guided set-up of the mode; nothing calls it, and it does nothing here.
    virtual void GrowthWizard();
    // Fewer or more records per parent; nothing here.
    virtual void Fewer();
    virtual void More();
    // Ray hit nIndex of a ray-placed record into sHit; the generator answers ray hits from its own list,
    // so here false with sHit untouched.
    virtual bool GetRayPlacedHit(int nIndex, SRayHitLocation& sHit);
    // The mode's jumble and spread curves; null here.
    virtual CSplineProperty* GetJumbleProperty();
    virtual CSplineProperty* GetSpreadProperty();

    // Prunes records uiFirst .. uiLast - 1 (clamped to the vector) by the generator's "Generation:Pruning"
    // curve: each record draws once from pRandom, pruned or not, and is pruned when the draw exceeds the
    // curve's survival chance at its relative start percent. Nothing without a source or a pruning curve.
    void Prune(std::vector<SLocation>& vLocations, unsigned int uiFirst, unsigned int uiLast,
               CRandom* pRandom, CNode* pParent) const;

    // The roll, in turns, that turns the parent's frame at fAbsolutePercent (with its second axis) toward
    // world up: 0.5 -+ roll / 360 shifted into [1, 2]. 0 when the parent gives no frame there, when its
    // second axis already points up (within 0.001 degrees) and when its third axis runs along world up,
    // where no plane across it has an up direction.
    float ComputeAlignRoll(float fAbsolutePercent, CNode* pParent) const;
    // How large the parent is against its generator's other nodes: its size over its effective size
    // scalar, divided by the average size that the kind of its generator reports; 0 for a zero size
    // scalar, 1 when the average is not positive.
    float ComputeProportionalRatio(CNode* pParent) const;
    // Replaces vSpots by nCount positions in [0, 1] that favour the parent's splits: its split curve,
    // weighted by the profile of pShape, normalised and raised to the power fFavor x 10, is sampled by
    // area. vSpots is left as it is when the parent reports no split curve or no positive weight. With
    // pPreview, its profile curve becomes the weights raised to 5 x fFavor (for the curve editor; only
    // on the thread that owns the model).
    void GenerateSplitSpots(std::vector<float>& vSpots, float fFavor, CNode* pParent, CSplineProperty* pShape,
                            int nCount, CSplineProperty* pPreview) const;

    // A count from a curve value: truncated toward zero, saturating at +-c_nCountLimit; 0 for NaN.
    static int TruncateCount(double dValue);
    // The parent's per-node edit of "Common:Number of children", added to the counts of some modes; 0
    // without an edit.
    static int ChildCountEdit(const CNode* pParent);

    CGenerator* GetGenerator() const { return m_pGenerator; }

    // Reads the mode's placement inputs (see Threading), replacing inputs read before. Owning thread.
    void ReadInputs();
    // Drops the inputs: placement reads the live properties again. Owning thread.
    void DropInputs();
    bool HasInputs() const { return m_pInputs != nullptr; }

    // --- Mode table -----------------------------------------------------------------------------------
    // Makes the object of one mode for a generator; the caller owns it.
    using Creator = std::unique_ptr<CGenerationAlgorithm> (*)(CGenerator* pGenerator);
    // Registers the creator of mode nMode, replacing an earlier one. A mode outside 0..c_nNumModes - 1
    // or a null creator registers nothing.
    static void RegisterMode(int nMode, Creator pCreate);
    // The object of mode nMode for the generator: the registered creator's, or a base object when the
    // mode has no creator. Null for a mode outside 0..c_nNumModes - 1.
    static std::unique_ptr<CGenerationAlgorithm> Create(int nMode, CGenerator* pGenerator);

protected:
    // The mode's own properties that placement reads (curves, switches, counts); none here.
    virtual std::vector<OrlProperty*> GetPlacementInputs() const;
    // Every own property exists (the properties were created).
    bool HasPlacementInputs() const;
    // One of the own properties changed since the last calculation.
    bool PlacementInputChanged() const;
    // The modes' common hiding rule: an own property is hidden unless this is the current mode and
    // placement is not overridden; any other property is not this mode's to hide.
    bool HidesPlacementInput(const OrlProperty* pProperty, bool bPlacementOverridden, bool bCurrent) const;
    // The copy of pLive read by ReadInputs, or pLive itself without inputs (or for a curve not read).
    CSplineProperty* Input(CSplineProperty* pLive) const;
    // The value of a switch or integer property as read by ReadInputs, or its live value without inputs;
    // false or 0 for null.
    bool InputBool(OrlProperty* pLive) const;
    int InputInt(OrlProperty* pLive) const;
    // The generator's "Random Seeds:Generation" as read by ReadInputs, or its live value.
    int InputGenerationSeed() const;

    // Clears the three hints (the first step of every HandleCalculate).
    void ClearHints();
    // The placement size scaled by the relative size factor of the generator's template kind (as read by
    // ReadInputs, or live without inputs).
    float ScaledPlacementSize(float fSize) const;
    // Limits nCount to what a call may still append, given nAppended records appended already; sets
    // bCut when that cuts the count.
    static int LimitToCallBudget(long long nCount, long long nAppended, bool& bCut);

public:
    // The console warning of a call whose counts were cut, naming the generator.
    void ReportCutCount() const;
    // The console warning of a call whose walk was stopped at c_nMaxWalkSteps, naming the generator.
    void ReportCutWalk() const;

protected:
    CGenerator* m_pGenerator;
    // The template kind's relative size factor from the live derived properties; owning thread.
    float SizeFactor() const;

    struct SInputs;
    std::unique_ptr<SInputs> m_pInputs;
    bool m_bMarkNodeChildrenAsDirty = false;
    bool m_bMarkParentNodeChildrenAsDirty = false;
    bool m_bRefreshPropertyBars = false;
};
