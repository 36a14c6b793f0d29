#pragma once
class CRing
{
};
