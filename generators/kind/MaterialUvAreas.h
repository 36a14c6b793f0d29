#pragma once
// A material's UV area as the kinds that fit a skin into one read it from the model's assets.
//
// Threading: reads the assets, as the skin passes that ask it do.

class CNodeModelHost;
struct OrlVec2;

namespace dvkind
{
// The four corners of UV area nArea of material nMaterial; false, with the corners untouched, without a
// model or its assets, for a negative area, or for an area the material does not have.
bool MaterialUvAreaCorners(CNodeModelHost* pModel, int nMaterial, int nArea, OrlVec2 avecCorners[4]);
} // namespace dvkind
