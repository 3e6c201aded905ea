/*
 * Converts an import specification to tagged records and back, in memory or through a byte source.
 * Decoding is one loop: it reads a four-byte header, looks its tag up in a table, reads the
 * payload into a fixed buffer within that tag's limit and stores the text, until CE ends the loop
 * and the announced count is compared with the field specs gathered. Encoding starts from
 * specRecords, which fixes the written order, and encodeRecordHeader, which puts tag and length in
 * front of each text.
 */
#include "fiximp/spec/spec_file_format.h"

#include <algorithm>
#include <cstring>

#include "fiximp/spec/spec_number.h"
#include "platform/text/byte_order.h"

namespace fiximp {
namespace {

enum class Item {
  Begin, Count, TableName, Action, SourceFileName, RecordLength,
  FieldName, FieldType, StartPosition, FieldLength, End,
};

// What a tag means to the reader: where its text goes and how many bytes
// (text and NUL) that destination holds.
struct RecordKind {
  char recordClass;
  char item;
  Item what;
  size_t capacity;
};

// Both letters decide a match, since item letters recur across classes: TT is the table name, FT a
// field type. The order of the rows does not matter. CE's capacity is never used, because the
// decoder stops at its header.
constexpr RecordKind kRecordKinds[] = {
    {'C', 'B', Item::Begin, kControlPayloadCapacity},
    {'C', 'N', Item::Count, kControlPayloadCapacity},
    {'T', 'T', Item::TableName, kTableNameCapacity + 1},
    {'T', 'A', Item::Action, kActionCapacity + 1},
    {'T', 'S', Item::SourceFileName, kSourceFileNameCapacity + 1},
    {'T', 'L', Item::RecordLength, kRecordLengthCapacity + 1},
    {'F', 'N', Item::FieldName, kFieldNameCapacity + 1},
    {'F', 'T', Item::FieldType, kFieldTypeCapacity + 1},
    {'F', 'S', Item::StartPosition, kStartPositionCapacity + 1},
    {'F', 'L', Item::FieldLength, kFieldLengthCapacity + 1},
    {'C', 'E', Item::End, 0},
};

// Size of the one payload buffer. It must not be smaller than any capacity in kRecordKinds,
// because readPayloadText checks a length against the kind's capacity and not against the buffer.
constexpr size_t kLargestCapacity = std::max({kControlPayloadCapacity, kTableNameCapacity + 1,
                                              kSourceFileNameCapacity + 1, kFieldNameCapacity + 1});
static_assert(kLargestCapacity == 33);

const RecordKind* findRecordKind(char recordClass, char item) {
  for (const RecordKind& kind : kRecordKinds)
    if (kind.recordClass == recordClass && kind.item == item) return &kind;
  return nullptr;
}

class SpanByteSource : public SpecByteSource {
 public:
  explicit SpanByteSource(std::span<const uint8_t> bytes) : rest_(bytes) {}
  bool readExact(void* buffer, size_t count) override {
    // Checked before anything moves: subspan past the end is undefined, and a failed read leaves
    // rest_ as it was.
    if (count > rest_.size()) return false;
    // An empty span may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count > 0) std::memcpy(buffer, rest_.data(), count);
    rest_ = rest_.subspan(count);
    return true;
  }

