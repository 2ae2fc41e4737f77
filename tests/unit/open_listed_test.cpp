// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Opening a listed file, with the look at it made here or handed over by
// the writer of the results: a look handed over is not made again, so what
// it saw decides what is refused unopened, and what the name has become
// since is still refused once it is open.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "check/verify_file.h"

namespace {

class OpenListedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir_template[] = "/tmp/ninesum-open-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
    ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0755), 0);
    FILE* file = fopen((dir_ + "/file").c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("twelve bytes", file);
    fclose(file);
  }
  void TearDown() override {
    unlink((dir_ + "/file").c_str());
    rmdir((dir_ + "/folder").c_str());
    rmdir(dir_.c_str());
  }

  // The look a stat of `name` gives now, with its kind put to `mode`.
  FileLook LookAt(const std::string& name, mode_t mode) const {
    struct stat st {};
    EXPECT_EQ(stat((dir_ + "/" + name).c_str(), &st), 0);
    return FileLook{st.st_dev, st.st_ino, mode};
  }

  std::string dir_;
};

TEST_F(OpenListedTest, TheLookHandedOverDecides) {
  struct Case {
    const char* what;
    const char* name;
    std::optional<mode_t> looked;  // the kind the handed look saw; nullopt: no look handed
    int err;                       // 0 and `refused` empty: opened
    const char* refused;
  } cases[] = {
      {"looked at here", "file", std::nullopt, 0, ""},
      {"a regular file, looked at before", "file", S_IFREG, 0, ""},
      // Had the look been made again, the file would have been opened.
      {"seen as a device before: never opened", "file", S_IFCHR, 0, "Not a regular file"},
      {"seen as a FIFO before", "file", S_IFIFO, 0, "Not a regular file"},
      {"seen as a folder before", "file", S_IFDIR, EISDIR, ""},
      // The name became a folder after the look: refused once open.
      {"a folder now", "folder", S_IFREG, EISDIR, ""},
      {"gone since the look", "missing", S_IFREG, ENOENT, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<FileLook> look;
    if (c.looked) look = std::string(c.name) == "missing" ? FileLook{0, 0, *c.looked} : LookAt(c.name, *c.looked);
    Result<ListedFile> opened = OpenListed(dir_ + "/" + c.name, look);
    if (c.err == 0 && std::string(c.refused).empty()) {
      ASSERT_TRUE(opened) << opened.failure().reason;
      EXPECT_EQ(opened->size, 12U);
      EXPECT_TRUE(opened->rereadable);
      close(opened->fd);
      continue;
    }
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.failure().err, c.err);
    if (c.err == 0) {
      EXPECT_EQ(opened.failure().reason, c.refused);
    }
  }
}

}  // namespace
