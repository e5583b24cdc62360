// A shared library that exports no server entry points.
extern "C" __attribute__((visibility("default"))) int TessaryNotAServer() { return 1; }
