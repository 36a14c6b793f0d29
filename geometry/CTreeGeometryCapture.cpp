#include "geometry/CTreeGeometryCapture.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
constexpr int c_nLargestSide = 16384;

// The values interpolated across a triangle.
struct SCorner
{
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fU = 0.0f;
    float m_fV = 0.0f;
    float m_fHeight = 0.0f;
};

float Fraction(float f)
{
    return f - std::floor(f);
}

SCorner MakeCorner(const CSkin& cSkin, unsigned int uiVertex, int nWidth, int nHeight)
{
    const CSkinVertex& sVertex = cSkin.GetVertices()[uiVertex];
    const CSkinVertexExtra* pExtras = cSkin.GetExtras();
    SCorner s;
    s.m_fU = sVertex.m_fU;
    s.m_fV = sVertex.m_fV;
    float fPlaceU = Fraction(sVertex.m_fU);
    float fPlaceV = Fraction(sVertex.m_fV);
    if (pExtras != nullptr)
    {
        fPlaceU = pExtras[uiVertex].m_afSurfaceValues[0];
        fPlaceV = pExtras[uiVertex].m_afSurfaceValues[1];
        s.m_fHeight = pExtras[uiVertex].m_vecVelocity.x;
    }
    s.m_fX = fPlaceU * static_cast<float>(nWidth);
    s.m_fY = fPlaceV * static_cast<float>(nHeight);
    return s;
}

void DrawTriangle(const SCorner& a, const SCorner& b, const SCorner& c, int nMaterial,
                  const std::vector<int>& vLayers, const FCaptureSampler& fnSample,
                  std::vector<SCaptureImage>& vImages)
{
    const float fArea = (b.m_fX - a.m_fX) * (c.m_fY - a.m_fY) - (b.m_fY - a.m_fY) * (c.m_fX - a.m_fX);
    if (!(std::fabs(fArea) > 0.0f) || !std::isfinite(fArea))
    {
        return;
    }
    const int nWidth = vImages.front().m_nWidth;
    const int nHeight = vImages.front().m_nHeight;
    const float fMinX = std::min({a.m_fX, b.m_fX, c.m_fX});
    const float fMaxX = std::max({a.m_fX, b.m_fX, c.m_fX});
    const float fMinY = std::min({a.m_fY, b.m_fY, c.m_fY});
    const float fMaxY = std::max({a.m_fY, b.m_fY, c.m_fY});
    // Pixel x covers [x, x + 1); its centre is inside when x + 0.5 lies in the triangle's span.
    const int nX0 = std::max(0, static_cast<int>(std::ceil(std::max(-1.0f, fMinX) - 0.5f)));
    const int nX1 = std::min(nWidth - 1, static_cast<int>(std::floor(std::min(1.0e7f, fMaxX) - 0.5f)));
    const int nY0 = std::max(0, static_cast<int>(std::ceil(std::max(-1.0f, fMinY) - 0.5f)));
    const int nY1 = std::min(nHeight - 1, static_cast<int>(std::floor(std::min(1.0e7f, fMaxY) - 0.5f)));
    const float fInverse = 1.0f / fArea;
    float afRgb[3] = {0.0f, 0.0f, 0.0f};
    for (int y = nY0; y <= nY1; ++y)
    {
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = nX0; x <= nX1; ++x)
        {
            const float px = static_cast<float>(x) + 0.5f;
            const float wa = ((b.m_fX - px) * (c.m_fY - py) - (b.m_fY - py) * (c.m_fX - px)) * fInverse;
            const float wb = ((c.m_fX - px) * (a.m_fY - py) - (c.m_fY - py) * (a.m_fX - px)) * fInverse;
            const float wc = 1.0f - wa - wb;
            if (wa < 0.0f || wb < 0.0f || wc < 0.0f)
            {
                continue;
            }
            const float fU = wa * a.m_fU + wb * b.m_fU + wc * c.m_fU;
            const float fV = wa * a.m_fV + wb * b.m_fV + wc * c.m_fV;
            const std::size_t uiPixel = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(nWidth) +
                                             static_cast<std::size_t>(x));
            for (std::size_t l = 0; l < vLayers.size(); ++l)
            {
                float* pOut = vImages[l].m_vecPixels.data() + uiPixel;
                if (vLayers[l] == c_nCaptureHeightLayer)
                {
                    const float fHeight = wa * a.m_fHeight + wb * b.m_fHeight + wc * c.m_fHeight;
                    pOut[0] = pOut[1] = pOut[2] = std::clamp(fHeight, 0.0f, 1.0f);
                    continue;
                }
                afRgb[0] = afRgb[1] = afRgb[2] = 0.0f;
                if (fnSample)
                {
                    fnSample(nMaterial, vLayers[l], fU, fV, afRgb);
                }
                pOut[0] = afRgb[0];
                pOut[1] = afRgb[1];
                pOut[2] = afRgb[2];
            }
        }
    }
}
} // namespace

