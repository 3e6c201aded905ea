#include "tools/unpacker/unpack.h"

#include <signal.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <atomic>
#include <cstring>
#include <optional>
#include <string>

#include "platform/files/directory_names.h"
#include "platform/files/disk_space.h"
#include "platform/text/printable_text.h"
#include "tools/unpacker/declared_space.h"
#include "tools/unpacker/destination_scope.h"
#include "tools/unpacker/entry_check.h"
#include "tools/unpacker/entry_writer.h"
#include "tools/unpacker/fill_ahead.h"
#include "tools/unpacker/inflate_ahead.h"
#include "tools/unpacker/placement.h"
#include "tools/unpacker/zip_archive.h"

namespace unpacker {
namespace {

// What one run works with, and the status it has come to.
class Run {
 public:
  Run(const Request& request, std::string_view programName, std::ostream& err)
      : request_(request), programName_(programName), err_(err) {}

  // Notes a problem of the archive (or of one entry, when named); the run
  // keeps the first status that is not success.
  int fail(int status, const std::string& problem, const std::string* entryName = nullptr) {
    std::string line = std::string(programName_) + ": " + request_.archive + ": ";
    if (entryName != nullptr) line += (entryName->empty() ? "(no name)" : *entryName) + ": ";
    tell(line + problem);
    if (status_ == kExitAllWritten) status_ = status;
    return status;
  }
  void warn(const std::string& problem) {
    tell(std::string(programName_) + ": " + request_.archive + ": warning: " + problem);
  }
  int status() const { return status_; }
  const Request& request() const { return request_; }

 private:
  // An entry's name is the archive's to choose: none of its bytes may act
  // on the terminal that shows the line.
  void tell(const std::string& line) { err_ << platform::printableText(line) << '\n'; }

