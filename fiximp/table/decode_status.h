// The outcome of decoding bytes read from a table file: sound, or the reason
// they cannot be right. Corrupt bytes are a value, never a crash.
#pragma once

namespace fiximp {

class DecodeStatus {
 public:
  static DecodeStatus ok() { return DecodeStatus(nullptr); }
  // `reason` is a string literal.
  static DecodeStatus corrupt(const char* reason) { return DecodeStatus(reason); }

  bool isOk() const { return reason_ == nullptr; }
  const char* reason() const { return reason_ ? reason_ : ""; }

 private:
  explicit DecodeStatus(const char* reason) : reason_(reason) {}
  const char* reason_;
};

}  // namespace fiximp
