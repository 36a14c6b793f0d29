#pragma once
class CKnob
{
    struct SState;
};
