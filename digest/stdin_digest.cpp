#include "digest/stdin_digest.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "digest/digest.h"
#include "digest/trim.h"

namespace {

constexpr std::size_t kFirstChunk = 64 * 1024;

// Room for a regular file's remaining bytes plus one, so that the read
// which sees end of file needs no further growth.
std::size_t InitialSize(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return kFirstChunk;
  off_t offset = lseek(fd, 0, SEEK_CUR);
  if (offset < 0 || offset >= st.st_size) return kFirstChunk;
  return static_cast<std::size_t>(st.st_size - offset) + 1;
}

// Blocks until a non-blocking descriptor has input (or an error to report).
void WaitReadable(int fd) {
  struct pollfd pfd = {fd, POLLIN, 0};
  while (poll(&pfd, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

InputBuffer::~InputBuffer() { std::free(data_); }

bool InputBuffer::Reserve(std::size_t extra) {
  if (capacity_ - size_ >= extra) return true;
  std::size_t wanted = size_ + extra;
  if (wanted < size_) return false;  // overflow
  std::size_t capacity = capacity_ == 0 ? wanted : capacity_;
  while (capacity < wanted) {
    if (capacity > SIZE_MAX / 2) {
      capacity = wanted;
      break;
    }
    capacity *= 2;
  }
  void* grown = std::realloc(data_, capacity);
  if (grown == nullptr) return false;
  data_ = static_cast<char*>(grown);
  capacity_ = capacity;
  return true;
}

int ReadToEnd(int fd, InputBuffer& buffer) {
  std::size_t chunk = InitialSize(fd);
  for (;;) {
    if (buffer.room() == 0 && !buffer.Reserve(chunk)) return ENOMEM;
    ssize_t n = read(fd, buffer.end(), buffer.room());
    if (n > 0) {
      buffer.Grow(static_cast<std::size_t>(n));
      chunk = kFirstChunk;
      continue;
    }
    if (n == 0) return 0;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      WaitReadable(fd);
      continue;
    }
    return errno;
  }
}

RunStatus StdinDigest(const Tool& tool) {
  RunStatus status;
  InputBuffer input;
  if (int err = ReadToEnd(STDIN_FILENO, input); err != 0) {
    // The bytes read so far are not the input; their digest would be wrong.
    ReportFailure(status, tool.name, "standard input", err);
    return status;
  }
  HexResult result = StrHash(tool.name, TrimWhiteSpace(input.view()));
  if (!result.error.empty()) {
    ReportReason(status, tool.name, result.error);
    return status;
  }
  WriteLine(status, result.hex + "\n");
  return status;
}
