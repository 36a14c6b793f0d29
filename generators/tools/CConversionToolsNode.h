#pragma once
// CConversionToolsNode: the node kind of the "Conversion-Tools" generator ("Mesh converter"), the child of a
// mesh generator with a single mesh node (the source). Between a top point T and a bottom point B that the
// user places inside the source with edit helpers (CTopoHelper), it finds a course of centred samples
// through the mesh, from which the region is later tiled, previewed, exported and converted.
//
// Files: CConversionToolsNode.cpp holds the class and its records; CConversionToolsNodeUi.cpp the
// property-bar rules and buttons; CConversionToolsNodePersist.cpp the document element;
// CConversionToolsCourses.cpp the courses (sample frames, centring, discovery, courses of a length) and
// their refinement and queries; CConversionToolsCentre.cpp the centring of the region points from a click
// or a command and the probing for a tube's direction; CConversionToolsNodeHelpers.cpp the node's side of
// its edit helpers; CConversionToolsNodeDraw.cpp the drawing of courses; CConversionToolsTiling.cpp the
// tiling course and the blend sections; CConversionToolsNodeFrame.cpp the frame pass, the tile skin, its
// heights, the export chunk and the 3D and overlay drawing. CConversionToolsCourseGrid.h finds the
// segments a point can be near, so that large meshes are asked about quickly.
//
// Threading: the course operations (Center, ComputeCourseByLength, RelaxSamples, OrientSamples,
// ComputeSamplesLengths, InsideClearance, ComputeMappingBasis) are statics that keep no state: they read
// the source through its started ray caster and write only what they are given, so the stitch kind calls
// them from its worker threads. The node itself computes on one thread (ShouldForceSingleThreadedCompute);
// its records, documents, helpers and drawing belong to the GUI thread.

#include "generators/kind/AltValueMembers.h"
#include "generators/kind/KindTableMembers.h"
#include "generators/kind/TRecordKind.h"
#include "generators/tools/CConversionToolsNodeRecordList.h"

#include "geometry/CSkin.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVariant.h"
#include "framework/OrlVector.h"

#include <string>
#include <vector>

class CAssets;
class CConversionCourseGrid;
class CRandom;
class CRayCast;
class CTopoHelper;
class CTreeGeometry;
class CTreeModel;

