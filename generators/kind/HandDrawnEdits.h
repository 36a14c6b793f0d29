#pragma once
// What the kinds with hand-drawn spines clear as a node takes up hand drawing and give back as it leaves it.

class CNode;

namespace dvkind
{
// Unless bKeepForces, the edit of record nPerturbanceRecord set to nPerturbanceOff (none when the record is
// negative) and the node's forces turned off; the roll edit of record nRollRecord set to 0 (a curve's value or
// a number); the position and rotation offsets.
void ClearEditsForHandDrawing(CNode& cNode, bool bKeepForces, int nPerturbanceRecord, int nPerturbanceOff,
                              int nRollRecord);
// Unless an undo or a load is under way: the edit of record nPerturbanceRecord set to nPerturbanceOn (none
// when the record is negative) and the node's forces following the generator's again.
void RestoreEditsAfterHandDrawing(CNode& cNode, int nPerturbanceRecord, int nPerturbanceOn);
} // namespace dvkind
