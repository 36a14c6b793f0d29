#pragma once
// Text in the OpenGL views (labels, the generation editor, curve editors, previews, overlays), drawn with
// one bitmap font: a ".fnt" file (framework/OrlFontFile.h) becomes one mipmapped texture, white with the
// file's coverage as alpha, and one display list per character code (for callers that call lists); Draw
// lays a string's glyphs out as those lists do and sends them as one run of quads, since a list per
// glyph ends with a change of the matrix and so costs the driver a draw per glyph. The font is process-wide: the first successful Initialize builds it and every
// OrlTextureText draws with it; an object carries only its size, alignment and matrix behaviour, and may
// be made before the font exists (its drawing calls then print "<error> OrlTextureText is not
// initialized." each time and do nothing).
//
// The font's texture and lists are deleted only with an OpenGL context current (FlushCache,
// DestroyFont); without one their names wait in a queue for the next call that has a context, so that
// objects torn down on the command line never call OpenGL. OrlTextureText objects own no GL names. The
// names belong to the contexts that share the one that built the font (the program's views share one
// group), and the context that deletes them must be of that group too.
//
// An image side that is no power of two is padded to one with transparent texels rather than rescaled,
// so that every glyph keeps its texels; an image larger than GL's largest texture gives no font.
//
// Threading: the GUI thread that holds the context; the process-wide font is unguarded.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct OrlBox3;
struct OrlQuadCorner;
class OrlTextureText;

// Where the current GL origin lies on the drawn text, with w the string's width and h the size: the text
// is moved by the offset in brackets. Any other value acts as TEXT_ALIGN_BOTTOM_LEFT.
enum ETextAlign : int
{
    TEXT_ALIGN_TOP_LEFT = 0,        // (0, -h)
    TEXT_ALIGN_TOP_CENTER = 1,      // (-w/2, -h)
    TEXT_ALIGN_TOP_RIGHT = 2,       // (-w, -h)
    TEXT_ALIGN_MIDDLE_LEFT = 3,     // (0, -h/2)
    TEXT_ALIGN_MIDDLE_CENTER = 4,   // (-w/2, -h/2)
    TEXT_ALIGN_MIDDLE_RIGHT = 5,    // (-w, -h/2)
    TEXT_ALIGN_BASELINE_LEFT = 6,   // (0, -0.19h)
    TEXT_ALIGN_BASELINE_CENTER = 7, // (-w/2, -0.19h)
    TEXT_ALIGN_BASELINE_RIGHT = 8,  // (-w, -0.19h)
    TEXT_ALIGN_BOTTOM_LEFT = 9,     // (0, 0)
    TEXT_ALIGN_BOTTOM_CENTER = 10,  // (-w/2, 0)
    TEXT_ALIGN_BOTTOM_RIGHT = 11    // (-w, 0)
};

// The program has one font.
enum ETextFont : int
{
    TEXT_FONT_DEFAULT = 0
};

// The abstract text interface; OrlTextureText is its one implementation.
class OrlBaseText
{
public:
    virtual ~OrlBaseText() = default;
    virtual void SetAlignment(ETextAlign eAlignment) = 0;
    virtual ETextAlign GetAlignment() const = 0;
    virtual void SetStyle(bool bBold, bool bItalic, bool bUnderline) = 0;
    virtual void GetStyle(bool& bBold, bool& bItalic, bool& bUnderline) const = 0;
    virtual void SetFont(ETextFont eFont) = 0;
    virtual ETextFont GetFont() const = 0;
    virtual void SetSize(float fSize) = 0;
    virtual float GetSize() const = 0;
    virtual OrlBox3 GetExtents(const std::string& strText) const = 0;
    virtual void Draw(const std::string& strText, float fLimit) = 0;
    virtual void Release() = 0;
};

// An object's drawing settings, and the record of the process-wide font.
struct OrlTextureTextDef
{
    struct SGlyph
    {
        // Texture coordinates of the glyph's box: u = column / W, v = row / H.
        float m_fLeft = 0.0f;
        float m_fRight = 0.0f;
        float m_fTop = 0.0f;
        float m_fBottom = 0.0f;
        bool m_bValid = false;
        // In pixels of the font (S x the file's fraction).
        float m_fAdvance = 0.0f;
    };

    struct SFontAttributes
    {
        bool m_bInitialized = false;
        std::uint32_t m_uiWidth = 0;
        std::uint32_t m_uiHeight = 0;
        std::uint32_t m_uiSize = 0;
        std::uint32_t m_uiTexture = 0;
        // The first of the 256 display lists; 0 while they are not built (after FlushCache).
        std::uint32_t m_uiListBase = 0;
        // Counts the fonts built and destroyed, so that what was drawn with an earlier font (whose
        // texture name may come back) can be told apart.
        std::uint32_t m_uiGeneration = 0;
        std::array<SGlyph, 256> m_asGlyphs{};
    };

    // The process-wide font; zeroed until the first successful Initialize.
    static const SFontAttributes& FontAttributes();