class CConversionToolsNode
    : public TRecordKind<CConversionToolsNode, 0 DV_CONVERSION_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    enum EProperties
    {
        DV_CONVERSION_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 37 && NUM_RECORDS == c_nRecords, "the mesh converter has 37 records");

    enum EBlendSource
    {
        BLEND_FROM_BELOW = 0,
        BLEND_FROM_ABOVE = 1,
        BLEND_CUSTOM_POINT = 2,
        BLEND_DISABLED = 3
    };

    // One sample of a course through the source: a centred point, the course's direction there, the
    // cross-section plane (normal along the direction), the tube's radius and half-diameters, the length
    // along the course and its fraction of the whole, and the sample's frame (Z along the direction, X and
    // Y across the tube).
    struct SSample
    {
        OrlVec3 m_vPos{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vDir{0.0f, 0.0f, 0.0f};
        OrlPlane m_cPlane{OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 0.0f)};
        float m_fRadius = 0.0f;
        float m_fLength = 0.0f;
        float m_fPercent = 0.0f;
        OrlMatrix3 m_cBasis{true};
        float m_fMinRadius = 0.0f;
        float m_fMaxRadius = 0.0f;
    };
    using SampleVector = std::vector<SSample>;

    // One blend section: a course taken beyond an end of the tiling course (or around the custom point)
    // and the numbers that map its vertices onto the tile's edge.
    struct SBlendData
    {
        bool m_bValid = false;
        float m_fShift = 0.0f;
        float m_fStretch = 0.0f;
        float m_fLengthRatio = 0.0f;
        float m_fRepeat = 1.0f;
        bool m_bFlipV = false;
        bool m_bFlipU = false;
        bool m_bFromCustomPoint = false;
        SampleVector m_vSamples;
        bool m_bFailed = false;
    };

    // Where the tile and v-blend skins keep a vertex's unwrapped place in its side record: U (a fraction of
    // a turn around the course), V (along the course in course lengths) and the height (the distance from
    // the course's axis, normalised to 0..1 by the end of the frame pass); the words 0, 1 and 9.
    static float& TileU(CSkinVertexExtra& e) { return e.m_afSurfaceValues[0]; }
    static float& TileV(CSkinVertexExtra& e) { return e.m_afSurfaceValues[1]; }
    static float& TileHeight(CSkinVertexExtra& e) { return e.m_vecVelocity.x; }
    static float TileU(const CSkinVertexExtra& e) { return e.m_afSurfaceValues[0]; }
    static float TileV(const CSkinVertexExtra& e) { return e.m_afSurfaceValues[1]; }
    static float TileHeight(const CSkinVertexExtra& e) { return e.m_vecVelocity.x; }

    // Colours of the T and B helpers and the tiling course, of the custom-point helper, and of the fixed
    // region's marks.
    static const OrlVec3 c_vecTileColor;
    static const OrlVec3 c_vecCustomColor;
    static const OrlVec3 c_vecBaseColor;
    // Floats of the shared shader constants (framework/CShaderConstants.h) that the tile's drawing and
    // export set: the render-mode shaders' tile-capture switches (the first 0 while the tile itself is
    // drawn and 1 while blend geometry is; the second 1 while a tile texture is drawn or exported), and
    // the view's shadow term, which the overlay holds at 0 while it draws.
    static constexpr int c_nTileBlendConstant = 466;
    static constexpr int c_nTileTextureConstant = 467;
    static constexpr int c_nShadowTermConstant = 377;
    // U below c_fSeamLow or above c_fSeamHigh marks a point of the tile skin or a blend skin as lying next
    // to the seam where U wraps.
    static constexpr float c_fSeamLow = 0.33f;
    static constexpr float c_fSeamHigh = 0.667f;

    // --- Kind identity -------------------------------------------------------------------------------
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Conversion-Tools".
    static const char* TypeName();
    // "Mesh converter".
    std::string GetGeneratorName() const override;
    // The display order; false (with an internal error naming strNodeName, the order then being the
    // record order) when uiRecordCount is not the converter's record count.
    DV_KIND_TABLE_MEMBERS;

    CConversionToolsNode();
    ~CConversionToolsNode() override;

    // --- Kind questions ------------------------------------------------------------------------------
    OrlVec4 GetDefaultBackgroundIconColor(const PropertyList& vProperties) override;
    void BindGeneratorIconTexture(const PropertyList& vProperties) override;
    bool IsUnsupported() const override { return false; }
    bool IsTargetNode() const override { return true; }
    bool IsNodeThatGetsAnAnchor() const override { return true; }
    bool AreGenerationPropertiesUseless() const override { return true; }
    bool ShouldForceSingleThreadedCompute() override { return true; }
    bool AffectsSeason() const override { return false; }
    // Its nodes are always written to documents: they cannot be regenerated.
    bool ForceNodeSaves() const override { return true; }
    bool CanHaveChildren() const override { return false; }
    bool CanHaveInheritedMaterial() const override { return false; }
    bool IsAutoGenerated() const override { return true; }
    bool IsAutoGeneratedAsExtension() const override { return false; }
    bool ReactsToSelection() const override { return true; }
    bool SupportsSpecialPicking() override { return true; }
    int ArtDirectorSupport() override { return 3; }
    CNode* GetWeldParent() override;
    float GetSize() override;
    DV_KIND_ALT_VALUE_MEMBERS;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;
    // The node has no skin of its own in the model and offers children no place.
    void ComputeSkin() override;
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;

    // --- Documents and the property bar (CConversionToolsNodePersist.cpp, CConversionToolsNodeUi.cpp)
    // After the node base's data: the three points as nine floats, T, B and the custom point.
    void Save(OrlXMLInterface* pXml) override;
    // A missing or unusable element keeps the current value; the frame is computed again.
    void Load(OrlXMLInterface* pXml) override;
    void Calculate() override;
    void ButtonPressed(OrlProperty* pProperty) override;
    // The node's own properties are never shown.
    bool IsPropertyVisible(OrlProperty* /*pProperty*/) const override { return false; }
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties) override;
    bool IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties) override;

    // The region point nIndex (0 T, 1 B, 2 the custom point) in the node's frame, and in world space as the
    // last frame pass found it.
    OrlVec3& RegionPoint(int nIndex);
    const OrlVec3& WorldPoint(int nIndex) const;
    // The source: the weld parent of the node's parent; null without one.
    CNode* SourceNode();

    // --- Courses (CConversionToolsCourses.cpp) -------------------------------------------------------
    // Centres vecPoint in pSource's mesh across the axis from vecReference to the point: 5 cycles of 5
    // passes of 10 ray pairs, the axis re-aimed at the latest centre each cycle, each pass turned 0.0333
    // radians further; after each pass with hits the centre is the mean of the pairs' middles. fRadius
    // gets the mean half-diameter of the very last pass, pMinRadius and pMaxRadius (when given) the
    // smallest and largest half-diameter of every cycle's last pass. Casts through pCaster, or through
    // pSource's own caster (started here) when it is null. When no pair ever hits (or nothing can be cast
    // through) bFailed is set (never cleared), fRadius is 0, the two outputs stay and the answer is
    // vecPoint. A point or reference that is not finite fails the same way.
    static OrlVec3 Center(const OrlVec3& vecPoint, const OrlVec3& vecReference, CNode* pSource, bool& bFailed,
                          float& fRadius, const CRayCast* pCaster, float* pMinRadius = nullptr,
                          float* pMaxRadius = nullptr);
    // A point rays may start from: finite and within the ray caster's reach.
    static bool CanCastFrom(const OrlVec3& vecPoint);
    // The sample frame: identity with its Z axis along vecDirection, turned about it so that its X axis
    // comes as close as it can to vecReferenceX.
    static OrlMatrix3 SampleFrame(const OrlVec3& vecDirection, const OrlVec3& vecReferenceX);
    // Walks from vecStart (first heading vecDirection) toward vecEnd, stepping 0.9 of the way to the wall
    // ahead and centring, until no wall stands between the last sample and vecEnd, which is then the last
    // sample. True when the course failed: the first sample cannot be measured, nMaxSteps is below 1, the
    // walk needs all its steps, a centring fails or no wall lies ahead. fMeanRadius gets the mean sample
    // radius (the first's left out) times "Region:V scale".
    bool DiscoverCourse(CNode* pSource, const OrlVec3& vecStart, const OrlVec3& vecDirection,
                        const OrlVec3& vecEnd, int nMaxSteps, SampleVector& vSamples, float& fMeanRadius);
    // Walks from vecStart along vecDirection (unit) until the course is fLength long, steps of at least
    // min(fLength / 4, fStepLimit) and a quarter of the last radius, at most nMaxSteps trials; samples that
    // fall behind the last plane or too close to the last sample are rejected and the step grows. With a
    // profile node, each sample is pulled toward the straight line from vecStart by that node's profile of
    // nProfileProperty along the course. The first sample's X axis follows vecSideAxis. Appends to
    // vSamples; true when the course failed. fMeanRadius gets the mean kept radius times fRadiusScale (0
    // when fewer than two samples result).
    static bool ComputeCourseByLength(CNode* pSource, const OrlVec3& vecStart, const OrlVec3& vecDirection,
                                      const OrlVec3& vecSideAxis, float fLength, float fStepLimit,
                                      int nMaxSteps, SampleVector& vSamples, float fRadiusScale,
                                      float& fMeanRadius, CNode* pProfileNode, int nProfileProperty);

    // --- Refinement and queries (CConversionToolsCourses.cpp) ----------------------------------------
    // Running lengths from the positions, and each one's fraction of the whole (the first 0).
    static void ComputeSamplesLengths(SampleVector& vSamples);
    // Directions toward the next sample (the last's from the one before), planes and frames carried from
    // each sample's own X axis; then the lengths. bKeepFirst leaves the first sample's direction, plane and
    // frame. Fewer than two samples stay as they are.
    static void OrientSamples(SampleVector& vSamples, bool bKeepFirst);
    // nIterations passes moving every inner sample halfway toward its neighbours' midpoint, then
    // OrientSamples. Two samples or fewer stay as they are.
    static void RelaxSamples(SampleVector& vSamples, int nIterations, bool bKeepFirst);
    // Removes the inner samples where the node's "Region:Curve Capture:Extra points" curve is below 0.5.
    void CullSamples(SampleVector& vSamples);
    // Inserts a centred sample into the longest segment (the first of equal ones); nothing without a
    // source or a segment of any length.
    void SplitLongestSample(SampleVector& vSamples);
    // True when vecPoint lies in some segment's slab within fClearance times either end's radius of it.
    static bool InsideClearance(const OrlVec3& vecPoint, float fClearance, const SampleVector& vSamples);
    // The same answer, asking only the segments that cGrid (built on vSamples and fClearance) names.
    static bool InsideClearance(const OrlVec3& vecPoint, float fClearance, const SampleVector& vSamples,
                                const CConversionCourseGrid& cGrid);
    // Where vecPoint lies along the course: fV in course lengths (the percents inside, below 0 before the
    // start, above 1 beyond the end), the segment it maps to and that segment's first frame, and the
    // half-diameters there. Fewer than two samples give fV = 1 and write nothing else. A point within the
    // span that lies near no segment maps to the segment it lies closest to.
    static void ComputeMappingBasis(const OrlVec3& vecPoint, float fClearance, const SampleVector& vSamples,
                                    OrlLine& cLine, float& fV, OrlMatrix3& matBasis, float* pMinRadius,
                                    float* pMaxRadius);
    // The same answer, asking first only the segments that pGrid (when given, built on vSamples and
    // fClearance) names.
    static void ComputeMappingBasis(const OrlVec3& vecPoint, float fClearance, const SampleVector& vSamples,
                                    OrlLine& cLine, float& fV, OrlMatrix3& matBasis, float* pMinRadius,
                                    float* pMaxRadius, const CConversionCourseGrid* pGrid);
    // ComputeMappingBasis's answer for a point as one record: the line, V, the basis and the radii
    // (a point of a course of fewer than two samples keeps the other defaults).
    struct SCourseMapping
    {
        OrlLine m_cLine{OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f)};
        float m_fV = 0.0f;
        OrlMatrix3 m_matBasis{true};
        float m_fMinRadius = 0.0f;
        float m_fMaxRadius = 0.0f;
    };
    static SCourseMapping MapOntoCourse(const OrlVec3& vecPoint, float fClearance,
                                        const SampleVector& vSamples, const CConversionCourseGrid* pGrid)
    {
        SCourseMapping sMapping;
        ComputeMappingBasis(vecPoint, fClearance, vSamples, sMapping.m_cLine, sMapping.m_fV,
                            sMapping.m_matBasis, &sMapping.m_fMinRadius, &sMapping.m_fMaxRadius, pGrid);
        return sMapping;
    }
    // The foot of vecPoint on the line: the line's first point for a line of no length.
    static OrlVec3 FootOnLine(const OrlLine& cLine, const OrlVec3& vecPoint)
    {
        const OrlVec3 vecAlong = cLine.m_vecPoint2 - cLine.m_vecPoint1;
        const float fAlong = vecAlong.LengthSquared();
        return fAlong > 0.0f
                   ? cLine.m_vecPoint1 + vecAlong * ((vecPoint - cLine.m_vecPoint1).Dot(vecAlong) / fAlong)
                   : cLine.m_vecPoint1;
    }
    // Every value of a row becomes its squared deviation from the row's mean; vWeights gets one weight per
    // row: the rows' deviations normalised, cubed, smoothed over neighbours and spread over 0.1..1 (0.5
    // each when they do not differ).
    void MakeDeviations(std::vector<std::vector<float>>& vRows, std::vector<float>& vWeights) const;
    // Draws a course in the current OpenGL context: point markers, a stippled line and tubes of the
    // sample radii times fRadiusScale (not for a failed course), their wire outline with bWireTubes.
    static void DrawSamples(const SampleVector& vSamples, const OrlVec3& vecColour, bool bFailed,
                            float fRadiusScale, bool bWireTubes, bool bSolidTubes, bool bIncludeFirst,
                            bool bIncludeLast);

    // --- Centring and direction finding (CConversionToolsCentre.cpp) ---------------------------------
    // The click ray through the source's near and far walls; their middle centred across the tube's
    // direction there. False (vecCentred unwritten) without a source, when either wall is missed or the
    // centring fails.
    bool CenterPointFromClick(const OrlVec3& vecRayOrigin, const OrlVec3& vecRayDirection,
                              OrlVec3& vecCentred);
    // Centres region point nIndex across the course's frame at its end (T the last sample's, B the
    // first's; either across (0, 0, 1) while there is no course), the custom point across (0, 0, 1). True
    // when it failed; vecCentred then holds the point unmoved (unwritten without a source).
    bool CenterFromGui(int nIndex, OrlVec3& vecCentred);
    // The direction of the tube at a point inside it (either sense), from the nearest walls that random
    // rays of a fixed seed find. The source's caster must be started.
    OrlVec3 FindDirectionFromPoint(CNode* pSource, const OrlVec3& vecPoint) const;
    // nSweeps sweeps of 8 rays (4 quarters about Z, 2 bands at or above the point's level) from vecPoint;
    // vecClosest becomes the nearest hit, with bOpposite only among hits on the far side from vecAway.
    void FindClosestFromRandomOctants(CNode* pSource, OrlVec3& vecClosest, const OrlVec3& vecPoint,
                                      CRandom& cRandom, int nSweeps, bool bOpposite,
                                      const OrlVec3& vecAway) const;

    // --- Tiling and blend sections (CConversionToolsTiling.cpp) --------------------------------------
    // The tiling course from B toward T (retried along the tube's own axis, both senses), split, cut to the
    // requested aspect ratio, relaxed, culled and oriented. Reports 1 when no course is found, 11 when the
    // aspect-ratio course fails; an empty course clears the valid flag.
    void ComputeTileSetup(CNode* pSource);
    // Resets the three blend records and takes the top and bottom blend courses that the blend source asks
    // for. Reports 9 or 10 for a course that fails; the record stays valid.
    void ComputeVBlendSetup(CNode* pSource);
    // Appends a blend section (the source's triangles around the blend course with their blend
    // coordinates) to the three lists; the node's extents become the section's box. A source without
    // stitch skins clears the valid flag.
    void ComputeVBlendSkinSectionFromSamples(CNode* pSource, const SBlendData& sBlend,
                                             std::vector<CSkinVertex>& vVertices,
                                             std::vector<CSkinVertexExtra>& vExtras,
                                             std::vector<unsigned int>& vIndices);

    // --- Frame pass, tile skin and drawing (CConversionToolsNodeFrame.cpp) -----------------------------
    void ComputeFrame() override;
    // Copies the source's triangles around the tiling course into the tile skin with their unwrapped U, V
    // and heights, the seam triangles doubled, and makes the deviation weights.
    void ComputeTileSkin(CNode* pSource);
    // The mean radius and the spread, and the heights of both skins brought into 0..1.
    void FixHeightsForDisplacement();
    // While the maps are exported: the tile skin as one chunk, the v-blend skin its blend part.
    void GatherExportData(CTreeGeometry& cGeometry) override;
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                bool bTranslucent) override;
    void DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;
    // The tiling course, the v-blend skin as a wire frame and both blend courses.
    void DrawTileSkin();

    // --- Edit helpers (CConversionToolsNodeHelpers.cpp) -----------------------------------------------
    // Creates the missing helpers at the world points and hands them to the active tree window; nothing
    // without a source or a tree window.
    void EnsureHelpers();
    // Every helper to its world point.
    void UpdateHelpers();
    void ReactToSelection(bool bSelected) override;
    // A helper's new world place becomes its point in the node's frame; a changed point computes the frame
    // again.
    void HelperMoved(int nIndex, const OrlVec3& vecPosition) override;
    // Turns the T or B helper to the course's frame at its end, once the course is computed.
    void UpdateHelperOrientation(int nIndex) override;
    // Whether helper nIndex is drawn (-1: whether the node's own drawing shows).
    bool ValidToDraw(int nIndex) override;
    // Helper nIndex is gone.
    void CancelHelper(int nIndex) override;
    // The window the helpers were added to removes and destroys them.
    void ReleaseHelpers();

    // --- State ---------------------------------------------------------------------------------------
    OrlVariant m_cAltGeneratorValue{ORL_INTEGER};
    OrlVariant m_cAltOffsetValue{ORL_INTEGER};
    int m_eBlendSource = BLEND_FROM_BELOW;
    OrlVec3 m_vecRegionTop{0.0f, 0.0f, 10.0f};
    OrlVec3 m_vecRegionBottom{0.0f, 0.0f, 1.0f};
    OrlVec3 m_vecCustomPoint{0.0f, 0.0f, 2.0f};
    OrlVec3 m_vecTopWorld{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecBottomWorld{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecCustomWorld{0.0f, 0.0f, 0.0f};
    CTopoHelper* m_apHelpers[3] = {nullptr, nullptr, nullptr};
    bool m_bFrameComputed = false;
    OrlVec3 m_vecTileStart{0.0f, 0.0f, 0.0f};
    float m_fTileRadius = 0.0f;
    float m_fTileAspect = 1.0f;
    SampleVector m_vSamples;
    bool m_bTileFailed = false;
    bool m_bFixedEnabled = false;
    bool m_bHeightInMaterial = true;
    SampleVector m_vBaseSamples;
    bool m_bBaseFailed = false;
    CSkin m_cTileSkin;
    CSkin m_cBaseSkin;
    CSkin m_cVBlendSkin;
    float m_fTileHeightMin = 0.0f;
    float m_fTileHeightMax = 0.0f;
    float m_fTileRadiusMin = 0.0f;
    float m_fTileRadiusMax = 0.0f;
    std::vector<float> m_vTileDeviations;
    float m_fVBlendHeightMin = 0.0f;
    float m_fVBlendHeightMax = 0.0f;
    float m_fRadiusSpread = 0.0f;
    float m_fMeanRadius = 0.0f;
    SBlendData m_asBlendData[3];
    // Set while the tile maps are exported (the export hands the tile skin over as a chunk).
    bool m_bExportingMaps = false;

    // --- Maps, materials and the conversion actions (CConversionToolsMaps.cpp, CConversionToolsActions.cpp)
    // The size of a tile export at resolution nResolution for a course of length fLength and tile radius
    // fRadius: fAspect = 2 pi R / L, the longer side is the resolution and neither side is below one pixel.
    // False (and fAspect 0) when the length or the radius is not positive: nothing can be exported.
    static bool TileExportSize(int nResolution, float fLength, float fRadius, float& fAspect, int& nWidth,
                               int& nHeight);
    // The resolution that "Actions:Settings:Resolution" picks.
    int TileResolution();
    // The actions of the five buttons. The export asks for the file (or writes to *pPath) and answers the
    // colour map's file, empty when nothing was written; it writes the tile aspect to fAspect.
    std::string ActionExportMaps(float& fAspect, const std::string* pPath = nullptr);
    void ActionMakeNewMaterial();
    void ActionConvertToBranch();
    void ActionConvertToTrunk();
    void ActionConvertInPlace();
    // A new material from the maps beside strFile (its colour map and the companions found by their
    // suffixes); its id, -1 without an asset library. The library's listener hears that its materials
    // changed; the asset panes are told through the application.
    static int MakeMaterial(const std::string& strFile, CAssets* pAssets, bool bVertexDisplacementAsHeight);
    // A new displacement asset from the vertex-displacement map beside strFile; its id, -1 when the asset
    // has none, -2 when the file does not exist.
    int MakeDisplacement(const std::string& strFile);
    // Hands the tiling course's first sample to the stitch generator's placement buffer.
    void CopySpotToStitch();

    // --- The preview overlay (CConversionToolsPreviewDraw.cpp)
    // The tile's height in the overlay for a width of nWidth pixels (one turn of the course): 0 when the
    // course has no length or radius.
    static int PreviewTileHeight(int nWidth, float fLength, float fRadius);
    // How often the tile is shown: 1, or 2 to 11 with "Preview:Show tiles" by the window's height.
    static int PreviewRepeats(bool bShowTiles, int nWindowHeight, int nTileHeight);
    // The overlay in the active tree window while the node or its generator is selected.
    void DrawPreviewTexture();
    // The overlay in a window of that size (logical pixels); false, drawing nothing, without a tile.
    bool DrawPreviewOverlay(int nWindowWidth, int nWindowHeight);
    // The unwrapped tile and its blends in the window rectangle (origin at the lower left).
    void DrawTileTexture(float x, float y, float fWidth, float fHeight);
};
