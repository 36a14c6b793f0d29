#pragma once
// The texture capture of a compiled geometry in capture mode (CTreeGeometry::m_bCaptureMode) for the tile
// and blend textures: the triangles of its first chunk drawn at their unwrapped place into images of the
// capture size, one image per layer asked for. A tile skin's vertex carries its unwrapped U (a fraction of
// a turn) and V (along the course, 0 to 1) in the first two surface values of its extra record and its
// height (0 to 1) in the first velocity component; a vertex without one is placed at the fractions of its
// texture coordinates. Every covered pixel takes, per layer, the colour that the sampler answers for the
// chunk's material at the texture coordinate there, or the height itself for the height layer. (The
// blended-material capture draws chunks over each other and is CTreeGeometry::RenderBlendMap's.)
//
// Images are rows of (R, G, B) floats, the first row at V = 0 (the bottom of the picture, as image files
// store it), and pixels no triangle covers stay black. Drawing is done on the processor at pixel centres,
// so equal geometry gives equal images on every machine and without any drawing context.
//
// Threading: any thread; the sampler is called on the calling thread.

#include <functional>
#include <string>
#include <vector>

class CTreeGeometry;

struct SCaptureImage
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<float> m_vecPixels;
};

// The layer number of the height word; map layers are 0 and above.
constexpr int c_nCaptureHeightLayer = -1;

// The colour of map layer nLayer of material nMaterial at texture coordinate (fU, fV), into afRgb.
using FCaptureSampler = std::function<void(int nMaterial, int nLayer, float fU, float fV, float afRgb[3])>;

// Draws the capture into one image per entry of vLayers. False, with vImages emptied, when the geometry
// is not in capture mode, its capture size is below one pixel or above 16384 on either side, or it holds
// no chunk with a skin.
bool RenderCapture(const CTreeGeometry& cGeometry, const std::vector<int>& vLayers,
                   const FCaptureSampler& fnSample, std::vector<SCaptureImage>& vImages);

// Splits an image file's path into its stem (the path without the extension) and the extension (without
// its dot; empty when the file's own name has no dot). Only the file's own name is searched for the dot,
// so "maps.v2/bark" has the stem "maps.v2/bark" and no extension.
void SplitImageFileName(const std::string& strFile, std::string& strStem, std::string& strExtension);

// The file's own name without folders and extension: "maps.v2/bark.png" gives "bark".
std::string ImageFileBaseName(const std::string& strFile);
