#pragma once
// What a spine's cap reads of its node while it computes: the value and the profile of the record the
// node names for the cap's amount. The node's sources define them, so that the cap knows no more of its
// node than these two readers.
//
// Threading: as the node's record readers (const, any thread).

class CSpineNode;

namespace dvspine
{
// The node's value of the real record nRecord (CSpineNode::RecordFloat).
float CapRecordFloat(const CSpineNode& cNode, int nRecord);
// The record's profile at fX: the node's edited curve plus the generator's (CSpineNode::RecordProfile).
float CapRecordProfile(const CSpineNode& cNode, int nRecord, float fX);
} // namespace dvspine
