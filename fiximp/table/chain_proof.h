// The proof, at open, that a table's header describes its chain of blocks:
// walking from firstBlock by the next-block links, reading only each
// block's head, every previous-block link names the block before, the walk
// reaches lastBlock within fileBlocks steps, and the blocks' records add up
// to recordCount. An append then writes only where a reader walking from
// the first block finds it.
//
// One state that does not add up is accepted: the one a commit leaves when
// it ends after writing the last block and before the header (see
// table_commit.h). The header's last block then holds more records than
// the count leaves it, or links on to a block beyond fileBlocks. The
// records the header counts are an unchanged prefix of that block, so it
// is rolled back in memory: the handle holds it with the header's records
// and no next block, and the file is not touched.
#pragma once

#include "fiximp/table/table_handle.h"

namespace fiximp {

// Returns 0, or code 11 (the header's counts do not match the chain) or 18
// (a block that cannot be read or is not sound), with the reason in
// tableProblem.
int proveChain(TableHandle& table);

}  // namespace fiximp
