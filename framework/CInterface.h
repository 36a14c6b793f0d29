#pragma once
// CInterface: the base of an interface that another layer implements and installs (the model's services,
// the scene's hosts): made only as an implementation or a neutral object, never copied, deleted through
// the interface.

class CInterface
{
public:
    CInterface(const CInterface&) = delete;
    CInterface& operator=(const CInterface&) = delete;
    virtual ~CInterface() = default;

protected:
    CInterface() = default;
};
