#pragma once
// CBone: one bone of a model's skeleton, a segment along a branch-like node's spine with a radius and a
// mass. The skeleton gives the skins their per-vertex bone IDs and goes to export and, with embedded
// geometry, into the document ("Bone" elements).
//
// Ownership: bones are held by value in the arrays of the nodes that build them and of the model (the
// root). A bone's children are pointers to bones held in those arrays and are not owned; every array
// that hands out pointers reserves room for all of its bones before the first one is added, so that no
// bone moves while a parent points at it. The model rebuilds the whole skeleton from its root bone on
// every compute (the ID counter reset to 1, the root keeping 0) and then runs the three passes below on
// the root; they follow the child pointers depth first.
//
// Threading: a bone and the bones it points at are built and read by one thread at a time.

#include "framework/OrlVector.h"

#include <cstdint>
#include <vector>

class OrlXMLInterface;

class CBone
{
public:
    // The ID the next bone built receives; bone builders take it and count it up. The model sets it to
    // 1 before every skeleton build (the root is 0). One counter per thread: the model's bone pass hands
    // the subtrees of a node with many children to worker threads, each counting from where its subtree
    // starts.
    static thread_local unsigned int m_uiNextID;

    // Own mass plus the mass with children of every child, stored and returned.
    float ComputeMassWithChildren();
    // Stores the number of all descendants and returns it plus one (this bone).
    unsigned int ComputeNumChildren();
    // Stores nDepth and gives nDepth + 1 to every child.
    void ComputeDepth(int nDepth);

    // Appends a "Bone" element under the cursor (its ID as an attribute, then "ParentID", "Radius",
    // "Mass", "MassWithChildren", "Depth", "NumChildren", "Breakable", "Start" and "End" with "X", "Y",
    // "Z") and leaves the cursor where it was. The start percent and the children are not written.
    void Save(OrlXMLInterface* pXml) const;

    unsigned int m_uiID = 0;
    std::int32_t m_nParentID = 0;
    OrlVec3 m_vecStart{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecEnd{0.0f, 0.0f, 0.0f};
    float m_fRadius = 0.0f;
    float m_fMass = 0.0f;
    // Computed: own mass plus the children's masses with their children.
    float m_fMassWithChildren = 0.0f;
    // Computed: 0 for the root, parent's depth + 1.
    int m_nDepth = 0;
    // Computed: all descendants, not only the direct children.
    unsigned int m_uiNumChildren = 0;
    bool m_bBreakable = true;
    // Where the bone starts along its node's spine, 0..1.
    float m_fStartPercent = 0.0f;
    // The direct children, held elsewhere (see above); null entries are skipped.
    std::vector<CBone*> m_vChildren;
};
