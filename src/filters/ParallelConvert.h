#pragma once

// Converting a picture with a filter on every core: the rows are cut into
// chunks of a few dozen rows, and the calling thread and helper threads
// (started once and kept for the program's life) take the next chunk
// whenever they are free, so a core slowed by other work holds up nobody.
// The result is the same, byte for byte, as the filter's own Convert.

#include "filters/HvFilter.h"

namespace hv {

// As Filter.Convert(Src, Dst) (the same size check, the same result), on at
// most Threads threads (the calling one included); Threads <= 0 takes one
// per core. Small pictures, a machine that cannot start a thread, and a
// call while another conversion has the helpers are converted on the
// calling thread alone. Returns after every chunk is done; the first
// exception of any chunk is thrown again here.
void ConvertParallel(TCustomFilter& Filter, TConstBitmap24View Src, TBitmap24View Dst, int Threads = 0);

}  // namespace hv
