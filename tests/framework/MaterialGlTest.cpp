// The fixed-function materials in a GL context: what Activate and Deactivate leave in the GL state (the
// material, the current colour, each unit's environment, generation, wrap, binding and texture matrix),
// lazy texture loading with its warnings, the row limit and the layers beyond the texture units; and two
// drawings in a shown window against committed references (a modulating layer that clamps outside 0..1,
// a cube map reflected by a sphere).
#include "framework/OrlMaterial.h"

#include "framework/OrlMaterialInterface.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlTexture.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TestContainer.h"

#include <QColor>
#include <QImage>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using EColumn = OrlMaterialInterface::EColumn;

// Needs a current context. The value is the fixed-function limit, so it counts units that have an
// environment and a texture matrix. nUnits starts at 0, so a query that raises a GL error returns
// 0.
GLint MaxTextureUnits()
{
    GLint nUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &nUnits);
    return nUnits;
}

// The state of one texture unit, read without changing the active unit.
struct SUnitState
{
    GLint m_nBound2D = 0;
    GLint m_nBoundCube = 0;
    bool m_bTexture2D = false;
    bool m_bTextureCube = false;
    bool m_bGenS = false;
    bool m_bGenT = false;
    bool m_bGenR = false;
    // Only the S axis has its mode recorded. For T and R the struct holds just whether generation
    // is on.
    GLint m_nGenModeS = 0;
    GLint m_nEnvMode = 0;
    // Column-major, as GL returns it: elements 0 and 5 are the U and V scales, 1 and 4 the
    // rotation terms, 12 and 13 the translation.
    std::array<GLfloat, 16> m_afMatrix{};
};

// All these queries answer for the active unit, so the unit is selected first and the old one
// restored at the end. A test can therefore still call ActiveUnit afterwards and see what the
// material left. The unit must be below MaxTextureUnits; otherwise the selection raises a GL error
// and another unit's state is read.
SUnitState UnitState(unsigned int uiUnit)
{
    GLint nActive = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &nActive);
    glActiveTexture(GL_TEXTURE0 + uiUnit);
    SUnitState s;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.m_nBound2D);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &s.m_nBoundCube);
    s.m_bTexture2D = glIsEnabled(GL_TEXTURE_2D);
    s.m_bTextureCube = glIsEnabled(GL_TEXTURE_CUBE_MAP);
    s.m_bGenS = glIsEnabled(GL_TEXTURE_GEN_S);
    s.m_bGenT = glIsEnabled(GL_TEXTURE_GEN_T);
    s.m_bGenR = glIsEnabled(GL_TEXTURE_GEN_R);
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &s.m_nGenModeS);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.m_nEnvMode);
    glGetFloatv(GL_TEXTURE_MATRIX, s.m_afMatrix.data());
    glActiveTexture(static_cast<GLenum>(nActive));
    return s;
}

// The wrap modes of the 2D texture bound to the unit.
std::pair<GLint, GLint> Wrap2D(unsigned int uiUnit)
{
    // Unlike UnitState, this leaves unit 0 active, so read ActiveUnit before calling it if the
    // unit left by Activate matters. Wrap modes are stored in the texture object, not the unit:
    // two units bound to one texture report the same pair, and a unit with nothing bound reports
    // the default texture's modes.
    glActiveTexture(GL_TEXTURE0 + uiUnit);
    GLint nS = 0;
    GLint nT = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &nS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &nT);
    glActiveTexture(GL_TEXTURE0);
    return {nS, nT};
}

// GL reports the active unit as an enum counted from GL_TEXTURE0. Subtracting that gives the
// zero-based index the tests compare with row numbers.
GLint ActiveUnit()
{
    GLint nActive = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &nActive);
    return nActive - GL_TEXTURE0;
}

// Every GL error flag raised since the last call.
std::vector<GLenum> GlErrors()
{
    std::vector<GLenum> vErrors;
    // glGetError hands out one flag per call, so it is called until none is left. The bound of 16
    // ends the loop even where the call keeps returning an error, as it may without a current
    // context.
    for (GLenum e = glGetError(); e != GL_NO_ERROR && vErrors.size() < 16; e = glGetError())
        vErrors.push_back(e);
    return vErrors;
}

// A 2 x 2 picture file: red, green / blue, white (top row first).
std::string WriteCheckerFile(const dvtest::TempDir& cDir, const std::string& strName)
{
    QImage cImage(2, 2, QImage::Format_RGB32);
    cImage.setPixelColor(0, 0, QColor(255, 0, 0));
    cImage.setPixelColor(1, 0, QColor(0, 255, 0));
    cImage.setPixelColor(0, 1, QColor(0, 0, 255));
    cImage.setPixelColor(1, 1, QColor(255, 255, 255));
    const std::string strPath = cDir.File(strName);
    // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. The file type follows the name's extension. The callers use .png, which is lossless,
    // so the four colours come back exactly.
    EXPECT_TRUE(cImage.save(QString::fromStdString(strPath)));
    return strPath;
}

// A cube map of six plain faces cached under the key: +X red, -X green, +Y blue, -Y yellow, +Z magenta,
// -Z cyan.
OrlTexture MakeCubeMap(const std::string& strKey)
{
    static const GLubyte c_aaFaces[6][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                            {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};
    GLuint uiName = 0;
    glGenTextures(1, &uiName);
    glBindTexture(GL_TEXTURE_CUBE_MAP, uiName);
    for (int nFace = 0; nFace < 6; ++nFace)
    {
        std::vector<GLubyte> vPixels;
        // Sixteen texels of three bytes fill a 4 x 4 face. Each row is 12 bytes, a multiple of
        // GL's default unpack alignment of 4, so no padding is needed. A width of 5 would give
        // rows of 15 bytes and need either padding or a changed alignment.
        for (int i = 0; i < 16; ++i)
            vPixels.insert(vPixels.end(), c_aaFaces[nFace], c_aaFaces[nFace] + 3);
        // The six face targets are consecutive enums in the order +X, -X, +Y, -Y, +Z, -Z, so the
        // colour table must keep that order.
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(nFace), 0, GL_RGB, 4, 4, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, vPixels.data());
    }
    // The default minification filter needs mipmaps, and only level 0 is supplied, so without this
    // the texture would be incomplete and would not be sampled. Nearest filtering also keeps each
    // face to its one exact colour, which the reflection drawing compares without tolerance.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    OrlTexture cTexture;
    // After this the key works like a file name: a row or layer whose file is set to it gets this
    // texture. The callers keep the returned object to compare its GL name with what a unit has
    // bound.
    EXPECT_TRUE(cTexture.AdoptTexture(strKey, uiName, 4, 4, false, true));
    return cTexture;
}

