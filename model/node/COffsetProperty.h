#pragma once
// COffsetProperty: a node's state for one generator property (one record of its kind, SPropertyRec):
// the value that the generator computed for this node (the base) and the index of the node's edit of
// that property in the node's edit list (SEdit), -1 while the property is generated. Every node kind
// reads effective values through the getters below, never from the per-node OrlProperty: numbers add
// the edit's offset to the base, choices override the base, curves combine the node's curve with the
// generator's curve.
//
// A node owns one COffsetProperty per record, in record order, and one edit list shared by all of them.
// COffsetProperty also makes the node's per-node OrlProperty for a record (CreateProperty), lets that
// property show the node's edit (SetDefaults), drops the edit (Reset), and rebuilds the choices of
// asset-valued per-node properties when the model's asset library changes.
//
// An edit index that does not name an entry of the edit list passed in is read as no edit.
//
// Threading: the getters and curve operations are const and may run on any number of threads at once
// while nobody changes the offset property, the edit list or the curves' shapes (the curves build their
// lookup tables under their own lock). SetValue runs on generation threads, each on nodes of its own.
// Property creation, SetDefaults, Reset and the asset updates belong to the user-interface thread.

#include "framework/OrlVariant.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAssets;
class CNode;
class CRandom;
class OrlBezierSpline;
class OrlProperty;
struct OrlVec2;
struct SAssetInfo;
struct SPropertyRec;

// One per-node edit of a node's edit list. Copies are deep: each edit owns its own curve.
struct SEdit
{
    SEdit();
    // Copies the offset and the override and deep-copies the curve (none when the source has none).
    SEdit(const SEdit& other);
    SEdit(SEdit&& other) noexcept;
    // As the copy constructor; the target's own curve is reused when both have one, and deleted when
    // the source has none.
    SEdit& operator=(const SEdit& other);
    SEdit& operator=(SEdit&& other) noexcept;
    ~SEdit();

    // The edit value; its meaning depends on the kind of property.
    OrlVariant m_cOffset;
    // The node's own curve of a profile-curve property; null when none.
    std::unique_ptr<OrlBezierSpline> m_pProfile;
    // Per-node switch of a force: 1 on, 2 off, any other value follows the generator.
    int16_t m_nOverride = 0;
};

class COffsetProperty
{
public:
    // Base 0, no edit.
    COffsetProperty();

    // State.

    // The base becomes v (all four bytes).
    void SetValue(const OrlVariant& v) { m_cBaseValue = v; }
    // The edit index is stored in 16 bits; an index below -1 or above 32767 is stored as -1.
    void SetNodeEditIndex(int i);
    int GetNodeEditIndex() const { return m_nNodeEditIndex; }
    // True while the node has no edit of this property.
    bool IsGenerated() const { return m_nNodeEditIndex == -1; }
    const OrlVariant& GetBaseValue() const { return m_cBaseValue; }
    int GetBaseValueAsInt() const { return m_cBaseValue.GetInt(); }
    float GetBaseValueAsFloat() const { return m_cBaseValue.GetFloat(); }

    // Effective values, from the node's edit list.

    // Base + offset as 32-bit integers, wrapping; the base without an edit.
    int GetAsInt(const std::vector<SEdit>& edits) const;
    // Base + offset as floats; the base without an edit.
    float GetAsFloat(const std::vector<SEdit>& edits) const;
    // Offset 1: true; any other non-zero offset: false; offset 0 or no edit: the base's first byte.
    bool GetAsBool(const std::vector<SEdit>& edits) const;
    // The chosen enumeration value. raw (explicit values, -1 is "Generated"): the offset unless it is
    // -1. Not raw (position, 0 is "Generated"): the offset - 1 unless it is 0. Otherwise the base.
    int GetAsEnumeration(const std::vector<SEdit>& edits, bool raw) const;
    // A material choice: offset -1 ("Inherit") gives 0, another non-zero offset that asset id, 0 or no
    // edit the base.
    int GetAsMaterial(const std::vector<SEdit>& edits) const;
    // The offset unless it is -1 ("Generated") or there is no edit; otherwise the base.
    int GetAsRoughness(const std::vector<SEdit>& edits) const;
    // A mesh choice from a base and an edit value: edit -1 gives 0, another non-zero edit itself, 0 the
    // base.
    static int GetAsMesh(const OrlVariant& base, const OrlVariant& edit);
    // The node's season material for property record `record`: first the generator's pick (material,
    // mesh and, when extra is given, the UV area; without a generator both keep what was passed in),
    // then the node's own material edit (see GetAsMaterial) and mesh edit (see GetAsMesh) on top.
    void GetAsSeasonMaterial(CNode* node, int record, const std::vector<SEdit>& edits,
                             const OrlVariant& meshBase, const OrlVariant& meshEdit, int& material, int& mesh,
                             bool flag, int* extra) const;
    // The edit's offset; 0 without an edit.
    int GetRawPropertyValueAsInt(const std::vector<SEdit>& edits) const;
    float GetRawPropertyValueAsFloat(const std::vector<SEdit>& edits) const;
    // Curves. generatorCurve is the generator's curve of the property; the node's curve is the edit's
    // curve, when the node has an edit with one. With a node curve the generator's curve (which may
    // then be null) is added to it; without one the generator's curve alone is used. Without either
    // curve the results are 0, false, or an empty list.

