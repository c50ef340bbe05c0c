// The headless backend is small enough to live in its header; this file keeps it a unit of the
// platform library of its own, so that its header is compiled on its own at least once.
#include "backends/headless/headless_backend.h"
