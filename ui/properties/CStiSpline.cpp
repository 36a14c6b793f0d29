#include "ui/properties/CStiSpline.h"

bool CStiSpline::m_bEditingVariance = false;

CStiSpline::CStiSpline() = default;
