#pragma once
// The one place where the generator kinds (the list of GeneratorKindList.h) are registered with the object
// factory, so that it can make nodes of every kind by class identifier or type name
// (CObjectManager::CreateNode).

#include "model/services/SModelServices.h"

// Registers every generator kind. Calling it again changes nothing. Call it on the GUI thread before
// documents are loaded.
void RegisterGeneratorKinds();

// The maker of the root node's cage (the cage kind's), for the model's services.
SModelServices::ReturnCageMaker GeneratorReturnCageMaker();
