#include "ui/editing/CManipulator.h"

bool CManipulator::Advance()
{
    return false;
}

void CManipulator::Draw(const OrlCameraDescription* /*pCamera*/, bool /*bActiveView*/, bool /*bFlag*/) {}

void CManipulator::DrawAnalogOverlay(unsigned int /*uiWidth*/, unsigned int /*uiHeight*/) {}
