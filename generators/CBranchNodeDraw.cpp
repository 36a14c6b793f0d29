/*
 * Turns the sampled spine m_vSpine into things a user can look at: sized points, a line through
 * the samples, or debug marks handed to the model. BendBrushPoints does the arithmetic of the
 * brush without touching OpenGL, and DrawBendBrush draws the indices and sizes it returns. The
 * spine overlays read the samples as they stand, so they must be computed beforehand; an empty
 * spine draws nothing.
 */
#include "generators/CBranchNode.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

// The branch's overlays drawn with immediate-mode OpenGL (the accurate spine and the bend brush), the
// accurate spine as the model's debug marks, and the branch's text report. Drawing needs a current
// OpenGL context and runs on the GUI thread.

void CBranchNode::BendBrushPoints(int nSamples, float fStart, float fEnd, float fCurve, float fMinimum,
                                  float fMaximum, std::vector<int>& vIndices, std::vector<float>& vSizes)
{
    vIndices.clear();
    vSizes.clear();
    if (nSamples <= 0)
    {
        return;
    }
    // Adding 0.5 before the truncation rounds to the nearest sample: with 11 samples, 0.25 to 0.75
    // gives 2.5 and 7.5, hence samples 3 to 8.
    const int nFirst = static_cast<int>(fStart * static_cast<float>(nSamples - 1) + 0.5f);
    const int nLast = static_cast<int>(fEnd * static_cast<float>(nSamples - 1) + 0.5f);
    if (nFirst >= nSamples || nLast < nFirst)
    {
        return;
    }
    // A single sample takes the maximum size; it must leave here, as the division below would be
    // by zero.
    if (nFirst == nLast)
    {
        vIndices.push_back(nFirst);
        vSizes.push_back(fMaximum);
        return;
    }
    // An end beyond the last sample is cut off here, yet t still runs towards the uncut nLast, so
    // the sizes then stop short of fMaximum.
    for (int i = nFirst; i <= nLast && i < nSamples; ++i)
    {
        const float t = static_cast<float>(i - nFirst) / static_cast<float>(nLast - nFirst);
        vIndices.push_back(i);
        // The exponent is ten times the curve, so 0.1 is linear: over samples 3 to 8 with sizes 2
        // to 12, sample 5 has t = 0.4 and size 6. A curve of 0 gives fMaximum throughout.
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
        // OpenGL rejects a point size change between glBegin and glEnd, so each point needs a pair
        // of its own.
        glPointSize(vSizes[k]);
        glBegin(GL_POINTS);
        const OrlVec3& v = m_vSpine[static_cast<std::size_t>(vIndices[k])].m_vPosition;
        glVertex3f(v.x, v.y, v.z);
        glEnd();
    }
}

void CBranchNode::DrawAccurateSpine()
{
    const CTreeModel* pModel = m_pGenerator != nullptr ? m_pGenerator->GetModel() : nullptr;
    const bool bHelper = pModel != nullptr && pModel->GetHelperNode() == this;
    if ((!IsSelected() && !bHelper) || m_vSpine.empty())
    {
        return;
    }
    // Without the depth test the spine shows through the mesh around it. The test is switched on
    // again at the end whatever its state was before.
    glDisable(GL_DEPTH_TEST);
    glPointSize(8.0f);
    glColor4f(0.5f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_POINTS);
    for (const CSpineVertex& sSample : m_vSpine)
    {
        glVertex3f(sSample.m_vPosition.x, sSample.m_vPosition.y, sSample.m_vPosition.z);
    }
    glEnd();
    glLineWidth(1.0f);
    glBegin(GL_LINE_STRIP);
    for (const CSpineVertex& sSample : m_vSpine)
    {
        glVertex3f(sSample.m_vPosition.x, sSample.m_vPosition.y, sSample.m_vPosition.z);
    }
    glEnd();
    glEnable(GL_DEPTH_TEST);
}

void CBranchNode::AddAccurateSpineAsDebugMarks(int nCount)
{
    CTreeModel* pModel = m_pGenerator != nullptr ? m_pGenerator->GetModel() : nullptr;
    if (pModel == nullptr || m_vSpine.size() <= 1 || nCount <= 1)
    {
        return;
    }
    // nCount counts samples, not marks: 4 gives the three segments between samples 0 and 3. A
    // larger count than the spine holds stops at its end.
    for (std::size_t i = 1; i < m_vSpine.size() && static_cast<long long>(i) != nCount; ++i)
    {
        CTreeModel::SDebugMark sMark;
        sMark.m_vecPosition = m_vSpine[i - 1].m_vPosition;
        // The vector is the offset to the next sample, not its position.
        sMark.m_vecVector = m_vSpine[i].m_vPosition - m_vSpine[i - 1].m_vPosition;
        sMark.m_bFlag = false;
        sMark.m_vecColor = OrlVec4(1.0f, 0.5f, 0.0f, 0.8f);
        sMark.m_vecSecondColor = OrlVec4(1.0f, 1.0f, 1.0f, 1.0f);
        sMark.m_fPointSize = 4.0f;
        sMark.m_fLineWidth = 1.0f;
        pModel->AddForceDebugMark(sMark);
    }
}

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
    // The radius comes from the first sample of LOD 0; before any exist that line is left out,
    // while the length is still printed.
    if (!m_cLod0.m_cGeometry.m_vSamples.empty())
    {
        pApp->PrintToConsole("radius = %g\n",
                             static_cast<double>(m_cLod0.m_cGeometry.m_vSamples.front().m_fRadius));
    }
    pApp->PrintToConsole("length = %g\n", static_cast<double>(m_fLength));
    pApp->PrintToConsole("<t->");
    pApp->PrintToConsole("}\n");
}
