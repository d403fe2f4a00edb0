#include "tests/road/RoadCases.h"

#include <algorithm>
#include <cctype>

namespace roadtest {

std::vector<RoadCase> RoadCases() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kPdfFolder)) {
    if (entry.path().extension() == ".pdf") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<RoadCase> cases;
  for (const std::string& name : names) {
    for (int mode : {1, 2, 3}) cases.push_back({name, mode});
  }
  return cases;
}

std::string RoadCaseName(const ::testing::TestParamInfo<RoadCase>& info) {
  std::string name = info.param.fixture + "_mode" + std::to_string(info.param.mode);
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

void PrintTo(const RoadCase& road, std::ostream* out) { *out << road.fixture << " in mode " << road.mode; }

std::string MaskCreationTime(std::string rtf) {
  const std::size_t start = rtf.find("{\\creatim");
  if (start == std::string::npos) return rtf;
  const std::size_t end = rtf.find('}', start);
  if (end == std::string::npos) return rtf;
  std::string group;
  for (std::size_t i = start; i < end; ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(rtf[i])) != 0;
    if (!digit) {
      group += rtf[i];
    } else if (!std::isdigit(static_cast<unsigned char>(rtf[i - 1]))) {
      group += '0';
    }
  }
  return rtf.replace(start, end - start, group);
}

}  // namespace roadtest
