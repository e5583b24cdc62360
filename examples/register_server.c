// Registers one server library the way an installer does: loads it and calls DllRegisterServer.
// Usage: register_server LIBRARY (exit 0 when the library reports success).
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>

typedef int32_t (*ServerEntry)(void);

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: register_server LIBRARY\n");
    return 64;
  }
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == NULL) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  ServerEntry reg;
  *(void**)&reg = dlsym(library, "DllRegisterServer");
  if (reg == NULL) {
    fprintf(stderr, "%s has no DllRegisterServer\n", argv[1]);
    return 1;
  }
  const int32_t result = reg();
  if (result != 0) fprintf(stderr, "DllRegisterServer returned 0x%08x\n", (unsigned)result);
  return result == 0 ? 0 : 1;
}
