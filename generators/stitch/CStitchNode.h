#pragma once
// CStitchNode: the node kind of the "Stitch" generator, which joins the mesh of its single child (as a rule
// a branch) to the mesh of the Mesh node it sits on. The stitch node's node parent is the Mesh node, which
// is also its weld parent; the child's nodes sit under the stitch. Each frame pass places the stitch from
// its anchor, probes the weld parent with a ring of 32 rays (contact radius, stitch axis, three planes)
// and runs the frame-pass steps of its style ("Settings:Style": Wrap, Band, Cut, Disabled, Bake, and the
// unnamed snap ring 4); the extras pass builds the style's skins once per frame pass, and the level-of-
// detail pass the lower levels. The child asks the stitch for its start (ComputeAnchorPoint) and its
// spine (GetSpineInfo).
//
// The records are listed once in CStitchNodeRecordList.h; the sources are split by area:
// CStitchNodeRecords.cpp (rows and display order), CStitchNode.cpp (construction, the simple answers,
// Calculate), CStitchNodePersist.cpp (the document data), CStitchNodeFrame.cpp (the frame pass),
// CStitchNodePasses.cpp (the other compute passes), CStitchNodeUi.cpp (the property bar and its buttons),
// CStitchNodeAnchor.cpp (the anchor ring and the placement tools), CStitchNodeLoops.cpp (cut loops,
// tolerances and the ray queries).
//
// Threading: the stitch and the generator below it compute on one thread (ShouldForceSingleThreaded-
// Compute and ShouldCauseSingleThreadedComputeOfChildren), so the passes may write the weld parent's ray
// caster and skins. The placement tools and the two placement buffers belong to the user-interface thread.

#include "generators/kind/AltValueMembers.h"
#include "generators/kind/KindTableMembers.h"
#include "generators/kind/TRecordKind.h"
#include "generators/stitch/CStitchNodeRecordList.h"
#include "generators/tools/CConversionToolsNode.h"

#include "geometry/CDrawHelp.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinTriangle.h"
#include "geometry/CSkinVertex.h"
#include "model/node/CSpineVertex.h"

#include "framework/CRandom.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVariant.h"
#include "framework/OrlVector.h"

#include <map>
#include <string>
#include <vector>

class OrlXMLInterface;
class CStitchNodeCaster;
class CTreeGeometry;
struct SManipulatorHandle;
struct STexCoordValues;

