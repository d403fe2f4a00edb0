#pragma once
// A wave sound held as the bytes of a whole RIFF/WAVE file, or none. Data is
// checked for the RIFF, WAVE and "fmt " tags before it is taken.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "ui/ZKTObject.h"

class EInvalidWave : public qf::Exception {
 public:
  using Exception::Exception;
};
class EErrorCheckingWave : public qf::Exception {
 public:
  using Exception::Exception;
};

enum TZKTWaveChannels { wcUnknown = 0, wcMono = 1, wcStereo = 2 };

struct TZKTWaveInfo {
  std::uint32_t RiffSize = 0;
  bool PCM = false;
  TZKTWaveChannels Channels = wcUnknown;
  std::uint32_t SamplesPerSec = 0;
  std::uint32_t AvgBytesPerSec = 0;
  std::uint16_t BlockAlign = 0;
};

// Reads the header from the stream's start; true when all three tags match.
// A missing or empty stream gives false; a stream too short for the header
// raises EErrorCheckingWave. The stream is rewound afterwards.
bool ZKTGetWaveInfo(qf::TStream* stream, TZKTWaveInfo& info);

class TZKTWave : public TZKTObject {
 public:
  TZKTWave() = default;
  explicit TZKTWave(const std::string& fileName);
  ~TZKTWave() override;

  qf::TMemoryStream* Data() const { return data_.get(); }
  // Takes `data` over (nil drops the data), rewound to its start.
  void SetData(std::unique_ptr<qf::TMemoryStream> data);
  bool Empty() const { return !data_ || data_->Size() == 0; }
  std::int64_t Size() const { return data_ ? data_->Size() : 0; }

  void Assign(const qf::TPersistent* source) override;
  // Data: int32 length and the bytes, written when there is data.
  void DefineProperties(qf::TFiler& filer) override;

  // The form's "Data" property: int32 length, then the bytes. A length below
  // 0 or beyond the bytes left raises the stream's read error.
  virtual void ReadData(qf::TStream& stream);
  virtual void WriteData(qf::TStream& stream);
  virtual void LoadFromFile(const std::string& fileName);
  // The bytes from the stream's position to its end.
  virtual void LoadFromStream(qf::TStream& stream);
  virtual void SaveToFile(const std::string& fileName);
  // The bytes without a length.
  virtual void SaveToStream(qf::TStream& stream);

 private:
  // Takes `count` bytes of `stream` after checking them; invalid data raise
  // EInvalidWave and keep the old data.
  void LoadBytes(qf::TStream& stream, std::int64_t count);

  std::unique_ptr<qf::TMemoryStream> data_;
};
