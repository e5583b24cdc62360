// A library whose version note says 2.0.0.0, for the version rules of the install elements.
__asm__(
    ".pushsection .note.tessary.version,\"a\",@note\n"
    ".balign 4\n"
    ".long 8\n"
    ".long 8\n"
    ".long 1\n"
    ".asciz \"Tessary\"\n"
    ".short 2, 0, 0, 0\n"
    ".popsection\n");

int tessary_element_version_2(void) { return 2; }
