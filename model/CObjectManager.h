#pragma once
// CObjectManager: the object factory of the model. Objects of the model are created and destroyed
// through it, so that generators, the selection and the views hear of every deletion.
//
// Node kinds live above the model: each kind registers a creator here under its class identifier
// and its type name (generators/GeneratorKinds.h does it for every kind, in one place), and the
// factory makes nodes of a kind through that table without knowing the kind's class.
//
// Threading: GUI thread only, except the kind table, which is locked and may be read from any thread.

#include "framework/OrlGuid.h"

#include <memory>
#include <string>

class CNode;

class CObjectManager
{
public:
    // Destroys the node with its subtree. Every descendant node is removed from its generator's node
    // list, told OnDelete and destroyed, the deepest first; with bRemoveFromGenerator the node itself is
    // removed from its generator's list; then it is told OnDelete, the property bars are redrawn when it
    // was selected, and it is destroyed. bDetachChildren and bFlag are kept for callers; the subtree is
    // always destroyed. Null does nothing. The node must have been allocated on its own with new.
    static void DeleteNode(CNode* pNode, bool bRemoveFromGenerator, bool bDetachChildren, bool bFlag);

    // --- Node kinds: registration table -------------------------------------------------------------------
    // Makes a new, default-constructed node of one kind; the caller owns it.
    using NodeCreator = std::unique_ptr<CNode> (*)();
    // Registers a kind under its class identifier and type name. Registering an identifier or a name
    // again replaces its creator; a null creator registers nothing.
    static void RegisterNodeKind(const ORL_GUID& cClassId, const std::string& strType, NodeCreator pCreate);
    // A new node of the kind registered under the identifier or the type name; null when none is.
    static std::unique_ptr<CNode> CreateNode(const ORL_GUID& cClassId);
    static std::unique_ptr<CNode> CreateNode(const std::string& strType);
};
