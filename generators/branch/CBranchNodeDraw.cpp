/*
 * Draws a branch's helper graphics on top of its mesh and reports its measures.
 * DrawImmediateModeExtras is the hub: it weighs selection, hiding and the model's draw flags,
 * passes one detail level to the separate overlays and then recurses. Picking, the bend brush, the
 * debug marks and the report are entered on their own. The overlays read finished spine, skin,
 * cage and weld data and share the OpenGL state, which some restore and others leave set, so their
 * order matters. The macro must precede the OpenGL headers, or glext.h does not declare the vertex
 * attribute functions.
 */
#define GL_GLEXT_PROTOTYPES
#include "generators/branch/CBranchNode.h"

#include "generators/branch/SWeldData.h"
#include "generators/kind/SpineDraw.h"
#include "generators/spine/CSpineNode.h"

#include "geometry/CBone.h"
#include "geometry/CDrawHelp.h"
#include "geometry/SBranchWindData.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlSysApp.h"
#include "model/node/CNodeHost.h"
#include "model/node/SDebugMark.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <string>
#include <vector>

// The branch's overlays drawn with immediate-mode OpenGL (the spine of a spine-only branch, the cage,
// normals, bones, the accurate spine, the shape-control sphere, the weld point, the helper node's wind
// origins and the bend brush), the face outlines that keep a failed sub-division branch pickable, the
// accurate spine as the model's debug marks, and the branch's text report. Drawing needs a current
// OpenGL context and runs on the GUI thread.

