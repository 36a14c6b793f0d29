#pragma once
class CStale;
