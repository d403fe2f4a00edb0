/*
 * Holds a wave sound as the whole file's bytes in a memory stream and parses its RIFF/WAVE header.
 * The constructor, LoadFromFile, LoadFromStream and ReadData all go through LoadBytes. LoadBytes
 * copies the bytes, checks them with ZKTGetWaveInfo, and only then passes them to SetData, which
 * rewinds the stream and calls Change. SaveToStream writes the raw bytes; form streaming wraps
 * them in a length record.
 */
#include "ui/ZKTWave.h"

#include <cstring>

#include "platform/rtl/Filer.h"
#include "platform/rtl/PropertyTable.h"

#include "ui/ZKTStreamUtils.h"

namespace {

bool ReadTag(qf::TStream& stream, const char* tag) {
  char bytes[4];
  stream.ReadBuffer(bytes, 4);
  // Exactly four bytes are compared; there is no terminating zero.
  return std::memcmp(bytes, tag, 4) == 0;
}

std::uint32_t ReadU32(qf::TStream& stream) { return static_cast<std::uint32_t>(ZKTReadInteger(stream)); }

std::uint16_t ReadU16(qf::TStream& stream) {
  const std::uint8_t low = ZKTReadByte(stream);
  // Little-endian: the first byte is the low byte, so the bytes 0x01 0x00 give 1.
  return static_cast<std::uint16_t>(low | ZKTReadByte(stream) << 8);
}

}  // namespace

bool ZKTGetWaveInfo(qf::TStream* stream, TZKTWaveInfo& info) {
  if (!stream || stream->Size() == 0) return false;
  bool valid = false;
  try {
    stream->SetPosition(0);
    // Each tag is read even after an earlier mismatch, so info is filled in either way. valid ends
    // true only when all three tags match.
    valid = ReadTag(*stream, "RIFF");
    info.RiffSize = ReadU32(*stream);
    valid = ReadTag(*stream, "WAVE") && valid;
    valid = ReadTag(*stream, "fmt ") && valid;
    ReadU32(*stream);  // the format chunk's size
    // Format tag 1 marks PCM data.
    info.PCM = ReadU16(*stream) == 1;
    const std::uint16_t channels = ReadU16(*stream);
    info.Channels = channels == 1 ? wcMono : channels == 2 ? wcStereo : wcUnknown;
    info.SamplesPerSec = ReadU32(*stream);
    info.AvgBytesPerSec = ReadU32(*stream);
    info.BlockAlign = ReadU16(*stream);
  } catch (const qf::EStreamError&) {
    // The stream is rewound before the read error is raised again as EErrorCheckingWave.
    stream->SetPosition(0);
    throw EErrorCheckingWave("Error while checking the wave data");
  }
  stream->SetPosition(0);
  return valid;
}

QF_REGISTER_CLASS(TZKTWave, TZKTObject) {}

void TZKTWave::DefineProperties(qf::TFiler& filer) {
  TZKTObject::DefineProperties(filer);
  filer.DefineBinaryProperty(
      "Data", [this](qf::TStream& s) { ReadData(s); }, [this](qf::TStream& s) { WriteData(s); }, !Empty());
}

TZKTWave::TZKTWave(const std::string& fileName) { LoadFromFile(fileName); }

TZKTWave::~TZKTWave() = default;

void TZKTWave::SetData(std::unique_ptr<qf::TMemoryStream> data) {
  // A playing sound would be stopped here; this platform plays none.
  data_ = std::move(data);
  if (data_) data_->SetPosition(0);
  Change();
}

void TZKTWave::Assign(const qf::TPersistent* source) {
  if (!source) {
    SetData(nullptr);
    return;
  }
  if (const auto* wave = dynamic_cast<const TZKTWave*>(source)) {
    std::unique_ptr<qf::TMemoryStream> copy;
    if (wave->data_) {
      copy = std::make_unique<qf::TMemoryStream>();
      // The other wave's bytes are copied into a new stream, so the two waves do not share one.
      wave->data_->SaveToStream(*copy);
    }
    SetData(std::move(copy));
    return;
  }
  TZKTObject::Assign(source);
}

void TZKTWave::LoadBytes(qf::TStream& stream, std::int64_t count) {
  // A count of 0 or below drops the data instead of reading.
  if (count <= 0) {
    SetData(nullptr);
    return;
  }
  auto data = std::make_unique<qf::TMemoryStream>();
  data->SetSize(count);
  stream.ReadBuffer(data->Memory(), count);
  TZKTWaveInfo info;
  // On invalid data, the new stream is freed when data goes out of scope, and data_ keeps the old
  // bytes.
  if (!ZKTGetWaveInfo(data.get(), info)) throw EInvalidWave("Invalid wave data");
  SetData(std::move(data));
}

void TZKTWave::ReadData(qf::TStream& stream) { LoadBytes(stream, ZKTReadRecordLength(stream)); }

void TZKTWave::WriteData(qf::TStream& stream) {
  // A wave without data gets an empty stream here before the record is written.
  if (!data_) data_ = std::make_unique<qf::TMemoryStream>();
  ZKTWriteRecord(stream, *data_, false);
}

void TZKTWave::LoadFromFile(const std::string& fileName) {
  qf::TFileStream file(fileName, qf::fmOpenRead | qf::fmShareDenyWrite);
  LoadFromStream(file);
}

// The count is the number of bytes left after the stream's current position.
void TZKTWave::LoadFromStream(qf::TStream& stream) { LoadBytes(stream, stream.Size() - stream.Position()); }

void TZKTWave::SaveToFile(const std::string& fileName) {
  qf::TFileStream file(fileName, qf::fmCreate);
  SaveToStream(file);
}

void TZKTWave::SaveToStream(qf::TStream& stream) {
  // Nothing is written for a wave without data.
  if (data_ && data_->Size() > 0) stream.WriteBuffer(data_->Memory(), data_->Size());
}
