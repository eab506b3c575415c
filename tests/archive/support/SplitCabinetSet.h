#pragma once
// A cabinet set split over three parts, written byte by byte: no tool here writes one (gcab
// cannot split). Its data is stored uncompressed, and a data block is cut where a part ends,
// as the tools that make sets do.

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace vyn::test {

struct TSplitCabinetSet {
  std::array<std::string, 3> Parts;      // the parts' file names
  std::array<std::string, 2> NextNames;  // the name part 1 and part 2 give the part after them
};

// Writes the parts into `folder` and returns the files the whole set holds, in order:
//   part 1: first.txt, and span.bin begun;
//   part 2: span.bin finished, second.txt, and tail.bin begun;
//   part 3: tail.bin finished, and last.txt.
std::vector<std::pair<std::string, std::string>> WriteSplitCabinetSet(const std::string& folder,
                                                                      const TSplitCabinetSet& set);

// Two cabinets in `folder`, each holding one whole file and naming the other as the part after
// it, so that following the parts would never end.
void WriteCabinetRing(const std::string& folder, const std::string& first,
                      const std::string& second);

}  // namespace vyn::test
