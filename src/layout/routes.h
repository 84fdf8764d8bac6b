#pragma once

#include <cstdint>

struct Desk;

void SetRoute(Desk& desk, int16_t route);
