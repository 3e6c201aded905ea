// Writes the benchmark's archives, deflated. By default a few hundred
// members in a few directories, like a product's files, about half of them
// text that packs well and half bytes that hardly pack at all. With
// --small, many small text files (20,000 by default) spread over 20
// directories, about 11 MB packed: the shape whose cost grows with the
// number of entries.
//   unpacker_bench_archive [--small] ARCHIVE [MEMBERS]
#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kDefaultMembers = 320;
constexpr int kDefaultSmallMembers = 20000;
constexpr const char* kWords[] = {"CUSTOMER", "ORDER", "12.50", "ACME Ltd", "Smith", "01/02/93",
                                  "TOTAL", "    ", "Tangrim", "invoice", "\r\n", "record"};

unsigned next(unsigned& state) { return state = state * 1103515245u + 12345u; }

// Member i: 48 KiB to about 400 KiB, text for even i, noise for odd i.
std::string memberBytes(int i) {
  unsigned state = static_cast<unsigned>(i) * 2654435761u + 7;
  const size_t size = 48 * 1024 + next(state) % (352 * 1024);
  std::string bytes;
  bytes.reserve(size + 16);
  while (bytes.size() < size) {
    if (i % 2 == 0)
      bytes += kWords[(next(state) >> 16) % (sizeof kWords / sizeof *kWords)];
    else
      bytes += static_cast<char>(next(state) >> 16);
  }
  bytes.resize(size);
  return bytes;
}

// Small member i: text of 512 bytes to 2.5 KiB, with a line of noise that
// keeps it from packing too well.
std::string smallMemberBytes(int i) {
  unsigned state = static_cast<unsigned>(i) * 2654435761u + 11;
  const size_t size = 512 + next(state) % 2048;
  std::string bytes;
  bytes.reserve(size + 16);
  while (bytes.size() < size) {
    if (next(state) % 8 == 0)
      for (int k = 0; k < 12; ++k) bytes += static_cast<char>('!' + (next(state) >> 16) % 90);
    else
      bytes += kWords[(next(state) >> 16) % (sizeof kWords / sizeof *kWords)];
  }
  bytes.resize(size);
  return bytes;
}

constexpr int kSmallDirectories = 20;

bool addMember(archive* writer, int i, bool small) {
  const std::string bytes = small ? smallMemberBytes(i) : memberBytes(i);
  char name[64];
  if (small)
    std::snprintf(name, sizeof name, "DIR%02d/F%05d.TXT", i % kSmallDirectories, i);
  else
    std::snprintf(name, sizeof name, "DIR%d/FILE%03d.%s", i % 5, i, i % 2 ? "BIN" : "TXT");
  archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, name);
  archive_entry_set_mode(entry, AE_IFREG | 0644);
  archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
  archive_entry_set_mtime(entry, 730000000 + i * 60, 0);
  const bool ok = archive_write_header(writer, entry) == ARCHIVE_OK &&
                  archive_write_data(writer, bytes.data(), bytes.size()) ==
                      static_cast<la_ssize_t>(bytes.size());
  archive_entry_free(entry);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const bool small = argc > 1 && std::string(argv[1]) == "--small";
  const int first = small ? 2 : 1;
  if (argc < first + 1 || argc > first + 2) {
    std::fprintf(stderr, "usage: unpacker_bench_archive [--small] ARCHIVE [MEMBERS]\n");
    return 2;
  }
  const int members = argc == first + 2 ? std::atoi(argv[first + 1])
                                        : (small ? kDefaultSmallMembers : kDefaultMembers);
  archive* writer = archive_write_new();
  bool ok = archive_write_set_format_zip(writer) == ARCHIVE_OK &&
            archive_write_open_filename(writer, argv[first]) == ARCHIVE_OK;
  for (int i = 0; ok && i < members; ++i) ok = addMember(writer, i, small);
  ok = ok && archive_write_close(writer) == ARCHIVE_OK;
  if (!ok) std::fprintf(stderr, "unpacker_bench_archive: %s\n", archive_error_string(writer));
  archive_write_free(writer);
  return ok ? 0 : 1;
}
