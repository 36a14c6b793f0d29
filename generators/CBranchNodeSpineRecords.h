#pragma once
// Indices of the branch records that the spine sampling, child placement and weld rings read (the table
// itself is in CBranchNodeRecords.cpp). Private to the branch node's sources.

namespace BranchSpineRecords
{
constexpr int c_nLengthSegmentsAbsolute = 1;  // "Segments:Length:Absolute"
constexpr int c_nLengthSegmentsRelative = 2;  // "Segments:Length: + Relative"
constexpr int c_nRadialSegmentsAbsolute = 13; // "Segments:Radial:Absolute"
constexpr int c_nRadialSegmentsRelative = 14; // "Segments:Radial: + Relative"
constexpr int c_nFlaresNoiseScale = 40;       // "Displacement:Flares:Noise scale"
constexpr int c_nFlaresRadius = 41;           // "Displacement:Flares:Radius"
constexpr int c_nFlaresHeight = 42;           // "Displacement:Flares:Height"
constexpr int c_nFlaresPinch = 43;            // "Displacement:Flares:Pinch"
constexpr int c_nFlaresAngle = 44;            // "Displacement:Flares:Angle"
constexpr int c_nFlaresSeed = 45;             // "Displacement:Flares:Seed"
constexpr int c_nWeldScalar = 49;             // "Segments:Length:Weld scalar"
constexpr int c_nLodLengthSegments = 53;      // "Dynamic LOD:Length segments"
constexpr int c_nLodRadialSegments = 54;      // "Dynamic LOD:Radial segments"
constexpr int c_nLengthOptimization = 64;     // "Segments:Length:Optimization"
constexpr int c_nLodOptimization = 65;        // "Dynamic LOD:Optimization"
constexpr int c_nSkinRoll = 72;               // "Skin:Roll"
constexpr int c_nWeldOffset = 79;             // "Skin:Welding:Offset"
constexpr int c_nWeldSpreadAmount = 80;       // "Skin:Welding:Spread:Amount"
constexpr int c_nWeldSpreadUpper = 81;        // "Skin:Welding:Spread:Upper scale"
constexpr int c_nWeldSpreadLower = 82;        // "Skin:Welding:Spread:Lower scale"
constexpr int c_nSubdivisionSmooth = 102;     // "Skin:Subdivision:Smooth"
constexpr int c_nSeasonStartOffset = 105;     // "Season:Start offset"
constexpr int c_nSeasonTimeScale = 106;       // "Season:Time scale"
constexpr int c_nResolutionLength = 108;      // "Segments:Resolution:Length"
constexpr int c_nResolutionRadial = 109;      // "Segments:Resolution:Radial"
constexpr int c_nSkinSmooth = 121;            // "Skin:Smooth"
constexpr int c_nSquashAmount = 141;          // "Skin:Squash:Amount"
constexpr int c_nSquashRotate = 142;          // "Skin:Squash:Rotate"
constexpr int c_nWeldStart = 171;             // "Spine:Orientation:Weld start"
constexpr int c_nWeldKeepFailed = 172;        // "Skin:Welding:Keep failed"
constexpr int c_nWeldForceRayCasts = 173;     // "Skin:Welding:Force ray casts"
constexpr int c_nLengthRelativeBasis = 186;   // "Segments:Length:Relative basis"
constexpr int c_nSkewCorrection = 224;        // "UV Mapping:V:Skew correction"
constexpr int c_nLengthStyle = 225;           // "Segments:Length:Style"
constexpr int c_nWeldTextureScale = 246;      // "Skin:Welding:Blend:Texture scale"
constexpr int c_nRadialRelativeBasis = 257;   // "Segments:Radial:Relative basis"
constexpr int c_nSegmentsScalar = 258;        // "Segments:Scalar"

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
