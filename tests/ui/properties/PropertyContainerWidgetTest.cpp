// The property container widget: a page of rows for the properties every shown object has, rebuilt only
// for a new list (or when forced), narrowed by its filter words, with paths shown as labels only.
#include "ui/properties/CPropertyContainerWidget.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiNumber.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TestContainer.h"

#include "framework/OrlProperty.h"

#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Walks the rows depth first and writes their names as one string, siblings joined by commas and
// children in brackets after their parent: A with rows B and C, then Export with File, gives
// "A[B,C],Export[File]". One comparison thus checks names, order and nesting.
std::string Tree(const std::vector<CScrollableToolboxItem*>& vItems)
{
    std::string strTree;
    for (CScrollableToolboxItem* pItem : vItems)
    {
        // The string is local to each call, so the first child in a bracket gets no comma before
        // it.
        strTree += (strTree.empty() ? "" : ",") + pItem->GetName().toStdString();
        if (!pItem->GetChildren().empty())
            strTree += "[" + Tree(pItem->GetChildren()) + "]";
    }
    return strTree;
}
} // namespace

TEST(PropertyContainerWidget, TheSameListTwiceRebuildsOnceUnlessForced)
{
    dvtest::CTestContainer cFirst("First");
    dvtest::CTestContainer cSecond("Second");
    for (dvtest::CTestContainer* pObject : {&cFirst, &cSecond})
        pObject->CreateProperty("Shape:Length", ORL_REAL, true);
    // Declared after the containers, so it is destroyed before the objects whose rows it shows.
    CPropertyContainerWidget cWidget;
    cWidget.resize(400, 300);
    cWidget.show();
    cWidget.SelectionChanged({&cFirst, &cSecond}, false);
    EXPECT_EQ(cWidget.GetRefills(), 1);
    cWidget.SelectionChanged({&cFirst, &cSecond}, false);
    EXPECT_EQ(cWidget.GetRefills(), 1);
    cWidget.SelectionChanged({&cFirst, &cSecond}, true);
    EXPECT_EQ(cWidget.GetRefills(), 2);
    // The same two objects in another order count as a new list, so the count goes from 2 to 3
    // without forcing.
    cWidget.SelectionChanged({&cSecond, &cFirst}, false);
    EXPECT_EQ(cWidget.GetRefills(), 3);
    EXPECT_FALSE(cWidget.GetToolbox()->IsSlamming());
    cWidget.SelectionChanged({}, false);
    EXPECT_TRUE(cWidget.GetToolbox()->GetItems().empty());
}

TEST(PropertyContainerWidget, OnlySharedNamesGetRowsAndPathsShowTheirLabelOnly)
{
    dvtest::CTestContainer cFirst("First");
    dvtest::CTestContainer cSecond("Second");
    cFirst.CreateProperty("A:B", ORL_REAL, true);
    cFirst.CreateProperty("A:C", ORL_REAL, true);
    cSecond.CreateProperty("A:C", ORL_REAL, true);
    // Both objects have this property, yet no row is expected for it: being shared is not enough
    // here.
    cFirst.CreateProperty("Reserved:X", ORL_REAL, true);
    cSecond.CreateProperty("Reserved:X", ORL_REAL, true);
    // Only the first object has this one, so it appears once that object is shown alone.
    OrlProperty* pFile = cFirst.CreateProperty("Export:File", ORL_FILENAME, true);
    pFile->SetAsString("/tmp/tree.obj");
    CPropertyContainerWidget cWidget;
    cWidget.resize(400, 300);
    cWidget.show();
    cWidget.SelectionChanged({&cFirst, &cSecond}, false);
    EXPECT_EQ(Tree(cWidget.GetToolbox()->GetItems()), "A[C]");
    EXPECT_NE(dynamic_cast<CStiNumber*>(cWidget.GetToolbox()->GetItems()[0]->GetChildren()[0]), nullptr);

    cWidget.SelectionChanged({&cFirst}, false);
    EXPECT_EQ(Tree(cWidget.GetToolbox()->GetItems()), "A[B,C],Export[File]");
    QTest::qWait(1);
    cWidget.GetToolbox()->viewport()->repaint();
    cWidget.UpdateAllControls();
    CScrollableToolboxItem* pFileRow = cWidget.GetToolbox()->GetItems()[1]->GetChildren()[0];
    // typeid demands exactly CStiProperty; a dynamic_cast would also accept a row of a derived
    // class.
    EXPECT_EQ(typeid(*pFileRow), typeid(CStiProperty));
    // The property holds a path, but the row offers no value text even after the repaint and
    // update.
    EXPECT_TRUE(pFileRow->GetValueText().isEmpty());

    // Filter words narrow the page as the property bar's search does.
    cWidget.SetFilter("a:b|EXPORT");
    // Either alternative around the '|' keeps a row, whatever the case: "a:b" matches the path A:B
    // and "EXPORT" matches Export:File, while A:C drops out.
    EXPECT_EQ(Tree(cWidget.GetToolbox()->GetItems()), "A[B],Export[File]");
    cWidget.SetFilter("((");
    EXPECT_EQ(Tree(cWidget.GetToolbox()->GetItems()), "");
    cWidget.SetFilter("");
    // The rows return without another SelectionChanged, so filtering must not lose the shown
    // objects.
    EXPECT_EQ(Tree(cWidget.GetToolbox()->GetItems()), "A[B,C],Export[File]");
}
