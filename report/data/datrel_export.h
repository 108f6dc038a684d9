#pragma once
// Datrel is built with hidden visibility; only what carries this macro is its boundary.

#define DATREL_EXPORT __attribute__((visibility("default")))
