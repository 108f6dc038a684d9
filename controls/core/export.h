#pragma once
// Classes and functions of the control library that programs and plug-ins use carry QV_EXPORT;
// everything else stays inside the library.

#if defined(QV_BUILD_LIBRARY)
#define QV_EXPORT __attribute__((visibility("default")))
#else
#define QV_EXPORT
#endif
