#pragma once
// IStream::CopyTo in terms of Read and Write, shared by the layer's streams.
#include "platform/com/stream.h"

namespace platform::com::detail {

// Copies up to n bytes from the current position of from to to, in chunks, stopping at the end
// of from or when to takes less than it was given. A failure of either side is returned at once.
HRESULT CopyStreamRange(IStream* from, IStream* to, ULARGE_INTEGER n, ULARGE_INTEGER* read,
                        ULARGE_INTEGER* written);

}  // namespace platform::com::detail
