// The printer device "PRN".
//
// DOS_PRN names it: "|command" pipes to a command, any other value is a file
// appended to. Unset: lpr or lp where installed, else PRN.TXT in the working
// directory. One printout is one job: open at its start, close at its end.
// Output gets CR LF line ends, keeps form feeds, and is written as UTF-8.
// A command's own output (standard output and error) is kept aside and its
// first line becomes part of errorText() when the command fails.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

class PrinterStream {
 public:
  PrinterStream() = default;
  ~PrinterStream();
  PrinterStream(const PrinterStream&) = delete;
  PrinterStream& operator=(const PrinterStream&) = delete;

  bool open();                        // false with errorText() set
  bool isOpen() const;
  bool write(std::string_view text);  // code page 437 text, '\n' line ends
  bool printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool close();                       // false if a write or the spooler failed
  const std::string& errorText() const { return error_; }
  // The file the last printout went to; empty when it went to a command.
  const std::string& fileName() const { return fileName_; }

 private:
  bool writeRaw(std::string_view bytes);
  bool openFile(const std::string& path);
  bool openCommand(const std::string& command);
  bool fail(const char* what, int error);
  bool finishCommand();
  std::FILE* stream_ = nullptr;
  bool isPipe_ = false;
  bool failed_ = false;
  std::string error_;
  std::string target_;                // the file or command, for messages
  std::string fileName_;              // the file, when the target is one
  pid_t child_ = -1;                  // the command's process
  std::FILE* childOutput_ = nullptr;  // what the command wrote
  struct sigaction savedPipeAction_ {};
};

}  // namespace platform
