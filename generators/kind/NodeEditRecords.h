#pragma once
// The first questions of a kind's property-bar rules about one of the node's own properties (the node's
// edit of one of its records), written once for the kinds that ask them alike.
//
// Threading: runs on the interface thread, where the property bar asks.

class CNode;
class OrlProperty;

namespace dvkind
{
// A node property that the bar may show at all: there is one, and it is not "Common:Number of children",
// which these kinds leave to their generator.
bool NodeEditShowable(const OrlProperty* pProperty);
// The record among cNode's first nRecords whose node edit is pProperty; -1 for none, and while the node's
// properties are not added.
int NodeEditRecord(const CNode& cNode, const OrlProperty* pProperty, int nRecords);
} // namespace dvkind
