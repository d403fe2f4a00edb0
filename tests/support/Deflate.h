#pragma once
// zlib's one-call deflate, for test data that has to arrive compressed.
#include <zlib.h>

#include <stdexcept>
#include <string>

namespace qf::testutil {

inline std::string Deflate(const std::string& data, int level = Z_DEFAULT_COMPRESSION) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), level) != Z_OK) {
    throw std::runtime_error("deflate failed");
  }
  out.resize(size);
  return out;
}

}  // namespace qf::testutil
