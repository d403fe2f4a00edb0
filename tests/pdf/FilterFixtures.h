#pragma once
// The filter tests' vectors (tools/make_filter_vectors.py) and bytes.
#include <initializer_list>
#include <string>

#include "tests/support/TempFolder.h"

namespace filtertest {

inline std::string ReadFixture(const std::string& name) {
  return qf::testutil::ReadFile(std::string(QF_FIXTURES_DIR) + "/filters/" + name);
}

inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

}  // namespace filtertest
