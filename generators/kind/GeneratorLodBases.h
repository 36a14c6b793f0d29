#pragma once
// The level-of-detail bases of the generators whose kinds keep one per generator (the spine's and the older
// leaf's), by generator serial: a serial is never reused, and an entry is dropped when its generator goes.
// Written while a generator prepares a computation, read by its nodes on any thread afterwards.

#include "framework/OrlVector.h"

#include <string>

class CGenerator;

namespace dvkind
{
void SetGeneratorLodBasis(const CGenerator& cGenerator, const OrlVec4& vecBasis);
// The basis set for the generator; null, with an internal error under the node's name strNode, when none
// was set. The address stays valid while the generator lives.
const OrlVec4* GeneratorLodBasis(const CGenerator* pGenerator, const std::string& strNode);
} // namespace dvkind