bool RenderCapture(const CTreeGeometry& cGeometry, const std::vector<int>& vLayers,
                   const FCaptureSampler& fnSample, std::vector<SCaptureImage>& vImages)
{
    vImages.clear();
    const float fWidth = cGeometry.m_vecCaptureSize.x;
    const float fHeight = cGeometry.m_vecCaptureSize.y;
    if (!cGeometry.m_bCaptureMode || vLayers.empty() || !(fWidth >= 1.0f) || !(fHeight >= 1.0f) ||
        fWidth > static_cast<float>(c_nLargestSide) || fHeight > static_cast<float>(c_nLargestSide))
    {
        return false;
    }
    const STreeGeometryChunk* pChunk = nullptr;
    for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
    {
        if (sChunk.m_pSkin != nullptr && sChunk.m_pSkin->GetNumTriangles() > 0)
        {
            pChunk = &sChunk;
            break;
        }
    }
    if (pChunk == nullptr)
    {
        return false;
    }
    const int nWidth = static_cast<int>(fWidth);
    const int nHeight = static_cast<int>(fHeight);
    vImages.resize(vLayers.size());
    for (SCaptureImage& sImage : vImages)
    {
        sImage.m_nWidth = nWidth;
        sImage.m_nHeight = nHeight;
        sImage.m_vecPixels.assign(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) * 3,
                                  0.0f);
    }
    const CSkin& cSkin = *pChunk->m_pSkin;
    const int nMaterial = pChunk->m_nMaterial;
    const unsigned int* pIndices = cSkin.GetIndices();
    // A chunk's range counts indices; without one the whole skin is drawn.
    const unsigned int uiCount = cSkin.GetNumTriangles() * 3;
    const unsigned int uiFirst =
        pChunk->m_nFirstTriangleIndex >= 0 ? static_cast<unsigned int>(pChunk->m_nFirstTriangleIndex) : 0u;
    const unsigned int uiEnd = pChunk->m_nEndTriangleIndex >= 0
                                   ? std::min(static_cast<unsigned int>(pChunk->m_nEndTriangleIndex), uiCount)
                                   : uiCount;
    for (unsigned int i = uiFirst; i + 3 <= uiEnd; i += 3)
    {
        if (!cSkin.TriangleInRange(i))
        {
            continue;
        }
        const unsigned int* pCorner = pIndices + i;
        DrawTriangle(MakeCorner(cSkin, pCorner[0], nWidth, nHeight),
                     MakeCorner(cSkin, pCorner[1], nWidth, nHeight),
                     MakeCorner(cSkin, pCorner[2], nWidth, nHeight), nMaterial, vLayers, fnSample, vImages);
    }
    return true;
}

void SplitImageFileName(const std::string& strFile, std::string& strStem, std::string& strExtension)
{
    const std::size_t uiSlash = strFile.find_last_of("/\\");
    const std::size_t uiNameStart = uiSlash == std::string::npos ? 0 : uiSlash + 1;
    const std::size_t uiDot = strFile.find_last_of('.');
    if (uiDot == std::string::npos || uiDot < uiNameStart)
    {
        strStem = strFile;
        strExtension.clear();
        return;
    }
    strStem = strFile.substr(0, uiDot);
    strExtension = strFile.substr(uiDot + 1);
}

std::string ImageFileBaseName(const std::string& strFile)
{
    std::string strStem;
    std::string strExtension;
    SplitImageFileName(strFile, strStem, strExtension);
    const std::size_t uiSlash = strStem.find_last_of("/\\");
    return uiSlash == std::string::npos ? strStem : strStem.substr(uiSlash + 1);
}
