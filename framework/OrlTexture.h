#pragma once
// OrlTexture: a handle on an OpenGL texture made from an image file: icons, blend masks, the lightmap
// grid. File textures live in one process-wide cache keyed by the path exactly as given, so a picture that
// many objects show is read and uploaded once; handles count their references, and textures whose count
// reached 0 stay resident until FlushCache, which the main window calls without force when a document
// window closes and with force at shut-down, its context current. Paths ending in ".dds" (any case) are
// uploaded as stored through CEktDDS, flipped to the lowest row first; other pictures, and DDS files
// that reader refuses, are read into an OrlImage and uploaded with a mipmap chain built here (box
// averages down to the first level with a side of 1).
//
// Every operation that touches OpenGL needs the drawing context current; GUI thread only, no locks.

#include <cstdint>
#include <string>

class OrlImage;

class OrlTexture
{
public:
    OrlTexture() = default;
    // Copies share the texture and count one more reference.
    OrlTexture(const OrlTexture& cOther);
    OrlTexture& operator=(const OrlTexture& cOther);
    // Drops the handle's reference (the texture itself stays cached).
    ~OrlTexture();

    // Loads the file's texture, or shares it when the cache holds the path. On failure the handle is
    // empty and, with bWarn, "<warning> Texture [path] failed to load" is printed. Needs a context.
    bool LoadFromFile(const std::string& strPath, bool bWarn);
    // Makes a texture built by the caller (a cube map, for instance) a cached texture under the key, which
    // LoadFromFile then shares as it shares a file's path, and holds it with one reference; the cache owns
    // the GL name from then on. False, with the handle left empty, for name 0 or a key already cached.
    bool AdoptTexture(const std::string& strKey, std::uint32_t uiTexture, unsigned int uiWidth,
                      unsigned int uiHeight, bool bHasAlpha, bool bCubeMap);
    // Drops the reference and empties the handle.
    void Release();
    // Empties the handle without touching the cache: for a handle whose texture the cache has already
    // deleted (a forced flush), whose name may by now be another texture's.
    void Forget();
    // Binds the texture (name 0 for an empty handle) to the current unit's 2D target (the cube-map
    // target for a cube map); true when the handle holds a texture.
    bool Bind() const;
    // Disables 2D texturing and binds no texture to the 2D and cube-map targets.
    static void Unbind();

    bool IsValid() const { return m_uiTexture != 0; }
    std::uint32_t GetGlTexture() const { return m_uiTexture; }
    unsigned int GetWidth() const { return m_uiWidth; }
    unsigned int GetHeight() const { return m_uiHeight; }
    bool HasAlpha() const { return m_bHasAlpha; }
    // True for textures read from DDS files, whatever their pixel format.
    bool IsCompressed() const { return m_bCompressed; }
    // Cube maps bind to the cube-map target; files never load as one (AdoptTexture takes one in).
    bool IsCubeMap() const { return m_bCubeMap; }

    bool operator==(const OrlTexture& cOther) const { return m_uiTexture == cOther.m_uiTexture; }
    bool operator!=(const OrlTexture& cOther) const { return m_uiTexture != cOther.m_uiTexture; }
    bool operator<(const OrlTexture& cOther) const { return m_uiTexture < cOther.m_uiTexture; }
    bool operator>(const OrlTexture& cOther) const { return m_uiTexture > cOther.m_uiTexture; }

    // Deletes the names queued for deletion and, when an entry was added or lost a reference since the
    // last flush (or with bForce), the cached textures that no handle uses any more (every one with
    // bForce). Needs a context.
    static void FlushCache(bool bForce);
    // Whether an entry was added or lost a reference since the last flush.
    static bool NeedsCacheCheck();
    // Number of cached textures, and the references of the entry for a path (0 when none).
    static unsigned int GetCacheSize();
    static unsigned int GetReferenceCount(const std::string& strPath);
    // The number of cached textures, and of those no handle uses (the ones a flush would delete).
    static void GetCacheUsage(unsigned int& uiEntries, unsigned int& uiUnused);

    // The file-dialog filters of the formats a texture is read from, in the host's two notations.
    static const std::string& GetFilenameFilters();
    static const std::string& GetQtFilenameFilters();

    // The largest side of a texture: the GL's limit, and the 16 bits a size is kept in.
    static unsigned int MaxTextureSide();

    // Uploads an image (3 or 4 channels, blue-green-red order) into a new texture with its mipmap
    // chain and linear mipmap filtering, repeating in both directions; 0 for an empty image, one with
    // a side beyond MaxTextureSide(), and when the GL reports an error for an upload. The texture is
    // not cached and belongs to the caller.
    static std::uint32_t CreateTexture(const OrlImage& cImage);
    // The next mipmap level of a width x height image of nDepth channels: each pixel the box average of
    // four, as (a/255 + b/255 + c/255 + d/255) · 63.75 truncated.
    static void HalveImage(const std::uint8_t* pSource, unsigned int uiWidth, unsigned int uiHeight,
                           unsigned int uiDepth, std::uint8_t* pTarget);

private:
    std::uint32_t m_uiTexture = 0;
    unsigned int m_uiWidth = 0;
    unsigned int m_uiHeight = 0;
    bool m_bHasAlpha = false;
    bool m_bCompressed = false;
    bool m_bCubeMap = false;
};
