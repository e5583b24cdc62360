// A library whose version note is the four words alone: 2.0.0.0.
__attribute__((section(".note.tessary.version"), used, aligned(4)))
static const unsigned short kVersion[4] = {2, 0, 0, 0};

int tessary_versioned_raw(void) { return 1; }
