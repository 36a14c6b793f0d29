#pragma once
// What the sample programs share: the sample tree and the services that give material tables their
// columns, as the program does.

#include "model/generator/CGenerator.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlSysApp.h"

#include <string>

class CTreeDocument;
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

// Puts the table services in place of the program's services while it lives, and the earlier ones back.
class CScopedTableServices
{
public:
    CScopedTableServices();
    ~CScopedTableServices();
    CScopedTableServices(const CScopedTableServices&) = delete;
    CScopedTableServices& operator=(const CScopedTableServices&) = delete;

private:
    CTableServices m_cServices;
    OrlSysApp* m_pPrevious;
};

// A generator of the kind szKind below pParent, named szName; null when pParent is null or the generator
// or its link cannot be made.
CGenerator* AddChildGenerator(CTreeModel& cModel, CGenerator* pParent, const char* szKind, const char* szName);

// Seeds the document's model with 1, computes it, prints its generators' report and writes the document to
// strPath; false, with a message, when it cannot be written.
bool ComputeAndSave(CTreeDocument& cDocument, const std::string& strPath);

// The sample tree in the model: an upright trunk carrying eight branches. The branches' generator, null
// when the generators cannot be made.
CGenerator* AddSampleTree(CTreeModel& cModel);

// The sample tree whose branches carry fins of a small ridge of our own (FinSample.cpp), seeded with 1 and
// computed, written to strPath.
bool WriteFinTree(const std::string& strPath);

// The sample tree whose branches carry cards of a cutout of our own, with small cards on the cutout's
// anchors (CardSample.cpp), seeded with 1 and computed, written to strPath.
bool WriteCardTree(const std::string& strPath);

// A zone of a ground mesh of our own (written beside the document, with an image mask) on the tree's start,
// from which the sample tree's trunks grow where the mask lets them (ZoneSample.cpp), seeded with 1 and
// computed, written to strPath.
bool WriteZoneTree(const std::string& strPath);

// The sample tree whose branches carry ribbed fronds and fronds of a leaflet of our own bent along their
// ribs, with a back material (FrondSample.cpp), seeded with 1 and computed, written to strPath.
bool WriteFrondTree(const std::string& strPath);

// The sample tree's trunk and branches in sub-division mode below a cage generator at level 2
// (CageSample.cpp), seeded with 1 and computed, written to strPath.
bool WriteCageTree(const std::string& strPath);

// The sample tree whose branches carry leaves of the older leaf kind: cards, meshes of a blade of our own
// and the blade turned to the camera (LeafSample.cpp), seeded with 1 and computed, written to strPath.
bool WriteLeafTree(const std::string& strPath);

// A cage with a sub-division trunk carrying capped sub-division branches (SubDivSample.cpp), seeded with 1
// and computed, written to strPath.
bool WriteSubDivTree(const std::string& strPath);

// The internal templates of the hand-drawing and click-placing tools (InternalTemplates.cpp), written into
// strFolder.
bool WriteInternalTemplates(const std::string& strFolder);
// The sketch pad's templates, trunk.dvt and branch.dvt, into strFolder (InternalTemplates.cpp).
bool WriteSketchTemplates(const std::string& strFolder);