std::vector<std::string> EnumerationNames(OrlProperty* pProperty)
{
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    pProperty->GetEnumerationNames(vNames, vValues);
    return vNames;
}

// Fixture for the tests that only read GL state back. It offers both forms: the property material
// m_cMaterial, driven through its table cells, and the helpers that the tests of the value form
// OrlMaterial share.
class MaterialGl : public testing::Test
{
protected:
    // A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        // The texture cache and the message log are shared by all tests in the process. Without
        // these resets a texture cached earlier could satisfy a load, and the warning counts would
        // include those of other tests.
        OrlTexture::FlushCache(true);
        dvtest::SysApp().Clear();
        // Rows are loaded only once the material's calculation has seen them, so the owner has to
        // pass its own calculation on to the material. RowsTheCalculationHasNotSeenAreNotLoaded
        // clears this hook to show what happens otherwise.
        m_cContainer.m_fnCalculate = [this] { m_cMaterial.Calculate(); };
        m_strChecker = WriteCheckerFile(m_cDir, "checker.png");
        // Discards flags raised during the set-up, so that a later check for an empty list speaks
        // only of the test's own calls.
        GlErrors();
    }
    void TearDown() override
    {
        // The units let go of their textures before the cache is flushed. Passing false also
        // releases rows that generate coordinates, which true would leave bound.
        m_cMaterial.Deactivate(false);
        glDisable(GL_TEXTURE_2D);
        OrlTexture::FlushCache(true);
    }

    // A resizable table with the rows, each loading a checker file of its own (wrap modes belong to the
    // texture, so rows that shared one would overwrite each other's).
    void CreateRows(unsigned int uiRows)
    {
        // With these flags the table starts with no rows and can be resized, as
        // TheRowLimitIsTheNumberOfTextureUnits checks. The tests that pass true as the third flag
        // use row 0 without adding it.
        m_cMaterial.CreateProperties(&m_cContainer, "Material", true, false, false, false, false, true,
                                     false);
        for (unsigned int r = 0; r < uiRows; ++r)
        {
            m_cMaterial.GetTextureTable()->AddPropertyGroup();
            Cell(r, EColumn::COLUMN_FILENAME)->SetAsString(RowFile(r));
        }
    }

    // Row 0 reuses the file written in SetUp. Any other row writes its file anew on each call, to
    // the same path with the same pixels. The distinct paths are what give each row a texture
    // object of its own.
    std::string RowFile(unsigned int uiRow) const
    {
        return uiRow == 0 ? m_strChecker
                          : WriteCheckerFile(m_cDir, "checker" + std::to_string(uiRow) + ".png");
    }

    // The row must already exist. The enumerator is translated by TableColumn, not used directly
    // as a position in the table.
    OrlProperty* Cell(unsigned int uiRow, EColumn eColumn) const
    {
        return m_cMaterial.GetTextureTable()->GetProperty(uiRow, m_cMaterial.TableColumn(eColumn));
    }

    // Activate applies the rows only if 2D texturing is already enabled when it is called. Unit 0
    // is selected first because an earlier Activate can leave a higher unit active, and the enable
    // would then go to that unit. The white tint and the scales of 1 leave the material's colours
    // as they are.
    void ActivateTextured()
    {
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        m_cMaterial.Activate(OrlVec4::kOne, 1.0f, 1.0f, 1.0f, 1.0f);
    }

    dvtest::GlContext m_cGl;
    dvtest::TempDir m_cDir;
    std::string m_strChecker;
    dvtest::CTestContainer m_cContainer{"Owner"};
    OrlMaterialInterface m_cMaterial;
};
} // namespace

// --- The property form ---

TEST_F(MaterialGl, TheRowLimitIsTheNumberOfTextureUnits)
{
    m_cMaterial.CreateProperties(&m_cContainer, "Material", true, false, false, false, false, true, false);
    // Fixed-function GL with multitexturing guarantees at least two units, so a smaller number
    // means that the query itself failed.
    ASSERT_GE(MaxTextureUnits(), 2);
    EXPECT_EQ(m_cMaterial.GetTextureTable()->m_nMaxGroups, MaxTextureUnits());
    EXPECT_TRUE(m_cMaterial.GetTextureTable()->m_bUserResizable);
    EXPECT_EQ(m_cMaterial.GetTextureTable()->GetNumGroups(), 0u);
}

