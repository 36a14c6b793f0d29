#pragma once
// CBranchMeshNode: the node kind of the "BranchMesh" generator, which places a mesh as a branch. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <string>
#include <vector>

class CSkin;
class CSkinVertex;
class CSkinVertexExtra;

class CBranchMeshNode : public TIdentityNodeKind<CBranchMeshNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "BranchMesh".
    static const char* TypeName();
    // "Mesh".
    std::string GetGeneratorName() const override;

    // --- Services of the mesh-based kinds ---------------------------------------------------------------
    // The placeholder of a node without a usable mesh: a textured box of side fSize whose base sits on
    // vecPosition and which grows along the orientation's Z axis; 24 vertices, 36 indices. cBox becomes
    // the box of its positions.
    static void ComputeStandInMesh(CSkin& cSkin, float fSize, const OrlVec3& vecPosition,
                                   const OrlMatrix3& matOrientation, OrlBox3& cBox);
    // The skin of the vertices and indices, with the extra records and the spine percents where given.
    // Extras or floats whose count differs from the vertices' are refused with an internal warning: the
    // skin is left empty. True when the skin was made.
    static bool GenerateSkinFromVectors(CSkin& cSkin, const std::vector<CSkinVertex>& vVertices,
                                        const std::vector<unsigned int>& vIndices,
                                        const std::vector<CSkinVertexExtra>* pExtras = nullptr,
                                        const std::vector<float>* pFloats = nullptr);
};
