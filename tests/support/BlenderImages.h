#pragma once
// Image files read by an outside reader: Blender run head-less with the tree's script
// tests/data/blender/read_images.py, which prints each file's size and first pixel.

#include <map>
#include <string>
#include <vector>

namespace dvtest
{
// What Blender reads of a file: its size and first (bottom-left) pixel, 0 to 255.
struct SBlenderImage
{
    int m_nWidth = 0, m_nHeight = 0;
    int m_aChannels[4] = {0, 0, 0, 0};
};

// The files Blender read, by the paths given; empty when Blender did not run or read none.
std::map<std::string, SBlenderImage> ReadWithBlender(const std::vector<std::string>& vPaths);
} // namespace dvtest
