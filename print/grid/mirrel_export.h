#pragma once
// Mirrel is built with hidden visibility; only what carries this macro is its boundary.

#define MIRREL_EXPORT __attribute__((visibility("default")))
