#pragma once
// Indices of the branch records that the spine sampling, child placement and weld rings read and that the
// node's own record names (CBranchNode::REC_*) do not cover (the table itself is in CBranchNodeRecords.cpp).
// Private to the branch node's sources.

namespace BranchSpineRecords
{
constexpr int c_nLengthSegmentsAbsolute = 1; // "Segments:Length:Absolute"
constexpr int c_nLengthSegmentsRelative = 2; // "Segments:Length: + Relative"
constexpr int c_nWeldScalar = 49;            // "Segments:Length:Weld scalar"
constexpr int c_nLodLengthSegments = 53;     // "Dynamic LOD:Length segments"
constexpr int c_nLengthOptimization = 64;    // "Segments:Length:Optimization"
constexpr int c_nLodOptimization = 65;       // "Dynamic LOD:Optimization"
constexpr int c_nWeldOffset = 79;            // "Skin:Welding:Offset"
constexpr int c_nWeldSpreadUpper = 81;       // "Skin:Welding:Spread:Upper scale"
constexpr int c_nWeldSpreadLower = 82;       // "Skin:Welding:Spread:Lower scale"
constexpr int c_nSubdivisionSmooth = 102;    // "Skin:Subdivision:Smooth"
constexpr int c_nSeasonStartOffset = 105;    // "Season:Start offset"
constexpr int c_nSeasonTimeScale = 106;      // "Season:Time scale"
constexpr int c_nResolutionLength = 108;     // "Segments:Resolution:Length"
constexpr int c_nWeldStart = 171;            // "Spine:Orientation:Weld start"
constexpr int c_nWeldKeepFailed = 172;       // "Skin:Welding:Keep failed"
constexpr int c_nWeldForceRayCasts = 173;    // "Skin:Welding:Force ray casts"
constexpr int c_nLengthRelativeBasis = 186;  // "Segments:Length:Relative basis"
constexpr int c_nLengthStyle = 225;          // "Segments:Length:Style"
constexpr int c_nWeldTextureScale = 246;     // "Skin:Welding:Blend:Texture scale"

// "Segments:Length:Relative basis" choices.
constexpr int c_nBasisLength = 0;
constexpr int c_nBasisLengthRadiusRatio = 1;
constexpr int c_nBasisParentLength = 2;
// "Segments:Radial:Relative basis" choices.
constexpr int c_nBasisRadius = 0;
constexpr int c_nBasisParentRadial = 1;
// "Segments:Length:Style": the high-quality distribution for "Default".
constexpr int c_nLengthStyleDefault = 0;
} // namespace BranchSpineRecords