TEST_F(MaterialGl, ActivateSetsTheMaterialAndTheCurrentColourWithTintAndScales)
{
    m_cMaterial.CreateProperties(&m_cContainer, "M", false, false, false, false, false, false, false);
    // The packed value has red in its lowest byte: 0xff336699 is red 0x99, green 0x66, blue 0x33
    // and alpha 0xff. The red tint of 0.5 and the ambient scale of 2 cancel, so red stays 0.6,
    // while green goes from 0.4 to 0.8 and blue from 0.2 to 0.4.
    m_cMaterial.GetAmbientProperty()->SetAsColor(0xff336699u);
    m_cMaterial.GetDiffuseProperty()->SetAsColor(0x80ffffffu);
    m_cMaterial.GetShininessProperty()->SetAsDouble(500.0);
    m_cMaterial.Activate(OrlVec4(0.5f, 1.0f, 1.0f, 0.5f), 2.0f, 0.5f, 1.0f, 1.0f);
    GLfloat afAmbient[4];
    GLfloat afDiffuse[4];
    GLfloat afEmission[4];
    GLfloat afColour[4];
    GLfloat fShininess = 0.0f;
    // Ambient is read from the back face and the other values from the front, so the checks hold
    // only if Activate sets both faces. With the front alone set, the back would still have GL's
    // default ambient.
    glGetMaterialfv(GL_BACK, GL_AMBIENT, afAmbient);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, afDiffuse);
    glGetMaterialfv(GL_FRONT, GL_EMISSION, afEmission);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &fShininess);
    glGetFloatv(GL_CURRENT_COLOR, afColour);
    EXPECT_NEAR(afAmbient[0], 0x99 / 255.0f * 0.5f * 2.0f, 1e-5f);
    EXPECT_NEAR(afAmbient[1], 0x66 / 255.0f * 2.0f, 1e-5f);
    EXPECT_NEAR(afAmbient[2], 0x33 / 255.0f * 2.0f, 1e-5f);
    EXPECT_NEAR(afAmbient[3], 0.5f, 1e-5f) << "the scale leaves alpha alone";
    // White, times the red tint of 0.5, times the diffuse scale of 0.5. Alpha takes the tint but
    // not the scale: 0x80 / 255 * 0.5 is about 0.251.
    EXPECT_NEAR(afDiffuse[0], 0.25f, 1e-5f);
    EXPECT_NEAR(afDiffuse[3], 0x80 / 255.0f * 0.5f, 1e-5f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(afColour[i], afDiffuse[i], 1e-5f) << "the current colour is the diffuse colour";
    EXPECT_NEAR(afEmission[3], 0.5f, 1e-5f);
    // The property form holds a shininess of 500 to 127, whereas the value form holds the same
    // input to 128, the top of GL's range.
    EXPECT_EQ(fShininess, 127.0f);
    m_cMaterial.Deactivate(false);
    EXPECT_TRUE(GlErrors().empty());
}

TEST_F(MaterialGl, ASingleTextureRowLoadsAndAppliesItsUnit)
{
    m_cMaterial.CreateProperties(&m_cContainer, "Material", true, false, true, false, false, true, false);
    Cell(0, EColumn::COLUMN_FILENAME)->SetAsString(m_strChecker);
    ActivateTextured();
    const SUnitState s = UnitState(0);
    EXPECT_NE(s.m_nBound2D, 0);
    EXPECT_TRUE(s.m_bTexture2D);
    EXPECT_EQ(s.m_nEnvMode, GL_MODULATE);
    EXPECT_FALSE(s.m_bGenS);
    EXPECT_EQ(Wrap2D(0), std::make_pair(GLint(GL_REPEAT), GLint(GL_REPEAT)));
    EXPECT_TRUE(GlErrors().empty());
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());

    // Without texturing on at the call only the material is set.
    m_cMaterial.Deactivate(false);
    // Deactivate has switched 2D texturing off on unit 0 and nothing switches it on again here, so
    // this call takes the path that skips the rows.
    m_cMaterial.Activate(OrlVec4::kOne, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(UnitState(0).m_nBound2D, 0);
    EXPECT_FALSE(UnitState(0).m_bTexture2D);
}

TEST_F(MaterialGl, TileChoosesTheDirectionsThatRepeat)
{
    // The row number doubles as the Tile value, which acts as two bits: 1 repeats along U and 2
    // along V. So 0 clamps both, 1 gives repeat and clamp, 2 clamp and repeat, and 3 repeats both.
    CreateRows(4);
    for (unsigned int r = 0; r < 4; ++r)
        Cell(r, EColumn::COLUMN_TILE)->SetAsInt(static_cast<int>(r));
    ActivateTextured();
    // This check has to come before the loop below, because Wrap2D selects unit 0.
    EXPECT_EQ(ActiveUnit(), 3) << "the last unit selected stays active";
    const GLint R = GL_REPEAT;
    const GLint C = GL_CLAMP_TO_EDGE;
    const std::pair<GLint, GLint> aExpected[] = {{C, C}, {R, C}, {C, R}, {R, R}};
    for (unsigned int r = 0; r < 4; ++r)
        EXPECT_EQ(Wrap2D(r), aExpected[r]) << "Tile " << r;
}