class CStitchNode : public TRecordKind<CStitchNode, 0 DV_STITCH_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    // --- Records -------------------------------------------------------------------------------------
    enum EProperties
    {
        DV_STITCH_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 83 && NUM_RECORDS == c_nRecords, "the stitch has 83 records");

    enum ESeeds
    {
        SEED_GEOMETRY = 0,
        SEED_LOD,
        NUM_SEEDS
    };

    // The values of "Settings:Style". STYLE_SNAP_RING has no name and cannot be chosen in the property
    // bar; a document may still hold it.
    enum EStyle
    {
        STYLE_WRAP = 0,
        STYLE_BAND = 1,
        STYLE_CUT = 2,
        STYLE_DISABLED = 3,
        STYLE_SNAP_RING = 4,
        STYLE_BAKE = 5
    };

    // "Band Region:Geometry:UV style".
    enum EUvStyle
    {
        UV_MAKE_NEW_MAPS = 0,
        UV_USE_EXISTING_MAPS = 1
    };

    // The number of probe rays of the anchor ring; ray 0 and the last ray point the same way.
    static constexpr int c_nContacts = 32;
    // ComputeTolerance's answer when no two points are apart: half the largest float.
    static constexpr float c_fNoTolerance = 1.7014117e38f;

    // --- Kind identity -------------------------------------------------------------------------------
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Stitch".
    static const char* TypeName();
    DV_KIND_TABLE_MEMBERS;

    // --- Records of the stitch -----------------------------------------------------------------------
    // One level of detail: level 0 lives in the node, the others in m_vLowerLods.
    struct SLod
    {
        // Wrap and Cut: the cut parent piece; Band: the parent-side piece; Bake: the piece snapped to
        // the child.
        CSkin m_cMainSkin;
        CSkin m_cBandSkin;
        CSkin m_cChildBandSkin;
        std::vector<OrlVec3> m_vParentCutPoints;
        // Bake: the points of the snap loop.
        std::vector<OrlVec3> m_vChildCutPoints;
        std::vector<CSkinVertex> m_vParentLoop;
        // Bake: the snap loop.
        std::vector<CSkinVertex> m_vChildLoop;
        // Bake: the snap loop without its closing vertex, and its angle table.
        std::vector<CSkinVertex> m_vSnapLoop;
        std::vector<float> m_vSnapLoopAngles;
        // The stitch has no geometry at this level.
        bool m_bDead = false;
    };

    // One probe ray of the anchor ring: where it hit, or where it ended at the parent's size.
    struct SContact
    {
        OrlVec3 m_vPosition{0.0f, 0.0f, 0.0f};
        bool m_bHit = false;
    };

    // One edge of a cut line, found in a triangle of the cut skin.
    struct SStitchEdge
    {
        OrlVec3 m_vPositionA{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vPositionB{0.0f, 0.0f, 0.0f};
        CSkinVertex m_cVertexA;
        CSkinVertex m_cVertexB;
        float m_fTolerance = 0.0f;
        unsigned int m_uiIndexA = 0;
        unsigned int m_uiIndexB = 0;
    };

    CStitchNode();
    ~CStitchNode() override;

    // Level nLod: 0 is the node's own record, n the entry n - 1 of the last PrepareForLods; null outside.
    SLod* GetLod(int nLod);
    // Both spines, level 0, the stolen, background and blend skins emptied; the radii back to their start.
    void Clear();
    // The level's three skins and six lists emptied; its dead mark kept.
    static void ClearLod(SLod& sLod);

    // --- Kind questions ------------------------------------------------------------------------------
    bool IsStitchNode() const override { return true; }
    bool IsNodeThatGetsAnAnchor() const override { return true; }
    bool ForceNodeSaves() const override { return true; }
    bool RestrictToOneChild() const override { return true; }
    bool ValidToRender() const override { return true; }
    bool CanHaveChildren() const override { return true; }
    bool CanHaveInheritedMaterial() const override { return true; }
    bool CausesAutoComputes() const override { return true; }
    bool ShouldForceSingleThreadedCompute() override { return true; }
    bool ShouldCauseSingleThreadedComputeOfChildren() override { return true; }
    bool SupportsSpecialPicking() override { return true; }
    bool AffectsSeason() const override { return false; }
    bool IsUnsupported() const override { return false; }
    bool IsAutoGenerated() const override { return false; }
    bool IsAutoGeneratedAsExtension() const override { return false; }
    int ArtDirectorSupport() override { return 3; }
    bool SupportsSceneAnchorsNoMatterWhat() override { return !m_bInPlace; }
    OrlVec3 GetGizmoOffset() override { return OrlVec3(0.0f, 0.0f, m_fGizmoOffset); }
    float GetRelativeSizeFactor(const PropertyList& /*vProperties*/) const override { return 1.0f; }
    int GetBranchMaterialIndex() override { return 1; }
    // Record 1 of a Band stitch: the band's material and its UV area; otherwise 0 and no area.
    bool InheritMaterialId(int nIndex, int& nMaterialId) override;
    int InheritUvArea(int nIndex) override;
    bool ForceChildToOverrideExtensionUVs() override;
    bool ExtensionsRequireShapingAndHandling() override;
    int GetNumExtensionSpots() override;
    bool IsSnapped() override { return !m_sLod0.m_vSnapLoop.empty(); }
    bool HasBlendSkin() const override { return m_cBlendBackSkin.GetNumIndices() > 0; }
    void SetUseBlendSkin(bool bUse) override { m_bUseBlendSkin = bUse; }
    float GetRadialSize() override { return m_fSmallestContactDistance; }
    // The node parent's; 0 without one.
    float GetSize() override;
    float GetAccurateSize() override;
    float GetArea() override;
    float GetUVAspectRatio() override;
    OrlVec3 GetVertexColorFromPosition(float fPercent, int nIndex, bool bFlag,
                                       const OrlVec3& vecPosition) override;
    // The node parent's bone at percent 1 of level nLod, whatever percent is asked; 0 without a parent.
    int GetBoneIDForPercent(float fPercent, int nLod) override;

    // --- Alternate values (slot idx the generator's value, idx + 1 the node's) ---------------------------
    DV_KIND_ALT_VALUE_MEMBERS;

    // --- Properties and documents --------------------------------------------------------------------
    // Every changed record with the frame flag marks the stitch's frame and its node parent's frame dirty;
    // one with only the skin flag the stitch's skin and the parent's frame.
    void Calculate() override;
    // Nothing while "Settings:Locked" is on; otherwise the weld parent's frame (unless the model is
    // computing), then the node's.
    void MarkFrameAsDirty() override;
    // "m_fGizmoOffset", then the node base's element (CStitchNodePersist.cpp, as Load).
    void Save(OrlXMLInterface* pXml) override;
    // "m_fGizmoOffset" (kept when missing or not a finite number); a loaded stitch never pastes the tool
    // placement.
    void Load(OrlXMLInterface* pXml) override;
    // Outside loading and undo the gizmo offset becomes 0.75 x the new parent node's size.
    void SetParent(OrlDisplayObject* pParent, bool bUpdateLists) override;
    void GlobalScale(float fFactor, const std::string& strUndoLabel) override;

    // --- Tool buttons (CStitchNodeUi.cpp) ---------------------------------------------------------------
    // The "Settings:Tools:" buttons run their tools (nothing while a document loads or an undo runs);
    // without properties and without a property, Center.
    void ButtonPressed(OrlProperty* pProperty) override;
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    // The record whose node property pProperty is; -1 for none.
    int RecordOfProperty(const OrlProperty* pProperty) const;

    // --- Passes (CStitchNodeFrame.cpp, CStitchNodePasses.cpp) ------------------------------------------
    void ComputeFrame() override;
    void ComputeSkin() override;
    void ComputeExtra(CBone* pParent, float fTopZ, bool bGrassWind) override;
    void PrepareForLods(int nCount) override;
    void ComputeLodSkin(int nLod, float fAmount, bool bDead, const OrlVec3& vecPoint, float fFirst,
                        float fSecond, bool bLast) override;
    // The style read in value form: a node edit holds the value itself.
    int ReadStyle() const;
    // "Band Region:Geometry:UV style" asks for an extension band.
    bool UsesExistingMaps() const;

    // --- Anchor and placement tools (CStitchNodeAnchor.cpp) --------------------------------------------
    // The ring of probe rays into the weld parent W from the node's position and frame: contacts, radii,
    // roundness colour, axis, both spines, three planes and the extents. A ray that misses, or a contact
    // radius that is not above 0 (the anchor on the parent's surface), leaves the stitch invalid with
    // entry 70.
    void ComputeAnchor(CNode* pWeldParent);
    // The tools: each rewrites the anchor properties and marks the frames dirty.
    void OrientToLookVector();
    void Reset();
    void Copy();
    void Paste();
    void PasteFromTool();
    // The anchor write that the tools share: the orientation whose Z axis points along vecDirection, the
    // position at vecPoint, and the exact orientation matOrientation.
    void WriteAnchorDirection(const OrlVec3& vecDirection);
    void WriteAnchorPosition(const OrlVec3& vecPoint);
    void WriteAnchorOrientation(const OrlMatrix3& matOrientation);
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;
    void GetSpineInfo(int nIndex, int nLod, std::vector<CSpineVertex>*& pSpine, CSkin*& pSkin,
                      CSkin*& pBlendSkin, bool& bSkinny, bool& bBreak, bool bFollowExtensions) override;

    // The centre of the weld parent's cross-section through vecPoint across the stitch axis, with the
    // mean half-chord as the align radius; false without a weld parent, its first stitch skin or a chord.
    bool CenterPoint(const OrlVec3& vecPoint, OrlVec3& vecCentre);
    void CenterAnchor();
    // The mean direction of the weld parent's centre line below the anchor: nSteps steps of fStepScale x
    // the align radius down the inside, re-centring at each; steps that turn against vecAxis (read at
    // every step, so a caller may pass one vector as both) are left out. False when no step succeeds.
    bool ComputeAlignVector(float fStepScale, int nSteps, const OrlVec3& vecAxis, OrlVec3& vecResult);
    void AlignWithParent(float fStepScale, int nSteps, const OrlVec3& vecAxis);
    // The stitch at a point picked on the weld parent, looked at along vecView: centred in the wall's
    // cross-section and turned along the parent's centre line; false (nothing changed) when it cannot be.
    bool PlaceAtPickedPoint(const OrlVec3& vecPoint, const OrlVec3& vecView);
    void AutoPosition(const OrlVec3& vecPoint, const OrlVec3& vecLookVector) override;

    // The tool placement buffer: filled by the conversion tools, read once by PasteFromTool. The placement
    // clipboard of Copy and Paste is the conversion tools' placement object's (CTopoHelper).
    static OrlVec3 m_vecPosBuffer;
    static OrlMatrix3 m_matOrientBuffer;
    static bool m_bBufferValid;

    // --- Cut loops (CStitchNodeLoops.cpp) --------------------------------------------------------------
    // The ordered closed loop through the cut points of a cut skin: its last entry repeats the first, it
    // starts nearest (by angle) to the anchor spine's X direction and winds counter-clockwise about the
    // stitch axis. Tries six tolerances; false (with the loop empty) when none closes it. An attempt of
    // two edges or fewer clears the valid-position flag, even when a later tolerance closes the loop.
    bool ComputeLoop(const std::vector<OrlVec3>& vPoints, const CSkin& cSkin, std::vector<CSkinVertex>& vLoop,
                     const OrlPlane& cPlane);
    // Half the smallest distance above 0.00001 between two of the points; c_fNoTolerance when there is
    // none.
    static float ComputeTolerance(const std::vector<CSkinVertex>& vVertices);
    // The same, with bFirstApart true when no two of the first uiFirst vertices lie within 0.00001 of each
    // other (false also when the search could not tell).
    static float ComputeTolerance(const std::vector<CSkinVertex>& vVertices, std::size_t uiFirst,
                                  bool& bFirstApart);
    // Appends each vertex's arc length from the first; fTotal the whole length.
    static void CacheLoopDistances(const std::vector<CSkinVertex>& vLoop, std::vector<float>& vDistances,
                                   float& fTotal);
    // The point at arc length a x b along the loop.
    static OrlVec3 FindPointOnLoop(const std::vector<CSkinVertex>& vLoop,
                                   const std::vector<float>& vDistances, float a, float b);
    // A back-face cast at the skin, retried nine times from jittered origins.
    static bool CastSureFireHitReverse(OrlRay& cRay, const CSkin& cSkin, CSkinVertex& cVertex,
                                       CSkinVertexExtra& cExtra, float fJitter);
    // The same through a caster over the skin (the band passes, which cast many rays at one skin).
    static bool CastSureFireHitReverse(OrlRay& cRay, const CStitchNodeCaster& cCaster, CSkinVertex& cVertex,
                                       CSkinVertexExtra& cExtra, float fJitter);
    // The same giving only the hit's vertex, for a caller that reads nothing of its extra.
    static bool CastSureFireHitReverse(OrlRay& cRay, const CStitchNodeCaster& cCaster, CSkinVertex& cVertex,
                                       float fJitter);
    // The node parent's answers, counted only on the non-positive side of the top plane.
    bool RayIntersects(const OrlRay& cRay, float fLodFraction, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                       unsigned int uiSeedId, float fDistance, SWeldHints* pHints, int& nIndex) override;
    bool RayIntersectsReverse(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra) override;

    // --- Polygon stealing (CStitchNodeSteal.cpp) -------------------------------------------------------
    // The triangles of the joint region leave the source's stitch skin of level nLod (three 0 indices
    // each) and become the stitch's, cut along its planes. Steal: Wrap and Cut, into the main skin;
    // StealFromParent: Band, into the main skin with the parent cut points and the stolen copy;
    // StealFromChild: Band, the child's triangles near the top point into the child band skin.
    void Steal(SLod& sLod, int nLod, CNode* pSource);
    void StealFromParent(SLod& sLod, CNode* pSource, int nLod);
    void StealFromChild(SLod& sLod, CNode* pSource, int nLod);
    // The child's region near the top point that both the background skin and the child steal take: the
    // live triangles of the source skin not wholly beyond the top plane whose corners all lie within the
    // clearance of the top point, their first index slots in order, their corners renumbered by first
    // appearance (the source vertex of each new number, and the new triangles' indices).
    struct SChildRegion
    {
        const CSkin* m_pSkin = nullptr;
        std::vector<unsigned int> m_vSlots;
        std::vector<unsigned int> m_vSources;
        std::vector<unsigned int> m_vIndices;
    };
    void SelectChildRegion(const CSkin& cSource, SChildRegion& sRegion) const;
    // StealFromChild with the region the background skin found in the same source skin, which nothing
    // has changed since (nullptr, or another skin's region: found again).
    void StealFromChild(SLod& sLod, CNode* pSource, int nLod, const SChildRegion* pKnown);
    // Tessellates by fGrowth, held to the vertex budget of a stitch skin (said in a model message).
    void TesselateWithinBudget(CSkin& cSkin, float fGrowth);
    // The most vertices tessellation grows a stitch skin to.
    static constexpr unsigned int c_uiMaxTessellatedVertices = 1u << 16;
    // The catalogue entry that says the tessellation was held to that budget.
    static constexpr int c_nTessellationCappedMessage = 121;

    // --- Blend skins (CStitchNodeBlend.cpp) ------------------------------------------------------------
    // The weld parent's surface around the joint, cut at the base and top planes, into m_cBlendSkin with
    // the stolen parent piece's settings; where it stops early, m_cBlendSkin becomes that piece whole.
    void ComputeBlendSkin(SLod& sLod, CNode* pWeldParent);
    // The blend skin as a sleeve of 1.17 x the contact radius, with opacities, blend coordinates and the
    // seam of the angular coordinate repaired.
    void FitBlendSkin(SLod& sLod);
    // ComputeBlendSkin, then FitBlendSkin, the region handed from one to the other in its lists rather
    // than through the blend skin's records: the same blend skin.
    void ComputeFittedBlendSkin(SLod& sLod, CNode* pWeldParent);
    // Wrap: opacities from height, noise and fade, and the child's shaping, on the level's main skin.
    void Blend(SLod& sLod);
    // The fraction of a turn of direction w about the stitch axis from the frame's X axis, in (0, 1].
    float AngularCoordinate(const OrlVec3& vecDirection) const;

    // --- Bake (CStitchNodeBake.cpp) --------------------------------------------------------------------
    // The Bake frame pass after the placement: the course, the steal and the snap loop.
    void ComputeBakeFrame(CNode* pWeldParent);
    // Takes the parent's surface around the joint and along the course into the level's main skin, cut at
    // the top plane with the cut marked; the classification runs in parallel.
    void StealToBlend(SLod& sLod, int nLod, CNode* pWeldParent);
    // The steal and the snap loop of a lower level; no snap loop when the loop search fails.
    void ComputeBakeLod(SLod& sLod, int nLod, CNode* pWeldParent);

    // --- Spine processing and snapping (CStitchNodeSnap.cpp) ---------------------------------------------
    // Band: the stitch spine with one sample per band segment between the two loops.
    void ProcessSpine(SLod& sLod);
    bool GetShapingInfo(float& fStart, float& fLength, float& fClearance) override;
    float EvaluateShapingProfile(float fX) override;
    void SnapGetLoop(int nLod, std::vector<CSkinVertex>& vLoop) override;
    // Read from the child's parallel ring loop: no writes.
    float SnapGetAngle(int nLod, int nVertex, float fFraction, int nVertexCount) override;
    float SnapGetFalloff(float fDistance) override;
    void SnapStartMatching() override;
    void SnapEndMatching() override;
    float SnapMatch(const OrlVec3& vecOrigin, const OrlVec3& vecDirection, const OrlVec3& vecStep,
                    OrlVec3& vecNormal) override;
    // Reverse and rotate the snap loop, then its angle table about the axis (entry 71 where it folds).
    void FinalizeSnapLoop(SLod& sLod);
    // Turns the spine and course frames so that their X axes face the first snap-loop vertex.
    void FixSnapSpine(SLod& sLod);
    // Style 4: the snap loop from the open border of skin B's triangles near the anchor.
    void ComputeSnapRing(SLod& sLod, CSkin* pFirst, CSkin* pSecond);
    void DrawDebugSnapLoop(SLod& sLod);

    // --- Bands (CStitchNodeBand.cpp) ------------------------------------------------------------------
    // The Band drivers: the texture blend ("Make new maps": background, both steals, both loops, the band
    // spine, rings, triangles and seams, then the blend skin) and the extension band ("Use existing
    // maps": only the parent is cut; the child end is a circle of the stitch's mean radius). A contact
    // radius, mean radius or axis of no length builds no band and leaves the stitch invalid.
    void ComputeTextureBlend(SLod& sLod, int nLod);
    void ComputeExtensionBand(SLod& sLod, int nLod);
    // The ring vertices of the texture blend: each cast at the background skin (with retries) and at the
    // stolen parent skin, blended by the overlap curve; the end rings sit on the cut loops.
    void ComputeBandSkinRings(SLod& sLod, CNode* pWeldParent, CNode* pChild);
    // The ring vertices of the extension band: each cast at the stolen parent skin only.
    void ComputeExtensionBandSkin(SLod& sLod, CNode* pWeldParent);
    // The triangles between consecutive rings, zipped in order of u.
    void ComputeBandTriangles(SLod& sLod);
    // Triangles across the seam of u become degenerate, with a copy whose low u values are one turn up.
    void FixBandSeams(SLod& sLod);
    void FillBaseTexCoordValues(STexCoordValues& sValues) override;
    // The band is buildable: a positive contact radius, mean radius and axis length, all finite.
    bool HasBandMeasures() const;
    // u raised by whole turns to at least fTarget, or lowered to at most it, in closed form (a value or
    // target that is not finite stays as it is).
    static float RaiseByTurns(float u, float fTarget);
    static float LowerByTurns(float u, float fTarget);

    // --- Background skin (CStitchNodeBackground.cpp) -------------------------------------------------------
    // The child's surface near the top of the stitch axis, cut at both planes, with cylindrical
    // coordinates (turn fraction, axial fraction) in the first two floats of each extra record and seam
    // copies; the bounds of the child's own texture coordinates over it.
    void ComputeBackgroundSkin(CNode* pChild, int nLod);
    // The same, handing the child's region it took to pRegion (its skin left unset when it took none).
    void ComputeBackgroundSkin(CNode* pChild, int nLod, SChildRegion* pRegion);

    // --- Editing hooks (CStitchNodeUi.cpp) ----------------------------------------------------------
    // Node level: the common child count, "Settings:In place", the texture-blend group, the align length
    // scale and "Band Region:Enable" are hidden once the node has its properties.
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    // Generator level: by the style of "Settings:Style"; in the Band style the U shift and V scale are
    // editable only while the UV style uses existing maps.
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    bool IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties) override;
    // "Gen" only in generator editing, then the style's groups (the style read in value form).
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;
    void BindGeneratorIconTexture(const PropertyList& vProperties) override;
    OrlVec4 GetDefaultBackgroundIconColor(const PropertyList& vProperties) override;
    bool CanBeVertexEdited() const override;
    int GetNumEditSkins() override { return 3; }
    std::string GetEditSkinName(int nIndex) override;
    CSkin* GetEditSkin(int nIndex, int nLod) override;
    OrlMatrix3 GetBaseTransformForVertex(int nIndex) override;
    void UpdateManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                  const OrlCameraDescription* pCamera) override;
    void ResetLightmapScalars() override;
    void ResetGeneratorLightmapScalars(const PropertyList& vProperties) override;
    // The band's blend texture at the chosen size through the export services, then the band material's
    // maps reloaded; the alerts when several stitches are not narrowed to one, or the band is not built.
    // The baking flag is set only while the texture is made, on every path.
    void GenerateTextures();
    // As GenerateTextures, then a material from the saved file replaces the generator's band material.
    void CreateAndApplyMaterial();
    // The texture size of "Band Region:Band Material:Texture size" and the band aspect; false (with the
    // alert) when the stitch cannot make its textures now.
    bool TextureSize(int& nWidth, int& nHeight);
    // The saved texture's file, empty unless it was saved.
    std::string BakeBlendTexture(int nWidth, int nHeight);

    // --- Levels of detail, buffers and export (CStitchNodeLods.cpp, CStitchNodeExport.cpp) ---------------
    float GetLodWeight() override;
    int GetLodGroup() const override { return 7; }
    void GetLodSkins(std::vector<CSkin*>& vSkins) override;
    void GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden) override;
    void FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce) override;
    void GatherExportData(CTreeGeometry& cGeometry) override;

    // --- Drawing (CStitchNodeDraw.cpp) --------------------------------------------------------------------
    // The node dot only (nothing for an inactive generator or with bSkip).
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                bool bTranslucent) override;
    // A camera-facing square 40 pixels wide at the anchor point, its icon by edit mode and validity.
    void DrawNodeDot(const OrlCameraDescription* pCamera);
    // The probe rays of an invalid stitch: hits green, misses red.
    void DrawInvalidStitch(const OrlCameraDescription* pCamera);
    // The clearance band, the fading height band and (not in the Cut style) the dark height line.
    void DrawClearanceAndHeightIndicator();
    // The flat preview of the band's blend texture over the view: the background skin and the blend skin
    // in their cylindrical coordinates; nothing without a band or without a texture extent.
    void DrawBlendTexture();
    void DrawHints(float /*fSize*/) {}
    void DrawDebugEdges() {}

    // --- Blend-back and blend-over skins (CStitchNodeBlendBack.cpp) --------------------------------------
    void CreateBlendBackSkin();
    void CreateBlendOverSkin();
    // Draws the blend-back skin with the child's material through the stage shader hooks.
    void DrawBlendBackSkin();
    // The immediate-mode pass: nothing for an inactive generator or a culled, pruned or deleted node;
    // a Bake stitch draws its blend-back skin live; then, with bChildren, the children's extras.
    void DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;

    // --- State (the members of the stitch) ---------------------------------------------------------------
    OrlVariant m_avAltValues[2];
    CSkin m_cBackgroundSkin;
    CSkin m_cStolenParentSkin;
    CSkin m_cStolenChildSkin;
    CSkin m_cBlendSkin;
    SLod m_sLod0;
    std::vector<SLod> m_vLowerLods;
    // The lists of the main skin's refinement, kept from one build to the next (a stitch builds its levels
    // one at a time).
    CTessellationScratch m_cTessellationScratch;
    std::vector<CSpineVertex> m_vAnchorSpine;
    std::vector<CSpineVertex> m_vStitchSpine;
    float m_fContactRadius = 1.0f;
    float m_fSmallestContactDistance = 0.0f;
    float m_fAlignRadius = -1.0f;
    OrlVec4 m_vRoundnessColor{0.0f, 0.0f, 0.0f, 0.0f};
    float m_fBandAspect = 1.0f;
    CRandom m_acRandom[NUM_SEEDS] = {CRandom(0), CRandom(0)};
    std::vector<SContact> m_vContacts;
    int m_nMissedContacts = 0;
    std::vector<OrlVec3> m_vHintPoints;
    OrlVec3 m_vBasePoint{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vTopPoint{0.0f, 0.0f, 0.0f};
    OrlPlane m_cBasePlane;
    OrlPlane m_cTopPlane;
    OrlPlane m_cChildCutPlane;
    int m_nInheritedMaterialId = -1;
    int m_nParentMaterialId = -1;
    int m_nChildMaterialId = -1;
    int m_nBandMaterialId = -1;
    int m_eStyle = STYLE_WRAP;
    CSkin m_cBlendBackSkin;
    CSkin m_cBlendOverSkin;
    CSkin m_cBlendBackBaseSkin;
    float m_afBackgroundUvBounds[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float m_fGizmoOffset = 0.0f;
    bool m_bExtrasPending = false;
    bool m_bBakingTextures = false;
    OrlVec3 m_vAnchorPoint{0.0f, 0.0f, 0.0f};
    OrlMatrix3 m_matAnchorFrame{true};
    float m_fBandMaxV = 0.0f;
    bool m_bInPlace = false;
    bool m_bPastedFromTool = false;
    float m_fBakeFalloff = 0.0f;
    CNode* m_pSnapWeldParent = nullptr;
    bool m_bUseBlendSkin = false;
    float m_fLoopTolerance = 0.1f;
    CDrawHelp m_cDrawHelp;
    int m_nUvAreaIndex = -10;
    CConversionToolsNode::SampleVector m_vBakeCourse;

private:
    // What the stealing operations share.
    Dravolith::EWindMode WindMode() const;
    static void SplitPass(const OrlPlane& cPlane, std::vector<CSkinVertex>& vVertices,
                          std::vector<unsigned int>& vIndices, Dravolith::EWindMode eMode, bool bRemoveAbove,
                          bool bMark, std::vector<OrlVec3>* pCutPoints,
                          std::vector<unsigned int>* pCutIndices);
    void ReportStealEntry(int nEntry);
    bool OpenSteal(CNode* pSource, int nLod, bool bClearWithoutSkins, CSkin*& pSkin);
    static unsigned int SelectParentTriangles(CSkin& cSource, const OrlPlane& cBase, const OrlPlane& cTop,
                                              const OrlVec3& vecCentre, float fRadius, float fSpread,
                                              std::vector<unsigned int>& vSources,
                                              std::vector<unsigned int>& vIndices);
    // Each vertex's flags as fFlags gives them from its position, in one pass along the skin's records (the
    // positions a little ahead asked for early), for a scan of the triangles that then reads no records.
    template <class TFlags>
    static std::vector<unsigned char> VertexFlags(const CSkin& cSkin, TFlags&& fFlags)
    {
        const unsigned int uiVertices = cSkin.GetNumVertices();
        const CSkinVertex* pVertices = cSkin.GetVertices();
        std::vector<unsigned char> vFlags(uiVertices);
        for (unsigned int v = 0; v < uiVertices; ++v)
        {
            __builtin_prefetch(&pVertices[v + 24 < uiVertices ? v + 24 : v].m_vecPosition);
            vFlags[v] = fFlags(pVertices[v].m_vecPosition);
        }
        return vFlags;
    }
    // After triangles of cSkin were removed in place: the source's ray caster, when it casts on that skin,
    // is refreshed so that later casts no longer meet them (an unchanged skin keeps its scene).
    static void RefreshCaster(CNode& cSource, CSkin& cSkin, unsigned int uiRemoved);
    // The room to make in a list of uiVertices copied vertices before the plane cuts and seam copies
    // append to it: half as many again (a cut adds two vertices for each triangle it crosses, which are
    // far fewer than the vertices of a piece), so that the copies are not moved as the list grows.
    static constexpr std::size_t RoomForCuts(std::size_t uiVertices)
    {
        return uiVertices + uiVertices / 2 + 64;
    }
    // Copies of the source's vertices vSources, in that order (in a list with room for its cuts).
    static void BuildStolenVertices(const CSkin& cSource, const std::vector<unsigned int>& vSources,
                                    bool bResetWind, Dravolith::EWindMode eMode,
                                    std::vector<CSkinVertex>& vVertices);
    void ApplyVertexEdits(CSkin& cSkin, int nSkin, int nLod);
    static int InheritFrom(CNode& cSource);
    // The source's triangles between the base and top planes within the clearance of the contact (their
    // count), renumbered into vIndices over their own copied vertices.
    unsigned int SelectStolenTriangles(CSkin& cSource, bool bResetWind, Dravolith::EWindMode eMode,
                                       std::vector<CSkinVertex>& vVertices,
                                       std::vector<unsigned int>& vIndices) const;
    // The weld after the first cut of a steal, whose first uiStolen vertices are the stolen ones: by the
    // weld scale times the least distance between the vertices (the tolerance returned for the welds after
    // later cuts), not searching among the stolen vertices where none of them can agree with another.
    float WeldCutSteal(std::vector<CSkinVertex>& vVertices, std::vector<unsigned int>& vIndices,
                       std::size_t uiStolen, float fUvTolerance) const;
    // A back-face cast at the band skin, retried ten times from jittered origins, giving the hit's u
    // texture coordinate; entry 75 and a hint segment when all miss.
    bool CastBandWithRetries(const CStitchNodeCaster& cBand, const OrlRay& cRay, float& fHitU);
    // ComputeBlendSkin's region in lists, cut at both planes (the blend skin given the stolen piece's
    // settings, and the parent's material taken); false where it stops early, with the blend skin that
    // piece whole.
    bool TakeBlendRegion(CNode* pWeldParent, std::vector<CSkinVertex>& vVertices,
                         std::vector<unsigned int>& vIndices);
    // FitBlendSkin's work on the blend skin's records in lists (the lists grow with the seam copies),
    // written into the blend skin.
    void FitBlendLists(SLod& sLod, std::vector<CSkinVertex>& vVertices,
                       std::vector<CSkinVertexExtra>& vExtras, std::vector<unsigned int>& vIndices);
    // The node parent's weld parent; null without either.
    CNode* WeldParent() const;
    // Marks the stitch's frame and its node parent's frame dirty, asks the tree window to update its
    // anchors and, with bRedraw, redraws the active view.
    void FinishPlacement(bool bRedraw);
    // The skins of a level that the level-of-detail pass moves, by style.
    std::vector<CSkin*> StyleSkins(SLod& sLod);
    // What a Band step writes outside its level record: kept around a lower level's step so that level 0's
    // background, stolen and blend skins, band spine and measures stay as level 0 made them.
    struct SNodeLevelState
    {
        CSkin m_cBackgroundSkin;
        CSkin m_cStolenParentSkin;
        CSkin m_cStolenChildSkin;
        CSkin m_cBlendSkin;
        std::vector<CSpineVertex> m_vStitchSpine;
        float m_afBackgroundUvBounds[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        float m_fBandAspect = 1.0f;
        float m_fBandMaxV = 0.0f;
        int m_nBandMaterialId = -1;
        int m_nUvAreaIndex = -10;
    };
    void KeepNodeLevelState(SNodeLevelState& sState);
    void RestoreNodeLevelState(SNodeLevelState& sState);
    // The value of a common property, 0 when the node lacks it, and its write when the node has it.
    float CommonValue(const char* szName) const;
    void SetCommonValue(const char* szName, float fValue);
};
