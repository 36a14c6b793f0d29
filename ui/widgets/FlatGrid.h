#pragma once
// The grid under a 2D editor canvas (the sketch, the generation graph), whose items move freely.
//
// Threading: GUI thread.

class OrlGrid;
struct OrlVec4;

// Snapping off (steps of 1, of 15 degrees and of 0.1 for when it is turned on), density 1, the spacing and
// colour given, and a units scale of 1.
void SetFreeFlatGrid(OrlGrid& cGrid, int nSpacing, const OrlVec4& vecColor);