TEST_F(MaterialGl, TheTextureMatrixScalesGeometryCoordinatesByTheFactors)
{
    CreateRows(2);
    // The two factors reach only rows that use the geometry's own coordinates. Row 0 gets U 3 * 2
    // = 6 and V 1 * 0.5 = 0.5. Row 1 generates its coordinates and keeps 3 and 1.
    m_cMaterial.SetUScaleFactor(2.0f);
    m_cMaterial.SetVScaleFactor(0.5f);
    for (unsigned int r = 0; r < 2; ++r)
    {
        Cell(r, EColumn::COLUMN_TILE_U)->SetAsDouble(3.0);
        Cell(r, EColumn::COLUMN_OFFSET_U)->SetAsDouble(0.25);
        Cell(r, EColumn::COLUMN_OFFSET_V)->SetAsDouble(0.5);
    }
    Cell(1, EColumn::COLUMN_COORDINATES)->SetAsInt(9218);
    Cell(1, EColumn::COLUMN_FUNCTION)->SetAsInt(GL_REPLACE);
    ActivateTextured();
    const SUnitState s0 = UnitState(0);
    const SUnitState s1 = UnitState(1);
    EXPECT_FLOAT_EQ(s0.m_afMatrix[0], 6.0f) << "Coordinates 0: Tile U x U scale factor";
    EXPECT_FLOAT_EQ(s0.m_afMatrix[5], 0.5f);
    EXPECT_FLOAT_EQ(s1.m_afMatrix[0], 3.0f) << "generated coordinates: Tile U only";
    EXPECT_FLOAT_EQ(s1.m_afMatrix[5], 1.0f);
    // Translated by the negated offsets, after the scale.
    EXPECT_FLOAT_EQ(s0.m_afMatrix[12], -0.25f * 6.0f);
    // The offset is subtracted before the scaling: u' = 6 * (u - 0.25) and v' = 0.5 * (v - 0.5).
    // This puts -1.5 and -0.25 in the translation elements.
    EXPECT_FLOAT_EQ(s0.m_afMatrix[13], -0.5f * 0.5f);
    EXPECT_FALSE(s0.m_bGenS);
    EXPECT_TRUE(s1.m_bGenS);
    EXPECT_TRUE(s1.m_bGenT);
    // Sphere mapping generates S and T only. R is generated for the cube-map modes, which need a
    // three-part direction.
    EXPECT_FALSE(s1.m_bGenR);
    EXPECT_EQ(s1.m_nGenModeS, GL_SPHERE_MAP);
    EXPECT_EQ(s1.m_nEnvMode, GL_REPLACE);
    // Activate switches to the texture matrix to load it. If it did not switch back, the caller's
    // next translation or rotation would change the texture coordinates and not the geometry.
    GLint nMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &nMode);
    EXPECT_EQ(nMode, GL_MODELVIEW);

    // A rotation of 90 degrees turns the texture by -90.
    Cell(0, EColumn::COLUMN_ROTATION)->SetAsDouble(90.0);
    // With zero offsets the matrix holds nothing but the scale and the rotation.
    Cell(0, EColumn::COLUMN_OFFSET_U)->SetAsDouble(0.0);
    Cell(0, EColumn::COLUMN_OFFSET_V)->SetAsDouble(0.0);
    ActivateTextured();
    const SUnitState sTurned = UnitState(0);
    // The coordinates are rotated first and scaled afterwards: u' = 6 * v and v' = -0.5 * u, so
    // element 4 is 6 and element 1 is -0.5. In the opposite order the two would be 0.5 and -6.
    EXPECT_NEAR(sTurned.m_afMatrix[0], 0.0f, 1e-6f);
    EXPECT_NEAR(sTurned.m_afMatrix[1], -0.5f, 1e-6f);
    EXPECT_NEAR(sTurned.m_afMatrix[4], 6.0f, 1e-6f);
    EXPECT_TRUE(GlErrors().empty());
}

TEST_F(MaterialGl, DeactivateKeepsGeneratingRowsOnRequest)
{
    CreateRows(2);
    Cell(0, EColumn::COLUMN_COORDINATES)->SetAsInt(9217);
    // GL_ADD differs from the reset value, so finding GL_MODULATE after Deactivate shows that the
    // environment was really put back. Row 1 keeps the geometry's coordinates and is therefore
    // released, while row 0 generates its own and is kept.
    Cell(1, EColumn::COLUMN_FUNCTION)->SetAsInt(GL_ADD);
    ActivateTextured();
    m_cMaterial.Deactivate(true);
    const SUnitState s0 = UnitState(0);
    const SUnitState s1 = UnitState(1);
    EXPECT_NE(s0.m_nBound2D, 0);
    EXPECT_TRUE(s0.m_bGenS);
    EXPECT_EQ(s0.m_nGenModeS, GL_OBJECT_LINEAR);
    EXPECT_EQ(s1.m_nBound2D, 0);
    EXPECT_FALSE(s1.m_bTexture2D);
    EXPECT_EQ(s1.m_nEnvMode, GL_MODULATE);
    EXPECT_EQ(s1.m_afMatrix[0], 1.0f);
    EXPECT_EQ(ActiveUnit(), 0);

    // A second call with false releases the row that the first one kept, so a partial Deactivate
    // can be completed later.
    m_cMaterial.Deactivate(false);
    EXPECT_EQ(UnitState(0).m_nBound2D, 0);
    EXPECT_FALSE(UnitState(0).m_bGenS);
    EXPECT_FALSE(UnitState(0).m_bTexture2D);
    EXPECT_TRUE(GlErrors().empty());
}

TEST_F(MaterialGl, CoordinatesOfferTheModesOfTheLoadedTexture)
{
    // The cube map must be in the cache before a row names its key, since there is no file behind
    // that name.
    const OrlTexture cCube = MakeCubeMap("cube:coordinates");
    CreateRows(2);
    m_cContainer.InvokeCalculate();
    ActivateTextured();
    // The first entry carries the row's number, so row 1 offers TexCoord 1. The rest of the list
    // depends on the kind of texture loaded, so it is read after Activate has had the chance to
    // load it.
    EXPECT_EQ(EnumerationNames(Cell(1, EColumn::COLUMN_COORDINATES)),
              (std::vector<std::string>{"TexCoord 1", "Sphere Map", "Object Linear", "Eye Linear"}));

    // A new texture that is a cube map: a flat choice falls back to the row's own coordinates.
    Cell(1, EColumn::COLUMN_COORDINATES)->SetAsInt(9218);
    Cell(1, EColumn::COLUMN_FILENAME)->SetAsString("cube:coordinates");
    ActivateTextured();
    EXPECT_EQ(EnumerationNames(Cell(1, EColumn::COLUMN_COORDINATES)),
              (std::vector<std::string>{"TexCoord 1", "Cube Normal", "Cube Reflection"}));
    // The sphere map is not among the cube map's modes, so the stored choice itself changes to 0.
    // It is not merely ignored while drawing.
    EXPECT_EQ(Cell(1, EColumn::COLUMN_COORDINATES)->GetAsInt(), 0);
    EXPECT_EQ(UnitState(1).m_nBoundCube, static_cast<GLint>(cCube.GetGlTexture()));
    EXPECT_TRUE(UnitState(1).m_bTextureCube);

    // Cube modes survive on a cube-map row, and come back from the value form.
    Cell(1, EColumn::COLUMN_COORDINATES)->SetAsInt(34066);
    ActivateTextured();
    EXPECT_TRUE(UnitState(1).m_bGenR);
    OrlMaterial cValue;
    cValue.Set(m_cMaterial);
    // The property form stores GL's enum for a generation mode and the value form a small index.
    // Set converts between them, and 34066, the cube reflection, becomes 5.
    EXPECT_EQ(cValue.m_vTextures[1].m_nCoordinates, 5);
    EXPECT_TRUE(GlErrors().empty());
}

