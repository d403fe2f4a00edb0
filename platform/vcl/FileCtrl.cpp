/*
 * Drops leading folders one at a time until the path fits: "/home/user/docs/file.txt" is tried as
 * ".../user/docs/file.txt", then ".../docs/file.txt", then ".../file.txt". A name with no "/"
 * before its last character comes back whole, however wide it is.
 */
#include "platform/vcl/FileCtrl.h"

#include <vector>

#include "platform/vcl/Graphics.h"

namespace qf {

std::string MinimizeName(const std::string& fileName, TCanvas& canvas, int maxWidth) {
  if (canvas.TextWidth(fileName) <= maxWidth) return fileName;
  // Positions just after each "/" that starts a folder name which may go.
  std::vector<std::string::size_type> cuts;
  for (std::string::size_type i = 1; i < fileName.size(); ++i)
    if (fileName[i - 1] == '/') cuts.push_back(i);
  if (cuts.empty()) return fileName;
  for (std::string::size_type cut : cuts) {
    const std::string::size_type next = fileName.find('/', cut);
    if (next == std::string::npos) break;
    const std::string shortened = ".../" + fileName.substr(next + 1);
    if (canvas.TextWidth(shortened) <= maxWidth) return shortened;
  }
  return ".../" + fileName.substr(cuts.back());
}

}  // namespace qf
