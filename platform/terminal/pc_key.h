// A key as the PC keyboard gives it, and the codes of the keys the programs
// use.
#pragma once

namespace platform {

// ascii with its character code, or an extended key (character code 0) with
// its scan code.
struct PcKey {
  bool ascii = true;
  int code = 0;
  bool operator==(const PcKey&) const = default;
};

namespace keys {
inline constexpr PcKey backspace{true, 8}, enter{true, 13}, escape{true, 27}, ctrlBackspace{true, 127};
inline constexpr PcKey f1{false, 59}, f2{false, 60}, f3{false, 61}, f4{false, 62}, f10{false, 68};
inline constexpr PcKey home{false, 71}, up{false, 72}, pageUp{false, 73}, left{false, 75};
inline constexpr PcKey right{false, 77}, end{false, 79}, down{false, 80}, pageDown{false, 81};
inline constexpr PcKey insert{false, 82}, del{false, 83};
}  // namespace keys

}  // namespace platform
