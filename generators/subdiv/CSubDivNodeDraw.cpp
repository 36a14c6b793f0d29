// The immediate-mode extras of a sub-division node on the GUI thread, inside the view's context: the
// outlines of a node that lost its hole (orange, red for a trouble maker), the bone glyphs, skin extras,
// the sampled spine with the cage vertices, the pick faces of a loser and the helper hints along the spine.
// The kind offers no manipulator handles.

#include "generators/spine/CSpineNode.h"
#include "generators/subdiv/CSubDivNode.h"

#include "model/node/CNodeHost.h"

#include "framework/OrlSysApp.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Bits of the model's draw flags.
constexpr unsigned int c_uiDrawBones = 0x20u;
constexpr unsigned int c_uiDrawSpineAndVertices = 0x80u;
constexpr unsigned int c_uiDrawSkinExtras = 0x100u;
constexpr unsigned int c_uiDrawLoserOutlines = 0x100000u;

bool IsNodeOrGeneratorSelected(const CNode& cNode)
{
    return cNode.IsSelected() || (cNode.m_pGenerator != nullptr && cNode.GetHost()->IsSelected());
}

bool IsNodeOrGeneratorHidden(const CNode& cNode)
{
    return cNode.IsHidden() || (cNode.m_pGenerator != nullptr && cNode.GetHost()->IsHidden());
}

void Vertex(const OrlVec3& v)
{
    glVertex3f(v.x, v.y, v.z);
}

// Every face as a quad through its four corners, in the current polygon mode.
void DrawFaces(const std::vector<SSubDivFace>& vFaces)
{
    glBegin(GL_QUADS);
    for (const SSubDivFace& sFace : vFaces)
    {
        for (const SSubDivCorner& sCorner : sFace)
        {
            Vertex(sCorner.m_vecPosition);
        }
    }
    glEnd();
}

// The flat normal of a triangle; none for a degenerate one.
OrlVec3 FaceNormal(const OrlVec3& a, const OrlVec3& b, const OrlVec3& c)
{
    OrlVec3 n = (b - a).Cross(c - a);
    if (n.LengthSquared() != 0.0f)
    {
        n.Normalize();
    }
    return n;
}
} // namespace

void CSubDivNode::DrawImmediateModeExtras(bool bLit, int nValue, EHintFlags eHints,
                                          const OrlCameraDescription* pCamera)
{
    if (IsPruned() || m_bDeleted.load())
    {
        return;
    }
    const CNodeModelHost* pModel = GetModelHost();
    const unsigned int uiFlags = pModel != nullptr ? pModel->GetDrawFlags() : 0u;
    const bool bSelected = IsNodeOrGeneratorSelected(*this);

    // The faces of a node that lost its hole, while it is worked on.
    if (m_bSubDivLoser && (uiFlags & c_uiDrawLoserOutlines) != 0)
    {
        OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
        const bool bEditing =
            pApp != nullptr && (static_cast<int>(pApp->GetEditMode()) > 0 || pApp->IsCharacterDown(' '));
        if (bSelected || bEditing)
        {
            glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT);
            glDisable(GL_LIGHTING);
            glLineWidth(1.0f);
            if (m_bTroubleMaker)
            {
                glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
            }
            else
            {
                glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
            }
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            DrawFaces(m_vFaces);
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glPopAttrib();
        }
    }

    if (!IsNodeOrGeneratorHidden(*this))
    {
        // The bone glyphs, lit, with black edges.
        if ((uiFlags & c_uiDrawBones) != 0 && !m_vBones.empty() && !m_vSamples.empty())
        {
            glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_LINE_BIT);
            const OrlVec3 vecAcross = m_vSamples.front().m_mFrame.Column(0);
            std::vector<OrlVec3> vTriangles;
            for (const CBone& cBone : m_vBones)
            {
                CSpineNode::BoneGlyph(cBone, vecAcross, vTriangles);
                if (bLit)
                {
                    glEnable(GL_LIGHTING);
                    glEnable(GL_POLYGON_OFFSET_FILL);
                    glPolygonOffset(1.0f, 2.0f);
                    const GLfloat afAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
                    const GLfloat afSelected[4] = {1.0f, 1.0f, 0.0f, 1.0f};
                    const GLfloat afGrey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
                    const GLfloat afBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                    const GLfloat* pColour = bSelected ? afSelected : afGrey;
                    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, afAmbient);
                    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, pColour);
                    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, afGrey);
                    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, afBlack);
                    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 35.0f);
                    glColor4fv(pColour);
                    glBegin(GL_TRIANGLES);
                    for (std::size_t v = 0; v + 2 < vTriangles.size(); v += 3)
                    {
                        const OrlVec3 n = FaceNormal(vTriangles[v], vTriangles[v + 1], vTriangles[v + 2]);
                        glNormal3f(n.x, n.y, n.z);
                        Vertex(vTriangles[v]);
                        Vertex(vTriangles[v + 1]);
                        Vertex(vTriangles[v + 2]);
                    }
                    glEnd();
                    glDisable(GL_POLYGON_OFFSET_FILL);
                }
                // The edges: around the waist, and from each end to every waist corner.
                glDisable(GL_LIGHTING);
                glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
                glBegin(GL_LINES);
                for (std::size_t k = 0; k < 4; ++k)
                {
                    const OrlVec3& c = vTriangles[6 * k + 1];
                    const OrlVec3& n = vTriangles[6 * k + 2];
                    Vertex(c);
                    Vertex(n);
                    Vertex(cBone.m_vecStart);
                    Vertex(c);
                    Vertex(cBone.m_vecEnd);
                    Vertex(c);
                }
                glEnd();
            }
            glPopAttrib();
        }

        if (bSelected)
        {
            if ((uiFlags & c_uiDrawSkinExtras) != 0)
            {
                const OrlBox3& cBox = m_cBox;
                float fSize = 0.0f;
                if (cBox.IsValid())
                {
                    const OrlVec3 vecSides = cBox.m_vecMax - cBox.m_vecMin;
                    fSize = 0.05f * std::max(vecSides.x, std::max(vecSides.y, vecSides.z));
                }
                m_cSkin.DrawExtras(fSize, false, nullptr, false, 1.0f);
                m_cCapSkin.DrawExtras(fSize, false, nullptr, false, 1.0f);
            }
            if ((uiFlags & c_uiDrawSpineAndVertices) != 0)
            {
                glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
                glDisable(GL_LIGHTING);
                glDisable(GL_DEPTH_TEST);
                glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
                glBegin(GL_LINE_STRIP);
                for (const CSpineVertex& cSample : m_vSamples)
                {
                    Vertex(cSample.m_vPosition);
                }
                glEnd();
                glBegin(GL_POINTS);
                for (const CSubDivVertex& sVertex : m_vVertices)
                {
                    Vertex(sVertex.m_vecPosition);
                }
                glEnd();
                glEnable(GL_DEPTH_TEST);
                glPopAttrib();
            }
        }
    }

    if (bLit)
    {
        CNode::DrawImmediateModeExtras(true, nValue, eHints, pCamera);
    }
}

