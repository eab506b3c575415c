/*
 * Tests reading the fixed version record that the build stamps into executables, from PE resource
 * trees and ELF note sections, and formatting it as a dotted version. TImage lays out small files
 * byte by byte, and MinimalPe and MinimalElf use it to build images that hold one known version.
 * Each test writes the bytes to one file under the test root through ReadBytes, then calls
 * ReadFixedFileInfo on that path. The truncation, corruption and single-byte tests then check that
 * any damaged layout reads as no version instead of as a wrong one.
 */
#include "platform/FileVersion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "TestEnvironment.h"

namespace {

using vyn::ReadFixedFileInfo;
using vyn::TFixedFileInfo;

// Little-endian image of a file under construction.
struct TImage {
  // The file's bytes. They grow with zero bytes whenever a write reaches past the end, so fields
  // can be placed in any order.
  std::string Bytes;
  // Stores the low `width` bytes of `value`, least significant first. For example, Put(0, 0x409,
  // 2) writes 0x09 and then 0x04.
  void Put(size_t offset, uint64_t value, int width) {
    if (Bytes.size() < offset + width) Bytes.resize(offset + width, '\0');
    for (int i = 0; i < width; ++i) Bytes[offset + i] = static_cast<char>(value >> (8 * i));
  }
  // Overwrites text.size() bytes at `offset`, extending first, so an embedded NUL given through a
  // sized std::string is stored as well.
  void PutText(size_t offset, const std::string& text) {
    if (Bytes.size() < offset + text.size()) Bytes.resize(offset + text.size(), '\0');
    Bytes.replace(offset, text.size(), text);
  }
};

// Writes thirteen 32-bit words, 52 bytes, at `offset`. The version pair goes in twice, as file and
// as product version, so the two pairs always match.
void PutFixedFileInfo(TImage& image, size_t offset, uint32_t versionMS, uint32_t versionLS) {
  const uint32_t words[13] = {
      0xFEEF04BD, 0x00010000, versionMS, versionLS, versionMS, versionLS, 0x3F, 0, 4, 1, 0, 0, 0};
  for (int i = 0; i < 13; ++i) image.Put(offset + 4 * i, words[i], 4);
}

// Offsets inside the minimal PE below, for the corruption table.
constexpr size_t kPeHeader = 0x40;
// The optional header follows the 4-byte "PE\0\0" signature and the 20-byte file header.
constexpr size_t kOptionalHeader = kPeHeader + 24;
constexpr size_t kSectionRaw = 0x200;
constexpr uint32_t kSectionRva = 0x1000;
// The version record sits 0x60 bytes into the section, just past the resource directories and the
// data entry.
constexpr size_t kVersionBlock = kSectionRaw + 0x60;

// A PE image whose only section holds a resource tree with an icon leaf (type 3) before the
// version resource (type 16 -> name 1 -> language 0x409) of version 1.2.3.4.
std::string MinimalPe(bool pe32Plus) {
  TImage pe;
  // The PE header offset is a 4-byte field at 0x3C.
  pe.PutText(0, "MZ");
  pe.Put(0x3C, kPeHeader, 4);
  pe.PutText(kPeHeader, std::string("PE\0\0", 4));
  // The optional header size and its magic value follow `pe32Plus`. The data directory table
  // starts 96 or 112 bytes into the optional header, and its count is the 4 bytes just before it.
  const uint32_t optionalSize = pe32Plus ? 240 : 224;
  pe.Put(kPeHeader + 4, pe32Plus ? 0x8664 : 0x14C, 2);
  pe.Put(kPeHeader + 6, 1, 2);  // one section
  pe.Put(kPeHeader + 20, optionalSize, 2);
  pe.Put(kOptionalHeader, pe32Plus ? 0x20B : 0x10B, 2);
  const size_t directories = kOptionalHeader + (pe32Plus ? 112 : 96);
  pe.Put(directories - 4, 16, 4);  // number of data directories
  // 6 header bytes, 32 bytes of UTF-16 key (15 characters and a terminator), 2 bytes of padding
  // and the 52-byte fixed record, which makes 92. The fixed record therefore starts at v + 40.
  const size_t versionSize = 6 + 32 + 2 + 52;
  const uint32_t resourceSize = 0x60 + versionSize;
  // The resource directory is data directory index 2, at 8 bytes per entry. Section header fields:
  // virtual size at +8, address at +12, raw size at +16, raw offset at +20.
  pe.Put(directories + 2 * 8, kSectionRva, 4);  // resource directory
  pe.Put(directories + 2 * 8 + 4, resourceSize, 4);
  const size_t section = kOptionalHeader + optionalSize;
  pe.PutText(section, ".rsrc");
  pe.Put(section + 8, resourceSize, 4);
  pe.Put(section + 12, kSectionRva, 4);
  pe.Put(section + 16, resourceSize, 4);
  pe.Put(section + 20, kSectionRaw, 4);

  const size_t r = kSectionRaw;
  // Each directory is a 16-byte header whose id-entry count is at +14, followed by 8-byte entries
  // of id and offset. A set high bit in the offset marks a subdirectory.
  pe.Put(r + 14, 2, 2);  // root: two id entries
  pe.Put(r + 16, 3, 4);
  // The icon type points straight at the data entry at 0x50, so the reader must pick the version
  // by type and not by the first leaf it meets.
  pe.Put(r + 20, 0x50, 4);  // icons: a leaf, never a version
  pe.Put(r + 24, 16, 4);
  pe.Put(r + 28, 0x80000000u | 0x20, 4);
  pe.Put(r + 0x20 + 14, 1, 2);  // names
  pe.Put(r + 0x20 + 16, 1, 4);
  pe.Put(r + 0x20 + 20, 0x80000000u | 0x38, 4);
  pe.Put(r + 0x38 + 14, 1, 2);  // languages
  pe.Put(r + 0x38 + 16, 0x409, 4);
  pe.Put(r + 0x38 + 20, 0x50, 4);
  // The data entry gives the version record by address (section address plus 0x60) and by size.
  pe.Put(r + 0x50, kSectionRva + 0x60, 4);  // data entry
  pe.Put(r + 0x54, versionSize, 4);

  const size_t v = kVersionBlock;
  // Block length and the length of the fixed record, followed by the key in UTF-16 units.
  pe.Put(v, versionSize, 2);
  pe.Put(v + 2, 52, 2);
  const std::u16string key = u"VS_VERSION_INFO";
  for (size_t i = 0; i < key.size(); ++i) pe.Put(v + 6 + 2 * i, key[i], 2);
  PutFixedFileInfo(pe, v + 40, 0x00010002, 0x00030004);
  return pe.Bytes;
}

// An ELF file with a foreign note before the version note, in a note section.
std::string MinimalElf(bool is64, uint32_t versionMS, uint32_t versionLS) {
  // The ident bytes after the magic are the class (1 for 32-bit, 2 for 64-bit), little-endian data
  // and ident version 1.
  TImage elf;
  elf.PutText(0,
              "\x7f"
              "ELF");
  elf.Put(4, is64 ? 2 : 1, 1);
  elf.Put(5, 1, 1);
  elf.Put(6, 1, 1);
  // The first note has a 4-byte name, a 20-byte zero payload and type 3, so it spans 16 + 20
  // bytes. The version note follows with a 4-byte name, the 52-byte fixed record and type 1.
  const size_t notes = 0x40;
  elf.Put(notes, 4, 4);
  elf.Put(notes + 4, 20, 4);
  elf.Put(notes + 8, 3, 4);
  elf.PutText(notes + 12, std::string("GNU\0", 4));
  const size_t vyn = notes + 16 + 20;
  elf.Put(vyn, 4, 4);
  elf.Put(vyn + 4, 52, 4);
  elf.Put(vyn + 8, 1, 4);
  elf.PutText(vyn + 12, std::string("VYN\0", 4));
  PutFixedFileInfo(elf, vyn + 16, versionMS, versionLS);
  // 36 bytes of the first note plus 16 + 52 of the version note gives 104 bytes.
  const size_t notesSize = vyn + 16 + 52 - notes;
  const size_t table = 0x100;
  const size_t entrySize = is64 ? 64 : 40;
  // Section table offset, entry size and entry count (2), at the header offsets that match the
  // class.
  elf.Put(is64 ? 0x28 : 0x20, table, is64 ? 8 : 4);
  elf.Put(is64 ? 0x3A : 0x2E, entrySize, 2);
  elf.Put(is64 ? 0x3C : 0x30, 2, 2);
  const size_t note = table + entrySize;  // entry 0 stays empty
  // Entry 1 gives the note section's type, file offset, size and alignment 4. Their field offsets
  // differ between 32-bit and 64-bit entries.
  elf.Put(note + 4, 7, 4);                // SHT_NOTE
  elf.Put(note + (is64 ? 0x18 : 0x10), notes, is64 ? 8 : 4);
  elf.Put(note + (is64 ? 0x20 : 0x14), notesSize, is64 ? 8 : 4);
  elf.Put(note + (is64 ? 0x30 : 0x20), 4, is64 ? 8 : 4);
  // Writes the table's last byte so the file extends over the whole second entry even though its
  // trailing fields are zero.
  elf.Put(table + 2 * entrySize - 1, 0, 1);
  return elf.Bytes;
}

// Every call overwrites the same sample.bin, so a test only sees the bytes it passed last.
std::optional<TFixedFileInfo> ReadBytes(const std::string& bytes) {
  const std::string path = vyn::test::TestRoot() + "/sample.bin";
  vyn::test::WriteFileText(path, bytes);
  return ReadFixedFileInfo(path);
}

TEST(FileVersion, ReadsMinimalPe) {
  for (bool pe32Plus : {false, true}) {
    auto info = ReadBytes(MinimalPe(pe32Plus));
    ASSERT_TRUE(info) << "PE32+: " << pe32Plus;
    EXPECT_EQ(info->Signature, 0xFEEF04BDu);
    EXPECT_EQ(info->FileVersionMS, 0x00010002u);
    EXPECT_EQ(info->FileVersionLS, 0x00030004u);
    EXPECT_EQ(info->FileType, 1u);
    EXPECT_EQ(vyn::FormatFileVersion(*info), "1.2.3.4");
  }
}

// Every proper prefix, from 0 bytes up to one byte short, must read as no version.
TEST(FileVersion, TruncatedPeHasNoVersion) {
  const std::string pe = MinimalPe(false);
  for (size_t length = 0; length < pe.size(); ++length)
    EXPECT_FALSE(ReadBytes(pe.substr(0, length))) << "length " << length;
}

struct TCorruption {
  const char* What;
  size_t Offset;
  uint64_t Value;
  int Width;
};

TEST(FileVersion, CorruptedPeHasNoVersion) {
  // 96 and 224 are the PE32 offsets, because every case below corrupts MinimalPe(false).
  const size_t directories = kOptionalHeader + 96;
  const size_t section = kOptionalHeader + 224;
  // Each case changes one field of an otherwise good image. For example, a data size of 60 or a
  // block length of 60 is less than the 92-byte record, and a value length of 20 is less than the
  // 52-byte fixed record.
  const TCorruption cases[] = {
      {"PE offset past the end", 0x3C, 0xFFFFFFF0, 4},
      {"PE offset into the header", 0x3C, 0x3E, 4},
      {"PE signature", kPeHeader + 1, 'X', 1},
      {"optional header magic", kOptionalHeader, 0x107, 2},
      {"optional header size too small", kPeHeader + 20, 64, 2},
      {"optional header size past the end", kPeHeader + 20, 0xFFFF, 2},
      {"section count past the end", kPeHeader + 6, 0xFFFF, 2},
      {"no section", kPeHeader + 6, 0, 2},
      {"too few data directories", directories - 4, 2, 4},
      {"no resource directory", directories + 16, 0, 4},
      {"resource directory outside the section", directories + 16, 0xFFFFFFF0, 4},
      {"section data past the end", section + 20, 0xFFFFFF00, 4},
      {"no version type", kSectionRaw + 24, 17, 4},
      {"version type is a leaf", kSectionRaw + 28, 0x50, 4},
      {"subdirectory outside the section", kSectionRaw + 28, 0xFFFFFFFF, 4},
      {"language directory outside", kSectionRaw + 0x20 + 20, 0x80001000, 4},
      {"language entry is a directory", kSectionRaw + 0x38 + 20, 0x80000000, 4},
      {"data outside the image", kSectionRaw + 0x50, 0xFFFFFFF0, 4},
      {"data size past the section", kSectionRaw + 0x54, 0x10000, 4},
      {"data size cuts the record", kSectionRaw + 0x54, 60, 4},
      {"block length cuts the record", kVersionBlock, 60, 2},
      {"value length too small", kVersionBlock + 2, 20, 2},
      {"wrong key", kVersionBlock + 6, 'X', 2},
      {"wrong signature", kVersionBlock + 40, 0xFEEF04BC, 4},
  };
  for (const TCorruption& c : cases) {
    TImage pe{MinimalPe(false)};
    pe.Put(c.Offset, c.Value, c.Width);
    EXPECT_FALSE(ReadBytes(pe.Bytes)) << c.What;
  }
  TImage runaway{MinimalPe(false)};
  // With 0xFFFF id entries declared and the version type changed to 17, the entry walk would pass
  // the section's end unless the reader bounds it.
  runaway.Put(kSectionRaw + 14, 0xFFFF, 2);  // entries run past the section, none of them a version
  runaway.Put(kSectionRaw + 24, 17, 4);
  EXPECT_FALSE(ReadBytes(runaway.Bytes));
}

// Whatever a single byte says, reading stays inside the file (the sanitizer build checks).
TEST(FileVersion, AnyCorruptByteIsSafe) {
  for (const std::string& original : {MinimalPe(true), MinimalElf(true, 1, 2)}) {
    for (size_t i = 0; i < original.size(); ++i) {
      // Each byte is set to 0x00, 0x80 and 0xFF in turn. When a version is still found, its
      // signature must be intact.
      for (unsigned char value : {0x00, 0x80, 0xFF}) {
        std::string bytes = original;
        bytes[i] = static_cast<char>(value);
        if (auto info = ReadBytes(bytes)) {
          EXPECT_EQ(info->Signature, 0xFEEF04BDu);
        }
      }
    }
  }
}

TEST(FileVersion, ReadsVersionNoteOfElf) {
  for (bool is64 : {false, true}) {
    auto info = ReadBytes(MinimalElf(is64, 0x00020005, 0x00000007));
    ASSERT_TRUE(info) << "64-bit: " << is64;
    EXPECT_EQ(vyn::FormatFileVersion(*info), "2.5.0.7");
    EXPECT_EQ(info->StrucVersion, 0x00010000u);
  }
  // The ELF image gets the same check that every prefix yields no version.
  const std::string elf = MinimalElf(true, 1, 2);
  for (size_t length = 0; length < elf.size(); ++length)
    EXPECT_FALSE(ReadBytes(elf.substr(0, length))) << "length " << length;
}

// A section count taken from entry 0 whose table size wraps around 64 bits must be refused,
// not walked entry by entry.
TEST(FileVersion, ElfSectionCountThatWrapsIsRefused) {
  // At 64 bytes per entry, a count of 1 << 58 makes a table size of 1 << 64, which wraps to 0, and
  // (1 << 58) + 2 wraps to 128. Both sizes would pass a plain size check.
  for (uint64_t count : {uint64_t{1} << 58, (uint64_t{1} << 58) + 2}) {
    TImage elf{MinimalElf(true, 1, 2)};
    // An entry count of 0 in the header sends the reader to entry 0's size field, at 0x20 within
    // the entry at 0x100.
    elf.Put(0x3C, 0, 2);              // the count is in entry 0
    elf.Put(0x100 + 0x20, count, 8);  // entry 0 sh_size
    EXPECT_FALSE(ReadBytes(elf.Bytes)) << count;
  }
}

// The build stamps every executable, this test included, with the project version.
TEST(FileVersion, OwnExecutableCarriesTheProjectVersion) {
  auto info = ReadFixedFileInfo("/proc/self/exe");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Signature, 0xFEEF04BDu);
  EXPECT_EQ(info->StrucVersion, 0x00010000u);
  EXPECT_EQ(info->ProductVersionMS, info->FileVersionMS);
  EXPECT_EQ(info->ProductVersionLS, info->FileVersionLS);
  std::string expected = VYN_PROJECT_VERSION;
  for (int parts = std::count(expected.begin(), expected.end(), '.') + 1; parts < 4; ++parts)
    expected += ".0";
  EXPECT_EQ(vyn::FormatFileVersion(*info), expected);
}

// Empty, too-short and unrelated files, a missing path, a folder and an ordinary executable all
// give no version.
TEST(FileVersion, OtherFilesHaveNoVersion) {
  EXPECT_FALSE(ReadBytes(""));
  EXPECT_FALSE(ReadBytes("MZ"));
  EXPECT_FALSE(ReadBytes("A plain text file,\nnothing more.\n"));
  EXPECT_FALSE(ReadFixedFileInfo(vyn::test::TestRoot() + "/missing.exe"));
  EXPECT_FALSE(ReadFixedFileInfo(vyn::test::TestRoot()));  // a folder
  EXPECT_FALSE(ReadFixedFileInfo("/bin/true"));            // an executable without the note
}

TEST(FileVersion, FormatsAllFourParts) {
  TFixedFileInfo info;
  // 0xFFFF0000 gives 65535.0 and 0x0001FFFE gives 1.65534: the high 16 bits of each word come
  // first.
  info.FileVersionMS = 0xFFFF0000;
  info.FileVersionLS = 0x0001FFFE;
  EXPECT_EQ(vyn::FormatFileVersion(info), "65535.0.1.65534");
}

}  // namespace