namespace
{
// Model draw flags read by the overlays.
constexpr unsigned int c_uiDrawBones = 0x20;
constexpr unsigned int c_uiDrawHints = 0x80;
constexpr unsigned int c_uiDrawNormals = 0x100;
constexpr unsigned int c_uiDrawCages = 0x100000;
// The hint bit of a "Shape Control:" edit in progress.
constexpr int c_nHintShapeControl = 0x10;
// "Shape Control:Style" "Sphere".
constexpr int c_nShapeSphere = 1;

void Vertex(const OrlVec3& v)
{
    glVertex3f(v.x, v.y, v.z);
}

// One normal for three vertices gives flat shading. It is the plain cross product, so it points to
// the side from which a, b, c run counter-clockwise, and its length is twice the triangle's area.
void FaceTriangle(const OrlVec3& a, const OrlVec3& b, const OrlVec3& c)
{
    const OrlVec3 n = (b - a).Cross(c - a);
    glNormal3f(n.x, n.y, n.z);
    Vertex(a);
    Vertex(b);
    Vertex(c);
}

// One spine sample with the attributes of the branch shader, so that it moves with the wind as the mesh
// does; attribute 0 last, which emits the vertex.
void SpineSampleVertex(const CSpineVertex& sSample)
{
    // Has to be called between glBegin and glEnd. A point on the spine has no surface, so the
    // attributes for directions get fixed axes and the unused ones get zero.
    const OrlVec3& p = sSample.m_vPosition;
    const float* pWind = sSample.m_sWindData.m_afData;
    glVertexAttrib4f(1, 0.0f, 0.0f, 1.0f, 0.0f);
    glVertexAttrib4f(2, 0.0f, 1.0f, 0.0f, 0.0f);
    glVertexAttrib3f(3, 1.0f, 0.0f, 0.0f);
    glVertexAttrib4f(4, 0.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(5, p.x, p.y, p.z, 1.0f);
    // The twelve wind floats go out in three groups of four, in the order in which they are
    // stored.
    glVertexAttrib4fv(6, pWind);
    glVertexAttrib4fv(7, pWind + 4);
    glVertexAttrib4fv(8, pWind + 8);
    glVertexAttrib4f(9, 0.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib1f(10, 0.0f);
    // The bytes are normalized, so 255 arrives in the shader as 1.0.
    glVertexAttrib4Nub(11, 255, 255, 255, 255);
    glVertexAttrib3f(0, p.x, p.y, p.z);
}

// The camera's right and up vectors in world space: the first two rows of its model view's rotation;
// the X and Y axes without a camera.
void CameraPlane(const OrlCameraDescription* pCamera, OrlVec3& vecRight, OrlVec3& vecUp)
{
    // Set before the null test, so both outputs are valid on either way out.
    vecRight = OrlVec3(1.0f, 0.0f, 0.0f);
    vecUp = OrlVec3(0.0f, 1.0f, 0.0f);
    if (pCamera == nullptr)
    {
        return;
    }
    // OpenGL stores matrices column by column, so elements 0, 4 and 8 form the first row and 1, 5
    // and 9 the second.
    const double* m = pCamera->m_adModelView;
    vecRight = OrlVec3(static_cast<float>(m[0]), static_cast<float>(m[4]), static_cast<float>(m[8]));
    vecUp = OrlVec3(static_cast<float>(m[1]), static_cast<float>(m[5]), static_cast<float>(m[9]));
}
} // namespace

void CBranchNode::DrawImmediateModeExtras(bool bRecurse, int nLod, EHintFlags eHints,
                                          const OrlCameraDescription* pCamera)
{
    CNodeModelHost* pModel = GetModelHost();
    const bool bNodeSelected = IsSelected();
    // Selecting the generator counts as selecting each branch made by it. The host is asked only
    // when there is a generator.
    const bool bSelected = bNodeSelected || (m_pGenerator != nullptr && GetHost()->IsSelected());
    const bool bHidden = IsHidden() || (m_pGenerator != nullptr && GetHost()->IsHidden());
    // Sub-division branches draw their cages whether or not they are shown or selected.
    const bool bGated = !m_bSubDivision && (bHidden || !bSelected);
    const SLod* pLod = GetLod(nLod);
    // The requested level may not exist for this branch, in which case it draws nothing itself.
    if (!bGated && pLod != nullptr)
    {
        const unsigned int uiFlags = pModel != nullptr ? pModel->GetDrawFlags() : 0u;
        DrawSpineOnly(*pLod, bSelected);
        if ((uiFlags & c_uiDrawCages) != 0)
        {
            DrawCage(bSelected, bNodeSelected);
        }
        // Selection is tested again because a sub-division branch passes the gate without being
        // selected.
        if ((uiFlags & c_uiDrawNormals) != 0 && bSelected)
        {
            pLod->m_cGeometry.m_cSkin.DrawExtras(m_fRadius, false, nullptr, false, 1.0f);
            pLod->m_cGeometry.m_cBlendSkin.DrawExtras(0.5f * m_fRadius, false, nullptr, false, 1.0f);
        }
        if ((uiFlags & c_uiDrawBones) != 0 && bSelected)
        {
            DrawBones(pLod->m_cGeometry);
        }
        if ((uiFlags & c_uiDrawHints) != 0)
        {
            // A shape-control edit shows the sphere even on a branch that got here unselected.
            DrawHints((static_cast<int>(eHints) & c_nHintShapeControl) != 0 || bSelected, pCamera);
        }
        // Depends on no draw flag: the method itself checks whether this node is the model's
        // helper.
        DrawHelperOrigins();
    }
    // Outside the gate, so a hidden or unselected branch still passes the call on.
    if (bRecurse)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}

void CBranchNode::DrawSpineOnly(const SLod& sLod, bool bSelected)
{
    const std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    // A spine-only branch has no skin to show its selection, so its samples are drawn instead.
    if (RecordEnumeration(REC_SKIN_TYPE) != SKIN_SPINE_ONLY || !bSelected || vSamples.empty() ||
        !IsValid(true))
    {
        return;
    }
    CNodeModelHost* pModel = GetHost()->GetModelHost();
    // Saves the enables and the current colour. The depth range is in neither group and is set
    // back by hand below.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    if (pModel != nullptr)
    {
        // The colour is set for the shader here and again with glColor4f, which serves when there
        // is no model and so no shader.
        pModel->SetSolidColor(OrlVec4(1.0f, 1.0f, 0.0f, 1.0f));
        pModel->StartShader(0, false, false, true);
    }
    // Drawn over the mesh.
    glDepthRange(0.0, 0.001);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    glPointSize(5.0f);
    // The same samples are sent twice, first as separate points and then as one connected line.
    for (const GLenum eMode : {static_cast<GLenum>(GL_POINTS), static_cast<GLenum>(GL_LINE_STRIP)})
    {
        glBegin(eMode);
        for (const CSpineVertex& sSample : vSamples)
        {
            SpineSampleVertex(sSample);
        }
        glEnd();
    }
    // Each StartShader above needs this matching stop, under the same condition, before the saved
    // state comes back.
    if (pModel != nullptr)
    {
        pModel->StopShader(0, false);
    }
    glDepthRange(0.0, 1.0);
    glPopAttrib();
}

void CBranchNode::DrawCage(bool bSelected, bool bNodeSelected)
{
    if (!m_bSubDivision || m_pSubDData == nullptr || m_pSubDData->m_vFaces.empty())
    {
        return;
    }
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // An unselected cage also appears while an edit mode above 0 is active or the space key is
    // held.
    const bool bEditing = pApp != nullptr && static_cast<int>(OrlSysApp::m_pOrlSysApp->GetEditMode()) > 0;
    const bool bSpace = pApp != nullptr && OrlSysApp::m_pOrlSysApp->IsCharacterDown(' ');
    if (!bSelected && !bEditing && !bSpace)
    {
        return;
    }
    glLineWidth(1.0f);
    // The node's own selection outranks failure, so a failed cage turns from red to yellow when
    // its node is selected. Selecting just the generator keeps red or orange.
    if (bNodeSelected)
    {
        glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    }
    else if (m_pSubDData->m_bFailed)
    {
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    }
    else
    {
        glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    }
    // The quads are drawn as outlines. The mode applies to later drawing too, so it goes back to
    // filled after glEnd.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glBegin(GL_QUADS);
    for (const SSubDivFace& sFace : m_pSubDData->m_vFaces)
    {
        for (const SSubDivCorner& sCorner : sFace)
        {
            Vertex(sCorner.m_vecPosition);
        }
    }
    glEnd();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// Draws nothing for a pruned or deleted branch or one whose sub-division succeeded. No colour is
// set here, so the outlines carry the colour the caller has made current.
void CBranchNode::DrawPickExtras()
{
    if (m_bPruned.load() || m_bDeleted.load() || !m_bSubDivision || m_pSubDData == nullptr ||
        !m_pSubDData->m_bFailed)
    {
        return;
    }
    // The polygon mode stays as lines: the pick pass sets its own mode for what it draws next.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glBegin(GL_QUADS);
    for (const SSubDivFace& sFace : m_pSubDData->m_vFaces)
    {
        for (std::size_t j = 0; j < 4; ++j)
        {
            // Reads three floats starting at x, which relies on x, y and z lying next to each
            // other in OrlVec3.
            glVertex3fv(&sFace[j].m_vecPosition.x);
        }
    }
    glEnd();
}

void CBranchNode::DrawBones(const SGeometry& sGeometry)
{
    if (sGeometry.m_vSamples.empty() || sGeometry.m_vBones.empty())
    {
        return;
    }
    // The glyph's sides are turned by the first sample's X axis.
    const OrlVec3 vecAcross = sGeometry.m_vSamples.front().m_mFrame.Column(0);
    std::vector<OrlVec3> vTriangles;
    for (const CBone& cBone : sGeometry.m_vBones)
    {
        CSpineNode::BoneGlyph(cBone, vecAcross, vTriangles);
        // First seen through the mesh, then over it where it is in front.
        for (const float fAlpha : {0.8f, 1.0f})
        {
            // An exact comparison is fine here, since fAlpha takes its value straight from the two
            // literals.
            if (fAlpha == 1.0f)
            {
                glEnable(GL_DEPTH_TEST);
            }
            else
            {
                glDisable(GL_DEPTH_TEST);
            }
            glEnable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
            glDisable(GL_ALPHA_TEST);
            glColor4f(0.5f, 0.55f, 0.6f, fAlpha);
            glBegin(GL_TRIANGLES);
            // The bound drops an incomplete last triangle: seven points would draw two.
            for (std::size_t v = 0; v + 2 < vTriangles.size(); v += 3)
            {
                FaceTriangle(vTriangles[v], vTriangles[v + 1], vTriangles[v + 2]);
            }
            glEnd();
            // The triangles are repeated in black as lines to give the glyph visible edges.
            glColor4f(0.0f, 0.0f, 0.0f, fAlpha);
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            glBegin(GL_TRIANGLES);
            for (std::size_t v = 0; v + 2 < vTriangles.size(); v += 3)
            {
                FaceTriangle(vTriangles[v], vTriangles[v + 1], vTriangles[v + 2]);
            }
            glEnd();
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        }
    }
}

void CBranchNode::DrawHints(bool bShapeSphere, const OrlCameraDescription* pCamera)
{
    // Comes before the state is saved and the depth range is narrowed. It ends with the depth test
    // switched on, which is the state the push then records.
    DrawAccurateSpine();
    glPushAttrib(GL_ENABLE_BIT | GL_POINT_BIT | GL_LINE_BIT);
    // Drawn over everything.
    glDepthRange(0.0, 0.0);
    if (bShapeSphere && m_bShaped.load() && RecordEnumeration(REC_SHAPE_STYLE) == c_nShapeSphere)
    {
        const OrlVec3& c = m_vecShapeCenter;
        glDisable(GL_DEPTH_TEST);
        // A black point of size 15 under a green one of size 9 leaves a dark rim, which keeps the
        // centre visible on any background.
        glPointSize(15.0f);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glBegin(GL_POINTS);
        Vertex(c);
        glEnd();
        glPointSize(9.0f);
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        glBegin(GL_POINTS);
        Vertex(c);
        glEnd();
        OrlVec3 vecRight;
        OrlVec3 vecUp;
        CameraPlane(pCamera, vecRight, vecUp);
        glLineWidth(4.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 0.75f);
        glBegin(GL_LINE_STRIP);
        // Dividing by 63 makes the last of the 64 points fall on the first, so the strip closes: i
        // = 0 gives angle 0 and i = 63 a full turn.
        for (int i = 0; i < 64; ++i)
        {
            const float a = 6.2831855f * static_cast<float>(i) / 63.0f;
            // The circle is spanned by the camera's right and up vectors, so it faces the viewer
            // from each direction and stands for the sphere's outline.
            Vertex(c + (vecRight * std::cos(a) + vecUp * std::sin(a)) * m_fShapeRadius);
        }
        glEnd();
    }
    // Weld data on a branch that is not welded means that an attempt was made and failed.
    const bool bFailedWeld = !m_bWelded && m_pWeldData != nullptr;
    // Two passes: a fainter mark at the nearest depth while welding is enabled, then a solid one
    // at the normal depth range whether it is enabled or not.
    if (bFailedWeld && RecordBool(REC_WELDING_ENABLED))
    {
        DrawWeldPoint(0.75f);
    }
    glDepthRange(0.0, 1.0);
    if (bFailedWeld)
    {
        DrawWeldPoint(1.0f);
    }
    glPopAttrib();
}

// m_pWeldData must not be null; DrawHints checks this first. The line starts at the failed ray's
// origin and is scaled by the branch radius, so it suits thin and thick branches.
void CBranchNode::DrawWeldPoint(float fAlpha) const
{
    const OrlVec3& vecPoint = m_pWeldData->m_vecFailedRayOrigin;
    glPointSize(10.0f);
    glColor4f(1.0f, 0.0f, 0.0f, fAlpha);
    glBegin(GL_POINTS);
    Vertex(vecPoint);
    glEnd();
    glBegin(GL_LINES);
    Vertex(vecPoint);
    Vertex(vecPoint + m_pWeldData->m_vecFailedRayDirection * m_fRadius);
    glEnd();
}

void CBranchNode::DrawHelperOrigins() const
{
    const CNodeModelHost* pModel = GetModelHost();
    const CSkin& cSkin = m_cLod0.m_cGeometry.m_cSkin;
    // The model has one helper node at a time, and the origins are read from its first skin
    // vertex, so an empty skin has to be turned away here.
    if (pModel == nullptr || pModel->GetHelperNode() != this || cSkin.GetNumVertices() == 0)
    {
        return;
    }
    // Floats 0 and 3 carry the packed level 1 and level 2 wind origins, read whatever the wind mode.
    const float* pWind = cSkin.GetVertices()[0].m_sWindData.m_afData;
    CDrawHelp cHelp;
    // Red marks the level 1 origin and green the level 2 origin.
    cHelp.AddPoint(UnpackArbitraryVector(pWind[0]), 4.0f, OrlVec4(1.0f, 0.0f, 0.0f, 1.0f), std::string());
    cHelp.AddPoint(UnpackArbitraryVector(pWind[3]), 4.0f, OrlVec4(0.0f, 1.0f, 0.0f, 1.0f), std::string());
    cHelp.DrawPoints(false, 10.0f);
}

// Chooses the samples between two fractions of the spine and a point size for each. Both vectors
// are emptied first, so no points means empty results, and entry k of one belongs to entry k of
// the other.
void CBranchNode::BendBrushPoints(int nSamples, float fStart, float fEnd, float fCurve, float fMinimum,
                                  float fMaximum, std::vector<int>& vIndices, std::vector<float>& vSizes)
{
    vIndices.clear();
    vSizes.clear();
    if (nSamples <= 0)
    {
        return;
    }
    // Rounds to the nearest sample: with 11 samples a start of 0.26 gives 2.6 + 0.5 = 3.1, so
    // sample 3.
    const int nFirst = static_cast<int>(fStart * static_cast<float>(nSamples - 1) + 0.5f);
    const int nLast = static_cast<int>(fEnd * static_cast<float>(nSamples - 1) + 0.5f);
    if (nFirst >= nSamples || nLast < nFirst)
    {
        return;
    }
    // With a single sample the division for t below would be 0 / 0, so it gets the maximum size
    // directly.
    if (nFirst == nLast)
    {
        vIndices.push_back(nFirst);
        vSizes.push_back(fMaximum);
        return;
    }
    // An end fraction above 1 puts nLast past the spine. The second test stops at the last sample,
    // while t is still measured against the full span.
    for (int i = nFirst; i <= nLast && i < nSamples; ++i)
    {
        const float t = static_cast<float>(i - nFirst) / static_cast<float>(nLast - nFirst);
        vIndices.push_back(i);
        // fCurve = 0.1 makes the growth linear: sizes 2 to 10 give 6 at t = 0.5. With 0.2 the
        // exponent is 2 and the size there is 4. With 0 each point gets the maximum, since pow(0,
        // 0) is 1.
        vSizes.push_back(fMinimum + (fMaximum - fMinimum) * std::pow(t, 10.0f * fCurve));
    }
}

void CBranchNode::DrawBendBrush(float fStart, float fEnd, float fCurve, float fMinimum, float fMaximum,
                                bool bLine)
{
    const int n = static_cast<int>(m_vSpine.size());
    std::vector<int> vIndices;
    std::vector<float> vSizes;
    BendBrushPoints(n, fStart, fEnd, fCurve, fMinimum, fMaximum, vIndices, vSizes);
    if (vIndices.empty())
    {
        return;
    }
    if (bLine)
    {
        glBegin(GL_LINE_STRIP);
        for (int i : vIndices)
        {
            const OrlVec3& v = m_vSpine[static_cast<std::size_t>(i)].m_vPosition;
            glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
    }
    for (std::size_t k = 0; k < vIndices.size(); ++k)
    {
        // The point size cannot change between glBegin and glEnd, so each point needs a pair of
        // its own.
        glPointSize(vSizes[k]);
        glBegin(GL_POINTS);
        const OrlVec3& v = m_vSpine[static_cast<std::size_t>(vIndices[k])].m_vPosition;
        glVertex3f(v.x, v.y, v.z);
        glEnd();
    }
}

void CBranchNode::DrawAccurateSpine()
{
    const CNodeModelHost* pModel = GetModelHost();
    const bool bHelper = pModel != nullptr && pModel->GetHelperNode() == this;
    // The helper node shows its spine even when it is not selected.
    if ((!IsSelected() && !bHelper) || m_vSpine.empty())
    {
        return;
    }
    // The test is switched on again at the end whatever it was before, so callers must not count
    // on it staying off.
    glDisable(GL_DEPTH_TEST);
    dvkind::DrawSpineSamples(m_vSpine);
    glEnable(GL_DEPTH_TEST);
}

// nCount limits the spine points used, not the marks: 5 points of a longer spine give 4 marks.
// Fewer than two points make no segment, so nothing is added.
void CBranchNode::AddAccurateSpineAsDebugMarks(int nCount)
{
    CNodeModelHost* pModel = GetModelHost();
    if (pModel == nullptr || m_vSpine.size() <= 1 || nCount <= 1)
    {
        return;
    }
    for (std::size_t i = 1; i < m_vSpine.size() && static_cast<long long>(i) != nCount; ++i)
    {
        SDebugMark sMark;
        sMark.m_vecPosition = m_vSpine[i - 1].m_vPosition;
        // A mark holds a start point and the step to the next sample, so consecutive marks join
        // into a line.
        sMark.m_vecVector = m_vSpine[i].m_vPosition - m_vSpine[i - 1].m_vPosition;
        sMark.m_bFlag = false;
        sMark.m_vecColor = OrlVec4(1.0f, 0.5f, 0.0f, 0.8f);
        sMark.m_vecSecondColor = OrlVec4(1.0f, 1.0f, 1.0f, 1.0f);
        sMark.m_fPointSize = 4.0f;
        sMark.m_fLineWidth = 1.0f;
        pModel->AddForceDebugMark(sMark);
    }
}

// Needs the application object for its console and does nothing without it. The radius is that of
// the first sample of detail level 0; its line is left out when there are no samples, while the
// length is printed either way.
void CBranchNode::Report()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr)
    {
        return;
    }
    pApp->PrintToConsole("\n[%s]\n", GetName().c_str());
    pApp->PrintToConsole("{\n");
    pApp->PrintToConsole("<t+>");
    if (!m_cLod0.m_cGeometry.m_vSamples.empty())
    {
        pApp->PrintToConsole("radius = %g\n",
                             static_cast<double>(m_cLod0.m_cGeometry.m_vSamples.front().m_fRadius));
    }
    pApp->PrintToConsole("length = %g\n", static_cast<double>(m_fLength));
    pApp->PrintToConsole("<t->");
    pApp->PrintToConsole("}\n");
}
