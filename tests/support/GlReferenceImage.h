#pragma once
// The one comparison of drawn images with their committed references: a window's grab or a read-back
// against a PNG under tests/data/reference/, channel by channel within a tolerance, with a number of
// pixels allowed off, both stated by the test. On failure the actual image and a difference image are
// written beside the test's output (build/tests/reference_output/) and the message says where. With
// DV_UPDATE_REFERENCE=1 in the environment the image is written as the new reference instead.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class QImage;
class QRect;

namespace dvtest
{
class GlReferenceImage
{
public:
    // strName names the reference without ".png", relative to the reference folder, for example
    // "standard_shaders/lit_triangle". nTolerance is the largest difference allowed in a channel (red,
    // green, blue, alpha); nPixelsOff the number of pixels allowed to differ by more.
    explicit GlReferenceImage(std::string strName, int nTolerance = 2, int nPixelsOff = 0);

    // Other folders for the references and the failure images (the comparer's own tests).
    void SetFolders(std::string strReferenceFolder, std::string strOutputFolder);

    // Success when the image matches the reference, or when the reference was (re)written on request.
    testing::AssertionResult Matches(const QImage& cImage) const;

    // The regions of an image that no comparison looks at, asked of one hook per test program (for the
    // parts of a frame that change from run to run, such as a window's status panel). An empty hook
    // leaves every pixel in.
    using FnLeftOutRegions = std::function<std::vector<QRect>(const QImage&)>;
    static void SetLeftOutRegions(FnLeftOutRegions fnRegions);
    // What the hook leaves out of the image (for tests that compare two frames with each other).
    static std::vector<QRect> LeftOutRegionsOf(const QImage& cImage);
    // The pixels of two frames that differ by more than nTolerance in some channel, outside what the
    // hook leaves out of cA; every pixel for frames of different sizes.
    static int DifferingPixels(const QImage& cA, const QImage& cB, int nTolerance);

    std::string ReferencePath() const;
    std::string ActualPath() const;
    std::string DifferencePath() const;

private:
    std::string m_strName;
    int m_nTolerance;
    int m_nPixelsOff;
    std::string m_strReferenceFolder;
    std::string m_strOutputFolder;
};

// An image from pixels read back with glReadPixels (RGBA bytes, rows bottom up).
QImage ImageFromReadBack(const std::vector<unsigned char>& vRgba, int nWidth, int nHeight);
} // namespace dvtest
