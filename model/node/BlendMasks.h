#pragma once
// The blend masks found at start-up, shared by every model: names (the file name without folder and
// extension) and files, index-aligned; the index is the number that stitch and conversion generators
// store. CTreeModel::InitBlendMasks fills them; CTreeModel::m_vBlendMaskNames and m_vBlendMaskFilenames
// name the same lists. They live here so that the kinds reach them without the model.

#include <string>
#include <vector>

namespace dvnode
{
std::vector<std::string>& BlendMaskNames();
std::vector<std::string>& BlendMaskFilenames();
// Binds blend mask nIndex to texture unit 10 with bSecond, else to unit 9, through the installed stage
// drawing; nothing for an index outside the lists.
void BindBlendMask(int nIndex, bool bSecond);
} // namespace dvnode
