// The one import specification in memory: how the fixed-width records of a
// source file map onto the fields of a table. Every member is held as text,
// as typed, NUL-terminated, within its fixed capacity.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace fiximp {

inline constexpr size_t kTableNameCapacity = 32;
inline constexpr size_t kActionCapacity = 9;
inline constexpr size_t kSourceFileNameCapacity = 32;
inline constexpr size_t kRecordLengthCapacity = 5;
inline constexpr size_t kFieldNameCapacity = 25;
inline constexpr size_t kFieldTypeCapacity = 4;
inline constexpr size_t kStartPositionCapacity = 5;
inline constexpr size_t kFieldLengthCapacity = 5;
inline constexpr size_t kSpecFileNameCapacity = 32;
inline constexpr size_t kMaxFieldSpecs = 255;

// A text of at most N characters with its terminating NUL.
template <size_t N>
struct SpecText {
  std::array<char, N + 1> chars{};

  static constexpr size_t capacity = N;
  // The text up to its NUL, and never more than N characters.
  std::string_view view() const { return std::string_view(chars.data(), strnlen(chars.data(), N)); }
  const char* c_str() const { return chars.data(); }
  // Stores text cut to the capacity; returns false if it had to be cut.
  bool assign(std::string_view text) {
    const size_t n = text.size() < N ? text.size() : N;
    text.copy(chars.data(), n);
    chars[n] = '\0';
    return n == text.size();
  }
  bool empty() const { return chars[0] == '\0'; }
  // Texts compare by content: what lies behind the NUL is left over from
  // earlier, longer texts and means nothing.
  bool operator==(const SpecText& other) const { return view() == other.view(); }
};

struct FieldSpec {
  SpecText<kFieldNameCapacity> fieldName;
  SpecText<kFieldTypeCapacity> fieldType;
  SpecText<kStartPositionCapacity> startPosition;
  SpecText<kFieldLengthCapacity> fieldLength;

  bool isEmpty() const {
    return fieldName.empty() && fieldType.empty() && startPosition.empty() && fieldLength.empty();
  }
  bool operator==(const FieldSpec&) const = default;
};

struct ImportSpec {
  SpecText<kTableNameCapacity> tableName;
  SpecText<kActionCapacity> action;
  SpecText<kSourceFileNameCapacity> sourceFileName;
  SpecText<kRecordLengthCapacity> recordLength;
  std::vector<FieldSpec> fieldSpecs;

  bool operator==(const ImportSpec&) const = default;
};

// The one specification of the run, and the spec file it is read from and
// written to.
extern ImportSpec importSpec;
extern SpecText<kSpecFileNameCapacity> specFileName;

}  // namespace fiximp
