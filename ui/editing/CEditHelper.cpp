#include "ui/editing/CEditHelper.h"

#include <cstring>

CEditHelper::CEditHelper()
{
    SetName("Edit Helper");
}

ORL_GUID CEditHelper::GetClassID() const
{
    static const unsigned char c_aucBytes[16] = {0x5e, 0x0c, 0x71, 0x2a, 0x93, 0x4d, 0x4b, 0x46,
                                                 0xa1, 0x38, 0x6f, 0x02, 0xd4, 0x1b, 0x88, 0xe7};
    ORL_GUID sGuid;
    std::memcpy(&sGuid, c_aucBytes, sizeof(sGuid));
    return sGuid;
}
