#pragma once

#include <cstdint>

// Milliseconds since start-up in a 32-bit counter that wraps.
uint32_t GetTicks();
// Waits at least the given number of milliseconds.
void SleepMs(uint32_t ms);
