// Appends whose full runs of added blocks are written by the append's
// writer (append_writer.h) while the caller goes on: the table side of
// writeAppendsBehind (record_slots.h).
//
// A run goes to the writer when an append leaves a block and the run is
// full, exactly where the caller's own thread would have written it. With
// the run goes a checkpoint: the handle as that append would have left it,
// had the write failed at once (the append refused, the block it leaves
// still the last one, the run still staged). A failed write is found at
// the next hand-over, a settle, or any operation that needs the file; the
// handle then goes back to the checkpoint, and the failure is answered as
// that append would have answered it. Every later append is taken back
// with it, which is why a caller settles before it shows anything of them.
#pragma once

#include "fiximp/table/table_handle.h"

namespace fiximp {

// Hands the staged run to the writer; called by writeBackLeftBlock, in the
// middle of the append that adds a block. 0, or the failure of an earlier
// run (see settleWrites).
int handOverStagedBlocks(TableHandle& table);

// Waits until the writer has no run out. 0, also for a handle without a
// writer; or the code of the first run that failed, with the handle back
// at its checkpoint and errno as the failed call left it.
int settleWrites(TableHandle& table);

}  // namespace fiximp
