// Field types: the type texts a table is created with ("A20", "D", "N", "S",
// "$") and the 16-bit type words the header stores for them (low byte the
// type code, high byte the field's size in bytes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fiximp {

enum class FieldKind : uint8_t { Alpha, Date, Short, Money, Number, Other };

inline constexpr uint8_t alphaTypeCode = 1;
inline constexpr uint16_t dateTypeWord = 0x0402;
inline constexpr uint16_t shortTypeWord = 0x0203;
inline constexpr uint16_t moneyTypeWord = 0x0805;
inline constexpr uint16_t numberTypeWord = 0x0806;
inline constexpr int maxAlphaSize = 255;

inline constexpr uint8_t typeCodeOf(uint16_t typeWord) { return static_cast<uint8_t>(typeWord); }
inline constexpr int fieldSizeOf(uint16_t typeWord) { return typeWord >> 8; }

// The type word of a type text, or nothing for a text that names no type.
// The letter may be of either case; "A" needs 1 to 255 in decimal behind
// it, the other letters ignore whatever follows them ("Dx" is "D").
std::optional<uint16_t> typeWordOfTypeText(std::string_view typeText);

// The kind of a type word. Only the exact words above (and type code 1
// with a size of 1 to 255) have a kind the library can store; any other
// word, such as those of types the library does not create, is Other.
FieldKind kindOfTypeWord(uint16_t typeWord);

// The canonical type text of a type word ("A20", "D", ...); empty for Other.
std::string typeTextOfTypeWord(uint16_t typeWord);

}  // namespace fiximp
