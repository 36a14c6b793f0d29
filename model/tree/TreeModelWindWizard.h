#pragma once
// Installs the wind wizard's requests into the wind object's host record (with the model's other
// answers, once).

#include "scene/CFan.h"

void AddWindWizardHost(CFan::SHost& sHost);
