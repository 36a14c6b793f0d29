#pragma once
// The timeline values whose controls record undo steps (the rates and the end frame), read from a
// document's settings element: by the model's settings load, and by an undo, which leaves the model's
// other settings as they are.

struct STimelineData;
class OrlXMLInterface;

// Reads the branch and leaf rates with their controls' values and the end frame, each kept where the
// element lacks it or holds no number; the current frame is held to the end frame.
void LoadTimelineEdits(STimelineData& sData, const OrlXMLInterface* pXml);
