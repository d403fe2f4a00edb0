#pragma once
// A memory stream holding a test's bytes, positioned at its start.
#include <cstdint>
#include <string>

#include "platform/rtl/Streams.h"

namespace qf::testutil {

inline qf::TMemoryStream StreamOf(const std::string& bytes) {
  qf::TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  return stream;
}

}  // namespace qf::testutil
