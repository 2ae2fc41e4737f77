// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The nine tools against independent witnesses: coreutils' md5sum, sha1sum,
// sha256sum, sha384sum and sha512sum, and python3's hashlib for SHA-3, over
// a random file tree. The seed is fixed, so a failure reproduces.
//
// A witness must not be ninesum itself: with ninesum's links installed in
// /usr/local/bin, "md5sum" there is ninesum, and comparing it with itself
// proves nothing. Every witness is resolved to its real path and checked.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

constexpr unsigned kSeed = 20240605;

// Name bytes: ordinary ones, those that shells and printf treat specially,
// the pattern characters (escaped on the command line), control bytes, and
// pieces of UTF-8 both valid and broken. Never a slash, NUL or line feed.
// clang-format off
const std::vector<std::string> kNamePieces = {
    "a", "b", "Z", "0", "9", ".", "-", "_", " ", "\t", "%", "%s", "\\", "*", "?", "[", "]", "^",
    "!", "'", "\"", "$", "~", "{", "}", "#", "&", ";", "|", "<", ">", "(", ")", "=", "+", ",",
    "@", "`", "\x01", "\r", "\x7f", "\x80", "\xff", "\xc3\xa9", "\xe2\x82", "\xe4\xb8\xad",
};
// clang-format on

// Sizes on both sides of the 8192-byte read block, and a few larger ones.
const std::vector<std::size_t> kSizes = {0, 1, 2, 8191, 8192, 8193, 16383, 16384, 16385, 24575, 24577, 100000, 1048593};

struct TreeFile {
  std::string path;  // relative to the tree's root, as printed
  std::string content;
};

std::string RandomName(std::mt19937& random, const std::set<std::string>& taken) {
  for (;;) {
    std::string name;
    std::size_t pieces = 1 + random() % 8;
    for (std::size_t i = 0; i < pieces; ++i) name += kNamePieces[random() % kNamePieces.size()];
    if (name != "." && name != ".." && !taken.contains(name)) return name;
  }
}

TEST(WitnessChoice, RefusesNinesumUnderAnyName) {
  TempDir dir;
  std::string link = PlaceExecutable(dir / "md5sum");
  std::string copy = dir / "sha1sum";
  WriteFile(copy, ReadFile(NinesumPath()));
  ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
  ASSERT_EQ(symlink(link.c_str(), (dir / "sha256sum").c_str()), 0);
  // Another build: other bytes, the same behaviour.
  std::string other_build = dir / "sha512sum";
  WriteFile(other_build, ReadFile(NinesumPath()) + std::string(1, '\0'));
  ASSERT_EQ(chmod(other_build.c_str(), 0755), 0);
  for (const char* name : {"md5sum", "sha1sum", "sha256sum", "sha512sum"}) {
    EXPECT_NE(WhyNotAWitness(RealPath(dir / name)), "") << name;
    EXPECT_EQ(FindWitness(name, {dir.path()}), std::nullopt) << name;
  }
}

TEST(WitnessChoice, PassesOverNinesumToTheSystemTool) {
  std::optional<std::string> system_tool = FindWitness("md5sum", {"/usr/bin"});
  if (!system_tool) GTEST_SKIP() << "no md5sum in /usr/bin";
  TempDir dir;
  PlaceExecutable(dir / "md5sum");
  EXPECT_EQ(FindWitness("md5sum", {dir.path(), "/usr/bin"}), system_tool);
}

class Differential : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<TempDir>();
    std::mt19937 random(kSeed);
    std::vector<std::string> dirs = {""};
    std::map<std::string, std::set<std::string>> taken;
    for (int i = 0; i < 4; ++i) {
      const std::string& parent = dirs[random() % dirs.size()];
      std::string name = RandomName(random, taken[parent]);
      taken[parent].insert(name);
      std::string dir = parent.empty() ? name : parent + "/" + name;
      ASSERT_EQ(mkdir((*root_ / dir).c_str(), 0755), 0) << dir;
      dirs.push_back(dir);
    }
    std::vector<std::size_t> sizes = kSizes;
    for (int i = 0; i < 8; ++i) sizes.push_back(random() % 40000);
    for (std::size_t size : sizes) {
      const std::string& dir = dirs[random() % dirs.size()];
      std::string name = RandomName(random, taken[dir]);
      taken[dir].insert(name);
      TreeFile file{dir.empty() ? name : dir + "/" + name, std::string(size, '\0')};
      for (char& c : file.content) c = static_cast<char>(random());
      WriteFile(*root_ / file.path, file.content);
      files_.push_back(std::move(file));
    }
    std::sort(files_.begin(), files_.end(), [](const TreeFile& a, const TreeFile& b) { return a.path < b.path; });
  }

  static void TearDownTestSuite() {
    files_.clear();
    root_.reset();
  }

  // What ninesum prints for the whole tree with `tool`.
  static Outcome RunTool(const std::string& tool) {
    std::vector<std::string> args = {tool};
    // Reversed, so that the printed order is the program's own sorting.
    for (auto it = files_.rbegin(); it != files_.rend(); ++it) args.push_back(Escaped(it->path));
    return RunNinesum(args, root_->path());
  }

  static std::unique_ptr<TempDir> root_;
  static std::vector<TreeFile> files_;
};

