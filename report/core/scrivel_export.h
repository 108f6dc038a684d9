#pragma once
// Scrivel is built with hidden visibility; only what carries this macro is its boundary. Callers
// see the same attribute, so type information of thrown engine errors stays one across libraries.

#define SCRIVEL_EXPORT __attribute__((visibility("default")))