    // The profile at x clamped to [0, 1].
    float EvaluateProfile(float x, OrlBezierSpline* generatorCurve, const std::vector<SEdit>& edits) const;
    // The node's own curve of the property (its edit's curve), for callers that evaluate a profile many
    // times; null without one.
    OrlBezierSpline* GetNodeCurve(const std::vector<SEdit>& edits) const { return FindNodeCurve(edits); }
    // The profile repeated beyond [0, 1], each repetition starting where the previous one ended. A
    // recognised trivial shape (Max, Min, Linear growth, Linear decay) gives its closed form at x with
    // nothing added, so a node curve of such a shape hides the generator's curve. An x that is not finite
    // reads as 0.
    float EvaluateProfileTiled(float x, OrlBezierSpline* generatorCurve,
                               const std::vector<SEdit>& edits) const;
    // The position where the area under the profile reaches the fraction x of the total.
    float ComputeDistributionImmediate(float x, OrlBezierSpline* generatorCurve,
                                       const std::vector<SEdit>& edits) const;
    // count positions spread by the area under the profile, interpolated within the curve's table
    // cells when highQuality is set.
    void ComputeCustomDistribution(unsigned int count, std::vector<float>& out,
                                   OrlBezierSpline* generatorCurve, const std::vector<SEdit>& edits,
                                   bool highQuality) const;
    // Positions spread by the area under the profile, as many as the effective value rounds to: the base
    // as an integer plus, with a node curve, the offset read as a float and rounded half away from zero
    // toward zero. A count below 1 becomes 1.
    void ComputeDistribution(std::vector<float>& out, OrlBezierSpline* generatorCurve,
                             const std::vector<SEdit>& edits) const;
    // A random point under the profile from one draw of the caller's stream; false, and no draw, when the
    // area under it is not positive.
    bool ComputeRandomPointBelowCurve(CRandom& random, OrlVec2& point, OrlBezierSpline* generatorCurve,
                                      const std::vector<SEdit>& edits) const;
    // The first x where the profile exceeds value; value itself when it never does.
    float FindProfileCrossing(float value, OrlBezierSpline* generatorCurve,
                              const std::vector<SEdit>& edits) const;

    // Per-node properties (user-interface thread).

    // Creates the node's per-node property of the record in the node's property list, unsaved, and
    // returns it (null when the node refuses it). A profile-curve record gives a curve property; a
    // Boolean record an Integer enumeration "Generated", "True", "False" (a push button stays a plain
    // Boolean); a material group a multi-property with one fixed group of the cells [Geometry], Material,
    // [Mesh]; an enumerated Integer record its names after "Generated" (not for a plain enumeration);
    // anything else a plain property of the record's type. All but material groups are linked to this
    // offset property with the record's data type and get the record's display name when it has one.
    OrlProperty* CreateProperty(CNode* node, const SPropertyRec& rec);
    // Makes p (the node's property of the record) show the node's edit, or the generated state without
    // one. altEdited and altValue give the Geometry or Mesh cell of a material group. Nothing when p is
    // null or not of the kind the record creates.
    void SetDefaults(const SPropertyRec& rec, OrlProperty* p, const std::vector<SEdit>& edits, bool altEdited,
                     const OrlVariant& altValue);
    // Drops the node's edit (the entry stays in the edit list) and makes p, when given, show the
    // generated state. A push button and a plain material-asset property keep their values.
    void Reset(const SPropertyRec& rec, OrlProperty* p);

    // Asset choices (user-interface thread). Each gives its target (p, or a cell of the material group
    // p) the fixed entries of its kind followed by the assets in list order; a target whose value is no
    // longer among the choices returns to "Generated". Nothing when p or the target is missing.

    // Material choices: "Generated" 0, "Inherit" -1 (only when p's container is a node, or a generator
    // with a template node, whose kind can have children), then the material assets. The library is not
    // used.
    static void UpdateMaterialAssetProperty(const std::vector<SAssetInfo>& assets, OrlProperty* p,
                                            const SPropertyRec& rec, CAssets* library);
    // Geometry choices of a material group: "Generated" 0, "Cards" or "None" -1, "Inherit" -2 and
    // "Simple leaf" -3 as the record asks, then the mesh assets.
    static void UpdateMeshAssetProperty(const std::vector<SAssetInfo>& assets, OrlProperty* p,
                                        const SPropertyRec& rec);
    // Mesh choices of a material group: "Generated" 0, "Simple leaf" -3 as the record asks, then the
    // mesh assets.
    static void UpdateManyMeshAssetProperty(const std::vector<SAssetInfo>& assets, OrlProperty* p,
                                            const SPropertyRec& rec);
    // Roughness choices: "Generated" -1, "Noise" -2, "Use material" -3, then the roughness assets.
    static void UpdateRoughnessAssetProperty(const std::vector<SAssetInfo>& assets, OrlProperty* p);

private:
    // The node's edit of this property; null without one or when the index names no entry.
    const SEdit* FindEdit(const std::vector<SEdit>& edits) const;
    // The node's curve: the edit's curve; null without one.
    OrlBezierSpline* FindNodeCurve(const std::vector<SEdit>& edits) const;

    OrlVariant m_cBaseValue;
    int16_t m_nNodeEditIndex = -1;
};
