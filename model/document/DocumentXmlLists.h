#pragma once
// The walk that reading a document, a paste, a template, an import and an undo record share: the
// elements of one kind in one of the lists below the file's root.
#include "framework/OrlXMLInterface.h"

#include <string>

// Runs fnEach with the cursor on every child named strElement of the root's child strList, in
// document order; the cursor is back on the root afterwards (also when there is no such list).
template <typename Fn>
void ForEachListElement(OrlXMLInterface* pXml, const std::string& strList, const std::string& strElement,
                        Fn fnEach)
{
    pXml->MoveToRootNode();
    if (!pXml->MoveToChildNode(strList))
    {
        return;
    }
    for (bool bMore = pXml->MoveToFirstChildNode(); bMore; bMore = pXml->MoveToNextSibling())
    {
        if (pXml->GetNodeName() == strElement)
        {
            fnEach();
        }
    }
    pXml->MoveToRootNode();
}
