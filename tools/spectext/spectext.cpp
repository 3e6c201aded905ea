// spectext's two directions: printing a spec file as text, and writing a
// spec file from a text through the editor's own checks and save.
#include "tools/spectext/spectext.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "fiximp/spec/abort_on_file_error.h"
#include "fiximp/spec/import_spec.h"
#include "fiximp/spec/spec_file.h"
#include "fiximp/spec/spec_file_format.h"
#include "platform/files/dos_file.h"
#include "platform/files/host_path.h"
#include "platform/process/front_door.h"
#include "tools/spectext/spec_text.h"
#include "tools/spectext/spec_text_checks.h"

namespace spectext {
namespace {

// Turns the command line into one of two conversions and an exit status. Printing decodes a spec
// file and then shows it as text; writing parses a text, checks it, and encodes the spec only when
// both steps accept it. Both directions read standard input through readWhole, which caps the
// size, and report failures through small helpers that also return the status. Operating system
// reasons travel in errno, so it must be captured before another call can change it.
constexpr const char* kUsageText =
    "usage: spectext print SPECFILE\n"
    "       spectext write TEXTFILE SPECFILE\n";
constexpr const char* kHelpText =
    "print: shows a spec file as text, one line per table-level item and per field spec;\n"
    "SPECFILE - is standard input.\n"
    "write: writes the spec file the editor's save would write for such a text, after the\n"
    "editor's checks; TEXTFILE - is standard input, SPECFILE - standard output. Nothing is\n"
    "written for a refused text. A name that holds a / is a path of this system.\n"
    "Exit status: 0 done, 1 the text or spec file is invalid (the line and the reason\n"
    "on standard error), 2 usage, 3 a file could not be read or written.\n";

// A spec text or spec file is a few kilobytes; anything larger is neither
// (and reading must end even on a device that never does).
constexpr size_t kLargestText = 1 << 20;

// "-" names standard input or output.
constexpr std::string_view kStandardStream = "-";

// The code comes in as a parameter and goes back into errno because fileErrorReason takes no
// argument.
int fileError(std::ostream& err, const std::string& name, std::string_view message, int error) {
  errno = error;
  err << "spectext: " << name << ": " << message << ": " << fiximp::fileErrorReason() << '\n';
  return kFileError;
}

// A stream can fail without setting errno, so 0 is reported as EIO rather than as success.
int outputFailed(std::ostream& err) {
  err << "spectext: write error: " << std::strerror(errno != 0 ? errno : EIO) << '\n';
  return kFileError;
}

// The whole file, or standard input for "-"; false with errno set.
bool readWhole(const std::string& name, std::string& text, bool& tooLarge) {
  const bool standardInput = name == kStandardStream;
  const int fd = standardInput ? 0 : platform::openFile(platform::fileServicePath(name),
                                                        platform::OpenMode::Read);
  if (fd < 0) return false;
  char buffer[4096];
  long got = 0;
  // The cap is tested after each append, so the text ends at most one buffer past it: 1048576
  // bytes are accepted, 1048577 set tooLarge. The flag must come in false, or nothing is read.
  while (!tooLarge && (got = platform::readFile(fd, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<size_t>(got));
    tooLarge = text.size() > kLargestText;
  }
  // Closing may change errno, so the read's own error is kept across it for the caller's message.
  const int error = errno;
  if (!standardInput) platform::closeFile(fd);
  errno = error;
  // An oversized input still returns true, so a caller must look at tooLarge before it uses the
  // text.
  return got >= 0 || tooLarge;
}

int tooLargeRefused(std::ostream& err, const std::string& name, const char* what) {
  err << "spectext: " << name << ": larger than any " << what << " (1 MiB)\n";
  return kRefused;
}

// A spec file from standard input: its bytes, read whole, decoded as a
// file's would be.
bool readStandardInputSpec(fiximp::ImportSpec& spec, fiximp::SpecFileError& failure,
                           bool& tooLarge) {
  std::string bytes;
  if (!readWhole(std::string(kStandardStream), bytes, tooLarge)) {
    failure = {"Cannot read", errno};
    return false;
  }
  if (tooLarge) return false;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const fiximp::SpecReadResult result = fiximp::decodeSpecFile({data, bytes.size()}, spec);
  // False leaves three cases for print to tell apart: failure filled in, tooLarge set, or neither,
  // which means invalid data. A truncated spec counts as a read failure and so ends with status 3,
  // not 1.
  if (result == fiximp::SpecReadResult::Truncated) failure = {"Invalid Read", ENODATA};
  return result == fiximp::SpecReadResult::Valid;
}

int print(const std::string& specFile, std::ostream& out, std::ostream& err) {
  fiximp::ImportSpec spec;
  fiximp::SpecFileError failure;
  bool tooLarge = false;
  const bool valid =
      specFile == kStandardStream
          ? readStandardInputSpec(spec, failure, tooLarge)
          : fiximp::tryReadSpecFile(platform::fileServicePath(specFile), spec, failure);
  // Must come before the valid test: an oversized input also gives false with failure empty, and
  // would be reported as invalid data.
  if (tooLarge) return tooLargeRefused(err, specFile, "spec file");
  if (!valid) {
    if (failure.failed()) return fileError(err, specFile, failure.message, failure.error);
    err << "spectext: File " << specFile << " contains invalid data\n";
    return kRefused;
  }
  out << printSpecText(spec);
  // Flushing brings out errors still hidden by buffering, and the stream also tests false if the
  // output before it failed.
  return out.flush() ? kDone : outputFailed(err);
}

// "sales.txt:4: Invalid Record Length", the line left out for the text as a whole.
void sayRefused(std::ostream& err, const std::string& textFile, const SpecTextError& error) {
  err << textFile;
  if (error.line > 0) err << ':' << error.line;
  err << ": " << error.message << '\n';
}

// The spec file's bytes on standard output, for "write TEXTFILE -".
int writeToStandardOutput(const fiximp::ImportSpec& spec, std::ostream& out, std::ostream& err) {
  const std::vector<uint8_t> bytes = fiximp::encodeSpecFile(spec);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return out.flush() ? kDone : outputFailed(err);
}

int write(const std::string& textFile, const std::string& specFile, std::ostream& out,
          std::ostream& err) {
  std::string text;
  bool tooLarge = false;
  if (!readWhole(textFile, text, tooLarge)) return fileError(err, textFile, "Cannot read", errno);
  if (tooLarge) return tooLargeRefused(err, textFile, "spec text");
  const ParsedSpecText parsed = parseSpecText(text);
  // The checks run only on a text that parsed, so a parse error is the one reported.
  std::optional<SpecTextError> refusal = parsed.error ? parsed.error : checkSpecText(parsed);
  if (refusal) {
    sayRefused(err, textFile, *refusal);
    return kRefused;
  }
  // Reached only after the checks have passed, so a refused text puts no bytes into a pipe.
  if (specFile == kStandardStream) return writeToStandardOutput(parsed.spec, out, err);
  const fiximp::SpecFileError failure =
      fiximp::tryWriteSpecFile(platform::fileServicePath(specFile), parsed.spec);
  if (failure.failed()) return fileError(err, specFile, failure.message, failure.error);
  return kDone;
}

int answerFrontDoor(platform::FrontDoor door, std::ostream& out, std::ostream& err) {
  if (door == platform::FrontDoor::Help)
    out << kUsageText << kHelpText;
  else
    out << platform::versionText("spectext");
  return out.flush() ? kDone : outputFailed(err);
}

}  // namespace

// Help and version are answered first, on out; a wrong word or count gets the usage on err with
// status 2. The size is compared before args[0] is read, so an empty list is never indexed.
int runSpectext(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (const platform::FrontDoor door = platform::frontDoorOf(args); door != platform::FrontDoor::None)
    return answerFrontDoor(door, out, err);
  if (args.size() == 2 && args[0] == "print") return print(args[1], out, err);
  if (args.size() == 3 && args[0] == "write") return write(args[1], args[2], out, err);
  err << kUsageText;
  return kUsage;
}

}  // namespace spectext
