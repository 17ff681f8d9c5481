#pragma once
// The end-of-file mark (Ctrl-Z) that an editor may leave in a text file: a
// record file's data ends at the first one, the log's next block is written
// over one left in its last bytes, and the log's reader passes over it.

namespace torvelin {

inline constexpr char endOfFileMark = 26;

}  // namespace torvelin
