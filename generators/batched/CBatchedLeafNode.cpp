#include "generators/batched/CBatchedLeafNode.h"

ORL_GUID CBatchedLeafNode::ClassId()
{
    return ORL_GUID{0x6C8E8170u, 0x9CE2u, 0x4389u, {0xBA, 0xD4, 0xD7, 0x31, 0x3A, 0x3D, 0xA3, 0xA8}};
}

ORL_GUID CBatchedLeafNode::GeneratorGuid()
{
    return ORL_GUID{0x6C8E8170u, 0x9CE2u, 0x4389u, {0xBA, 0xD4, 0xD7, 0x31, 0x3A, 0x3D, 0xA3, 0xA8}};
}

const char* CBatchedLeafNode::TypeName()
{
    return "BatchedLeaf";
}

std::string CBatchedLeafNode::GetGeneratorName() const
{
    return "Batched leaf";
}
