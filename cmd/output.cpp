#include "cmd/output.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

void Merge(RunStatus& status, const RunStatus& later) {
  if (status.write_errno == 0) status.write_errno = later.write_errno;
  status.failed = status.failed || later.failed;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

void WriteLine(RunStatus& status, std::string_view line) {
  int err = WriteAll(STDOUT_FILENO, line);
  if (err != 0 && status.write_errno == 0) status.write_errno = err;
}

void ReportReason(RunStatus& status, std::string_view name, std::string_view reason) {
  std::string line;
  line.append(name).append(": ").append(reason).push_back('\n');
  WriteAll(STDERR_FILENO, line);  // nowhere left to report a failure of this one
  status.failed = true;
}

void ReportFailure(RunStatus& status, std::string_view name, std::string_view subject, int err) {
  ReportReason(status, name, std::string(subject).append(": ").append(std::strerror(err)));
}

int FinishRun(const RunStatus& status, std::string_view name) {
  if (status.write_errno != 0) {
    RunStatus ignored;
    ReportFailure(ignored, name, "write error", status.write_errno);
    return 1;
  }
  return status.failed ? 1 : 0;
}