TEST_F(MaterialGl, AMissingFileWarnsAndLeavesItsUnitAlone)
{
    CreateRows(1);
    const std::string strMissing = m_cDir.File("missing.png");
    Cell(0, EColumn::COLUMN_FILENAME)->SetAsString(strMissing);
    ActivateTextured();
    EXPECT_EQ(dvtest::SysApp().Count("<warning> Texture [" + strMissing + "] failed to load"), 1);
    EXPECT_EQ(UnitState(0).m_nBound2D, 0);
    // The name stays in the cell after the failure, so the user can still see and correct it.
    EXPECT_EQ(Cell(0, EColumn::COLUMN_FILENAME)->GetAsString(), strMissing);
    // The row is not tried again until its file changes.
    ActivateTextured();
    EXPECT_EQ(dvtest::SysApp().Count("failed to load"), 1);
    Cell(0, EColumn::COLUMN_FILENAME)->SetAsString(m_strChecker);
    ActivateTextured();
    EXPECT_NE(UnitState(0).m_nBound2D, 0);
}

TEST_F(MaterialGl, RowsTheCalculationHasNotSeenAreNotLoaded)
{
    // An owner that does not calculate its material.
    m_cContainer.m_fnCalculate = nullptr;
    // The hook is cleared before the row exists, so no calculation can have seen it. The file
    // itself is valid, and the warning comes from the missing calculation alone.
    CreateRows(1);
    ActivateTextured();
    EXPECT_EQ(
        dvtest::SysApp().Count("<warning> OrlMaterialInterface - Compute must be called on the material "
                               "interface for textures to work.\n"),
        1);
    EXPECT_EQ(UnitState(0).m_nBound2D, 0);
}

TEST_F(MaterialGl, TheTextureColumnChoosesAStandardTextureOrTheRowsFile)
{
    m_cMaterial.CreateProperties(&m_cContainer, "Material", true, true, true, false, false, true, false);
    OrlTexture cBark;
    OrlTexture cLeaf;
    ASSERT_TRUE(cBark.LoadFromFile(WriteCheckerFile(m_cDir, "bark.png"), true));
    ASSERT_TRUE(cLeaf.LoadFromFile(WriteCheckerFile(m_cDir, "leaf.png"), true));
    // Names and textures are paired by position: choice 0 is Bark and choice 1 is Leaf. The next
    // value, 2, is one past the standard textures and selects the row's own file.
    m_cMaterial.SetStandardTextures({"Bark", "Leaf"}, {cBark, cLeaf});
    OrlProperty* pChoice = m_cMaterial.GetTextureTable()->GetProperty(0, 1);
    // The file is set while a standard texture is about to be chosen, so the first check also
    // shows that the standard texture takes precedence over it.
    Cell(0, EColumn::COLUMN_FILENAME)->SetAsString(m_strChecker);
    pChoice->SetAsInt(1);
    ActivateTextured();
    EXPECT_EQ(UnitState(0).m_nBound2D, static_cast<GLint>(cLeaf.GetGlTexture()));
    pChoice->SetAsInt(2);
    ActivateTextured();
    OrlTexture cChecker;
    // Loading the same path again is expected to give the cached texture that the row already
    // uses, so equal GL names identify the file. The pictures have the same pixels and could not
    // be told apart by content.
    ASSERT_TRUE(cChecker.LoadFromFile(m_strChecker, true));
    EXPECT_EQ(UnitState(0).m_nBound2D, static_cast<GLint>(cChecker.GetGlTexture()))
        << "Custom loads the file";
}

TEST_F(MaterialGl, RowsBeyondTheTextureUnitsAreLeftOutAndReportedOnce)
{
    const auto uiUnits = static_cast<unsigned int>(MaxTextureUnits());
    m_cMaterial.CreateProperties(&m_cContainer, "Material", true, false, false, false, false, true, false);
    OrlMaterial cMany;
    // Two rows too many make the report name a range. With 8 units, rows 0 to 7 are applied and
    // the message says layers 8 to 9.
    cMany.m_vTextures.resize(uiUnits + 2);
    for (OrlMaterial::STexture& sLayer : cMany.m_vTextures)
        sLayer.m_strFilename = m_strChecker;
    m_cMaterial.Set(&cMany);
    ASSERT_EQ(m_cMaterial.GetTextureTable()->GetNumGroups(), uiUnits + 2) << "Set adds rows past the limit";
    ActivateTextured();
    // The second call would repeat the warning if it were not remembered, and the count below
    // allows only one.
    ActivateTextured();
    EXPECT_TRUE(GlErrors().empty()) << "no unit that does not exist is selected";
    const std::string strReport = "<warning> OrlMaterialInterface - Texture layers " +
                                  std::to_string(uiUnits) + " to " + std::to_string(uiUnits + 1) +
                                  " are left out: the context has " + std::to_string(uiUnits) +
                                  " texture units\n";
    EXPECT_EQ(dvtest::SysApp().Count(strReport), 1) << testing::PrintToString(dvtest::SysApp().Messages());
    EXPECT_NE(UnitState(uiUnits - 1).m_nBound2D, 0);
    // Deactivate has to stop at the same limit as Activate; selecting a unit past it would raise a
    // GL error.
    m_cMaterial.Deactivate(false);
    EXPECT_TRUE(GlErrors().empty());
    EXPECT_EQ(UnitState(uiUnits - 1).m_nBound2D, 0);
    EXPECT_EQ(ActiveUnit(), 0);
}

