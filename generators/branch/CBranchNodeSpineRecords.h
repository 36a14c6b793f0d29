#pragma once
// Short names of the branch records that the spine sampling, child placement and weld rings read, and the
// choices of two of them. Private to the branch node's sources.

#include "generators/branch/CBranchNode.h"

namespace BranchSpineRecords
{
constexpr int c_nLengthSegmentsAbsolute = CBranchNode::REC_SEGMENTS_LENGTH_ABSOLUTE;
constexpr int c_nLengthSegmentsRelative = CBranchNode::REC_SEGMENTS_LENGTH_PLUS_RELATIVE;
constexpr int c_nWeldScalar = CBranchNode::REC_SEGMENTS_LENGTH_WELD_SCALAR;
constexpr int c_nLodLengthSegments = CBranchNode::REC_DYNAMIC_LOD_LENGTH_SEGMENTS;
constexpr int c_nLengthOptimization = CBranchNode::REC_SEGMENTS_LENGTH_OPTIMIZATION;
constexpr int c_nLodOptimization = CBranchNode::REC_DYNAMIC_LOD_OPTIMIZATION;
constexpr int c_nWeldOffset = CBranchNode::REC_SKIN_WELDING_OFFSET;
constexpr int c_nWeldSpreadUpper = CBranchNode::REC_SKIN_WELDING_SPREAD_UPPER_SCALE;
constexpr int c_nWeldSpreadLower = CBranchNode::REC_SKIN_WELDING_SPREAD_LOWER_SCALE;
constexpr int c_nSubdivisionSmooth = CBranchNode::REC_SKIN_SUBDIVISION_SMOOTH;
constexpr int c_nSeasonStartOffset = CBranchNode::REC_SEASON_START_OFFSET;
constexpr int c_nSeasonTimeScale = CBranchNode::REC_SEASON_TIME_SCALE;
constexpr int c_nResolutionLength = CBranchNode::REC_SEGMENTS_RESOLUTION_LENGTH;
constexpr int c_nWeldStart = CBranchNode::REC_SPINE_ORIENTATION_WELD_START;
constexpr int c_nWeldKeepFailed = CBranchNode::REC_SKIN_WELDING_KEEP_FAILED;
constexpr int c_nWeldForceRayCasts = CBranchNode::REC_SKIN_WELDING_FORCE_RAY_CASTS;
constexpr int c_nLengthRelativeBasis = CBranchNode::REC_SEGMENTS_LENGTH_RELATIVE_BASIS;
constexpr int c_nLengthStyle = CBranchNode::REC_SEGMENTS_LENGTH_STYLE;
constexpr int c_nWeldTextureScale = CBranchNode::REC_SKIN_WELDING_BLEND_TEXTURE_SCALE;

// "Segments:Length:Relative basis" choices.
constexpr int c_nBasisLength = 0;
constexpr int c_nBasisLengthRadiusRatio = 1;
constexpr int c_nBasisParentLength = CBranchNode::REC_SEGMENTS_LENGTH_PLUS_RELATIVE;
// "Segments:Radial:Relative basis" choices.
constexpr int c_nBasisRadius = 0;
constexpr int c_nBasisParentRadial = CBranchNode::REC_SEGMENTS_LENGTH_ABSOLUTE;
// "Segments:Length:Style": the high-quality distribution for "Default".
constexpr int c_nLengthStyleDefault = 0;
} // namespace BranchSpineRecords
