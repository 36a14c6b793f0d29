#pragma once
// A class whose sources share a private record.
class CPanel
{
    struct SState;
};