  const Request& request_;
  std::string_view programName_;
  std::ostream& err_;
  int status_ = kExitAllWritten;
};

int statusOf(EntryOutcome outcome) {
  switch (outcome) {
    case EntryOutcome::Written: return kExitAllWritten;
    case EntryOutcome::Damaged: return kExitDamaged;
    case EntryOutcome::WriteFailed: break;
  }
  return kExitWriteFailed;
}

// The entries of a run as it comes to them: the reader's, and the workers'
// inflated ahead.
struct Entries {
  archive* reader;
  InflateAhead& ahead;
  FillAhead& fill;
  std::size_t index = 0;  // of the entry the reader stands on
};

// The entry's bytes from a worker that inflated them, else from the reader.
EntryResult writeFrom(Entries& entries, archive_entry* entry, const Placement& placement,
                      const std::string& name, Destination& destination) {
  if (std::optional<InflatedMember> inflated = entries.ahead.take(entries.index, entry)) {
    InflatedData data(*inflated);
    EntryResult result = writeEntry(data, entry, placement, name, destination);
    entries.ahead.giveBack(std::move(*inflated));
    return result;
  }
  ReaderData data(entries.reader);
  return writeEntry(data, entry, placement, name, destination);
}

// Notes the member `name` that was not written, and why: its status.
int noteUnwritten(Run& run, const EntryResult& result, const std::string& name) {
  const char* what = result.outcome == EntryOutcome::Damaged ? "cannot be read: " : "cannot be written: ";
  return run.fail(statusOf(result.outcome), what + result.problem, &name);
}

// The entry the reader stands on: refused, or written to its place.
int extractEntry(Run& run, Entries& entries, archive_entry* entry, Destination& destination) {
  // A copy: the header's own goes with the next entry.
  const char* pathname = archive_entry_pathname(entry);
  const std::string name = pathname != nullptr ? pathname : "";
  const EntryKind kind = entryKindOf(entry);
  if (const auto reason = refusalOf(name, kind)) return run.fail(kExitRefused, "refused: " + *reason, &name);
  const Placement placement = destination.tree.placementOf(nameParts(name), kind == EntryKind::Directory);
  if (!placement.linkOnTheWay.empty())
    return run.fail(kExitRefused,
                    "refused: the name passes through the symbolic link " + placement.linkOnTheWay,
                    &name);
  const EntryResult result = writeFrom(entries, entry, placement, name, destination);
  if (result.outcome == EntryOutcome::Written) return kExitAllWritten;
  return noteUnwritten(run, result, name);
}

// Names the oldest member filled ahead, at its turn; false when it failed
// (then noted), which ends the run.
bool nameOldest(Run& run, FillAhead& fill, Destination& destination) {
  FillAhead::Filled filled = fill.takeOldest();
  // A worker blocks signals: the size limit it met strikes the run here, at
  // the member's turn, as it would have struck the run's own write.
  if (filled.file.error == EFBIG) ::raise(SIGXFSZ);
  const EntryResult result = nameFilledFile(std::move(filled.file), filled.placement, filled.entryName, destination);
  if (result.outcome == EntryOutcome::Written) return true;
  noteUnwritten(run, result, filled.entryName);
  return false;
}

// Names every member in flight; false when one failed.
bool nameAll(Run& run, FillAhead& fill, Destination& destination) {
  while (fill.inFlight())
    if (!nameOldest(run, fill, destination)) return false;
  return true;
}

// Hands the entry the reader stands on to the fill workers when it changes
// nothing but a new file of its own; false when the run is to write it.
bool handedOver(Entries& entries, archive_entry* entry, Destination& destination) {
  if (!entries.fill.serves() || destination.unnamedFiles != Destination::UnnamedFiles::Made) return false;
  if (archive_entry_filetype(entry) != AE_IFREG) return false;
  const std::optional<std::uint64_t> declared = declaredSize(entry);
  if (!declared || *declared > kLargestFilledAhead) return false;
  const char* pathname = archive_entry_pathname(entry);
  const std::string name = pathname != nullptr ? pathname : "";
  if (refusalOf(name, entryKindOf(entry))) return false;
  Placement placement = destination.tree.placementOf(nameParts(name), false);
  if (!placement.linkOnTheWay.empty() || placement.existingParts + 1 != placement.parts.size() ||
      entries.fill.holds(placement.path))
    return false;
  const std::atomic<bool> never{false};
  std::optional<InflatedMember> data = inflateMember(entries.reader, *declared, never, {});
  if (!data) return false;
  entries.fill.handOver({std::move(placement), name, std::move(*data), modificationTimeOf(entry), *declared});
  return true;
}

// The next entry's header; false at the end of the archive or when the
// archive is damaged (then noted). Members in flight are named before any
// line about the header, which the run would not reach after their failure.
bool nextEntry(Run& run, Entries& entries, Destination& destination, archive_entry*& entry) {
  const int status = archive_read_next_header(entries.reader, &entry);
  if (status == ARCHIVE_OK) return true;
  if (!nameAll(run, entries.fill, destination)) return false;
  if (status == ARCHIVE_EOF) return false;
  // A warning concerns the header's extras (a name in another character
  // set); the data is still checked against its checksum.
  if (status == ARCHIVE_WARN) {
    run.warn(errorText(entries.reader));
    return true;
  }
  run.fail(kExitDamaged, "damaged archive: " + errorText(entries.reader));
  return false;
}

// The free space of the destination, against what the members declare;
// "" when they fit (or the space cannot be learnt: a write then fails as
// it comes).
std::string roomProblem(const Request& request, std::uint64_t needed) {
  const std::optional<std::uint64_t> free = platform::freeSpaceOfDirectory(request.destination);
  if (!free) return "";
  if (needed <= *free) return "";
  return "refused: its members declare " + std::to_string(needed) + " bytes, and the destination has " +
         std::to_string(*free) + " bytes free";
}

// One member needs no workers.
unsigned workersFor(const Request& request, const DeclaredBytes& declared) {
  if (request.member) return 0;
  return request.inflateWorkers.value_or(inflateWorkersFor(declared.ahead));
}

// Small members are filled ahead where none is inflated ahead.
unsigned fillWorkersFor(const Request& request, unsigned inflateWorkers) {
  if (request.member || inflateWorkers > 0) return 0;
  return request.fillWorkers.value_or(fillWorkersForMachine());
}

bool endsTheRun(int status) { return status == kExitDamaged || status == kExitWriteFailed; }

void extractEvery(Run& run, Entries& entries, Destination& destination) {
  archive_entry* entry = nullptr;
  for (; nextEntry(run, entries, destination, entry); ++entries.index) {
    if (entries.fill.full() && !nameOldest(run, entries.fill, destination)) return;
    if (handedOver(entries, entry, destination)) continue;
    if (!nameAll(run, entries.fill, destination)) return;
    if (endsTheRun(extractEntry(run, entries, entry, destination))) return;
  }
}

void extractMember(Run& run, Entries& entries, Destination& destination, const std::string& member) {
  archive_entry* entry = nullptr;
  while (nextEntry(run, entries, destination, entry)) {
    const char* name = archive_entry_pathname(entry);
    if (name != nullptr && namesMember(name, member)) {
      extractEntry(run, entries, entry, destination);
      return;
    }
  }
  if (run.status() == kExitAllWritten) run.fail(kExitMemberMissing, "no member " + member);
}

// What waits for the end of the run: the members that replace files, then
// the directories' times, which every file put in a directory changes.
// Whole members are put in place after a failure too, as the ones before
// them already are.
void finish(Run& run, Destination& destination) {
  if (const std::optional<Replacements::Failure> failure = destination.replacements.placeAll())
    run.fail(kExitWriteFailed, failure->problem, &failure->entryName);
  std::string failed;
  if (!destination.directoryTimes.setAll(failed) && run.status() == kExitAllWritten)
    run.fail(kExitWriteFailed, "cannot finish the directories: " + failed + " (" + std::strerror(errno) + ")");
}

}  // namespace

int unpack(const Request& request, std::string_view programName, std::ostream& err) {
  Run run(request, programName, err);
  const DeclaredBytes declared = declaredBytes(request);
  const unsigned workers = workersFor(request, declared);
  std::string problem;
  // Opened before the destination is entered: the name is from here.
  const ArchiveReader reader =
      openZip(request.archive, problem, workers > 0 ? ZipReading::SomeData : ZipReading::Data);
  if (!reader) return run.fail(kExitDamaged, "cannot be read as a ZIP archive: " + problem);
  if (const std::string tooLarge = roomProblem(request, declared.all); !tooLarge.empty())
    return run.fail(kExitWriteFailed, tooLarge);
  InflateAhead ahead(request.archive, workers,
                     request.runWaitsForWorkers ? InflateAhead::Patience::WaitForWorkers
                                                : InflateAhead::Patience::ReadWhatIsNotBegun);
  DestinationScope scope;
  if (!scope.enter(request.destination))
    return run.fail(kExitWriteFailed, "cannot enter the destination " + request.destination + ": " +
                                          std::strerror(errno));
  // Until the run ends, its destination changes only through it.
  const platform::SoleWriterScope soleWriter;
  Destination destination;
  FillAhead fill(fillWorkersFor(request, workers));
  Entries entries{reader.get(), ahead, fill};
  if (request.member)
    extractMember(run, entries, destination, *request.member);
  else
    extractEvery(run, entries, destination);
  ahead.stop();
  finish(run, destination);
  return run.status();
}

}  // namespace unpacker
