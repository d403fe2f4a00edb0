// Enhanced metafiles from anywhere: checked, enumerated record by record onto
// a raster DC, and played whole onto a metafile DC and a raster DC. What the
// metafile DC records from them must itself pass the checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "tests/support/RasterCanvas.h"

namespace {

// A small raster target, so that drawing costs what the pixels cost.
struct RasterTarget : qf::test::RasterCanvas {
  RasterTarget() : RasterCanvas(48, 32) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  // The reader wants 4-byte aligned words, as metafiles are kept in memory.
  std::vector<std::uint32_t> aligned((size + 3) / 4);
  if (size) std::memcpy(aligned.data(), data, size);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(aligned.data());
  // Every GDI object the metafile makes must end with its playback.
  const std::size_t liveBefore = qf::GdiObjectTable::Instance().LiveCount();
  qf::EmfValidate(bytes, size);
  qf::HENHMETAFILE emf = qf::SetEnhMetaFileBits(static_cast<qf::UINT>(size), bytes);
  if (!emf) return 0;

  {
    // Without a playback DC: records are played as they are, no mapping folded in.
    RasterTarget raster;
    qf::EnumEnhMetaFile(
        nullptr, emf,
        [&](qf::HDC, qf::HANDLETABLE* table, const qf::ENHMETARECORD* record, int objects, qf::LPARAM) {
          qf::PlayEnhMetaFileRecord(raster.dc(), table, record, static_cast<qf::UINT>(objects));
          return 1;
        },
        0, nullptr);
  }
  {
    qf::RECT frame{0, 0, 1000, 800};
    qf::HDC recorder = qf::CreateEnhMetaFileW(nullptr, nullptr, &frame, u"Fuzz");
    qf::RECT target{3, 4, 40, 30};
    qf::PlayEnhMetaFile(recorder, emf, &target);
    qf::HENHMETAFILE copy = qf::CloseEnhMetaFile(recorder);
    // The recorder's own output must be a valid metafile.
    if (!copy) std::abort();
    std::vector<std::uint8_t> recorded(qf::GetEnhMetaFileBits(copy, 0, nullptr));
    qf::GetEnhMetaFileBits(copy, static_cast<qf::UINT>(recorded.size()), recorded.data());
    if (!qf::EmfValidate(recorded.data(), recorded.size())) std::abort();
    qf::DeleteEnhMetaFile(copy);
  }
  {
    RasterTarget raster;
    qf::RECT target{-5, 2, 50, 30};
    qf::PlayEnhMetaFile(raster.dc(), emf, &target);
  }
  qf::DeleteEnhMetaFile(emf);
  if (qf::GdiObjectTable::Instance().LiveCount() != liveBefore) std::abort();
  return 0;
}
