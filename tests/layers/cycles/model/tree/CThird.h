#pragma once
class CThird;
