// The service's request loop over standard input and output.
#pragma once

#include "app/core.h"

namespace app {

// Reads request lines from `in_fd` and writes one response per request to
// `out_fd`, flushed before the next line is read. Returns at end of input,
// on a read error, on a line that is not valid UTF-8 (saying so on standard
// error), or when the output can no longer be written (then false).
bool serve(Core& core, int in_fd, int out_fd);

// Writes `line` and a line feed to `fd` in one go; false when the output is
// gone.
bool write_line(int fd, std::string line);

}  // namespace app
