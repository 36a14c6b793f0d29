#pragma once
class CListedB;