 private:
  std::span<const uint8_t> rest_;
};

// Reads one payload into buffer and gives its text (up to the first NUL).
// A payload that would not fit its destination is not read at all.
SpecReadResult readPayloadText(SpecByteSource& source, size_t length, size_t capacity,
                               std::array<char, kLargestCapacity>& buffer, std::string_view& text) {
  // This must come before the read, as it keeps the payload inside buffer. It also makes an
  // overlong length Invalid even when the bytes run out: TT with length 256 and one byte behind it
  // is not Truncated.
  if (length > capacity) return SpecReadResult::Invalid;
  if (!source.readExact(buffer.data(), length)) return SpecReadResult::Truncated;
  // strnlen stays within the bytes just read, since buffer is not cleared between records. The
  // view holds until the next payload overwrites buffer.
  text = std::string_view(buffer.data(), strnlen(buffer.data(), length));
  return SpecReadResult::Valid;
}

// A payload without a NUL keeps its bytes as the text when there is room
// for them and the NUL; one that fills its destination has none. CB's
// payload is read and ignored, so any bytes that fit do.
bool textFits(const RecordKind& kind, std::string_view text) {
  // For CN, with capacity 8, seven digits and a NUL pass, while eight digits without a NUL give a
  // text of size 8 and fail.
  return kind.what == Item::Begin || text.size() < kind.capacity;
}

// FT, FS and FL belong to the field spec opened by the latest FN.
FieldSpec* currentFieldSpec(ImportSpec& spec) {
  // Looked up anew for each record, as a pointer kept from an earlier one could dangle once
  // fieldSpecs grows.
  return spec.fieldSpecs.empty() ? nullptr : &spec.fieldSpecs.back();
}

bool openFieldSpec(ImportSpec& spec, std::string_view name) {
  if (spec.fieldSpecs.size() >= kMaxFieldSpecs) return false;
  spec.fieldSpecs.emplace_back();
  spec.fieldSpecs.back().fieldName.assign(name);
  return true;
}

template <size_t N>
bool assignToField(ImportSpec& spec, SpecText<N> FieldSpec::*member, std::string_view text) {
  FieldSpec* field = currentFieldSpec(spec);
  if (field == nullptr) return false;
  (field->*member).assign(text);
  return true;
}

// Stores one record's text; false rejects the file.
bool applyRecord(Item what, std::string_view text, ImportSpec& spec, long& expectedCount) {
  switch (what) {
    case Item::Begin: return true;
    // Kept until CE and compared there, so CN may stand before or after the FN records, and a
    // later CN replaces an earlier one.
    case Item::Count: expectedCount = specNumber(text); return true;
    case Item::TableName: spec.tableName.assign(text); return true;
    case Item::Action: spec.action.assign(text); return true;
    case Item::SourceFileName: spec.sourceFileName.assign(text); return true;
    case Item::RecordLength: spec.recordLength.assign(text); return true;
    case Item::FieldName: return openFieldSpec(spec, text);
    case Item::FieldType: return assignToField(spec, &FieldSpec::fieldType, text);
    case Item::StartPosition: return assignToField(spec, &FieldSpec::startPosition, text);
    case Item::FieldLength: return assignToField(spec, &FieldSpec::fieldLength, text);
    case Item::End: return false;  // handled by the caller, never stored
  }
  return false;
}

void appendText(std::vector<uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

SpecReadResult decodeSpecRecords(SpecByteSource& source, ImportSpec& spec) {
  // openFieldSpec appends, so field specs left from earlier use would otherwise be counted against
  // CN.
  spec.fieldSpecs.clear();
  // Without a CN record this stays 0, so such a file is valid only if it has no FN either.
  long expectedCount = 0;
  std::array<char, kLargestCapacity> buffer;
  for (;;) {
    uint8_t header[kRecordHeaderSize];
    if (!source.readExact(header, sizeof header)) return SpecReadResult::Truncated;
    const RecordKind* kind = findRecordKind(static_cast<char>(header[0]), static_cast<char>(header[1]));
    if (kind == nullptr) return SpecReadResult::Invalid;
    // Leaving before the length is looked at means that CE's payload may be missing or its length
    // senseless.
    if (kind->what == Item::End) break;
    const size_t length = platform::byte_order::loadLe16(header + 2);
    std::string_view text;
    const SpecReadResult payload = readPayloadText(source, length, kind->capacity, buffer, text);
    if (payload != SpecReadResult::Valid) return payload;
    if (!textFits(*kind, text)) return SpecReadResult::Invalid;
    if (!applyRecord(kind->what, text, spec, expectedCount)) return SpecReadResult::Invalid;
  }
  const bool countMatches = expectedCount == static_cast<long>(spec.fieldSpecs.size());
  return countMatches ? SpecReadResult::Valid : SpecReadResult::Invalid;
}

SpecReadResult decodeSpecFile(std::span<const uint8_t> bytes, ImportSpec& spec) {
  SpanByteSource source(bytes);
  return decodeSpecRecords(source, spec);
}


// The CN text comes from the actual number of field specs, so the count agrees with the FN records
// that follow it.
std::vector<SpecRecord> specRecords(const ImportSpec& spec) {
  std::vector<SpecRecord> records = {
      {'C', 'B', "BOF"},
      {'C', 'N', std::to_string(spec.fieldSpecs.size())},
      {'T', 'T', std::string(spec.tableName.view())},
      {'T', 'A', std::string(spec.action.view())},
      {'T', 'S', std::string(spec.sourceFileName.view())},
      {'T', 'L', std::string(spec.recordLength.view())},
  };
  for (const FieldSpec& field : spec.fieldSpecs) {
    records.push_back({'F', 'N', std::string(field.fieldName.view())});
    records.push_back({'F', 'T', std::string(field.fieldType.view())});
    records.push_back({'F', 'S', std::string(field.startPosition.view())});
    records.push_back({'F', 'L', std::string(field.fieldLength.view())});
  }
  records.push_back({'C', 'E', "EOF"});
  return records;
}

std::array<uint8_t, kRecordHeaderSize> encodeRecordHeader(const SpecRecord& record) {
  // Every text is a short SpecText or a constant, far below 65535 bytes.
  const auto length = static_cast<uint16_t>(record.text.size() + 1);
  // The two length bytes start as zero and are filled below: "SALES" has 5 characters and a NUL,
  // so they become 06 00.
  std::array<uint8_t, kRecordHeaderSize> header = {static_cast<uint8_t>(record.recordClass),
                                                   static_cast<uint8_t>(record.item)};
  platform::byte_order::storeLe16(header.data() + 2, length);
  return header;
}

std::vector<uint8_t> encodeSpecFile(const ImportSpec& spec) {
  std::vector<uint8_t> out;
  for (const SpecRecord& record : specRecords(spec)) {
    const auto header = encodeRecordHeader(record);
    out.insert(out.end(), header.begin(), header.end());
    appendText(out, record.text);
    out.push_back(0);
  }
  return out;
}

}  // namespace fiximp
