#pragma once
// CBaseNode: the node kind of the "Base" generator. A Base generator gives a tree extra origins: each
// of its nodes is a frame placed where one projector ray hit the model's geometry, and the generators
// linked below it grow from that frame as others grow from the tree's own origin. The generator (a
// direct child of the tree generator) keeps one ray-hit record per hit; each node reads its record
// back by its ray-placement index when it computes its frame.
//
// The frame's position is the hit point. Its orientation follows two rules chosen by four enumerated
// properties: Point turns one axis of the node towards a target direction taken from the hit (its
// surface axes, the ray, the hit node's axes or the world's); Align then turns the node about that
// target so that a second axis comes as close as possible to a second target. A Base node has no mesh;
// it draws a marker point only while it is itself selected.
//
// Threading: nodes compute on worker threads, each node on one thread. The class tables are built once
// (see TNodeKind) and only read afterwards.

#include "generators/base/CBaseNodeRecordList.h"
#include "generators/kind/KindRecordList.h"
#include "generators/kind/TRecordKind.h"

#include "model/node/COffsetProperty.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlVariant.h"
#include "framework/OrlVector.h"
#include "scene/SRayHitLocation.h"

#include <cstddef>
#include <string>
#include <vector>

class CBaseNode : public TRecordKind<CBaseNode, 0 DV_BASE_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    // The property records, one per entry of the record list.
    enum ERecords
    {
        DV_BASE_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };

    // The axis values of "Orientation:Point:Axis" and "Orientation:Align:Axis".
    enum EAxis
    {
        AXIS_X = 0,
        AXIS_Y,
        AXIS_Z,
        AXIS_NEG_X,
        AXIS_NEG_Y,
        AXIS_NEG_Z
    };

    // The target values of "Orientation:Point:Towards" and "Orientation:Align:With".
    enum ETarget
    {
        TARGET_NORMAL = 0,
        TARGET_TANGENT,
        TARGET_BINORMAL,
        TARGET_OBJECT_X,
        TARGET_OBJECT_Y,
        TARGET_OBJECT_Z,
        TARGET_WORLD_X,
        TARGET_WORLD_Y,
        TARGET_WORLD_Z,
        TARGET_PROJECTOR_RAY,
        TARGET_REFLECTION,
        TARGET_REFLECTION_RIGHT,
        TARGET_FACE_NORMAL
    };

    // The node's own state: four offset properties (the node's offset-property array), a cleared
    // alternate-value pair and a cleared ray-hit record; TNodeKind gives it one random stream, seeded 0.
    // May run on any thread.
    CBaseNode();
    ~CBaseNode() override;

    // --- Identity ------------------------------------------------------------------------------------------
    // {C55699DD-6436-4A6C-B9D5-D0D37C1CE0EA}.
    static ORL_GUID ClassId();
    // {5FE5B000-C167-423C-B966-E010663775B8}.
    static ORL_GUID GeneratorGuid();
    // "Base": the type and the generator name.
    static const char* TypeName();
    // The seed name "Random Seeds:Base", the four records and their display order 0, 1, 2, 3. The
    // record-name map stays empty.
    static void FillKindTables(SNodeKindTables& sTables);
    // The rows of the four records, in record order.
    static const dvkind::SKindRecordRow* RecordRows();

    // --- Framework operations ------------------------------------------------------------------------------
    // Loads the node's record, then marks its frame dirty so that it is recomputed from the generator's
    // current hits.
    void Load(OrlXMLInterface* pXml) override;
    // The node's reaction to a change of its own properties: the record's dirty marks, a GUI update and
    // a property-bar refresh when a changed record asks for them. Nothing while calculation is
    // suppressed.
    void Calculate() override;
    // False for the node's "Common:Number of children"; true otherwise.
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    // Empties the list: the Base generator offers no filter groups.
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;

    // --- Kind answers --------------------------------------------------------------------------------------
    // Grey (165, 165, 165) / 255, opaque.
    OrlVec4 GetDefaultBackgroundIconColor(const PropertyList& vProperties) override;
    bool IsBaseGenerator() const override;
    // Draws an orange marker point of size 8 at the node's position when the node itself is selected
    // and neither it nor its generator is hidden; nothing for a culled, pruned or deleted node. With
    // bRecurse, then lets the children draw. Needs a current OpenGL context.
    void DrawImmediateModeExtras(bool bRecurse, int nLevel, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;
    // Binds the generator icon "/../app_data/generator_base_node.tga" below the executable's folder,
    // one texture shared by all Base nodes. A file that cannot be loaded is tried again at the next
    // call; until then the base's plain icon is bound. Needs a current OpenGL context.
    void BindGeneratorIconTexture(const PropertyList& vProperties) override;
    // The texture of BindGeneratorIconTexture: loads it when needed and binds it. False (and the
    // base's plain icon bound) when the file cannot be loaded.
    bool BindIconTexture();

    // --- Alternate values ----------------------------------------------------------------------------------
    // A Base node has one alternate value, index 0: the generator's value and the node's value. Other
    // indices read 0, are never edited and ignore writes. No Base record uses alternate values.
    void SetAltGeneratorValue(int nIndex, const OrlVariant& cValue) override;
    void SetAltOffsetValue(int nIndex, const OrlVariant& cValue) override;
    // True when the node's value is 0.
    bool IsAltValueGenerated(int nIndex) override;
    int GetAltGeneratorValue(int nIndex) override;
    int GetAltOffsetValue(int nIndex) override;

    // --- Start values and placement ------------------------------------------------------------------------
    // The hit node while the node has a valid position and a hit node; the node itself otherwise.
    CNode* GetRayParent() override;
    // The hit node's weld parent under the same condition; the node itself otherwise.
    CNode* GetWeldParent() override;
    // Gives a child this node's absolute start percent as both its absolute and relative percent, and
    // this node's angle start percent.
    void AdjustStartValues(float& fAbsolute, float& fRelative, float& fAngle) override;
    // The hit node's size under the same condition as GetRayParent; 0 otherwise.
    float GetSize() override;
    bool CausesAutoComputes() const override;

    // --- Compute -------------------------------------------------------------------------------------------
    // Places the node at its ray hit and turns it by Point and Align. Without a record for its index,
    // or with a record that holds no hit, the node has no valid position.
    void ComputeFrame() override;
    // Marks the node as having its skin; a Base node builds no mesh.
    void ComputeSkin() override;
    // Children start at the node's frame: its position, orientation and attachment frame, start
    // distance 0 and the node's radius limit. False while the node has no valid position.
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    bool CanHaveChildren() const override;
    bool IsAutoGenerated() const override;

    // --- Orientation rules ---------------------------------------------------------------------------------
    // The unit vector of an axis value; "Z" for any value outside the list.
    static OrlVec3 AxisVector(int nAxis);
    // The target direction of a target value, from a ray-hit record; "World Z" for any value outside
    // the list. The object axes are the hit node's start orientation, or the identity without a hit
    // node. The ray, the reflections and the face normal are normalised; the other targets are used as
    // stored.
    static OrlVec3 TargetVector(int nTarget, const SRayHitLocation& sHit);
    // Turns matFrame (R * matFrame) so that its axis nAxis points along vecTarget; angles of 0.001
    // degrees or less change nothing. Answers vecTarget.
    static OrlVec3 Point(OrlMatrix3& matFrame, int nAxis, const OrlVec3& vecTarget);
    // Turns matFrame about vecPointed so that its axis nAxis comes as close as possible to vecTarget
    // projected into the plane perpendicular to vecPointed; of the two turns, the one that leaves the
    // larger angle is not taken (ties turn by the negative angle).
    static void Align(OrlMatrix3& matFrame, int nAxis, const OrlVec3& vecPointed, const OrlVec3& vecTarget);

    // Sizes vOrder to the record count and numbers it 0, 1, ... A count other than the four records
    // is an internal error: it is reported on the console under strNodeName and the answer is false.
    static bool BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount,
                                   const std::string& strNodeName);

    // The node's copy of its ray-hit record, as of the last frame computation.
    const SRayHitLocation& GetRayHit() const { return m_sRayHit; }

private:
    // The hit node while the node has a valid position; null otherwise.
    CNode* ValidHitNode() const;
    // The effective value of record nRecord.
    int RecordValue(int nRecord) const;

    // The generator's value, then the node's value.
    OrlVariant m_aAltValues[2];
    SRayHitLocation m_sRayHit;
};
