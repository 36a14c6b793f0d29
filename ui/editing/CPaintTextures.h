#pragma once
// CPaintTextures: the OpenGL textures of the node manipulator's paint brush, kept per group of sharing
// contexts: the three target icons drawn at the brush spot and the texture of the paint-map overlay.
//
// A texture name means something only in the contexts that made it or share with them, so the names
// are looked up under the share group of the context current when drawing, and a group's names are
// forgotten when the group goes (its contexts release the textures with it). An icon whose file does not
// load stays 0 and is tried again at the next drawing. Of the map texture only the rows whose values
// differ from those it was made from are uploaded again (a copy of the values is kept for the
// comparison), so that a map left as it is costs a comparison per frame and a dab the rows it touched.
//
// Threading: GUI thread only; every member that returns a texture needs a current OpenGL context made
// through Qt (without one it returns 0).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SFreeHandPaint;

class CPaintTextures
{
public:
    CPaintTextures();
    // Deletes the textures of the current context's group; other groups release theirs when they go.
    ~CPaintTextures();
    CPaintTextures(const CPaintTextures&) = delete;
    CPaintTextures& operator=(const CPaintTextures&) = delete;

    // The icon texture of a paint target (0 displacement, 1 vertices, 2 vertex colours), loaded from the
    // file of that target in strFolder; 0 for another target, a file that does not load or no current
    // context.
    unsigned int Icon(int nTarget, const std::string& strFolder);
    // The file names of the three target icons.
    static const char* IconFile(int nTarget);

    // The overlay texture of the paint map made from the layers (one, or the three colour layers, all of
    // one size that holds values), nWidth x nHeight texels, a row of nWidth for every nWidth values of a
    // layer: fnRows(first, count, image) fills the RGBA texels of count rows from first on, and is called
    // only for the rows whose values differ from those of the group's last upload (all of them for a new
    // texture or size). 0 without a current context.
    unsigned int MapTexture(const SFreeHandPaint* const* apLayers, int nLayers, int nWidth, int nHeight,
                            const std::function<void(int, int, std::vector<unsigned char>&)>& fnRows);
    // How many times the map texture was uploaded, whole or in part, for tests.
    int MapUploads() const { return m_nMapUploads; }

    // The number of groups that hold textures, for tests.
    std::size_t GroupCount() const;

private:
    struct SGroup;
    SGroup* CurrentGroup();
    std::vector<std::unique_ptr<SGroup>> m_vGroups;
    int m_nMapUploads = 0;
};
