// File descriptors 0, 1 and 2 as the program found them.
#pragma once

namespace quorlane {

// Opens /dev/null on each of standard input, output and error that is closed, so that no file
// the program opens later (the X connection, the terminal display's own descriptor, an output
// file) takes the place of one of them. Call first, before anything opens a file.
void open_closed_standard_streams() noexcept;

// Whether `fd` (0, 1 or 2) was closed when the program started.
bool standard_stream_was_closed(int fd) noexcept;

}  // namespace quorlane
