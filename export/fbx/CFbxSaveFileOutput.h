#pragma once
// CFbxSaveFileOutput: the FBX layer's writer writing into one of the program's save files, which its
// owner (the export's transaction) puts in place or drops once the writer is done.

#include "platform/fbx/FbxOutput.h"

class OrlSaveFile;

class CFbxSaveFileOutput : public fbxsdk::CFbxOutput
{
public:
    // The file must be open and outlive the output.
    explicit CFbxSaveFileOutput(OrlSaveFile& cFile) : m_cFile(cFile) {}

    bool Write(const void* pData, std::size_t nSize) override;
    std::string GetError() const override;

private:
    OrlSaveFile& m_cFile;
};
