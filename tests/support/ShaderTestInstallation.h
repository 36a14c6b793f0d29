#pragma once
// A test installation of the program's shaders and what the drawing tests of programs share: a
// temporary folder with bin/ as the executable's folder and the data's standard shaders and render modes
// beside it (the running test's services point at it while it lives), edits of its files as a person
// makes them, and a draw of vertices through a bound program into a shown window.

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace dvtest
{
class GlWindowHost;

class ShaderTestInstallation
{
public:
    // Copies data/standard_shaders and data/render_modes and sets the services' executable path to bin/.
    explicit ShaderTestInstallation(TestSysApp& cApp = SysApp());
    // Sets the services' executable path back to none.
    ~ShaderTestInstallation();
    ShaderTestInstallation(const ShaderTestInstallation&) = delete;
    ShaderTestInstallation& operator=(const ShaderTestInstallation&) = delete;

    std::string File(const std::string& strName) const { return m_cDir.File(strName); }
    void Write(const std::string& strName, const std::string& strText) const;
    // The installation's file with line nLine (from 1) replaced.
    void ReplaceLine(const std::string& strName, int nLine, const std::string& strLine) const;
    // The line of the installed fs.fx that writes the pick colour, broken by a stray character in front
    // (bBroken) or mended, wherever it stands: the depth programs compile it, the others leave it out.
    // Fails the test when the file has no such line.
    void SetPickLine(bool bBroken) const;
    // Gives the file a modification time later than any before, as an edit some seconds later would.
    void Touch(const std::string& strName);

private:
    TestSysApp& m_cApp;
    TempDir m_cDir;
    int m_nTouches = 0;
};

// One vertex of the drawing tests: the attributes the standard path reads.
struct SShaderVertex
{
    float m_afPosition[3];
    float m_afNormal[3];
    float m_afTexCoords[4];
    float m_afColour[4];
};

// Draws the vertices as the primitive into the host's window with the texture on unit 0, between
// fnBind (which binds the program and uploads its constants; false fails the test) and fnUnBind. No GL
// error may be left.
QImage DrawThroughProgram(GlWindowHost& cHost, unsigned int uiTexture, unsigned int ePrimitive,
                          const std::vector<SShaderVertex>& vVertices, const std::function<bool()>& fnBind,
                          const std::function<void()>& fnUnBind);

// The lit triangle of the reference "standard_shaders/lit_triangle": sets its transform and light in the
// shared constant block and gives its vertices (draw it with a white texture).
std::vector<SShaderVertex> LitTriangle();
// The source tree's data folder (the shipped shaders, render modes and sample).
std::string DataSourceFolder();
// A white material colour (floats 140-142), which the render modes tint the colour map with, and an
// opacity value of 1 (float 143), which scales the opacity map, as a new material's drawing sets them.
void SetWhiteMaterial();
// The combined transform at float 0: a scale and an offset, so that a transform read in the wrong order
// moves the shape out of place.
void SetTestTransform();
} // namespace dvtest
