// The standard-input mode: read all of standard input, trim white space at
// both ends, print the digest of what remains.
#pragma once

#include <cstddef>
#include <string_view>

#include "cmd/output.h"
#include "cmd/tools.h"

// A growable byte buffer holding a whole input. Kept on malloc/realloc so
// that growing it never zero-fills memory the next read overwrites anyway.
class InputBuffer {
 public:
  InputBuffer() = default;
  InputBuffer(const InputBuffer&) = delete;
  InputBuffer& operator=(const InputBuffer&) = delete;
  ~InputBuffer();

  // Makes room for at least `extra` more bytes; false when memory runs out.
  bool Reserve(std::size_t extra);
  char* end() { return data_ + size_; }
  std::size_t room() const { return capacity_ - size_; }
  void Grow(std::size_t added) { size_ += added; }
  std::string_view view() const { return {data_, size_}; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Reads `fd` to its end into `buffer`. EINTR is repeated; EAGAIN on a
// non-blocking descriptor waits for input. Returns 0 at end of input, or
// the errno that stopped reading (ENOMEM when the input outgrew memory).
int ReadToEnd(int fd, InputBuffer& buffer);

// Prints the digest of trimmed standard input for the tool named
// `tool_name`. An input that cannot be read gives no digest line, a
// diagnostic and a failed status.
RunStatus StdinDigest(const Tool& tool);
