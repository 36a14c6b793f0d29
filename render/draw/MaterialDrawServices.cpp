/*
 * Fills two callbacks of the services record with functions that forward to the model they are
 * given and do nothing for a null one; they capture nothing, so the record is tied to no model.
 */
#include "render/draw/MaterialDrawServices.h"

#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

void FillMaterialDrawServices(SStageDrawServices& sServices)
{
    sServices.m_pApplyMaterialAsset = [](CTreeModel* pModel, unsigned int uiMaterialId, bool bAlternate,
                                         bool bFirst, bool bSecond, bool bThird)
    {
        if (pModel != nullptr)
            pModel->ApplyMaterialAsset(uiMaterialId, bAlternate, bFirst, bSecond, bThird);
    };
    sServices.m_pApplyBranchPassThroughMaterial = [](CTreeModel* pModel)
    {
        if (pModel != nullptr)
            pModel->ApplyBranchPassThroughMaterial();
    };
}
