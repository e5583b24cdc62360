// A server whose registration works and whose unregistration fails with E_FAIL.
int DllRegisterServer(void) { return 0; }
int DllUnregisterServer(void) { return (int)0x80004005u; }
