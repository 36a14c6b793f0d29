/*
 * Runs each geometry switch combination of a table through the template's icon binding in a real
 * GL context and compares the texture GL then reports as bound with the one OrlTexture holds for
 * the expected file. Both loads must use the same path, because the match rests on equal GL
 * texture names and not on equal pixels.
 */
#include "generators/spine/CSpineNode.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"

#include "tests/generators/spine/SpineNodeTestSupport.h"
#include "tests/support/GlContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
class SpineIcon : public spinetest::SpineFixture
{
protected:
    void SetUp() override
    {
        spinetest::SpineFixture::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no GL call is made without a
        // valid context.
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
    }
    const CNode::PropertyList& List() const { return m_cGenerator.GetDerivedProperties(); }
    OrlProperty& Property(int nRecord) const { return *List()[static_cast<std::size_t>(nRecord)]; }

    dvtest::GlContext m_cGl;
};
} // namespace

TEST_F(SpineIcon, BindsTheIconOfItsGeometryFromTheLegacyFolder)
{
    const struct
    {
        bool bBranch;
        bool bFrond;
        bool bLeaf;
        const char* pFile;
    } aCases[] = {{true, true, false, "generator_branch-frond.tga"},
                  {false, false, false, "generator_spine.tga"},
                  {true, false, true, "generator_branch.tga"},
                  {true, true, true, "generator_branch-frond-leaf.tga"},
                  {false, true, true, "generator_frond_leaf.tga"},
                  {false, true, false, "generator_frond.tga"}};
    const std::string strFolder = OrlSysApp::m_pOrlSysApp->GetExePath() + "/../app_data/Legacy/";
    for (const auto& c : aCases)
    {
        Property(CSpineNode::REC_GEOMETRY_BRANCH).SetAsBool(c.bBranch);
        Property(CSpineNode::REC_GEOMETRY_FROND).SetAsBool(c.bFrond);
        Property(CSpineNode::REC_GEOMETRY_LEAF_STYLE_FRONDS).SetAsBool(c.bLeaf);
        // Unbinding first makes a bind that did not happen read back as 0 instead of as the
        // previous case's icon.
        glBindTexture(GL_TEXTURE_2D, 0);
        m_cTemplate.BindGeneratorIconTexture(List());
        GLint nBound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
        // The icon is the cached texture of its file: our own 32 x 32 picture with alpha.
        OrlTexture cExpected;
        ASSERT_TRUE(cExpected.LoadFromFile(strFolder + c.pFile, false)) << c.pFile;
        EXPECT_EQ(nBound, static_cast<GLint>(cExpected.GetGlTexture())) << c.pFile;
        EXPECT_EQ(cExpected.GetWidth(), 32u);
        EXPECT_EQ(cExpected.GetHeight(), 32u);
        EXPECT_TRUE(cExpected.HasAlpha());
    }
    // Asked once after the loop, so the log must not be cleared between cases.
    EXPECT_FALSE(dvtest::SysApp().Contains("failed to load"));
}
