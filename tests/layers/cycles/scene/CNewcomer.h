#pragma once
class CNewcomer;
