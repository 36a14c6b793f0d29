#pragma once
// CProxyNode: the node kind of the "Proxy" generator, which marks where whole objects are to be placed
// when the model is used for world building. Each node is a spike (an open three-sided pyramid) or a copy
// of a mesh asset, placed, turned and sunk like any node; the world-building export gathers the proxies'
// names, places, orientations and scales, and the model's proxy culling hides proxies that crowd each
// other (the broad cull radius and the collision weight here). The kind is outdated: every frame pass
// reports "No longer supported". Its class identifier is the cage's (documents tell them apart by the
// type). The records are listed once in CProxyNodeRecordList.h; CProxyNode.cpp holds the node and its
// geometry, CProxyNodeFrame.cpp its frame pass, CProxyNodeUi.cpp its property-bar rules,
// CProxyNodeWorld.cpp its world-building data, handles and extras, CProxyNodePersist.cpp its document form.
//
// Threading: the frame and skin passes run on the worker thread that computes the node and write only this
// node; they read the class tables, the mesh asset and the parent's frame. Handles, extras and the
// world-building walk belong to the GUI thread.

#include "generators/kind/HandleMembers.h"
#include "generators/kind/KindTableMembers.h"
#include "generators/kind/TMeshNodeKind.h"
#include "generators/mesh/CProxyNodeRecordList.h"

#include "geometry/CSkin.h"

#include <map>
#include <string>
#include <vector>

class CProxyNode : public TMeshNodeKind<CProxyNode, 0 DV_PROXY_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    enum EProperties
    {
        DV_PROXY_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 10 && NUM_RECORDS == c_nRecords, "the proxy has 10 records");

    static constexpr int c_nHandles = 6;

    // --- Kind identity -------------------------------------------------------------------------------
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Proxy".
    static const char* TypeName();
    DV_MESH_KIND_TABLE_MEMBERS;

    CProxyNode();
    ~CProxyNode() override;

    // --- Kind questions ------------------------------------------------------------------------------
    bool CausesAutoComputes() const override { return true; }
    int ArtDirectorSupport() override { return 0; }
    int GetNumProxies(int /*nLod*/) override { return 1; }
    int GetMeshPropertyIndex() override { return REC_MESH; }
    bool IsProxy() const override { return true; }
    float GetBroadCullRadius() override { return m_fBroadCullRadius; }
    bool AccurateCollide(CNode* /*pOther*/, float /*fValue*/) override { return true; }
    float GetWorldBuildingCollisionWeight() override { return m_fCollisionWeight; }
    // The spike's height.
    float GetSize() override { return m_fSize; }
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;
    // Culled as asked, unless the node does not allow collision ("Collision:Allow").
    void Cull(bool bCull) override;
    // A valid position, neither pruned, deleted, hidden nor culled (the skin is not asked); with
    // bCheckAncestors every ancestor a valid ancestor too.
    bool IsValid(bool bCheckAncestors) override;

    // The mesh and material the node shows: its own choice of "Geometry:Mesh" over the generator's
    // (an edit of -1 choosing none), 0 for none.
    int MeshId() const;
    int MaterialId() const;

    // --- Geometry ------------------------------------------------------------------------------------
    void ComputeFrame() override;
    void ComputeSkin() override;
    void ComputeGeometry();
    void ComputeSpike();
    void ComputeMesh();
    void SetActualExtents();
    const CSkin& GetSkin() const { return m_cSkin; }
    float GetSpikeRadius() const { return m_fSpikeRadius; }

    // --- Drawing -------------------------------------------------------------------------------------
    void FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce) override;
    void GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bForce) override;
    void DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;

    // --- World building, handles, documents (CProxyNodeWorld.cpp, CProxyNodeUi.cpp, CProxyNodePersist.cpp)
    // The instance name of the proxy by the name source; the generator's name when the source finds none.
    std::string GetFilename(EDVFNameSource eSource, const std::string& strFolder) const;
    // Adds this proxy's instance (and grows the extents by its box), then asks the children.
    void CollectWorldBuildingData(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances,
                                  EDVFNameSource eSource, OrlBox3& cExtents,
                                  const std::string& strFolder) override;
    DV_KIND_HANDLE_MEMBERS;
    // "AltOffset" (the node's own mesh choice) when it is not 0, then the node base's element.
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    bool IsGeneratorPropertyVisible(OrlProperty* /*pProperty*/, const PropertyList& /*vProperties*/) override
    {
        return true;
    }
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;

    // The last buffer fill contributed the node.
    bool m_bBuffersFilled = false;

private:
    CSkin m_cSkin;
    float m_fSize = 0.0f;
    float m_fSpikeRadius = 0.0f;
    float m_fBroadCullRadius = 0.0f;
    float m_fCollisionWeight = 0.0f;
    float m_fGlobalCollisionScale = 1.0f;
};
