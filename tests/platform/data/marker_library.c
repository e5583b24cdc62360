/* A library that announces being loaded: its constructor writes the file named by
 * TESSARY_TEST_MARKER. Tests hand it to databases as an extension or a driver and check that
 * the file never appears. */
#include <stdio.h>
#include <stdlib.h>

__attribute__((constructor)) static void AnnounceLoad(void) {
  const char* path = getenv("TESSARY_TEST_MARKER");
  if (path == NULL || *path == 0) path = "tessary-marker-library-was-loaded";
  FILE* marker = fopen(path, "w");
  if (marker != NULL) {
    fputs("loaded\n", marker);
    fclose(marker);
  }
}

/* The entry point SQLite looks for, so that a load that gets this far also succeeds. */
int sqlite3_extension_init(void* db, char** message, const void* api) {
  (void)db;
  (void)message;
  (void)api;
  return 0;
}
