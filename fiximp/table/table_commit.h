// Commits: the moments at which what was appended becomes part of the
// table on disk. Between commits the file's header and the block it calls
// the last block (the committed last block) are never written; the blocks
// added since lie beyond the header's fileBlocks, where no reader looks,
// and may be written whenever they are left. A commit, in this order:
//   1. writes the blocks added since the last commit (staged runs flushed)
//      and the committed last block, with its new records and its link to
//      the first added block, in place;
//   2. waits until they are on the disk (fdatasync);
//   3. writes the header's fixed part (88 bytes: every count lives there);
//   4. waits until it is on the disk, and only then returns.
// A process that dies anywhere, or a machine that stops, leaves the old
// table, the new one, or (ending between 1 and 3) the old header with its
// last block rewritten in part or whole, which openTable rolls back in
// memory (chain_proof.h). The header is alone in its wait, so a disk that
// writes in any order never has it before the blocks it counts; and a
// commit that has returned is on the disk.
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
// code (9, 12, 14, 20); after a failed write the handle keeps everything
// still to be written and a later commit tries again. After a failed sync
// every later commit fails (code 20; closeTable then gives code 13): the
// table on disk stays as the last commit left it.
int commitTable(TableHandle& table);

}  // namespace fiximp
