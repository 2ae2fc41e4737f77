// Placeholder until operand expansion lands: literal operands that exist.
#include "digest/expand.h"

#include <sys/stat.h>

#include <algorithm>

std::vector<std::string> GetFileList(std::span<const std::string> operands) {
  std::vector<std::string> paths;
  for (const std::string& operand : operands) {
    struct stat st;
    if (lstat(operand.c_str(), &st) == 0) paths.push_back(operand);
  }
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}
