#pragma once
// Pressan is built with hidden visibility; only what carries this macro is its boundary.

#define PRESSAN_EXPORT __attribute__((visibility("default")))
