#pragma once
// The members that the kinds laying a mesh onto their parent's surface (the decal and the mesh detail)
// declare alike, one line each in the kind's class:
//
//     DV_SURFACE_MESH_LEVEL_MEMBERS;   // levels, drawing, export and the children on the mesh's anchors
//     DV_SURFACE_MESH_EDIT_MEMBERS;    // one vertex-edited skin in the start frame
//
// The kind's class has SLod, GetLod(nLod) and m_matStartOrientation; SurfaceLevels.h holds the bodies
// that the level and anchor members hand on to, and SurfaceMeshDefinitions.h defines those the kinds
// answer alike.

#define DV_SURFACE_MESH_LEVEL_MEMBERS                                                                        \
    void PrepareForLods(int nCount) override;                                                                \
    void ComputeLodSkin(int nLod, float fLodValue, bool bHide, const OrlVec3& vecCentre, float fSizeA,       \
                        float fSizeB, bool bFlag) override;                                                  \
    bool IsLodDead(int nLod) override                                                                        \
    {                                                                                                        \
        return dvkind::LevelDead(GetLod(nLod));                                                              \
    }                                                                                                        \
    void GetLodSkins(std::vector<CSkin*>& vSkins) override;                                                  \
    void GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden) override;              \
    void FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce) override;            \
    void DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,                                \
                                 const OrlCameraDescription* pCamera) override;                              \
    void GatherExportData(CTreeGeometry& cGeometry) override;                                                \
    void FillLocationVector(std::vector<SLocation>& vLocations, CGenerator* pGenerator, unsigned int uiSeed, \
                            float fFirst, float fLast, int nGroup) override;                                 \
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,     \
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame,                      \
                            float& fStartDistance, float& fRadiusLimit, CNode::SWeldHints* pHints,           \
                            unsigned int uiSeedId, CGenerator* pChildGenerator, bool bFlag) override

// "Main", else "Error", from GetEditSkinName; GetEditSkin is the kind's own.
#define DV_SURFACE_MESH_EDIT_MEMBERS                                                                         \
    bool CanBeVertexEdited() const override                                                                  \
    {                                                                                                        \
        return true;                                                                                         \
    }                                                                                                        \
    int GetNumEditSkins() override                                                                           \
    {                                                                                                        \
        return 1;                                                                                            \
    }                                                                                                        \
    std::string GetEditSkinName(int nIndex) override;                                                        \
    CSkin* GetEditSkin(int nIndex, int nLod) override;                                                       \
    OrlMatrix3 GetBaseTransformForVertex(int /*nIndex*/) override                                            \
    {                                                                                                        \
        return m_matStartOrientation;                                                                        \
    }
