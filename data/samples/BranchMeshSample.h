#pragma once
// The branch-mesh sample of make_sample (see BranchMeshSample.cpp).

#include <string>

class CGenerator;
class CTreeDocument;

// Adds the sample column mesh, its material and the two mesh generators below pBranches (the sample
// tree's branches in cDocument's model), computes the model seeded with 1 and writes it to strPath; false,
// with the reason on stderr, when something cannot be made or written.
bool WriteBranchMeshTree(CTreeDocument& cDocument, CGenerator* pBranches, const std::string& strPath);
