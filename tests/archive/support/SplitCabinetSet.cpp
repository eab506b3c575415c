/*
 * Lays out cabinet parts by hand: each TPart lists its neighbours' names, its folders as stored
 * data blocks, and its file entries. Serialize turns a part into the header, names, folder
 * records, entries and data, in that order, computing every offset from the sizes of what precedes
 * it. WriteSplitCabinetSet cuts two files' folder data across part ends with CutFolder and gives
 * their entries continuation folder indices. WriteCabinetRing makes two parts that name each
 * other.
 */
#include "SplitCabinetSet.h"

#include <cstdint>

#include "ArchiveFixtures.h"
#include "TestEnvironment.h"

namespace vyn::test {

namespace {

constexpr std::size_t KBlockSize = 4096;
constexpr std::uint16_t KContinuedFromPrevious = 0xFFFD;
constexpr std::uint16_t KContinuedToNext = 0xFFFE;
// Written into every part, so all parts carry the same set id.
constexpr std::uint16_t KSetId = 0x1234;

struct TBlock {
  std::string Data;
  std::uint16_t Uncompressed;  // 0: the block goes on at the start of the next part
};

struct TEntry {
  std::string Name;
  std::uint32_t Length, Offset;
  std::uint16_t Folder;
};

struct TPart {
  std::string Previous, Next;  // names of the parts around it; empty for none
  std::uint16_t Index;
  std::vector<std::vector<TBlock>> Folders;
  std::vector<TEntry> Entries;
};

// Little-endian; Put32 writes the low half first.
void Put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(value >> 16));
}

std::vector<TBlock> Blocks(const std::string& data) {
  std::vector<TBlock> blocks;
  // A 9000-byte input gives blocks of 4096, 4096 and 808 bytes; empty input gives none.
  for (std::size_t at = 0; at < data.size(); at += KBlockSize) {
    const std::string block = data.substr(at, KBlockSize);
    blocks.push_back({block, static_cast<std::uint16_t>(block.size())});
  }
  return blocks;
}

// A folder's data cut at `cut`, inside a block: the block's first piece ends the left side,
// its second begins the right side and carries the block's whole size.
std::pair<std::vector<TBlock>, std::vector<TBlock>> CutFolder(const std::string& data,
                                                              std::size_t cut) {
  // For tail, cut is 12 + 17000 = 17012, so start is 16384. Left gets 4 whole blocks plus a
  // 628-byte piece marked 0. Right's first block keeps its last 3468 bytes but still declares
  // 4096. cut must lie before the data's end, or right has no first block.
  const std::size_t start = cut / KBlockSize * KBlockSize;
  std::vector<TBlock> left = Blocks(data.substr(0, start));
  std::vector<TBlock> right = Blocks(data.substr(start));
  left.push_back({data.substr(start, cut - start), 0});
  right.front().Data = right.front().Data.substr(cut - start);
  return {left, right};
}