    // The height of drawn text in the units of the current GL matrix (glyphs are scaled by size / S).
    float m_fSize = 1.0f;
    // When set, Draw leaves its alignment translation, scale and the glyphs' advances on the matrix.
    bool m_bUseTranslation = true;
    ETextAlign m_eAlignment = TEXT_ALIGN_BOTTOM_LEFT;
    OrlTextureText* m_pText = nullptr;
};

class OrlTextureText : public OrlBaseText
{
public:
    OrlTextureText();
    // Copies the settings; the copy's record points back at the copy.
    OrlTextureText(const OrlTextureText& cOther);
    OrlTextureText& operator=(const OrlTextureText& cOther);
    ~OrlTextureText() override;

    // Builds the process-wide font from a whole font file in memory; true when the font is ready, also
    // when it already was (a later font changes nothing). False, with the font left unbuilt, for a file
    // that ReadFontFile refuses, when no OpenGL context is current, for an image larger than GL's
    // largest texture, and when GL refuses the texture or the lists. Reports by its result only.
    static bool Initialize(const char* pData, unsigned int uiLength);
    // Initialize with the regular file at the path (pipes, devices and folders are refused without
    // blocking, as every reader of named files does); false with the reason in strReason.
    static bool InitializeFromFile(const std::string& strPath, std::string& strReason);
    static bool IsInitialized();

    // Sets the GL state for drawing text: blending (colour by source alpha, alpha added), the font
    // texture bound, 2D texturing enabled when bTexturing, and the list base. Callers prepare once and
    // then draw any number of strings.
    void PrepareForDrawing(bool bTexturing) const;

    // Draws the string at the current origin with the object's size and alignment. A limit above 0 cuts
    // the string where its width reaches the limit, the last (up to three) kept characters becoming dots
    // (GetLimitedText).
    void Draw(const std::string& strText, float fLimit) override;
    void DrawLimited(float fLimit, const std::string& strText);
    // The glyph quads that Draw draws for the string and limit with the translation use off, their
    // positions moved by (fX, fY), appended to vCorners (four a glyph, in GL_QUADS order; nothing for an
    // empty string). They are drawn with the font's texture (GetFontTexture) as PrepareForDrawing binds
    // it. Prints the error and appends nothing without a font.
    void LayOut(const std::string& strText, float fLimit, float fX, float fY,
                std::vector<OrlQuadCorner>& vCorners) const;
    // The font's texture; 0 without a font.
    static std::uint32_t GetFontTexture();
    // Draws with TEXT_ALIGN_MIDDLE_CENTER and no limit, then restores the object's alignment.
    void DrawCentered(const std::string& strText);

    // The width in the units of the current matrix: the advances of the codes 32 to 127 (codes below 32
    // and above 127 add nothing) times size / S. Prints the error and answers 0 without a font.
    float GetStringWidth(const std::string& strText) const;
    // The characters Draw draws for the limit: the whole string when the limit is 0 or less or the
    // string's width stays below it; otherwise its first d characters, d counting up to and including the
    // one whose width reached the limit, the last min(d, 3) of them replaced by ".".
    std::string GetLimitedText(const std::string& strText, float fLimit) const;
    // The text's offset (x, y), width and height for the alignment.
    void GetAlignBounds(const std::string& strText, float& fX, float& fY, float& fWidth,
                        float& fHeight) const;
    // From (x, y, -0.01) to (x + w, y + h, 0.01), by GetAlignBounds.
    OrlBox3 GetExtents(const std::string& strText) const override;

    void SetSize(float fSize) override { m_cDef.m_fSize = fSize; }
    float GetSize() const override { return m_cDef.m_fSize; }
    void SetAlignment(ETextAlign eAlignment) override { m_cDef.m_eAlignment = eAlignment; }
    ETextAlign GetAlignment() const override { return m_cDef.m_eAlignment; }
    void SetUseTranslation(bool bUse) { m_cDef.m_bUseTranslation = bUse; }
    bool GetUseTranslation() const { return m_cDef.m_bUseTranslation; }

    // One font and no styles: these do nothing.
    void SetStyle(bool bBold, bool bItalic, bool bUnderline) override;
    void GetStyle(bool& bBold, bool& bItalic, bool& bUnderline) const override;
    void SetFont(ETextFont eFont) override;
    ETextFont GetFont() const override;
    void Release() override;

    // Pushes the enable and transform attributes and both matrices, and sets an orthographic projection
    // from (0, 0) to (width, height) with an identity modelview, texturing and blending on and depth
    // testing off.
    static void StartFlatProjection(unsigned int uiWidth, unsigned int uiHeight);
    // Restores what StartFlatProjection pushed.
    static void EndFlatProjection();

    // With bDeleteLists, deletes the 256 display lists (the font stays ready with its texture; the next
    // PrepareForDrawing or Draw builds the lists again). Names queued for deletion go too. Without a
    // current context everything is queued instead.
    static void FlushCache(bool bDeleteLists);
    // Deletes the font's texture and lists and leaves the font unbuilt, so that a later Initialize
    // builds another; queued the same way without a context. For shut-down and for tests.
    static void DestroyFont();

private:
    OrlTextureTextDef m_cDef;
};