// --- The value form ---

TEST_F(MaterialGl, TheValueFormAppliesItsIndicesAndFallBacks)
{
    OrlMaterial cMaterial;
    cMaterial.m_fShininess = 500.0f;
    cMaterial.m_vTextures.resize(3);
    // Each layer gets its own file. With a shared texture, a later layer's wrap modes would
    // replace the clamping that layer 0 asks for.
    for (unsigned int i = 0; i < 3; ++i)
        cMaterial.m_vTextures[i].m_strFilename = RowFile(i);
    // Layer 0 combines a function and a coordinate index outside their ranges with valid tile and
    // offset values, which shows that each bad index falls back on its own and the rest of the
    // layer still applies.
    cMaterial.m_vTextures[0].m_nFunction = 7;
    cMaterial.m_vTextures[0].m_nCoordinates = 9;
    cMaterial.m_vTextures[0].m_nTile = 0;
    cMaterial.m_vTextures[0].m_fTileU = 2.0f;
    cMaterial.m_vTextures[0].m_fOffsetU = 0.25f;
    cMaterial.m_vTextures[1].m_nFunction = 2;
    cMaterial.m_vTextures[1].m_nCoordinates = 3;
    cMaterial.m_vTextures[2].m_bEnabled = false;
    glEnable(GL_TEXTURE_2D);
    cMaterial.Activate(OrlVec4::kOne, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(GlErrors().empty()) << "the shininess is held to GL's range";
    GLfloat fShininess = 0.0f;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &fShininess);
    EXPECT_EQ(fShininess, 128.0f);

    const SUnitState s0 = UnitState(0);
    EXPECT_EQ(s0.m_nEnvMode, GL_MODULATE) << "function 7 is applied as GL_MODULATE";
    EXPECT_FALSE(s0.m_bGenS) << "coordinates 9 behave as 0";
    EXPECT_EQ(Wrap2D(0), std::make_pair(GLint(GL_CLAMP_TO_EDGE), GLint(GL_CLAMP_TO_EDGE)));
    // The offset is scaled by the tiling: 0.25 * 2 = 0.5. The property form would give -0.5 for
    // the same numbers, because it negates its offsets.
    EXPECT_FLOAT_EQ(s0.m_afMatrix[12], 0.5f) << "the value form translates by the offsets themselves";
    const SUnitState s1 = UnitState(1);
    EXPECT_EQ(s1.m_nEnvMode, GL_BLEND);
    EXPECT_TRUE(s1.m_bGenS);
    EXPECT_EQ(s1.m_nGenModeS, GL_EYE_LINEAR);
    EXPECT_EQ(UnitState(2).m_nBound2D, 0) << "a disabled layer is not applied";
    EXPECT_EQ(ActiveUnit(), 0);
    // The flag is cleared by the first load and stays set on a layer that was skipped, so that
    // layer can still load once it is enabled.
    EXPECT_FALSE(cMaterial.m_vTextures[0].m_bNeedsLoad);
    EXPECT_TRUE(cMaterial.m_vTextures[2].m_bNeedsLoad) << "a disabled layer is not loaded";
    EXPECT_FALSE(cMaterial.m_vTextures[2].m_cTexture.IsValid());

    cMaterial.Deactivate();
    EXPECT_EQ(UnitState(0).m_nBound2D, 0);
    EXPECT_FALSE(UnitState(1).m_bGenS);
    EXPECT_EQ(UnitState(0).m_afMatrix[12], 0.0f);
    EXPECT_TRUE(GlErrors().empty());
}

