#include "generators/leaf/CMeshDetailNode.h"

ORL_GUID CMeshDetailNode::ClassId()
{
    return ORL_GUID{0x19C1D34Bu, 0x1374u, 0x49ADu, {0xAB, 0x35, 0x5C, 0xE7, 0x9B, 0x15, 0x02, 0xB6}};
}

ORL_GUID CMeshDetailNode::GeneratorGuid()
{
    return ORL_GUID{0x88D78AB3u, 0xF922u, 0x4CEFu, {0x9B, 0x5C, 0x71, 0xB6, 0xDA, 0x4F, 0xA3, 0x70}};
}

const char* CMeshDetailNode::TypeName()
{
    return "MeshDetail";
}

std::string CMeshDetailNode::GetGeneratorName() const
{
    return "Mesh detail";
}
