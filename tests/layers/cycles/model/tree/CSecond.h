#pragma once
class CSecond;
