// A library whose version is a note record (name "Tessary", an 8-byte descriptor): 1.9.9.9.
__asm__(
    ".pushsection .note.tessary.version,\"a\",@note\n"
    ".balign 4\n"
    ".long 8\n"
    ".long 8\n"
    ".long 1\n"
    ".asciz \"Tessary\"\n"
    ".short 1, 9, 9, 9\n"
    ".popsection\n");

int tessary_versioned_note(void) { return 2; }
