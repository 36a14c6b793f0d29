/*
 * Keeps the two blend mask lists as function-local statics, built at their first use, and passes
 * the file at a valid index on to the installed stage drawing.
 */
#include "model/node/BlendMasks.h"

#include "model/services/CStageDrawServices.h"

#include <cstddef>

namespace dvnode
{
std::vector<std::string>& BlendMaskNames()
{
    static std::vector<std::string> s_vNames;
    return s_vNames;
}

std::vector<std::string>& BlendMaskFilenames()
{
    static std::vector<std::string> s_vFilenames;
    return s_vFilenames;
}

void BindBlendMask(int nIndex, bool bSecond)
{
    const std::vector<std::string>& vFiles = BlendMaskFilenames();
    // Tests the sign before the cast to size_t, which would turn -1 into a huge index.
    if (nIndex < 0 || nIndex >= static_cast<int>(vFiles.size()))
        return;
    StageDrawServices().BindBlendMask(vFiles[static_cast<std::size_t>(nIndex)], bSecond);
}
} // namespace dvnode