std::unique_ptr<TempDir> Differential::root_;
std::vector<TreeFile> Differential::files_;

// One coreutils run per file, the file on standard input: "HEX  -".
std::optional<std::vector<std::string>> CoreutilsDigests(const std::string& tool, const std::vector<TreeFile>& files,
                                                         const TempDir& root) {
  std::optional<std::string> program = FindWitness(tool);
  if (!program) return std::nullopt;
  ::testing::Test::RecordProperty("witness", *program);
  std::cout << "[ witness  ] " << tool << ": " << *program << "\n";
  std::vector<std::string> digests;
  for (const TreeFile& file : files) {
    Command command;
    command.exe = *program;
    command.argv = {tool};
    command.in = Command::In::kPath;
    command.in_path = root / file.path;
    Outcome r = Execute(command);
    EXPECT_EQ(r.exit_code, 0) << tool << " " << file.path << ": " << r.err;
    digests.push_back(r.out.substr(0, r.out.find(' ')));
  }
  return digests;
}

// One python3 run for all files: the four SHA-3 digests of each, in order.
std::optional<std::vector<std::string>> Sha3Digests(const std::string& tool, const std::vector<TreeFile>& files,
                                                    const TempDir& root) {
  static const std::map<std::string, int> kColumn = {
      {"sha3sum224", 0}, {"sha3sum256", 1}, {"sha3sum384", 2}, {"sha3sum512", 3}};
  std::optional<std::string> python = FindWitness("python3");
  if (!python) return std::nullopt;
  ::testing::Test::RecordProperty("witness", *python + " hashlib");
  std::cout << "[ witness  ] " << tool << ": " << *python << " hashlib\n";
  Command command;
  command.exe = *python;
  command.argv = {"python3", "-c",
                  "import hashlib, sys\n"
                  "for p in sys.stdin.buffer.read().split(b'\\0')[:-1]:\n"
                  "    data = open(p, 'rb').read()\n"
                  "    print(*(hashlib.new(n, data).hexdigest()\n"
                  "            for n in ('sha3_224', 'sha3_256', 'sha3_384', 'sha3_512')))\n"};
  for (const TreeFile& file : files) command.in_data += root / file.path + '\0';
  Outcome r = Execute(command);
  if (r.exit_code != 0) return std::nullopt;  // no hashlib with SHA-3
  std::vector<std::string> digests;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word;
    for (int i = 0; i <= kColumn.at(tool); ++i) words >> word;
    digests.push_back(word);
  }
  EXPECT_EQ(digests.size(), files.size());
  return digests;
}

TEST_P(Differential, AgreesWithIndependentDigests) {
  const std::string tool = GetParam();
  std::optional<std::vector<std::string>> witness =
      tool.starts_with("sha3sum") ? Sha3Digests(tool, files_, *root_) : CoreutilsDigests(tool, files_, *root_);
  if (!witness) {
    // CI must compare against something; a developer's machine may lack it.
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") FAIL() << "CI=true and no independent witness for " << tool;
    GTEST_SKIP() << "no independent witness for " << tool;
  }
  ASSERT_EQ(witness->size(), files_.size());

  std::string expected;
  for (std::size_t i = 0; i < files_.size(); ++i) expected += (*witness)[i] + "  " + files_[i].path + "\n";
  EXPECT_TRUE(Gave(RunTool(tool), {expected}));
}

INSTANTIATE_TEST_SUITE_P(Tools, Differential, ::testing::ValuesIn(AllTools()),
                         [](const auto& test) { return test.param; });

}  // namespace
