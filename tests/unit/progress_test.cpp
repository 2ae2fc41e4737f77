// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The progress line's text at every width: it keeps off the last three
// columns (in the last one a terminal would wrap it and leave a line
// behind at each redraw; the two before are for the echoed "^C"), it
// shortens the name at its start without cutting a character, and it
// gives up the rate, then the note, before the percentage.
#include "check/progress.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <string>
#include <vector>

namespace {

// The columns `text` takes on a terminal, counted independently of the
// code under test; -1 where it is not well-formed UTF-8 or holds a
// control character.
long Columns(const std::string& text) {
  long columns = 0;
  for (std::size_t at = 0; at < text.size();) {
    utf8proc_int32_t cp = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                                     static_cast<utf8proc_ssize_t>(text.size() - at), &cp);
    if (length <= 0 || cp < 0x20 || cp == 0x7F) return -1;
    columns += utf8proc_charwidth(cp);
    at += static_cast<std::size_t>(length);
  }
  return columns;
}

const std::string kLongName = "backups/2026/a-rather-long-directory-name/and-a-long-file-name.iso";

TEST(ProgressText, FitsEveryWidthWithoutEverWrapping) {
  const std::vector<std::string> names = {"a", kLongName, "日本語のファイル名-日本語のファイル名.iso",
                                          "e\xCC\x81t\xC3\xA9-with-combining-marks.bin", "line\nfeed\tand\x1b[31mred"};
  const std::string note = RereadNote(Algorithm::kSha256);
  for (const std::string& name : names) {
    for (std::string_view with_note : {std::string_view(), std::string_view(note)}) {
      for (std::size_t columns = 0; columns <= 120; ++columns) {
        const std::string text = ProgressText({name, 49, 100, 1614e6, with_note}, columns);
        const long used = Columns(text);
        ASSERT_GE(used, 0) << name << " at " << columns << ": " << text;
        ASSERT_LE(static_cast<std::size_t>(used) + 3, std::max<std::size_t>(columns, 3)) << name << ": " << text;
        // The percentage shows from 6 columns on, whatever else gives way.
        if (columns >= 6) {
          EXPECT_NE(text.find("49%"), std::string::npos) << name << " at " << columns;
        }
      }
    }
  }
}

TEST(ProgressText, WhatGivesWayAsTheTerminalNarrows) {
  const std::string note = RereadNote(Algorithm::kSha256);
  EXPECT_EQ(note, "read again: not SHA-256");
  struct Case {
    std::string name;
    std::string note;
    std::size_t columns;
    std::string text;
  } cases[] = {
      {"big2.iso", "", 80, "big2.iso 49% 1614 MB/s"},
      {"big2.iso", note, 80, "big2.iso 49% read again: not SHA-256 1614 MB/s"},
      {"backups/2026/a-long-file-name.iso", "", 80, "backups/2026/a-long-file-name.iso 49% 1614 MB/s"},
      // 77 columns exactly: the name's end, then the rest whole.
      {kLongName, "", 80, "...s/2026/a-rather-long-directory-name/and-a-long-file-name.iso 49% 1614 MB/s"},
      {kLongName, "", 40, "...a-long-file-name.iso 49% 1614 MB/s"},
      // The note is worth more than the rate.
      {kLongName, note, 40, "...me.iso 49% read again: not SHA-256"},
      // Too narrow for a readable name beside the note: the note goes,
      // and the rate comes back while it fits.
      {kLongName, note, 38, "...long-file-name.iso 49% 1614 MB/s"},
      {kLongName, note, 30, "...e-name.iso 49% 1614 MB/s"},
      {kLongName, note, 20, "...e-name.iso 49%"},
      {kLongName, note, 11, "...o 49%"},
      {kLongName, note, 7, "49%"},
      {kLongName, note, 5, ""},
      // Wide characters are cut whole: 2 columns each.
      {"日本語のファイル名.iso", "", 22, "...ァイル名.iso 49%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressText({c.name, 49, 100, 1614e6, c.note}, c.columns), c.text) << c.name << " at " << c.columns;
  }
}

TEST(ProgressText, SizesAndNamesThatNeedCare) {
  // Unknown size: no percentage; read past its size (a growing file): 100%.
  EXPECT_EQ(ProgressText({"pipe", 5, 0, 2e6, ""}, 80), "pipe 2 MB/s");
  EXPECT_EQ(ProgressText({"grew", 150, 100, 0, ""}, 80), "grew 100% 0 MB/s");
  // A control character never reaches the terminal: the name is quoted.
  EXPECT_EQ(ProgressText({"a\x1b[2Jb", 1, 2, 0, ""}, 80), "\"a\\x1b[2Jb\" 50% 0 MB/s");
}

}  // namespace
