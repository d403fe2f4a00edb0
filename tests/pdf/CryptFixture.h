#pragma once
// The values tools/make_crypt_fixtures.py took from qpdf for one of the
// security-handler fixtures (tests/fixtures/crypt/<name>.txt): a key and a
// value a line, the value mostly hex.
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "tests/support/Hex.h"

namespace testpdf {

struct CryptFixture {
  std::string name;
  std::map<std::string, std::string> values;
  const std::string& operator[](const std::string& key) const { return values.at(key); }
  std::string Bytes(const std::string& key) const { return qf::testutil::FromHex(values.at(key)); }
  int Int(const std::string& key) const { return std::stoi(values.at(key)); }
};

inline CryptFixture LoadCryptFixture(const std::string& name) {
  std::ifstream in(std::string(QF_FIXTURES_DIR) + "/crypt/" + name + ".txt");
  if (!in) throw std::runtime_error("no crypt fixture " + name);
  CryptFixture f{name, {}};
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::size_t blank = line.find(' ');
    f.values[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
  }
  return f;
}

}  // namespace testpdf