std::string Serialize(const TPart& part) {
  std::string names;
  if (!part.Previous.empty()) names += part.Previous + '\0' + "disk" + '\0';
  if (!part.Next.empty()) names += part.Next + '\0' + "disk" + '\0';
  std::string entries;
  for (const TEntry& entry : part.Entries) {
    Put32(entries, entry.Length);
    Put32(entries, entry.Offset);
    Put16(entries, entry.Folder);
    // The date packs years since 1980 from bit 9, the month in bits 5 to 8 and the day in bits 0
    // to 4. The time packs hours from bit 11, minutes in bits 5 to 10, and seconds halved in bits
    // 0 to 4 (4 means 8 seconds).
    Put16(entries, (41 << 9) | (3 << 5) | 4);  // 2021-03-04
    Put16(entries, (5 << 11) | (6 << 5) | 4);  // 05:06:08
    Put16(entries, 0x20);
    entries += entry.Name + '\0';
  }
  // The fixed header is 36 bytes: 4 signature, 5 four-byte fields, 2 version bytes and 5 two-byte
  // fields. Each folder record is 8 bytes: offset, block count and type.
  const std::size_t filesAt = 36 + names.size() + 8 * part.Folders.size();
  std::size_t dataAt = filesAt + entries.size();
  std::string folders, data;
  for (const std::vector<TBlock>& folder : part.Folders) {
    // Offsets are absolute: dataAt plus the bytes already laid out for earlier folders.
    Put32(folders, static_cast<std::uint32_t>(dataAt + data.size()));
    Put16(folders, static_cast<std::uint16_t>(folder.size()));
    Put16(folders, 0);  // stored
    for (const TBlock& block : folder) {
      // Each block starts with an 8-byte header: checksum, stored size and uncompressed size.
      Put32(data, 0);  // no checksum
      Put16(data, static_cast<std::uint16_t>(block.Data.size()));
      Put16(data, block.Uncompressed);
      data += block.Data;
    }
  }
  std::string out = "MSCF";
  Put32(out, 0);
  // The whole part's size, since the data comes last.
  Put32(out, static_cast<std::uint32_t>(dataAt + data.size()));
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(filesAt));
  Put32(out, 0);
  out += '\3';
  out += '\1';
  Put16(out, static_cast<std::uint16_t>(part.Folders.size()));
  Put16(out, static_cast<std::uint16_t>(part.Entries.size()));
  // Bit 1 marks a previous part and bit 2 a next one, matching the order in which the names were
  // appended.
  Put16(out,
        static_cast<std::uint16_t>((part.Previous.empty() ? 0 : 1) | (part.Next.empty() ? 0 : 2)));
  Put16(out, KSetId);
  Put16(out, part.Index);
  return out + names + folders + entries + data;
}

std::uint32_t Size(const std::string& data) {
  return static_cast<std::uint32_t>(data.size());
}

}  // namespace

std::vector<std::pair<std::string, std::string>> WriteSplitCabinetSet(const std::string& folder,
                                                                      const TSplitCabinetSet& set) {
  const std::string first = "first part\n", second = "second part\n", last = "last part\n";
  const std::string span = SampleData(20000, 11), tail = SampleData(30000, 12);
  // Each cut falls inside a block of the file that spans the parts.
  const auto [spanLeft, spanRight] = CutFolder(first + span, first.size() + 9001);
  const auto [tailLeft, tailRight] = CutFolder(second + tail, second.size() + 17000);

  const TEntry spanEntry{"span.bin", Size(span), Size(first), KContinuedToNext};
  const TEntry tailEntry{"tail.bin", Size(tail), Size(second), KContinuedToNext};
  TEntry spanContinued = spanEntry, tailContinued = tailEntry;
  // The continuations keep length and offset but refer back to the folder that went on from the
  // previous part.
  spanContinued.Folder = tailContinued.Folder = KContinuedFromPrevious;

  // Previous names come from set.Parts, while Next names come from set.NextNames, so a test can
  // make a part point to a name that differs from the real next file. In the second part spanRight
  // is folder 0 and tailLeft folder 1, hence second.txt's folder 1.
  const TPart parts[] = {
      {"", set.NextNames[0], 0, {spanLeft}, {{"first.txt", Size(first), 0, 0}, spanEntry}},
      {set.Parts[0],
       set.NextNames[1],
       1,
       {spanRight, tailLeft},
       {spanContinued, {"second.txt", Size(second), 0, 1}, tailEntry}},
      {set.Parts[1],
       "",
       2,
       {tailRight, Blocks(last)},
       {tailContinued, {"last.txt", Size(last), 0, 1}}},
  };
  for (int i = 0; i < 3; ++i) WriteFileText(folder + "/" + set.Parts[i], Serialize(parts[i]));
  return {{"first.txt", first},
          {"span.bin", span},
          {"second.txt", second},
          {"tail.bin", tail},
          {"last.txt", last}};
}

void WriteCabinetRing(const std::string& folder, const std::string& first,
                      const std::string& second) {
  const std::string data = "ring\n";
  WriteFileText(folder + "/" + first,
                Serialize({second, second, 0, {Blocks(data)}, {{"a.txt", Size(data), 0, 0}}}));
  WriteFileText(folder + "/" + second,
                Serialize({first, first, 1, {Blocks(data)}, {{"b.txt", Size(data), 0, 0}}}));
}

}  // namespace vyn::test
