#pragma once
// The model's own settings as a model document holds them, inside an element "Extra": read into a model
// from a given body, and written out of one.

#include "model/tree/CTreeModel.h"

#include "framework/OrlXMLInterface.h"

#include <gtest/gtest.h>

#include <string>

namespace dvtest
{
// Loads cModel from <Extra>strBody</Extra>; the reader is left on the element.
inline void LoadModelSettings(CTreeModel& cModel, const std::string& strBody)
{
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString("<Extra>" + strBody + "</Extra>"));
    cModel.Load(&cXml);
    EXPECT_EQ("Extra", cXml.GetNodeName());
}

// The text of <Extra> with what cModel writes.
inline std::string SavedModelSettings(CTreeModel& cModel)
{
    OrlMasterXMLInterface cXml;
    cXml.NewData("Extra", "");
    cModel.Save(&cXml);
    return cXml.SaveDataToString();
}
} // namespace dvtest
