# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
#
# The nine tool names, in the order of the tool table (base/tools.cpp),
# for the build and install rules. The unit tests hold the two together.
set(NINESUM_TOOL_NAMES
    md5sum sha1sum sha256sum sha384sum sha512sum
    sha3sum224 sha3sum256 sha3sum384 sha3sum512)
