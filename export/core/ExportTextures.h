#pragma once
// The texture side of an export: every map of a material turned into a plain floating-point image, and
// such images written as texture files.
//
// Loading reads a map's texture file (format from the file's contents, then from its name), or makes its
// generated image (linear or radial gradient, noise, a normal map from a height field), or takes its
// constant colour, applies all of the map's adjustments (source channel, remap curve, normalisation,
// inversions, brightness, contrast, saturation, tint, range, linearisation, colour variation) and brings
// the maps of one request to one common size. Saving turns an image into a bitmap of the layout the file
// format needs and writes it: DDS through the texture compressor with a mip chain made here, the console
// format through its outside tool, every other format through the image library. Files are written beside
// their target and put in place only when complete, so a failed save leaves an older file as it was.
//
// Loading and saving one map run on the calling thread, with the pixel passes and the PNG encoder as
// parallel loops over rows or bands of rows, each written by one thread, so results do not depend on the
// number of threads. Inputs (curves, options, colours) are read before a parallel pass starts. An
// export's texture jobs run several maps at once, each on its own copy of its material.

#include "assets/CAssets.h"
#include "geometry/CTreeGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

class CExportTransaction;
struct FIBITMAP;

// A floating-point image: m_nWidth x m_nHeight pixels of m_nChannels values (3 RGB or 4 RGBA), row after
// row with the bottom row first, channels interleaved; values in [0, 1].
struct STextureData
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nChannels = 3;
    std::vector<float> m_vecPixels;

    bool HasPixels() const { return !m_vecPixels.empty(); }
};

// The width and height of a generated map's image.
constexpr int c_nGeneratedTextureSide = 1024;

// The largest width or height of an image read from a file: twice the largest resolution the export
// offers. Larger images are refused with a message before their pixels are read.
constexpr int c_nMaxTextureSide = 16384;

// Loads the maps vLayers of the material at one common size into the matching records of vOut (one per
// layer; a null record is skipped). The size is the largest width and height of the maps that have an
// image (at least 4 x 4), limited by the options' TextureMaxResolution (longer side) and raised to powers
// of two in game exports; billboard materials keep their full size. A map without an image is filled
// with its constant colour when bFill is set; otherwise its record stays untouched and the result is
// false, while the other maps are still loaded.
bool LoadTexturesToSameSize(const CTreeGeometry& cGeometry, const CAssets::SMaterial& sMaterial,
                            const std::vector<EMapLayer>& vLayers, bool bFill,
                            const std::vector<STextureData*>& vOut);
// The same for one map.
bool LoadTexture(const CTreeGeometry& cGeometry, const CAssets::SMaterial& sMaterial, EMapLayer eLayer,
                 bool bFill, STextureData& sOut);
// An RGBA image whose colour comes from eColorLayer and whose alpha from the first channel of
// eAlphaLayer, both loaded at one size. A layer without pixels gives its constant: the colour layer's
// colour (linearised; a flat normal for the Normal layer), the alpha layer's first value. False, and
// sOut untouched, when loading fails.
bool LoadMergedTexture(const CTreeGeometry& cGeometry, const CAssets::SMaterial& sMaterial,
                       EMapLayer eColorLayer, EMapLayer eAlphaLayer, bool bFill, STextureData& sOut);

// The 1024 x 1024 image of a generated map (its SGenerateMap type is not a file) as 32-bit pixels, bottom
// row first, bytes B, G, R, A. The Normal layer's image is the normal map of the generated height field.
// Empty for a map whose type is a file.
std::vector<std::uint8_t> GenerateMapImage(const CAssets::SMaterial::SMap& sMap, EMapLayer eLayer);

// Writes the image to strFile in the format of the file's extension: grayscale as the luminance (one
// channel), bToSrgb converts colour from linear to sRGB for 8-bit formats; DDS (and the console format)
// get an RGBA bitmap whatever bGrayscale says. Fills the summary when one is given. False, with a
// message, when the format is unknown or cannot be written, or writing fails. With pFiles the files are
// opened through that export's transaction and take their places only when it commits; otherwise each
// is put in place at once.
bool SaveTexture(const std::string& strFile, bool bGrayscale, const STextureData& sTexture, bool bToSrgb,
                 STextureSummary* pSummary, CTreeGeometry::EMipHandling eMipHandling,
                 CExportTransaction* pFiles = nullptr);
// Writes a bitmap (which stays the caller's) to strFile in the format of the name: DDS compressed as DXT5
// when the bitmap has 32 bits per pixel, else DXT1, with a mip chain made by eMipHandling; ".gnf" as such
// a DDS converted by the console tool; other formats through the image library. Fills the summary on
// success. pFiles as for SaveTexture.
bool DoActualImageSave(FIBITMAP* pBitmap, const std::string& strFile,
                       CTreeGeometry::EMipHandling eMipHandling, STextureSummary* pSummary,
                       CExportTransaction* pFiles = nullptr);

// The next smaller mip level of a 32-bit (B, G, R, A) image of nWidth x nHeight pixels, rows without
// padding: half the width and height (integer halves, at least 1), each pixel from its 2 x 2 block by the
// mip handling. Rows in parallel.
std::vector<std::uint8_t> MakeMipLevel(const std::vector<std::uint8_t>& vSource, int nWidth, int nHeight,
                                       CTreeGeometry::EMipHandling eMipHandling);
// The sizes of the mip levels made here for an image of nWidth x nHeight: the image itself, then halves
// while the current level is at least 2 pixels wide and high; the compressor makes the rest.
std::vector<std::pair<int, int>> OwnMipLevelSizes(int nWidth, int nHeight);

// One texture file of an export: map m_eLayer of a copy of its material, loaded as LoadTexture loads it
// (without filling) and written by SaveTexture with the job's settings.
struct STextureJob
{
    CAssets::SMaterial m_sMaterial;
    EMapLayer m_eLayer = MAP_COLOR;
    std::string m_strFile;
    bool m_bGrayscale = false;
    bool m_bToSrgb = false;
    CTreeGeometry::EMipHandling m_eMipHandling = CTreeGeometry::MIP_HANDLING_PLAIN;

    // What the job gave: the map loaded, and the file written with its summary.
    bool m_bLoaded = false;
    bool m_bSaved = false;
    STextureSummary m_sSummary;
};

// The pixels one job may hold in memory at once: its image's pixels (the largest of its source and its
// loaded size), read from the file's header where the format allows; a generous guess otherwise.
std::size_t EstimateTexturePixels(const CTreeGeometry& cGeometry, const STextureJob& sJob);

// Runs the jobs, several at once while their estimated pixels together stay within a memory budget (a
// larger one runs alone). Each job writes the file and gets the results it gets alone, whatever the
// number of threads; only the messages of jobs running at once may come in another order. The geometry
// is only read. With pFiles every file is one of that export's files (SaveTexture).
void RunTextureJobs(const CTreeGeometry& cGeometry, std::vector<STextureJob>& vJobs,
                    CExportTransaction* pFiles = nullptr);

// The text written beside a TIFF foliage albedo texture (".exportsettings").
extern const char* const c_pszFoliageExportSettings;
