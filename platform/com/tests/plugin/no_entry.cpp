// A shared library that is not a plug-in: it lacks the class-object entry.
extern "C" int notAPlugin() { return 1; }
