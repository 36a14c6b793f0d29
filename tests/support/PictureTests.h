#pragma once
// The picture comparisons of a test run, and a run that leaves some of them out. The comparisons with
// committed references (GlReferenceImage::Matches) are the slowest tests and exercise little memory of
// their own, so the sanitizer stage of CI runs only a sample of them (.ci/run):
// - With DV_PICTURE_TESTS_LOG naming a file, every comparison with a committed reference appends the
//   line "<test program> <Suite.Name>" to it; a test that compares several times appends several lines.
//   The record of a run is thus exact: a test is a picture test when it compared, whatever helper did.
// - With DV_LEFT_OUT_TESTS naming a file of such lines, the drawing test programs leave the listed tests
//   of their own out: a run of one listed test (as CTest runs each test) prints gtest's skip line and
//   runs nothing, a run of several has them removed from its filter.

namespace dvtest
{
// Appends the running test to the record named by DV_PICTURE_TESTS_LOG, if any.
void RecordPictureComparison();

// Applies DV_LEFT_OUT_TESTS to this program's gtest filter (after InitGoogleMock). True when the run
// asked for left-out tests only: the caller then ends the program with status 0.
bool LeaveOutListedTests();
} // namespace dvtest
