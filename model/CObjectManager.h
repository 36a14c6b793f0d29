#pragma once
// CObjectManager: the object factory of the model. Objects of the model are created and destroyed
// through it, so that generators, the selection and the views hear of every deletion.
//
// Threading: GUI thread only.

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
};
