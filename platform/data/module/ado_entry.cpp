// The entry points of the tessary_ado shared library, the in-process server of
// "ADODB.Connection". Built with hidden visibility and -Wl,--exclude-libs,ALL, it exports these
// four functions only.
#include "platform/data/ado.h"

TESSARY_COM_SERVER_ENTRY_POINTS(platform::data::AdoServerModule())
