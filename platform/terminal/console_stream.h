// Standard input as the console outside full-screen mode: keys and lines
// read from a terminal or from whatever standard input is (a pipe, a file,
// nothing at all in a cron job).
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/terminal/key_decoder.h"

namespace platform {

inline constexpr int kStandardInput = 0;

bool isTerminal(int fd);
bool isTerminal(std::FILE* stream);

// True if reading fd would not block: input is there, or its end.
bool inputWaiting(int fd);

// Reads one key. From a terminal: the terminal is put in non-canonical mode
// without echo for the one key (given back after, also if a signal ends the
// program meanwhile), and a whole escape sequence is one key. From anything
// else: one byte. nullopt at the end of input or on a read error.
std::optional<DecodedKey> readRawKey(int fd);

// Reads one line (up to a line feed, not kept; a CR before it is dropped)
// and keeps at most `limit` characters of it. Returns what came before the
// end of input if that ends the line; nullopt if the input had ended already.
// Reads byte by byte, so that nothing after the line is taken from fd.
std::optional<std::string> readConsoleLine(int fd, std::size_t limit);

}  // namespace platform
