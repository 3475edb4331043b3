// fontconfig keeps its default configuration for the life of the process;
// freeing it (FcFini) would pull it from under a Qt program using the same
// library, so the leak checker is told to expect it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
