#include "generators/mesh/CBranchMeshNode.h"

ORL_GUID CBranchMeshNode::ClassId()
{
    return ORL_GUID{0x1BF46C60u, 0xD296u, 0x4275u, {0x96, 0xE4, 0xAB, 0x9E, 0xE2, 0x83, 0x06, 0x65}};
}

ORL_GUID CBranchMeshNode::GeneratorGuid()
{
    return ORL_GUID{0xECD0E107u, 0xA51Eu, 0x4CCDu, {0xBA, 0x06, 0x58, 0xBE, 0x5D, 0xE9, 0x48, 0x67}};
}

const char* CBranchMeshNode::TypeName()
{
    return "BranchMesh";
}

std::string CBranchMeshNode::GetGeneratorName() const
{
    return "Mesh";
}
