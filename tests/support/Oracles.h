#pragma once
// The outside programs some tests compare with (qpdf, poppler, MuPDF,
// LibreOffice, ImageMagick, emf2svg) and what a test does when one is
// missing: on a developer's machine it is skipped; where QF_REQUIRE_ORACLES
// is set to anything but 0 (CI sets it) it fails, so that an oracle cannot
// switch itself off unnoticed. tools/install-deps installs them all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/support/Shell.h"

namespace qf::testutil {

inline bool OraclesRequired() {
  const char* value = std::getenv("QF_REQUIRE_ORACLES");
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

}  // namespace qf::testutil

// Skips the current test, or fails it where oracles are required, when
// `available` is false. For a test body or a fixture's SetUp.
#define QF_REQUIRE_ORACLE(available, what)                                                    \
  do {                                                                                        \
    if (!(available)) {                                                                       \
      if (::qf::testutil::OraclesRequired()) GTEST_FAIL() << what << " (tools/install-deps)"; \
      GTEST_SKIP() << what << " (tools/install-deps)";                                        \
    }                                                                                         \
  } while (0)

// The same for a list of commands, naming those that are missing.
#define QF_REQUIRE_COMMANDS(...)                                                          \
  do {                                                                                    \
    const std::string qfMissingCommands = ::qf::testutil::MissingCommands({__VA_ARGS__}); \
    QF_REQUIRE_ORACLE(qfMissingCommands.empty(), "not installed: " << qfMissingCommands); \
  } while (0)
