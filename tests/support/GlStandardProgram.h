#pragma once
// The standard shaders of data/ built with plain GL calls, for drawing tests until the program's own
// shader class can be used: the sources are composed the way the program composes them (version line,
// defines, the file's text with its quoted includes expanded relative to the including file, the render
// mode or texture packer put in for its placeholder), the attribute locations and texture units are the
// program's fixed ones, and Bind uploads the shared constant block to "CB".

#include <string>

namespace dvtest
{
struct SShaderSources
{
    std::string m_strVertex;
    std::string m_strFragment;
    // Empty when both were composed; otherwise the file that could not be read.
    std::string m_strError;
};

// A render-mode program: vs.fx and fs.fx of data/standard_shaders with the mode file of
// data/render_modes (strMode, for example "_____Standard.fx") and the define lines strDefines.
SShaderSources ComposeRenderModeSources(const std::string& strMode, const std::string& strDefines);
// A texture-packing program: the packing shaders with strPacker's text for their placeholder.
SShaderSources ComposeTexturePackingSources(const std::string& strPacker);

class GlStandardProgram
{
public:
    static constexpr int c_nAttributes = 12;
    static constexpr int c_nSamplers = 11;
    // The attribute of each location and the sampler of each texture unit.
    static const char* const c_apszAttributes[c_nAttributes];
    static const char* const c_apszSamplers[c_nSamplers];

    GlStandardProgram() = default;
    ~GlStandardProgram();
    GlStandardProgram(const GlStandardProgram&) = delete;
    GlStandardProgram& operator=(const GlStandardProgram&) = delete;

    // Compiles and links in the current context; false with Log() saying what failed, also when the
    // program lacks "CB".
    bool Build(const SShaderSources& sSources);
    const std::string& Log() const { return m_strLog; }
    unsigned int Program() const { return m_uiProgram; }
    int ConstantsLocation() const { return m_iConstants; }

    // Makes the program current and uploads g_cShaderConstants to it.
    void Bind() const;
    static void UnBind();

private:
    unsigned int m_uiProgram = 0;
    int m_iConstants = -1;
    std::string m_strLog;
};
} // namespace dvtest
