#pragma once
#include <model/generator/CGenerator.h>
