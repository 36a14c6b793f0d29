#pragma once
// What the sample programs share: the sample tree and the services that give material tables their
// columns, as the program does.

#include "model/generator/CGenerator.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlSysApp.h"

#include <string>

class CTreeModel;

// Services that also make the curve columns of material tables (their weights), as the program does.
class CTableServices : public OrlSysApp
{
public:
    OrlProperty* CreateCustomProperty(OrlDataType eType, OrlPropertyContainer* pOwner,
                                      const std::string& strName, bool /*bSaved*/) override
    {
        auto* pGenerator = dynamic_cast<CGenerator*>(pOwner);
        if (pGenerator == nullptr || eType != ORL_CURVE)
        {
            return nullptr;
        }
        return pGenerator->CreateCurveColumn(strName);
    }
};

// The sample tree in the model: an upright trunk carrying eight branches. The branches' generator, null
// when the generators cannot be made.
CGenerator* AddSampleTree(CTreeModel& cModel);

// The sample tree whose branches carry fins of a small ridge of our own (FinSample.cpp), seeded with 1 and
// computed, written to strPath.
bool WriteFinTree(const std::string& strPath);

// The sample tree whose branches carry cards of a cutout of our own, with small cards on the cutout's
// anchors (CardSample.cpp), seeded with 1 and computed, written to strPath.
bool WriteCardTree(const std::string& strPath);
