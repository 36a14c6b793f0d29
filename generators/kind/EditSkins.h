#pragma once
// The vertex editor's skins of a kind, listed once: the kind names its edit skins in a table of names and
// a table of the level members that hold them, and answers GetEditSkinName and GetEditSkin from the two.
//
// Threading: read by the vertex editor and the stitch tools on the interface thread, as the members they
// serve are.

#include <cstddef>
#include <string>

class CSkin;

namespace dvkind
{
// The name of edit skin nIndex: its entry in aszNames, "Error" for an index outside the list.
template <std::size_t N>
std::string EditSkinName(const char* const (&aszNames)[N], int nIndex)
{
    // A negative index turns into one past every list.
    return static_cast<std::size_t>(nIndex) < N ? aszNames[nIndex] : "Error";
}

// Edit skin nIndex of a level: the member of *pLevel that apSkins lists at nIndex; nullptr without a level
// or for an index outside the list.
template <class Level, std::size_t N>
CSkin* LevelEditSkin(Level* pLevel, CSkin Level::*const (&apSkins)[N], int nIndex)
{
    if (pLevel == nullptr || static_cast<std::size_t>(nIndex) >= N)
    {
        return nullptr;
    }
    return &(pLevel->*apSkins[nIndex]);
}
} // namespace dvkind
