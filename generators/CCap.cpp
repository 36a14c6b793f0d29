/*
 * Builds a fan that closes a branch tube in a skin of its own, shrinks it for lower levels of
 * detail, and stores it as XML. Compute reads the branch skin's last ring, may write the border
 * ring back into that skin, and keeps the tip that CorrectForLod later blends towards. Compute or
 * Load therefore has to come before CorrectForLod.
 */
#include "generators/CCap.h"

#include "geometry/CSkinVertex.h"

#include "framework/OrlXMLInterface.h"

void CCap::Compute(CSkin& cBranchSkin, unsigned int uiRingStart, unsigned int uiRingCount,
                   const OrlVec3& vecTip, bool bQuads, float fScale)
{
    m_vecTip = vecTip;
    const bool bBorder = m_fBorder != 0.0f;
    // Summed in 64 bits so that a large start cannot wrap past the check: start 40 with 9 vertices
    // and a border needs 58 vertices in the branch skin.
    const unsigned long long ullEnd = static_cast<unsigned long long>(uiRingStart) +
                                      (bBorder ? 2ull : 1ull) * static_cast<unsigned long long>(uiRingCount);
    if (uiRingCount < 2 || ullEnd > cBranchSkin.GetNumVertices())
    {
        m_cSkin.SetNumVertices(0);
        m_cSkin.SetNumIndices(0);
        m_cSkin.SetNumQuadIndices(0);
        return;
    }

    // The border ring: the last ring pulled toward the tip by the border fraction.
    CSkinVertex* pVertices = cBranchSkin.GetVertices();
    const unsigned int uiRimStart = bBorder ? uiRingStart + uiRingCount : uiRingStart;
    for (unsigned int k = 0; bBorder && k < uiRingCount; ++k)
    {
        const CSkinVertex& cRim = pVertices[uiRingStart + k];
        CSkinVertex& cBorder = pVertices[uiRingStart + uiRingCount + k];
        // The whole vertex is copied first so that the border keeps the rim's other attributes;
        // then both positions are replaced. With a border of 0.25, a vertex 4 units from the tip
        // ends 3 units away.
        cBorder = cRim;
        cBorder.m_vecPosition = cRim.m_vecPosition + (vecTip - cRim.m_vecPosition) * m_fBorder;
        cBorder.m_vecLodPosition = cBorder.m_vecPosition;
    }

    // The cap: the border ring (or the last ring) again, then the tip, moved out along the spine by the
    // scale.
    const unsigned int uiTip = uiRingCount;
    m_cSkin.SetNumVertices(uiRingCount + 1);
    CSkinVertex* pCap = m_cSkin.GetVertices();
    for (unsigned int k = 0; k < uiRingCount; ++k)
    {
        pCap[k] = pVertices[uiRimStart + k];
    }
    CSkinVertex::SetDefaultValues(&pCap[uiTip]);
    pCap[uiTip].m_vecPosition = vecTip;
    pCap[uiTip].m_vecLodPosition = vecTip;
    // The tip's position stays at vecTip; the scale travels in this field only.
    pCap[uiTip].m_fLodValue = fScale;

    // The seam vertex repeats the first, so the fan has count - 1 triangles; with quads, neighbouring
    // pairs of them also form quads on the tip.
    const unsigned int uiSpans = uiRingCount - 1;
    // Indices are local to the cap's skin. A ring of 9 has 8 spans, so 24 triangle indices, with
    // the tip at index 9.
    m_cSkin.SetNumIndices(3 * uiSpans);
    unsigned int* pIndex = m_cSkin.GetIndices();
    for (unsigned int k = 0; k < uiSpans; ++k)
    {
        pIndex[3 * k] = k;
        pIndex[3 * k + 1] = k + 1;
        pIndex[3 * k + 2] = uiTip;
    }
    // Those 8 spans make 4 quads, from 0, 1, 2, 9 to 6, 7, 8, 9. An odd span is left to the
    // triangle list, which is filled in either case. Zero quads clears those of an earlier call.
    const unsigned int uiQuads = bQuads ? uiSpans / 2 : 0;
    m_cSkin.SetNumQuadIndices(4 * uiQuads);
    unsigned int* pQuad = m_cSkin.GetQuadIndices();
    for (unsigned int q = 0; q < uiQuads; ++q)
    {
        pQuad[4 * q] = 2 * q;
        pQuad[4 * q + 1] = 2 * q + 1;
        pQuad[4 * q + 2] = 2 * q + 2;
        pQuad[4 * q + 3] = uiTip;
    }
}

void CCap::CorrectForLod(float fLodFraction)
{
    CSkinVertex* pVertices = m_cSkin.GetVertices();
    for (unsigned int i = 0; i < m_cSkin.GetNumVertices(); ++i)
    {
        // Starts from m_vecPosition each time, so repeated calls do not add up.
        pVertices[i].m_vecLodPosition =
            pVertices[i].m_vecPosition + (m_vecTip - pVertices[i].m_vecPosition) * fLodFraction;
    }
}

void CCap::Save(OrlXMLInterface* pXml, const std::string& strPrefix) const
{
    if (pXml == nullptr || !pXml->PushPosition())
    {
        return;
    }
    if (pXml->AddAndMoveToChildNode(strPrefix + "Cap"))
    {
        pXml->WriteFloat("Border", m_fBorder);
        pXml->WriteFloat("TipX", m_vecTip.x);
        pXml->WriteFloat("TipY", m_vecTip.y);
        pXml->WriteFloat("TipZ", m_vecTip.z);
        m_cSkin.Save(true, pXml, strPrefix + "Cap", 0, false, false);
    }
    pXml->PopPosition();
}

bool CCap::Load(OrlXMLInterface* pXml, const std::string& strPrefix)
{
    if (pXml == nullptr || !pXml->PushPosition())
    {
        return false;
    }
    bool bLoaded = false;
    if (pXml->MoveToChildNode(strPrefix + "Cap"))
    {
        // Read into a local skin so that a failed load leaves the cap untouched. A failure counts
        // only when "CapSkin" data is present; without it the border and tip are still taken.
        CSkin cSkin;
        if (cSkin.Load(pXml, strPrefix + "Cap", strPrefix + "Cap", true) ||
            !pXml->HasData(strPrefix + "CapSkin"))
        {
            m_fBorder = pXml->ReadFloat("Border", m_fBorder);
            m_vecTip = OrlVec3(pXml->ReadFloat("TipX", 0.0f), pXml->ReadFloat("TipY", 0.0f),
                               pXml->ReadFloat("TipZ", 0.0f));
            m_cSkin = cSkin;
            bLoaded = true;
        }
    }
    pXml->PopPosition();
    return bLoaded;
}
