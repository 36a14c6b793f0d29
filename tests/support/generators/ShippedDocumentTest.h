#pragma once
// The base of the tests that open shipped documents: the generation modes and every node kind are
// registered once for the suite, as the program's start registers them, and before each test the test
// application is cleared and makes the application's own custom properties, as a document's load needs.
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"

#include <gtest/gtest.h>

namespace dvtest
{
class ShippedDocumentTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        SysApp().Clear();
        SysApp().SetCustomPropertyFactory(MakeApplicationProperty);
    }
};
} // namespace dvtest