TEST_F(MaterialGl, CubeMapChoicesThatDoNotSuitTheTextureWarn)
{
    const OrlTexture cCube = MakeCubeMap("cube:value");
    OrlMaterial cMaterial;
    // Layer 0 asks for a cube mode on a flat picture and layer 1 uses a cube map with its default
    // coordinates, so each causes one of the two warnings. Layer 2 pairs a cube map with cube
    // reflection and is accepted.
    cMaterial.m_vTextures.resize(3);
    cMaterial.m_vTextures[0].m_strFilename = m_strChecker;
    cMaterial.m_vTextures[0].m_nCoordinates = 4;
    cMaterial.m_vTextures[0].m_nFunction = 3;
    cMaterial.m_vTextures[1].m_strFilename = "cube:value";
    cMaterial.m_vTextures[1].m_nFunction = 3;
    cMaterial.m_vTextures[2].m_strFilename = "cube:value";
    cMaterial.m_vTextures[2].m_nCoordinates = 5;
    glEnable(GL_TEXTURE_2D);
    cMaterial.Activate(OrlVec4::kOne, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(dvtest::SysApp().Count("<warning> OrlMaterial - Texture is not a cube map"), 1);
    EXPECT_EQ(dvtest::SysApp().Count("<warning> OrlMaterial - Texture is a cube map"), 1);
    // Nothing but the unit's selection for the two refused layers.
    EXPECT_EQ(UnitState(0).m_nEnvMode, GL_MODULATE);
    EXPECT_EQ(UnitState(0).m_nBound2D, 0);
    EXPECT_EQ(UnitState(1).m_nBoundCube, 0);
    // A refused layer still takes up its unit. The third layer stays on unit 2 and does not move
    // down to fill the gap.
    const SUnitState s2 = UnitState(2);
    EXPECT_EQ(s2.m_nBoundCube, static_cast<GLint>(cCube.GetGlTexture()));
    EXPECT_TRUE(s2.m_bTextureCube);
    EXPECT_TRUE(s2.m_bGenR);
    EXPECT_EQ(s2.m_nGenModeS, GL_REFLECTION_MAP);
    cMaterial.Deactivate();
    EXPECT_FALSE(UnitState(2).m_bTextureCube);
    EXPECT_TRUE(GlErrors().empty());
}

TEST_F(MaterialGl, AMissingLayerFileKeepsItsNameAndWarnsOnce)
{
    OrlMaterial cMaterial;
    cMaterial.m_vTextures.resize(1);
    const std::string strMissing = m_cDir.File("gone.png");
    cMaterial.m_vTextures[0].m_strFilename = strMissing;
    glEnable(GL_TEXTURE_2D);
    cMaterial.Activate(OrlVec4::kOne, 1.0f, 1.0f, 1.0f, 1.0f);
    // The failed load is remembered, so a second Activate neither tries the file again nor adds a
    // warning.
    cMaterial.Activate(OrlVec4::kOne, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(dvtest::SysApp().Count("<warning> Texture [" + strMissing + "] failed to load"), 1);
    EXPECT_EQ(cMaterial.m_vTextures[0].m_strFilename, strMissing);
    EXPECT_EQ(UnitState(0).m_nBound2D, 0);
    cMaterial.Deactivate();
}

TEST_F(MaterialGl, ValueLayersBeyondTheTextureUnitsAreLeftOut)
{
    const auto uiUnits = static_cast<unsigned int>(MaxTextureUnits());
    OrlMaterial cMaterial;
    cMaterial.m_vTextures.resize(uiUnits + 1);
    for (OrlMaterial::STexture& sLayer : cMaterial.m_vTextures)
        sLayer.m_strFilename = m_strChecker;
    glEnable(GL_TEXTURE_2D);
    cMaterial.Activate(OrlVec4::kOne, 1.0f, 1.0f, 1.0f, 1.0f);
    // Going through Deactivate and back checks that the layer's warning is not given again when
    // the material is applied anew.
    cMaterial.Deactivate();
    cMaterial.Activate(OrlVec4::kOne, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(GlErrors().empty());
    EXPECT_EQ(dvtest::SysApp().Count("<warning> OrlMaterial - Texture layer " + std::to_string(uiUnits) +
                                     " is left out: the context has " + std::to_string(uiUnits) +
                                     " texture units\n"),
              1);
    EXPECT_TRUE(cMaterial.m_vTextures.back().m_bNeedsLoad) << "the layer left out is not loaded";
    cMaterial.Deactivate();
    EXPECT_TRUE(GlErrors().empty());

    // Without layers, Deactivate still selects unit 0.
    glActiveTexture(GL_TEXTURE3);
    // A material without layers has no unit to reset, and unit 3 was made active above, so the
    // check passes only if Deactivate selects unit 0 in this case too.
    OrlMaterial().Deactivate();
    EXPECT_EQ(ActiveUnit(), 0);
}

// --- Drawings ---

namespace
{
// Window width and height in pixels. The sample points in the drawings are chosen for 64, and the
// committed references have to match it as well.
constexpr int c_nSide = 64;

// Fixture for the drawings. It works in a window host's context, and its table has one row ready,
// so Cell needs no row number.
class MaterialDrawGl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        m_cHost.MakeCurrent();
        OrlTexture::FlushCache(true);
        dvtest::SysApp().Clear();
        m_cContainer.m_fnCalculate = [this] { m_cMaterial.Calculate(); };
        m_cMaterial.CreateProperties(&m_cContainer, "Material", true, false, true, false, false, true, false);
    }
    void TearDown() override
    {
        // The flush deals with GL textures, so the context they were made in must be current
        // first.
        m_cHost.MakeCurrent();
        OrlTexture::FlushCache(true);
    }

    OrlProperty* Cell(EColumn eColumn) const
    {
        return m_cMaterial.GetTextureTable()->GetProperty(0, m_cMaterial.TableColumn(eColumn));
    }

    // Declared first and so destroyed last: the window's context outlives the material and the
    // other members. The container likewise outlives the material attached to it.
    dvtest::GlWindowHost m_cHost{c_nSide, c_nSide};
    dvtest::TempDir m_cDir;
    dvtest::CTestContainer m_cContainer{"Owner"};
    OrlMaterialInterface m_cMaterial;
};

// A unit sphere of latitude and longitude quads, normals outward.
void DrawSphere(int nRings, int nSegments)
{
    const double dPi = std::acos(-1.0);
    glBegin(GL_QUADS);
    for (int i = 0; i < nRings; ++i)
        for (int j = 0; j < nSegments; ++j)
            for (const auto& [di, dj] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}})
            {
                // The polar angle runs from +Y at 0 down to -Y, and the second angle goes round
                // the Y axis. The last segment ends at a full turn and closes the surface. In the
                // first and last ring one side of each quad shrinks to the pole.
                const double dTheta = dPi * (i + di) / nRings;
                const double dPhi = 2.0 * dPi * (j + dj) / nSegments;
                const auto x = static_cast<GLfloat>(std::sin(dTheta) * std::cos(dPhi));
                const auto y = static_cast<GLfloat>(std::cos(dTheta));
                const auto z = static_cast<GLfloat>(std::sin(dTheta) * std::sin(dPhi));
                // On a unit sphere the position is also the outward normal. Reflection coordinates
                // are computed from it at each vertex, and it must be set first because glVertex
                // takes the normal current at that moment.
                glNormal3f(x, y, z);
                glVertex3f(x, y, z);
            }
    glEnd();
}
} // namespace

