#pragma once
// The level-of-detail bases of the generators whose kinds keep one per generator (the spine's and the older
// leaf's), by generator serial: a serial is never reused, and an entry is dropped when its generator goes.
// Written while a generator prepares a computation, read by its nodes on any thread afterwards.

#include "framework/OrlVector.h"

class CGenerator;
class CNode;

namespace dvkind
{
void SetGeneratorLodBasis(const CGenerator& cGenerator, const OrlVec4& vecBasis);
// The basis set for the generator; null, with an internal error under the name of cNode, when none was
// set. The address stays valid while the generator lives. Every node of the generator asks on its skin
// pass, so the name (a formatted string) is made only for the error.
const OrlVec4* GeneratorLodBasis(const CGenerator* pGenerator, const CNode& cNode);
} // namespace dvkind
