#pragma once
// CObjectManager: the object factory of the model. Objects of the model are created and destroyed
// through it, so that generators, the selection and the views hear of every deletion. Each creating
// operation wires the new object into its model (appended to the model's lists, one incoming link per
// generator, no cycles in the generator graph); every created object is owned by the model.
//
// Node kinds live above the model: each kind registers a creator here under its class identifier
// and its type name (generators/GeneratorKinds.h does it for every kind, in one place), and the
// factory makes nodes of a kind through that table without knowing the kind's class.
//
// Threading: GUI thread only, except the kind table, which is locked and may be read from any thread.

#include "framework/OrlGuid.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"

#include <memory>
#include <string>
#include <vector>

class CCollisionObject;
class CGenerator;
class CLink;
class CNode;
class CSceneCamera;
class CTreeModel;
class CTreeWindow;

class CObjectManager
{
public:
    // --- Generators and links -----------------------------------------------------------------------------
    // A new generator of pModel for the template node (not owned), appended to the model's generators;
    // it binds to the model's forces and takes the material, roughness and mesh lists
    // (CTreeModel::GeneratorJoined: the other generators are left alone, so that making many generators
    // costs each one once). Its name is not made unique here (CTreeModel::UniqueGeneratorName). Its level
    // is 0 until a link places it below a parent. Null model or null template: an error and null.
    static CGenerator* NewGenerator(CTreeModel* pModel, CNode* pTemplateNode);
    // A new link of pModel from pSource to pTarget (either may be null), appended to the model's links.
    // The source's node children are marked dirty. The links already into pTarget are recorded for undo
    // ("link creation") and deleted first, so a generator keeps one parent. With both ends set, the
    // target takes the source's level plus one and every generator below it its parent's level plus one,
    // so that a caller setting levels afterwards sets the same ones. Refused with an error and
    // null: a null model, a link that would close a cycle (pSource is pTarget or lies below it), and a
    // deletion of the old links that failed (the old links then stay and no second parent is added).
    static CLink* NewLink(CTreeModel* pModel, CGenerator* pSource, CGenerator* pTarget);

    // A new collision object or scene camera, appended to the model's list; nothing else. Null model: an
    // error and null.
    static CCollisionObject* NewCollisionObject(CTreeModel* pModel);
    static CSceneCamera* NewCamera(CTreeModel* pModel);

    // A new force of the kind ("Force:Type"), added to the model under a unique name from "Force"
    // (CTreeModel::AddForce, which also rebinds every generator's forces); then the model's material and
    // mesh lists are handed on again. The kind choice pulls an unknown kind back to Direction. Null
    // model: an error and null.
    static CForceObject* NewForceObject(CTreeModel* pModel, CForceObject::EType eType);
    // A new projector of the shape ("Shape:Type"), added to the model under a unique name from
    // "Projector"; it then refreshes its generator choices. Null model: an error and null.
    static CProjector* NewProjector(CTreeModel* pModel, CProjector::EType eType);

    // The old links' default deletion, which NewLink uses unless the model's services install another
    // (SModelServices::m_pLinkRemover): the model's undoable object deletion (CTreeModel::DeleteObjects
    // with undo), the links recorded as "link creation". False when the deletion was refused and nothing was deleted.
    static bool RemoveLinksUndoably(CTreeModel* pModel, const std::vector<CLink*>& vLinks);

    // --- Document windows ---------------------------------------------------------------------------------
    // The kind of tree a new document window starts with; both make the same window.
    enum EInitialTreeType : int
    {
        INITIAL_TREE_DEFAULT = 0,
        INITIAL_TREE_EMPTY = 1
    };
    // A new document window from the creator installed with the model's services
    // (SModelServices::m_pWindowCreator): its own document and model, the model shown in the window's
    // views and the views zoomed to show everything; the caller owns the window. A type other than 0 and
    // 1 prints "<error>Object Manager : Unknown new window type" and gives null; so does a missing
    // creator, with its own error.
    static CTreeWindow* NewWindow(EInitialTreeType eType);

    // --- Nodes --------------------------------------------------------------------------------------------
    // Destroys the node with its subtree. For each direct child in list order: with bDetachChildren the
    // child leaves the node (parent pointer and list entry); then the child's subtree, hidden objects
    // included, is destroyed from the last object of its pre-order to the first (descendants before
    // their ancestors, the child last), each node taken out of its generator's lists and told OnDelete
    // first. Then, with bRemoveFromGenerator, the node leaves its generator's lists; it is told
    // OnDelete; with bParentKeepsList its destruction leaves its parent's child list alone (the caller
    // removes the entry); the property bars are redrawn when it was selected; and it is destroyed.
    // Null does nothing. The node and every object below it must have been allocated on its own with new.
    static void DeleteNode(CNode* pNode, bool bRemoveFromGenerator, bool bDetachChildren,
                           bool bParentKeepsList);

    // --- Node kinds: registration table -------------------------------------------------------------------
    // Makes a new, default-constructed node of one kind; the caller owns it.
    using NodeCreator = std::unique_ptr<CNode> (*)();
    // Registers a kind under its class identifier and type name. Registering a name again replaces its
    // creator. Kinds may share a class identifier: the identifier makes the kind that registered it
    // first, and only a registration of that same type replaces it. A null creator registers nothing.
    static void RegisterNodeKind(const ORL_GUID& cClassId, const std::string& strType, NodeCreator pCreate);
    // True once any kind is registered: a program that uses the model without its generator kinds
    // registers none.
    static bool HasNodeKinds();
    // The registered type names, each once, in the order of their first registration.
    static std::vector<std::string> GetNodeKindTypes();
    // A new node of the kind registered under the identifier or the type name; null when none is.
    static std::unique_ptr<CNode> CreateNode(const ORL_GUID& cClassId);
    static std::unique_ptr<CNode> CreateNode(const std::string& strType);
};
