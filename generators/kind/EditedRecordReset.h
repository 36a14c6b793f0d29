#pragma once
// Putting one record of a node back to its generator's value, as the kinds' reset commands do.
class CNode;

namespace dvkind
{
// When the node has an edit of record nRecord: one undo step named szUndo (while the application runs),
// then the record's state back to the generator's property (none before the node's properties are
// added). A node without that edit is left alone and adds no step.
void ResetEditedRecord(CNode& cNode, int nRecord, const char* szUndo);
} // namespace dvkind
