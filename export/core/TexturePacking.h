#pragma once
// Texture packing: a game export's material maps packed into the few output textures that a
// texture-packer definition describes.
//
// A definition is an XML file (root "DravolithTexturePacker") of the installed texture_packing folder,
// else of the user's one; it names the packer code ("Shader", a GLSL function TexturePacking in the same
// folders) and up to sixteen outputs "Texture0" ... "Texture15" (a missing one is skipped) with their
// file-name suffix, mip handling and type. Packing merges the material's twelve maps into six RGBA source
// textures, renders every output with the packer program into an off-screen framebuffer, reads it back,
// and decides whether it varies: a varying output is saved as a texture file (with only the channels
// that vary), a constant one becomes a colour, or, when files are forced, a 4 x 4 texture.
//
// Names of definitions and packer code come from options files: a name with a path separator or a ".."
// part is refused, so that it can only name a file of the two folders.
//
// One CTexturePacker serves one export: it loads the definition and builds its program once, before the
// export writes anything, so that every material of the export is packed alike or none is. The packer's
// constants in the shared block are zero again and the GL state is restored after every material.
//
// Threading: GUI thread, with a GL context current; the analysis of a rendered output runs its rows on
// the OpenMP workers, its result independent of their number.

#include "assets/CAssets.h"
#include "export/core/SPackedTexture.h"
#include "framework/OrlVector.h"

#include <memory>
#include <string>
#include <vector>

class CExportTransaction;
class CTreeGeometry;
class OrlFastXMLWriter;
class QOpenGLFramebufferObject;
struct SShaderFolders;

constexpr int c_nPackedOutputs = 16;

struct STexturePackerOutput
{
    // Whether the definition has the child "Texture<index>".
    bool m_bPresent = false;
    bool m_bSkip = false;
    std::string m_strSuffix;
    std::string m_strMipGenerationFlag;
    std::string m_strType = "Auto";
};

struct STexturePackerDefinition
{
    std::string m_strShader;
    bool m_bForceTextures = false;
    STexturePackerOutput m_aOutputs[c_nPackedOutputs];
    // The highest index present + 1; 0 without any output.
    int m_nOutputs = 0;
};

// Whether a definition or packer-code name names a file of the packing folders: not empty, without '/',
// '\\' or a ".." part.
bool IsPlainPackerName(const std::string& strName);
// Reads one definition file; false, with the reason, when it cannot be read, does not parse or has
// another root.
bool ReadTexturePackerDefinition(const std::string& strFile, STexturePackerDefinition& sOut,
                                 std::string& strError);
// The definition strName (without ".xml") from the installed folder, else the user's.
bool LoadTexturePackerDefinition(const SShaderFolders& sFolders, const std::string& strName,
                                 STexturePackerDefinition& sOut, std::string& strError);

// The packed file name of an output: the material name without its last four characters ("_Mat"), the
// suffix, '.', the lower-case save format.
std::string PackedTextureName(const std::string& strMaterial, const std::string& strSuffix,
                              const std::string& strFormat);

// The four packer values of the shared constant block: output index, two-sided, baked material,
// billboard.
void PackerValues(const CAssets::SMaterial& sMaterial, int nOutput, float afValues[4]);

// What the analysis of one rendered output found.
struct SPackAnalysis
{
    bool m_bReference = false;
    // B, G, R, A of the reference pixel: the first opaque one in row order.
    unsigned char m_aucReference[4] = {0, 0, 0, 0};
    bool m_bRedVaries = false;
    bool m_bGreenBlueVaries = false;
    bool m_bAlphaVaries = false;
};
// Analyses a rendered image (nWidth x nHeight pixels B, G, R, A, bottom row first) against the opacity of
// source texture 0 (RGBA floats, bottom row first, sampled by nearest index).
SPackAnalysis AnalysePackedOutput(const unsigned char* pPixels, int nWidth, int nHeight, const float* pSource,
                                  int nSourceWidth, int nSourceHeight);

// Makes the off-screen framebuffer (RGBA8, no attachment) of one material's packing; the default asks Qt
// for it. A test puts another in place, to stand for a driver that refuses the framebuffer, and answers
// the previous one to be put back. Packing fails naming its files when the framebuffer is null or invalid.
using PackingFramebufferMaker = std::unique_ptr<QOpenGLFramebufferObject> (*)(int nWidth, int nHeight);
PackingFramebufferMaker SetPackingFramebufferMaker(PackingFramebufferMaker fnMaker);

class CTexturePacker
{
public:
    explicit CTexturePacker(CTreeGeometry& cGeometry);
    ~CTexturePacker();
    CTexturePacker(const CTexturePacker&) = delete;
    CTexturePacker& operator=(const CTexturePacker&) = delete;

    // Loads the export's definition (TexturePacking) and builds its program; answers whether packing is
    // ready. A failure prints one warning (none when no packer is chosen) and is not tried again.
    bool Prepare();
    bool IsReady() const { return m_bReady; }
    const STexturePackerDefinition& GetDefinition() const { return m_sDefinition; }

    // Packs the material's maps for the export at strExportPath into vPacked (one record per index up to
    // the highest output of the definition); pSuffixes, when given, receives the sixteen suffixes. False,
    // with a message naming the file, when packing is not ready, a framebuffer or read-back cannot be
    // made, or a texture file cannot be written. With pFiles the texture files are that export's files,
    // put in place when it commits; otherwise each at once.
    bool PackTextures(const CAssets::SMaterial& sMaterial, const std::string& strExportPath,
                      std::vector<SPackedTexture>& vPacked, bool bForceTextures,
                      std::vector<std::string>* pSuffixes, CExportTransaction* pFiles = nullptr);

private:
    CTreeGeometry& m_cGeometry;
    STexturePackerDefinition m_sDefinition;
    bool m_bPrepared = false;
    bool m_bReady = false;
    unsigned int m_uiProgram = 0;
    int m_iRegister = -1;
};

// Packs the material's textures with the packer for the export at strExportPath into vPacked (every
// map as a texture; pSuffixes and pFiles as CTexturePacker::PackTextures takes them) and writes its
// Material element. False, with the packer's message and nothing written, when they could not be packed.
bool PackGameMaterial(CTexturePacker& cPacker, const CTreeGeometry& cGeometry, OrlFastXMLWriter& cWriter,
                      const CAssets::SMaterial& sMaterial, const std::string& strExportPath,
                      std::vector<SPackedTexture>& vPacked, std::vector<std::string>* pSuffixes,
                      CExportTransaction* pFiles);
// PackGameMaterial without suffixes, then vPacked cut or padded with unused outputs to the first two,
// which the OBJ and FBX game files take as the colour and the bump map.
bool PackGameMaterialFirstTwo(CTexturePacker& cPacker, const CTreeGeometry& cGeometry,
                              OrlFastXMLWriter& cWriter, const CAssets::SMaterial& sMaterial,
                              const std::string& strExportPath, std::vector<SPackedTexture>& vPacked,
                              CExportTransaction* pFiles);
