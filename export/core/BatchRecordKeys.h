#pragma once
// The key under which an animated export keeps the objects it made for one batch from frame to frame.
// A growth step builds the batch tree anew: other addresses, and batches that first grow in later frames
// may come before older ones. A batch is therefore known again by its parent's key, its name and how
// many batches of that name the same parent held before it in the frame's walk; in a tree that does not
// change, that is its place in the tree. Distinct (parent, name, occurrence) give distinct keys, whatever
// characters the names hold.
//
// Threading: one export at a time, on the exporting thread.

#include <map>
#include <string>

class CBatchRecordKeys
{
public:
    // A new frame's walk: every name is counted from its first occurrence again.
    void StartFrame() { m_mapSeen.clear(); }
    void Clear() { m_mapSeen.clear(); }
    // The key of the next batch named strName below the batch (or object) keyed strParent.
    std::string Key(const std::string& strParent, const std::string& strName);

private:
    // Occurrences of (parent, name) in the current frame.
    std::map<std::string, int> m_mapSeen;
};
