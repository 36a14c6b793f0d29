#include "generators/leaf/CLeafMeshNode.h"

ORL_GUID CLeafMeshNode::ClassId()
{
    return ORL_GUID{0xA094D086u, 0xEF8Eu, 0x4916u, {0x93, 0x03, 0x28, 0xD2, 0x39, 0x13, 0xA5, 0x49}};
}

ORL_GUID CLeafMeshNode::GeneratorGuid()
{
    return ORL_GUID{0x672D2537u, 0xF701u, 0x48D4u, {0xA6, 0x08, 0x4F, 0xDC, 0xC7, 0x9F, 0xCF, 0x9F}};
}

const char* CLeafMeshNode::TypeName()
{
    return "Leaf Mesh";
}

std::string CLeafMeshNode::GetGeneratorName() const
{
    return "Leaf mesh";
}
