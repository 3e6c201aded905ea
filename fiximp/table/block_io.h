// Moving blocks between a table file and its handle's block buffer.
// Each returns 0 or a failure code (and notes why a block was refused).
#pragma once

#include <cstdint>

#include "fiximp/table/table_handle.h"

namespace fiximp {

// Links a block being loaded must carry: the block it is reached from, or
// 0 at an end of the chain; anyLink for no expectation. Together they keep
// a walk from ever entering a loop.
inline constexpr int anyLink = -1;
struct ExpectedLinks {
  int prevBlock = anyLink;
  int nextBlock = anyLink;
};

// Writes the block buffer back if it was changed. The committed last block
// goes to the handle's `held` buffer, never to the file (writeHeldBlock
// writes it at the commit). Other blocks written back one after the other
// are staged and reach the file together, up to 64 KB at a time, in one
// write: a table grows by whole runs of blocks. A run is written when the
// next block does not continue it or it is full, before any block is read
// from the file, and at a commit (flushStagedBlocks); each of these first
// waits for the runs a writer has out (settleWrites). Codes: 14 if the
// place in the file cannot be reached, 20 for a short write; a run that
// fails stays staged, a held block that fails stays held.
int writeBackBlock(TableHandle& table);
int flushStagedBlocks(TableHandle& table);
int writeHeldBlock(TableHandle& table);

// writeBackBlock for the block an append leaves for the one it adds: with
// a writer (writeAppendsBehind), a full run goes to it instead of to the
// file, and the failure of an earlier run is answered here, with the
// handle back as that run's append left it (append_behind.h).
int writeBackLeftBlock(TableHandle& table);

// Where block n of the table starts in its file.
int64_t positionOf(const TableHandle& table, uint16_t block);

// Refuses (code 18, with the reason in tableProblem) a block head that is
// not sound or whose links are not the expected ones.
int checkHead(const TableHandle& table, const uint8_t* bytes, ExpectedLinks expected);

// Makes block n the current block: writes back the current one if it was
// changed, then reads block n (code 14: position not reached; 18: short
// read, or a block that is not sound: beyond fileBlocks, a last record off
// its boundary or outside the block, links other than expected). A failure
// leaves the current block as it was. The block already current is not read
// again, nor a held one: the buffers hold what the file would give back.
int loadBlock(TableHandle& table, uint16_t block, ExpectedLinks expected);

}  // namespace fiximp
