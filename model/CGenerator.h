#pragma once
// CGenerator: one generator of a model. It places its nodes on the nodes of its parent generator,
// cloning them from its template node (the model's prototype of the generator's kind, not owned), and
// keeps non-owning lists of the nodes it placed; the scene graph and the object factory own them. Its
// message reporter collects the model messages of its nodes.
//
// This is the share of the generator that nodes use: identity, level, the flags that nodes read or
// raise, the node list, node creation from the template and the dirty marking of the parent
// generator's nodes.
//
// Threading: nodes raise the changed and rebuild-buffers flags and report messages from worker threads
// while they compute; those flags are atomics. Everything else belongs to the GUI thread.

#include "framework/OrlDisplayObject.h"
#include "model/CDravolithBaseObject.h"
#include "model/CMessageReporter.h"

#include "framework/OrlBezierSpline.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"
#include "scene/SRayHitLocation.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CNode;
class CTreeModel;

class CGenerator : public OrlDisplayObject, public CDravolithBaseObject
{
public:
    // pModel owns the generator; pTemplateNode is the model's prototype of the kind (not owned). The
    // tree generator is the one whose template is the start node kind.
    CGenerator(CTreeModel* pModel, CNode* pTemplateNode);
    ~CGenerator() override;
    CGenerator(const CGenerator&) = delete;
    CGenerator& operator=(const CGenerator&) = delete;

    // The template node's generator identifier; every generator of one kind has the same class id.
    ORL_GUID GetClassID() const override;
    // The template node's type ("Tree", "Branch", ...); empty without a template.
    std::string GetType() const override;

    // Depth in the generator tree: 0 for the tree generator, the parent's level plus one otherwise.
    virtual int GetLevel() const { return m_nLevel; }
    virtual void SetLevel(int nLevel) { m_nLevel = nLevel; }

    CTreeModel* GetModel() const { return m_pModel; }
    CNode* GetTemplateNode() const { return m_pTemplateNode; }
    bool IsTreeGenerator() const { return m_bIsTreeGenerator; }

    // Sets the changed flag, and the edited-in-edit-mode flag when the views are in an edit mode.
    void MarkAsDirty();
    // True when pGenerator is among the generator's descendants (this generator itself is not).
    bool IsAncestorOf(const CGenerator* pGenerator) const;
    // A new node cloned from the template, owned by the caller; without a template prints
    // "<error>Attempting to create nodes from an invalid generator %s\n" and returns null.
    std::unique_ptr<CNode> CreateNodeFromTemplate() const;
    // Clears the message reporter and marks the children of every node of the parent generator dirty.
    void MarkParentGeneratorNodeChildrenAsDirty();
    // MarkChildrenAsDirty on every node of this generator.
    void MarkNodeChildrenAsDirty();

    // The generator tree. The parent link is set by whoever links the generators; null for the tree
    // generator and for a generator without a link.
    CGenerator* GetParentGenerator() const { return m_pParentGenerator; }
    void SetParentGenerator(CGenerator* pParent);

    // The nodes the generator placed, in the order added (not owned).
    void AddNode(CNode* pNode);
    void RemoveNode(CNode* pNode);
    const std::vector<CNode*>& GetNodes() const { return m_vNodes; }

    // --- Click places and node values ---
    // The identifier of the click placement that the user made last; 1 until one is made.
    void RememberLastClickPlaceID(int nId) { m_nLastClickPlaceID = nId; }
    int GetLastClickPlaceID() const { return m_nLastClickPlaceID; }
    // Recomputes the generated values of one of the generator's nodes (a node shown again asks for
    // it). This share of the generator computes nothing.
    virtual void ComputeNodeValues(CNode* pNode, bool bFirst, bool bSecond);
    // --- end of click places and node values ---

    // Both bases ask this question with the same default (true); one answer serves both.
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    // The generator's own reporter, into which its nodes report.
    CMessageReporter* GetReporter() override { return &m_cReporter; }

    // Saved flag: the generator has descendants in the generator tree.
    bool m_bHasDescendants = false;
    // Held out of computation: its nodes are neither computed nor drawn.
    std::atomic<bool> m_bExcludedFromCompute{false};
    // The render buffers must be refilled.
    std::atomic<bool> m_bRebuildVertexBuffers{true};
    // Raised by MarkAsDirty.
    std::atomic<bool> m_bGeneratorChanged{true};
    std::atomic<bool> m_bEditedInEditMode{true};

    // --- Generator links ---------------------------------------------------------------------------------
    // The generator places hand-drawn nodes.
    bool m_bHandDrawn = false;
    // Among the hand-drawn children of one parent generator, the one that receives new strokes.
    bool m_bHandDrawnTarget = false;
    // --- end of generator links ---

    // --- Node start data and profiles ---------------------------------------------------------------------
    // Copies ray-hit record i into sOut; false for i < 0 or i at or past the number of records.
    bool GetRayPlacedHit(int i, SRayHitLocation& sOut) const;
    // The axis along which the generator aligns meshes on a surface, by m_nMeshAlignment: 1 the normal,
    // 2 the tangent, 3 the binormal, 4 to 6 the orientation's X, Y or Z axis, 7 to 9 the model's X, Y or
    // Z axis. Any other setting: false and no axis.
    bool ComputeMeshAlignAxis(OrlVec3& vecAxis, const OrlVec3& vecNormal, const OrlVec3& vecBinormal,
                              const OrlVec3& vecTangent, const OrlMatrix3& matOrientation) const;
    // The profile curve of derived property i (one per record of the kind), made on first use and kept
    // for the generator's life. User-interface thread, or while nobody else asks for a new index.
    OrlBezierSpline* GetProfileCurveForDerivedProperty(unsigned int i);
    // Whether the generator's nodes feed any geometry collection.
    bool ContributesToAnyCollections() const { return m_bContributesToCollections; }

    // The records of the projectors' ray hits that place the generator's nodes.
    std::vector<SRayHitLocation> m_vRayPlacedHits;
    // How meshes align on a surface spot (see ComputeMeshAlignAxis); 0 none.
    int m_nMeshAlignment = 0;
    bool m_bContributesToCollections = false;

private:
    std::map<unsigned int, std::unique_ptr<OrlBezierSpline>> m_mapDerivedProfiles;
    CTreeModel* m_pModel;
    CNode* m_pTemplateNode;
    bool m_bIsTreeGenerator;
    int m_nLevel = 0;
    CGenerator* m_pParentGenerator = nullptr;
    std::vector<CGenerator*> m_vChildGenerators;
    std::vector<CNode*> m_vNodes;
    CMessageReporter m_cReporter;
    int m_nLastClickPlaceID = 1;
};