TEST_F(MaterialDrawGl, AModulatingLayerWithoutTilingDrawsTextureTimesDiffuseAndClamps)
{
    Cell(EColumn::COLUMN_FILENAME)->SetAsString(WriteCheckerFile(m_cDir, "checker.png"));
    Cell(EColumn::COLUMN_TILE)->SetAsInt(0);
    m_cMaterial.GetDiffuseProperty()->SetAsColor(1.0f, 0.5f, 0.25f, 1.0f);
    const QImage cFrame = m_cHost.Draw(
        [this]
        {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            // With lighting off the fragments take the current colour, which Activate sets to the
            // diffuse colour. That is what the texture is multiplied by.
            glDisable(GL_LIGHTING);
            glEnable(GL_TEXTURE_2D);
            m_cMaterial.Activate(OrlVec4::kOne, 1.0f, 1.0f, 1.0f, 1.0f);
            // Texture coordinates from -0.5 to 1.5: the outer quarter on each side lies outside 0..1.
            glBegin(GL_QUADS);
            // Each coordinate precedes its vertex, since glVertex uses the current one. Across 64
            // pixels the range of 2 makes the pixel at x = 2 sample about -0.42, well inside the
            // clamped border.
            glTexCoord2f(-0.5f, -0.5f);
            glVertex2f(0.0f, 0.0f);
            glTexCoord2f(1.5f, -0.5f);
            glVertex2f(1.0f, 0.0f);
            glTexCoord2f(1.5f, 1.5f);
            glVertex2f(1.0f, 1.0f);
            glTexCoord2f(-0.5f, 1.5f);
            glVertex2f(0.0f, 1.0f);
            glEnd();
            m_cMaterial.Deactivate(false);
        });
    // Also guards the pixel reads below: a failed drawing stops here and is not sampled outside
    // its bounds.
    ASSERT_EQ(cFrame.size(), QSize(c_nSide, c_nSide)) << m_cHost.Error();
    // Clamped: the corners outside 0..1 repeat the edge texels, times the diffuse colour. The picture's
    // top row (red, green) is its last row in texture space, so it shows at the top of the window.
    const struct
    {
        int m_nX;
        int m_nY;
        QColor m_cColour;
    } aCorners[] = {{2, 2, QColor(255, 0, 0)},
                    {c_nSide - 3, 2, QColor(0, 128, 0)},
                    {2, c_nSide - 3, QColor(0, 0, 64)},
                    {c_nSide - 3, c_nSide - 3, QColor(255, 128, 64)}};
    for (const auto& c : aCorners)
    {
        const QColor cActual = cFrame.pixelColor(c.m_nX, c.m_nY);
        // Half of 255 is 127.5 and a quarter is 63.75, so the tolerance of 2 absorbs how the GL
        // implementation rounds them.
        EXPECT_NEAR(cActual.red(), c.m_cColour.red(), 2) << c.m_nX << "," << c.m_nY;
        EXPECT_NEAR(cActual.green(), c.m_cColour.green(), 2) << c.m_nX << "," << c.m_nY;
        EXPECT_NEAR(cActual.blue(), c.m_cColour.blue(), 2) << c.m_nX << "," << c.m_nY;
    }
    EXPECT_TRUE(dvtest::GlReferenceImage("framework/material_modulate_clamped").Matches(cFrame));
}

TEST_F(MaterialDrawGl, ACubeMapWithReflectionCoordinatesReflectsItsFaces)
{
    // MakeCubeMap issues GL calls outside Draw, so the window's context has to be current here.
    m_cHost.MakeCurrent();
    const OrlTexture cCube = MakeCubeMap("cube:reflection");
    Cell(EColumn::COLUMN_FILENAME)->SetAsString("cube:reflection");
    Cell(EColumn::COLUMN_COORDINATES)->SetAsInt(9218);
    const auto fnPaint = [this]
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The half width of 1.1 leaves a narrow margin round the unit sphere. Moved back by 3, the
        // sphere lies at depths 2 to 4, inside the range of 1 to 5.
        glOrtho(-1.1, 1.1, -1.1, 1.1, 1.0, 5.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0.0f, 0.0f, -3.0f);
        glDisable(GL_LIGHTING);
        // Both halves of the sphere are drawn, and without the depth test the far side could cover
        // the near one.
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        m_cMaterial.Activate(OrlVec4::kOne, 1.0f, 1.0f, 1.0f, 1.0f);
        DrawSphere(24, 48);
        m_cMaterial.Deactivate(false);
        glDisable(GL_DEPTH_TEST);
    };
    // The first drawing loads the cube map, whose modes do not include the sphere map: the row falls back
    // to its own coordinates, and then takes the cube reflection.
    ASSERT_FALSE(m_cHost.Draw(fnPaint).isNull()) << m_cHost.Error();
    EXPECT_EQ(Cell(EColumn::COLUMN_COORDINATES)->GetAsInt(), 0);
    Cell(EColumn::COLUMN_COORDINATES)->SetAsInt(34066);
    const QImage cFrame = m_cHost.Draw(fnPaint);
    ASSERT_EQ(cFrame.size(), QSize(c_nSide, c_nSide)) << m_cHost.Error();
    // Seen head on, the middle of the sphere reflects the +Z face back to the eye; the background stays
    // black.
    // Half way out it reflects the side faces on their own sides (+Y up), and at the rim the face behind.
    const struct
    {
        // Pixel 46 lies at x = 0.498. GL reflects the vector from the eye's origin to the vertex,
        // even in a parallel projection: there it is about (0.23, 0, -0.97), which the normal
        // turns into (0.96, 0, 0.29), the +X face. At pixel 60, x = 0.98, the result is about
        // (0.07, 0, -1), the -Z face.
        int m_nX;
        int m_nY;
        QColor m_cFace;
    } aFaces[] = {{32, 32, QColor(255, 0, 255)}, {46, 32, QColor(255, 0, 0)},   {18, 32, QColor(0, 255, 0)},
                  {32, 18, QColor(0, 0, 255)},   {32, 46, QColor(255, 255, 0)}, {60, 32, QColor(0, 255, 255)},
                  {0, 0, QColor(0, 0, 0)}};
    // The comparison is exact because each face has a single colour and is sampled without
    // blending between texels.
    for (const auto& c : aFaces)
        EXPECT_EQ(cFrame.pixelColor(c.m_nX, c.m_nY), c.m_cFace) << c.m_nX << "," << c.m_nY;
    EXPECT_TRUE(dvtest::GlReferenceImage("framework/material_cube_reflection", 2, 0).Matches(cFrame));
}