void CSubDivNode::DrawPickExtras()
{
    if (!m_bSubDivLoser || IsPruned() || m_bDeleted.load())
    {
        return;
    }
    // A loser keeps its last faces, and they stay pickable.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    DrawFaces(m_vFaces);
}

void CSubDivNode::DrawHelperHints(int /*nValue*/, bool bGlyphs, float f0, float f1, float f2, float f3,
                                  float f4, CNode* pOther, unsigned int uiList, bool bHighlight)
{
    if (IsPruned() || m_bDeleted.load() || IsNodeOrGeneratorHidden(*this) || f1 == f0)
    {
        return;
    }
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT);
    if (bHighlight)
    {
        glColor4f(0.49f, 0.588f, 0.647f, 1.0f);
    }
    else
    {
        glColor4f(0.616f, 0.753f, 0.447f, 1.0f);
    }
    glLineWidth(4.0f);
    const float p = f0 + (f1 - f0) * f2;
    if (!bGlyphs)
    {
        // The line from the node's start along its samples to the other node's start.
        glBegin(GL_LINE_STRIP);
        Vertex(m_vecStartPosition);
        bool bReachedEnd = true;
        for (const CSpineVertex& cSample : m_vSamples)
        {
            if (!(cSample.m_fPercent < p))
            {
                bReachedEnd = false;
                break;
            }
            Vertex(cSample.m_vPosition);
        }
        if (!bReachedEnd && pOther != nullptr)
        {
            Vertex(pOther->GetStartPosition());
        }
        glEnd();
        glPopAttrib();
        return;
    }

    // Two rows of glyphs from p, toward the end and toward the start, shrinking with the distance from the
    // centre percent.
    const float fSize = m_fRadius * 0.5f;
    float fStep = m_fSampledLength > 0.0f ? fSize / m_fSampledLength : 0.1f;
    // A node without thickness would never step on.
    if (!(fStep > 0.0f) || !std::isfinite(fStep))
    {
        fStep = 0.1f;
    }
    const float fExponent = 50.0f - 50.0f * std::pow(f4, 0.0291473f);
    const auto Scale = [&](float q)
    {
        const float d = std::fabs(f2 - (q - f0) / (f1 - f0));
        if (!(d < f3))
        {
            return 0.0f;
        }
        const float fBase = f3 != 0.0f ? 1.0f - d / f3 : 1.0f;
        return std::pow(fBase, fExponent);
    };
    // The glyph at percent q where the spine has a position there (true: go on); false where the glyphs end.
    const auto DrawGlyphAt = [&](float q)
    {
        OrlVec3 vecAt(0.0f, 0.0f, 0.0f);
        if (!CSpineNode::QuickFindSpinePoint(m_vSamples, vecAt, q))
        {
            return true;
        }
        const float g = Scale(q);
        if (g == 0.0f)
        {
            return false;
        }
        glPushMatrix();
        glTranslatef(vecAt.x, vecAt.y, vecAt.z);
        glScalef(g * fSize, g * fSize, g * fSize);
        glCallList(uiList);
        glPopMatrix();
        return true;
    };
    // Toward the end: a percent without a position is stepped over.
    for (float q = p; q <= 1.0f; q += 2.1f * fStep)
    {
        if (!DrawGlyphAt(q))
        {
            break;
        }
    }
    // Toward the start: the percent moves on until a position is found.
    for (float q = p; q >= 0.0f; q -= 2.1f * fStep)
    {
        if (!DrawGlyphAt(q))
        {
            break;
        }
    }
    glPopAttrib();
}
