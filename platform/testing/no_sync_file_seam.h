// A file seam for tests that open and close many tables and look only at
// what the files hold: waiting for the disk is skipped (fsync and
// fdatasync succeed at once, writeback is never started). Everything else
// goes to the real system.
#pragma once

#include "platform/files/file_seam.h"

namespace platform::testing {

class NoSyncFileSeam : public FileSeam {
 public:
  int fsync(int) override { return 0; }
  int fdatasync(int) override { return 0; }
  int syncFileRange(int, off_t, off_t, unsigned int) override { return 0; }
};

}  // namespace platform::testing
