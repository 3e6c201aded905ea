// The standard streams at program start.
//
// A program started with descriptor 0, 1 or 2 closed would hand that number
// to the next file it opens, and its own output (or a read of its input)
// would then meet that file: a listing written into a table. Every program
// fills the closed ones first thing in main.
#pragma once

namespace platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (read
// only for 0, write only for 1 and 2), and notes which were. Where /dev/null
// cannot be opened, the root directory holds the place: reads and writes on
// it fail, and no file can take the number.
void guardStandardStreams();

// True if descriptor fd (0, 1 or 2) was closed when guardStandardStreams
// ran: output meant for it went nowhere.
bool standardStreamClosedAtStart(int fd);

}  // namespace platform
