#pragma once
// CDravolithBaseObject: the second base of every object that shows its properties in the property bar
// (nodes, generators, links, scene objects, the rule script, the document window). The first base is a
// framework container or display object; this one carries no data. Through it every such object is a
// SMessageReporterObject, the identity under which it reports model messages. It answers the questions that
// the property bar and the generation code ask about an object's own properties (visible, random seed,
// filter tabs, message reporter), and holds three families of static services that work on property lists:
//
//   - the process-wide property copy-and-paste buffer: copies of property values, curves included, kept
//     under a name so that values copied from one object can be pasted into another of any kind;
//   - collection memberships: one Boolean property per mesh asset of the model, through which a
//     generator or a force object states which collections it belongs to;
//   - the records of the property bar's filter tabs.
//
// A class that also derives from OrlPropertyContainer inherits IsPropertyVisible from both bases with the
// same signature: one override in the class serves both.
//
// Threading: the buffer and its name are plain static data without a lock; they belong to the
// user-interface thread (copying and pasting are user actions). ContributesToAnyCollections and
// GetCollectionIds may also run during computation, from any thread: they only read the membership
// properties. Everything else belongs to the user-interface thread.

#include "assets/CollectionMemberships.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlVariant.h"
#include "framework/SMessageReporterObject.h"

#include <string>
#include <vector>

class CMessageReporter;
class CSplineProperty;
class OrlProperty;
class OrlPropertyContainer;
struct SAssetInfo;

class CDravolithBaseObject : public SMessageReporterObject
{
public:
    // One filter tab of the property bar.
    struct SFilterGroup
    {
        // The tab's text ("Gen", "Geometry", ...).
        std::string m_strLabel;
        // Property-name fragments that the tab shows, separated by '|' ("Forces:|Cap:|Displacement:");
        // choosing the tab puts them into the property bar's filter field.
        std::string m_strFilter;
        // Path of an icon for the tab's button; may be empty.
        std::string m_strIcon;
        // The tab button's tool tip; may be empty.
        std::string m_strToolTip;
    };

    // One collection membership of an object; objects keep a vector of these.
    using SCollectionGroup = SCollectionMembership;

    // One copied property. An entry owns all of its values (curves by value) and points at nothing, so
    // it stays valid after the object it was copied from is gone.
    struct SBufferEntry
    {
        // The full name of the property it was copied from.
        std::string m_strName;
        // Value and variance of a copied curve property; 0 otherwise.
        float m_fValue = 0.0f;
        float m_fVariance = 0.0f;
        // Parent-level curves of a copied curve property; empty otherwise.
        std::vector<OrlBezierSpline> m_vParentSplines;
        // Profile curve of a copied curve property; an empty curve otherwise.
        OrlBezierSpline m_cProfileSpline;
        // Toggle of a copied curve property.
        bool m_bEnabled = false;
        // The property was a multi-property; m_nGroupCount is its number of groups (rows).
        bool m_bMulti = false;
        // Value of a copied property that is not a curve property.
        OrlVariant m_cValue;
        int m_nGroupCount = 0;
        bool m_bSpline = false;
        // The property was an enumerated Integer property; m_vEnumerationNames are its names.
        bool m_bEnumerated = false;
        // Data type of a copied property that is not a curve property.
        OrlDataType m_eDataType = ORL_UNINITIALIZED;
        std::vector<std::string> m_vEnumerationNames;
        // Filled by the property bar's own copying of single properties; CopyPropertyToBuffer leaves it
        // empty.
        std::vector<int> m_vEnumerationValues;
        // Text of a copied String, Filename or Folder property (its variant carries no text); empty
        // otherwise.
        std::string m_strText;
    };

    ~CDravolithBaseObject() override;

    // True: objects hide properties that do not apply in their current state.
    virtual bool IsPropertyVisible(OrlProperty* pProperty) const;
    // False: objects answer true for their random-seed properties, which get a randomise button.
    virtual bool IsPropertyRandom(OrlProperty* pProperty) const;
    // False.
    virtual bool IsPropertySlider(OrlProperty* pProperty) const;
    // Nothing: each object kind appends its filter tabs in display order. The property bar passes null
    // for pProperties; generators pass their generation properties on to their template node.
    virtual void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                 const std::vector<OrlProperty*>* pProperties);
    // Null: objects that collect model messages return their reporter (not owned by the caller).
    virtual CMessageReporter* GetReporter();

    // The copy-and-paste buffer (user-interface thread only).

    // Appends an entry that copies pProperty's value (for a curve property: value, variance, toggle and
    // copies of its curves; a curve property without a profile curve gets a Max one first). Nothing for
    // null. Callers clear the buffer and set m_strGroupBufferName first, then copy each property in the
    // order of their property list.
    static void CopyPropertyToBuffer(OrlProperty* pProperty, std::vector<SBufferEntry>& vBuffer);
    // Applies an entry to every property of the list whose name equals the entry's exactly, among the
    // properties listed when the call starts. An entry changes only a property of its own kind:
    //   - a curve entry sets a curve property's value, variance, parent curves, profile curve and toggle
    //     (its flags, ranges, cohesion, outliers and distribution stay); an entry without parent curves
    //     leaves one Max level on a target that had some;
    //   - a multi-property entry adds groups to a multi-property that has fewer, as far as the target
    //     lets the user add groups (user-resizable, below its maximum), and appends the children of each
    //     new group to vProperties so that the following entries of the buffer reach them;
    //   - any other entry sets the value (and the text of a text property) of a property of the same data
    //     type, unconverted and unclamped.
    // Properties of another kind or data type are left as they are. The buffer is not changed.
    static void PasteBufferIntoProperty(const SBufferEntry& cEntry, std::vector<OrlProperty*>& vProperties);
    // Writes a curve entry into a curve property: value and variance (each marking the curve dirty only
    // when it changes), parent curves, profile curve (a profile of fewer than two control points becomes
    // the Max preset) and toggle; the curve is marked dirty.
    static void PasteCurve(const SBufferEntry& cEntry, CSplineProperty& cTarget);

    // Collection memberships.

    // Rebuilds pContainer's membership properties for the current collections: the old properties are
    // deleted, and one saved Boolean property named strPrefix + the collection's name is made per
    // collection in order ("Generation:Collections:" for generators, "Mesh:Collections:" for force
    // objects). A membership keeps its value when its collection's identifier is still listed (so it
    // survives a rename); a new collection starts off; removed collections lose their property. A
    // collection whose property the container refuses gets no group.
    static void UpdateCollections(OrlPropertyContainer* pContainer, std::vector<SCollectionGroup>& vGroups,
                                  const std::vector<SAssetInfo>& vCollections, const std::string& strPrefix);
    // True as soon as one membership property reads true (a pending calculation of its container runs
    // first); false for an empty list. Any thread, while nobody changes the properties.
    static bool ContributesToAnyCollections(const std::vector<SCollectionGroup>& vGroups);
    // Appends, in list order, the identifier of every collection whose membership reads true; vIds is not
    // cleared first. Any thread, as above.
    static void GetCollectionIds(const std::vector<SCollectionGroup>& vGroups, std::vector<int>& vIds);

    // The copy-and-paste buffer of the whole process, and the name under which it was filled ("All",
    // a property group's label, "Light object"); both empty at start. Users clear, name and fill them
    // when they copy; pasting leaves them as they are. User-interface thread only.
    static std::vector<SBufferEntry> m_vGroupBuffer;
    static std::string m_strGroupBufferName;
};
