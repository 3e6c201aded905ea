// The table operations: create, open, put, close, and the last-error value.
#include "fiximp/table/table.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "fiximp/table/append_behind.h"
#include "fiximp/table/block_io.h"
#include "fiximp/table/chain_proof.h"
#include "fiximp/table/data_block.h"
#include "fiximp/table/field_encoding.h"
#include "fiximp/table/table_commit.h"
#include "fiximp/table/table_errors.h"
#include "fiximp/table/table_file.h"
#include "fiximp/table/table_handle.h"
#include "fiximp/table/table_name.h"
#include "fiximp/table/table_stamp.h"
#include "platform/files/dos_file.h"

namespace fiximp {

int lastTableError = 0;
const char* tableProblem = "";

namespace {

TableHandle* failWith(int code) {
  lastTableError = code;
  return nullptr;
}

int closeWith(int fd, int code) {
  platform::closeFile(fd);
  return code;
}

// Whether an earlier field is stored under the name `name` is stored under:
// two fields of one name could not be told apart.
bool storedNameTaken(std::span<const std::string> earlier, std::string_view name) {
  const std::string stored = storedFieldName(name);
  return std::any_of(earlier.begin(), earlier.end(),
                     [&](const std::string& other) { return storedFieldName(other) == stored; });
}

// The type words of the fields, or the code of the first field that fails:
// its type text first (7, also for a record grown too large), then its name (6).
int checkFields(std::span<const std::string> names, std::span<const std::string> types,
                std::vector<uint16_t>& words) {
  size_t count = std::max(names.size(), types.size());
  if (count < 1 || count > header_layout::maxFieldCount) return table_error::fieldCount;
  int recordSize = 0;
  for (size_t i = 0; i < count; ++i) {
    auto word = i < types.size() ? typeWordOfTypeText(types[i]) : std::nullopt;
    if (!word) return table_error::fieldType;
    recordSize += fieldSizeOf(*word);
    if (recordSize > maxRecordSize) return table_error::fieldType;
    if (i >= names.size() || !fieldNameValid(names[i])) return table_error::fieldName;
    if (storedNameTaken(names.first(i), names[i])) return table_error::fieldName;
    words.push_back(*word);
  }
  return 0;
}

// A handle for an open file; on running out of memory the file is closed.
TableHandle* newHandle(int fd, TableHeader&& header, bool readOnly) try {
  auto table = std::make_unique<TableHandle>();
  table->file.fd = fd;
  table->readOnly = readOnly;
  table->header = std::move(header);
  table->fields = fieldSlotsOf(table->header.typeWords);
  table->blockCapacity = table->header.blockBytes() - block_layout::headSize;
  table->block.assign(static_cast<size_t>(table->header.blockBytes()), 0);
  table->spare.assign(table->block.size(), 0);
  size_t stagedBlocks = std::max<size_t>(1, stagedBytes / table->block.size());
  table->staged.assign(stagedBlocks * table->block.size(), 0);
  markCommitted(*table);
  return table.release();
} catch (const std::bad_alloc&) {
  platform::closeFile(fd);
  throw;
}

int createFile(std::string_view name, bool replace, const TableHeader& header, int& fd) {
  TableFile file = createTableFile(std::string(name) + ".db", replace, header.bytes);
  fd = file.fd;
  return fd < 0 ? file.code : 0;
}

// Releases a handle whose open failed after it was made.
TableHandle* dropHandle(TableHandle* table, int code) {
  closeWith(table->file.fd, 0);
  delete table;
  return failWith(code);
}

// The table's file opened under its lock, with its header read and
// checked; on failure the file is closed again.
int openWithHeader(std::string_view fileName, TableAccess access, int& fd, TableHeader& header) {
  TableFile file = openTableFile(fileName, access);
  if (file.fd < 0) return file.code;
  fd = file.fd;
  int code;
  try {
    code = readTableHeader(fd, header, HeaderCheck::Whole);
  } catch (const std::bad_alloc&) {  // the file must be closed all the same
    code = table_error::noMemory;
  }
  return code == 0 ? 0 : closeWith(fd, code);
}

TableHandle* openHandle(std::string_view fileName, TableAccess access) {
  int fd = -1;
  TableHeader header;
  if (int code = openWithHeader(fileName, access, fd, header)) return failWith(code);
  TableHandle* table = newHandle(fd, std::move(header), access == TableAccess::Read);
  if (int code = proveChain(*table)) return dropHandle(table, code);
  if (table->header.recordCount != 0 && seekInTable(*table, 0, seekFromFirst) != 0)
    return dropHandle(table, table_error::firstRecordUnreadable);
  lastTableError = table_error::none;
  return table;
}

// The checks of a new table's name and fields, in order; the type words of
// the fields when they pass.
int checkDefinition(std::string_view name, std::span<const std::string> fieldNames,
                    std::span<const std::string> fieldTypeTexts, int keyFieldCount,
                    std::vector<uint16_t>& words) {
  if (!parseTableName(name)) return table_error::nameNotParseable;
  if (keyFieldCount != 0) return table_error::indexFields;
  return checkFields(fieldNames, fieldTypeTexts, words);
}

TableHandle* createHandle(std::string_view name, std::span<const std::string> fieldNames,
                          std::span<const std::string> fieldTypeTexts, int keyFieldCount,
                          bool replace) {
  std::vector<uint16_t> words;
  if (int code = checkDefinition(name, fieldNames, fieldTypeTexts, keyFieldCount, words))
    return failWith(code);
  TableHeader header = buildHeader(headerTableName(name), fieldNames, words, currentTableStamp());
  int fd = -1;
  if (int code = createFile(name, replace, header, fd)) return failWith(code);
  TableHandle* table = newHandle(fd, std::move(header), false);
  lastTableError = table_error::none;
  return table;
}

}  // namespace

std::vector<FieldSlot> fieldSlotsOf(std::span<const uint16_t> typeWords) {
  std::vector<FieldSlot> slots;
  int offset = 0;
  for (uint16_t word : typeWords) {
    const FieldKind kind = kindOfTypeWord(word);
    slots.push_back(FieldSlot{static_cast<uint16_t>(offset),
                              static_cast<uint16_t>(fieldSizeOf(word)), kind, fieldStoreOf(kind)});
    offset += fieldSizeOf(word);
  }
  return slots;
}

// Opens the file and reads its header as openTable does; the chain of
// blocks is left for openTable to prove.
bool tableExists(std::string_view name) {
  tableProblem = "";
  tableHeldElsewhere = false;
  int fd = -1;
  TableHeader header;
  lastTableError = openWithHeader(std::string(name) + ".db", TableAccess::Write, fd, header);
  if (lastTableError == 0 && platform::closeFile(fd) != 0) lastTableError = table_error::closeFailed;
  return lastTableError == table_error::none || tableHeldElsewhere;
}

bool tableInUse() { return tableHeldElsewhere; }

namespace {

TableHandle* create(std::string_view name, std::span<const std::string> fieldNames,
                    std::span<const std::string> fieldTypeTexts, int keyFieldCount, bool replace) {
  tableProblem = "";
  tableHeldElsewhere = false;
  try {
    return createHandle(name, fieldNames, fieldTypeTexts, keyFieldCount, replace);
  } catch (const std::bad_alloc&) {
    return failWith(table_error::noMemory);
  }
}

TableHandle* open(std::string_view fileName, TableAccess access) {
  tableProblem = "";
  tableHeldElsewhere = false;
  try {
    return openHandle(fileName, access);
  } catch (const std::bad_alloc&) {
    return failWith(table_error::noMemory);
  }
}

}  // namespace

TableHandle* createTable(std::string_view name, std::span<const std::string> fieldNames,
                         std::span<const std::string> fieldTypeTexts, int keyFieldCount) {
  return create(name, fieldNames, fieldTypeTexts, keyFieldCount, true);
}

TableHandle* createNewTable(std::string_view name, std::span<const std::string> fieldNames,
                            std::span<const std::string> fieldTypeTexts, int keyFieldCount) {
  return create(name, fieldNames, fieldTypeTexts, keyFieldCount, false);
}

bool tableCouldBeCreated(std::string_view name, std::span<const std::string> fieldNames,
                         std::span<const std::string> fieldTypeTexts, int keyFieldCount,
                         bool replace) {
  tableProblem = "";
  tableHeldElsewhere = false;
  try {
    std::vector<uint16_t> words;
    int code = checkDefinition(name, fieldNames, fieldTypeTexts, keyFieldCount, words);
    if (code == 0) code = probeTableFile(std::string(name) + ".db", replace);
    lastTableError = code;
  } catch (const std::bad_alloc&) {
    lastTableError = table_error::noMemory;
  }
  return lastTableError == table_error::none;
}

TableHandle* openTable(std::string_view name) {
  return open(std::string(name) + ".db", TableAccess::Write);
}

TableHandle* openTableForReading(std::string_view name) {
  return open(std::string(name) + ".db", TableAccess::Read);
}

TableHandle* openTableFileForReading(std::string_view fileName) {
  return open(fileName, TableAccess::Read);
}

std::span<const FieldSlot> tableFieldSlots(const TableHandle* table) {
  if (!validHandle(table)) return {};
  return table->fields;
}

bool putFieldText(TableHandle* table, int fieldNumber, std::string_view text) {
  if (!validHandle(table) || table->currentRecord == 0 || table->currentBlock == 0) return false;
  if (table->readOnly) return false;
  if (fieldNumber < 1 || fieldNumber > static_cast<int>(table->fields.size())) return false;
  const FieldSlot& slot = table->fields[static_cast<size_t>(fieldNumber - 1)];
  if (!slot.store(text, currentRecordBytes(*table) + slot.offset, slot.size)) return false;
  table->flags |= blockChanged;
  return true;
}

namespace {

bool hasChanges(const TableHandle& t) {
  return (t.flags & (blockChanged | headerChanged)) || t.stagedCount > 0 || t.heldChanged;
}

}  // namespace

int closeTable(TableHandle* table) {
  tableProblem = "";
  if (!validHandle(table)) return lastTableError = table_error::badHandle;
  // After a failed sync nothing can be committed any more: the handle is
  // released all the same, as after a failed close.
  // A write behind the appends that failed is answered first, the handle
  // back as that append left it and still open.
  if (int code = settleWrites(*table)) return lastTableError = code;
  const int committed = hasChanges(*table) ? commitTable(*table) : 0;
  if (committed != 0 && !table->committed.syncFailed) return lastTableError = committed;
  table->writer.reset();
  int closed = platform::closeFile(table->file.fd);
  table->signature = 0;
  delete table;
  return lastTableError = closed == 0 && committed == 0 ? table_error::none : table_error::closeFailed;
}

std::string tableErrorText() { return tableErrorText(lastTableError); }

std::string tableProblemText() { return tableProblem; }

}  // namespace fiximp
