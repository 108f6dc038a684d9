#pragma once
// The report runtime is built with hidden visibility; only what carries this macro is its boundary.

#define RUNTIME_EXPORT __attribute__((visibility("default")))
