#pragma once
class CFirst;
