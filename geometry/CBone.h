#pragma once
// CBone: one bone of a model's bone hierarchy, rebuilt by every compute from the root bone down (each node
// kind with bones adds its own under its parent's bone). A bone owns its child bones by value; the model
// keeps the root as the first element of its bone list. The ids come from a class-wide counter that the
// model resets before each rebuild.
//
// Threading: built and read on the compute's thread only; the class-wide id counter is not guarded.

#include <vector>

class CBone
{
public:
    // The next id to hand out; the model resets it to 1 when it rebuilds the hierarchy (the root is 0).
    static unsigned int m_uiNextID;

    // Own mass plus the mass with children of every child bone, stored in m_fMassWithChildren and returned.
    float ComputeMassWithChildren();
    // Stores the number of descendants in m_uiNumChildren and returns it plus one (this bone).
    unsigned int ComputeNumChildren();
    // Stores nDepth and gives nDepth + 1 to every child bone.
    void ComputeDepth(int nDepth);

    unsigned int m_uiID = 0;
    std::vector<CBone> m_vChildren;
    float m_fMass = 0.0f;
    float m_fMassWithChildren = 0.0f;
    unsigned int m_uiNumChildren = 0;
    int m_nDepth = 0;
};
