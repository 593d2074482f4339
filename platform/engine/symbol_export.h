#pragma once

// Marks a function that a shared library offers to the program that loads it: exported from the
// DLL on Windows (whichever compiler), of default visibility elsewhere.
#if defined(_WIN32)
#define VELMORA_SYMBOL_EXPORT __declspec(dllexport)
#else
#define VELMORA_SYMBOL_EXPORT __attribute__((visibility("default")))
#endif
