// Commits: the moments at which what was appended becomes part of the
// table on disk. Between commits the file's header and the block it calls
// the last block (the committed last block) are never written; the blocks
// added since lie beyond the header's fileBlocks, where no reader looks,
// and may be written whenever they are left. A commit writes, in this
// order:
//   1. the blocks added since the last commit (staged runs flushed);
//   2. the committed last block, with its new records and its link to the
//      first added block, in place;
//   3. the header's fixed part (88 bytes: every count lives there).
// A process that dies anywhere leaves the old table, the new one, or
// (ending after 2, before 3) the old header with its last block already
// rewritten, which openTable rolls back in memory (chain_proof.h). The
// writes reach the page cache in this order, which is what a process that
// dies leaves behind; nothing waits for the disk itself (a stop of the
// whole machine is not guarded against: that would need a sync before the
// header, about a tenth of an import's time here).
#pragma once

#include "fiximp/table/table_handle.h"

namespace fiximp {

// The table on disk is the one in memory (at open and create, and after
// each commit).
void markCommitted(TableHandle& table);

// Whether the time since the last commit calls for one (see
// setTableCommitInterval); asked when a block is added.
bool commitDue(TableHandle& table);

// Commits what changed; nothing is written if nothing did. Returns 0 or a
// code (9, 12, 14, 20); after a failure the handle keeps everything still
// to be written and a later commit tries again.
int commitTable(TableHandle& table);

}  // namespace fiximp
