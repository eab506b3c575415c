/*
 * Keeps an INI file as its list of lines, each parsed into header, entry or other text, plus an
 * index by lower-case section name that points into that list. Loading decodes the bytes, Parse
 * splits and classifies the lines, and Reindex rebuilds the index that every read goes through.
 * Each write runs through Modify: lock the folder, reload from disk, edit FLines in place,
 * reindex, and save the joined lines back in the original encoding. The index holds line
 * positions, so any change to FLines must be followed by Reindex before the next lookup.
 */
#include "platform/IniFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/FileCreationMode.h"
#include "platform/FileData.h"
#include "platform/FileDescriptor.h"
#include "platform/Folders.h"
#include "platform/ReplacingFile.h"
#include "platform/TextEncoding.h"

namespace vyn {

namespace {

// No line feed here, because lines are already split at it; a lone carriage return inside a line
// counts as a blank.
const char* const kBlanks = " \t\r\v\f";

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// Only ASCII letters are folded, so matching does not depend on the locale, and "Ä" and "ä" stay
// different names.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Needs one matching pair of either quote kind: "'a'" and "\"a\"" qualify, while "'a\"" and a lone
// quote do not.
bool IsQuoted(const std::string& value) {
  return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
         value.back() == value.front();
}

// Digits are gathered in 64 bits and rejected as soon as they pass 32 bits, so the multiply never
// overflows. For example, "0xFFFFFFFF" is unsigned hexadecimal and gives the bit pattern -1.
// "-0x80000000" has magnitude 2147483648 = INT_MAX + 1 and gives INT_MIN. "+", "0x" and "" have no
// digits and fail.
bool ParseInteger(const std::string& text, int& result) {
  std::size_t i = 0;
  bool negative = false;
  const bool signedText = !text.empty() && (text[0] == '+' || text[0] == '-');
  if (signedText) {
    negative = text[0] == '-';
    ++i;
  }
  int base = 10;
  if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
    base = 16;
    i += 2;
  } else if (text.compare(i, 1, "$") == 0) {
    base = 16;
    i += 1;
  }
  if (i >= text.size()) return false;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    magnitude = magnitude * base + digit;
    if (magnitude > 0xFFFFFFFFull) return false;
  }
  // Without a sign, hexadecimal is taken as a bit pattern, so no range check beyond the 32-bit
  // limit applies.
  if (base == 16 && !signedText) {
    result = static_cast<int>(static_cast<uint32_t>(magnitude));
    return true;
  }
  if (negative) {
    if (magnitude > static_cast<uint64_t>(INT_MAX) + 1) return false;
    // Negating in 64 bits lets INT_MAX + 1 become INT_MIN without overflowing int.
    result = static_cast<int>(-static_cast<int64_t>(magnitude));
  } else {
    if (magnitude > static_cast<uint64_t>(INT_MAX)) return false;
    result = static_cast<int>(magnitude);
  }
  return true;
}

bool HasLineBreakOrNul(const std::string& text) {
  // The explicit length 3 keeps the NUL in the set; built from a plain C string, the set would end
  // just before it.
  return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// A value that would lose its surrounding whitespace or quotes on reading gets quoted.
std::string StoredValue(const std::string& value) {
  // An empty value is written bare, because "key=" already reads back as empty.
  if (value.empty()) return value;
  const bool blankEdge = std::string(kBlanks).find(value.front()) != std::string::npos ||
                         std::string(kBlanks).find(value.back()) != std::string::npos;
  // For example, " a" is stored as "\" a\"", and "'x'" as "\"'x'\"", which reading strips back to
  // "'x'".
  return blankEdge || IsQuoted(value) ? '"' + value + '"' : value;
}

// The file a write replaces: a symbolic link is followed so that the link itself survives.
std::string WriteTarget(const std::string& fileName) {
  // When the path cannot be resolved, for instance because the file does not exist yet, the name
  // is used as given and the file is made there.
  char* real = realpath(fileName.c_str(), nullptr);
  if (!real) return fileName;
  std::string result(real);
  free(real);
  return result;
}

// Serialises writers of files in one folder, across threads and processes.
class TFolderLock {
public:
  // When the folder cannot be opened, no lock is taken and the write goes ahead unlocked. flock is
  // retried when a signal interrupts it, and the lock is held as long as FHandle keeps the folder
  // open.
  explicit TFolderLock(const std::string& folder)
      : FHandle(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (FHandle.Get() >= 0)
      while (flock(FHandle.Get(), LOCK_EX) != 0 && errno == EINTR) {
      }
  }

private:
  TFileDescriptor FHandle;
};

}  // namespace

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {
  Load();
}

TIniFile TIniFile::FromText(std::string bytes) {
  TIniFile ini;
  ini.LoadText(std::move(bytes));
  return ini;
}

bool TIniFile::Load() {
  std::string bytes;
  const TFileDescriptor handle(open(FFileName.c_str(), O_RDONLY | O_CLOEXEC));
  // A missing file counts as loaded and empty, so a first write can create it. Any other open or
  // read failure sets FLoaded to false and leaves the content empty.
  FLoaded = handle.Get() >= 0 ? ReadAll(handle.Get(), bytes) : errno == ENOENT;
  if (!FLoaded) bytes.clear();
  LoadText(std::move(bytes));
  return FLoaded;
}

void TIniFile::LoadText(std::string bytes) {
  FLines.clear();
  FEncoding = encUtf8;
  // Only these two byte order marks are recognised; any other bytes, including UTF-16 without a
  // mark, are taken as UTF-8. The mark is dropped here and put back by Save.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    FEncoding = encUtf8Bom;
    bytes.erase(0, 3);
  } else if (bytes.compare(0, 2, "\xFF\xFE") == 0) {
    FEncoding = encUtf16Le;
    bytes = Utf16LeToUtf8(std::string_view(bytes).substr(2));
  }
  Parse(bytes);
  Reindex();
}

// Each line keeps its text and its line end as read, so Save writes untouched lines back
// unchanged; only headers and key=value lines get a Name.
void TIniFile::Parse(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    TLine line;
    if (end == std::string::npos) {
      line.Text = text.substr(start);
      start = text.size();
    } else {
      line.Text = text.substr(start, end - start);
      line.Ending = "\n";
      start = end + 1;
    }
    // A carriage return ends a line only before a line feed: taken for a line end on its own,
    // it would become the line end of new lines, which no reader splits at.
    if (!line.Ending.empty() && !line.Text.empty() && line.Text.back() == '\r') {
      line.Text.pop_back();
      line.Ending = "\r\n";
    }
    const std::size_t first = line.Text.find_first_not_of(kBlanks);
    // A header's name runs to the first ']' or, when there is none, to the end of the line, so "[
    // Main " gives "Main".
    if (first != std::string::npos && line.Text[first] == '[') {
      const std::size_t close = line.Text.find(']', first);
      line.IsHeader = true;
      line.Name = Trim(line.Text.substr(
          first + 1, close == std::string::npos ? std::string::npos : close - first - 1));
    } else if (first != std::string::npos && line.Text[first] != ';') {
      const std::size_t equals = line.Text.find('=', first);
      if (equals != std::string::npos) {
        line.Name = Trim(line.Text.substr(first, equals - first));
        line.IsEntry = !line.Name.empty();
        if (line.IsEntry) {
          line.Value = Trim(line.Text.substr(equals + 1));
          // Quotes are stripped after trimming, so "key = ' a '" reads " a " with its spaces.
          if (IsQuoted(line.Value)) line.Value = line.Value.substr(1, line.Value.size() - 2);
        } else {
          line.Name.clear();
        }
      }
    }
    FLines.push_back(std::move(line));
  }
}

// Only the first block of each section name is indexed. When the same name appears again, open
// becomes null and that block's entries are invisible to lookups. A block's End is the index of
// the next header of any name, or the line count for the last block. Within a block, the first
// line of a key wins and is the only one put into KeyOrder.
void TIniFile::Reindex() {
  FSections.clear();
  FSectionOrder.clear();
  TSection* open = nullptr;  // the first block of its name, while its lines are read
  for (std::size_t i = 0; i < FLines.size(); ++i) {
    const TLine& line = FLines[i];
    if (line.IsHeader) {
      if (open) open->End = i;
      auto [it, added] = FSections.try_emplace(Lower(line.Name));
      open = added ? &it->second : nullptr;
      if (added) {
        it->second.Header = i;
        FSectionOrder.push_back(line.Name);
      }
    } else if (line.IsEntry && open) {
      if (open->Keys.try_emplace(Lower(line.Name), i).second) open->KeyOrder.push_back(i);
    }
  }
  if (open) open->End = FLines.size();
}

const TIniFile::TSection* TIniFile::FindSection(const std::string& section) const {
  // The asked name is trimmed and lowered the same way Reindex stored it, so " MAIN " finds
  // [main].
  const auto it = FSections.find(Lower(Trim(section)));
  return it == FSections.end() ? nullptr : &it->second;
}

const TIniFile::TLine* TIniFile::FindEntry(const std::string& section,
                                           const std::string& key) const {
  const TSection* found = FindSection(section);
  if (!found) return nullptr;
  const auto it = found->Keys.find(Lower(Trim(key)));
  return it == found->Keys.end() ? nullptr : &FLines[it->second];
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  const TLine* entry = FindEntry(section, key);
  return entry ? entry->Value : defaultValue;
}

std::string TIniFile::ReadStringLimited(const std::string& section, const std::string& key,
                                        const std::string& defaultValue,
                                        std::size_t bufferSize) const {
  std::string value = ReadString(section, key, defaultValue);
  // A bufferSize of 0 leaves room for nothing, not even a terminator.
  if (bufferSize == 0) return "";
  std::size_t characters = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if ((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80) continue;
    // Continuation bytes are skipped, so code points are counted, and the value is cut just before
    // the bufferSize-th one. For example, with bufferSize 3, "abcd" counts a, then b, then c
    // reaches 3, and the value becomes "ab".
    if (++characters == bufferSize) {
      value.resize(i);
      break;
    }
  }
  return value;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key,
                          int defaultValue) const {
  const TLine* entry = FindEntry(section, key);
  int result;
  return entry && ParseInteger(entry->Value, result) ? result : defaultValue;
}

bool TIniFile::SectionExists(const std::string& section) const {
  return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  return FindEntry(section, key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSections() const {
  return FSectionOrder;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  if (const TSection* found = FindSection(section))
    for (std::size_t line : found->KeyOrder) keys.push_back(FLines[line].Name);
  return keys;
}

std::string TIniFile::NewLineEnding() const {
  // New lines copy the first line end found in the file, so a CRLF file stays CRLF. An empty file,
  // or one with a single unterminated line, gets "\n".
  for (const TLine& line : FLines)
    if (!line.Ending.empty()) return line.Ending;
  return "\n";
}

template <typename TChange>
bool TIniFile::Modify(TChange change) {
  // A TIniFile made by FromText has no name, so every write fails here.
  if (FFileName.empty()) return false;
  // The lock is on the folder of the file actually replaced, which is the link's target when
  // FFileName is a symbolic link.
  TFolderLock lock(FolderOf(WriteTarget(FFileName)));
  // Reloading under the lock makes the change apply to what is on disk now, not to what this
  // object read earlier, so writers in one folder do not drop each other's changes.
  if (!Load()) return false;
  // The change returns false when it has nothing to do; that counts as success, and the file is
  // left as it is.
  if (!change()) return true;
  Reindex();
  if (Save()) return true;
  // After a failed save, the lines are read again so the object matches the file on disk rather
  // than the unsaved edit.
  Load();
  return false;
}

bool TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  const std::string sectionName = Trim(section);
  const std::string keyName = Trim(key);
  // Rejects names and values no INI line could hold or read back as the same key. A ']' would end
  // the header early, '=' would split the key, and a key starting with '[' or ';' would read as a
  // header or a comment.
  if (sectionName.empty() || keyName.empty() || HasLineBreakOrNul(sectionName) ||
      HasLineBreakOrNul(keyName) || HasLineBreakOrNul(value) ||
      sectionName.find(']') != std::string::npos || keyName.find('=') != std::string::npos ||
      keyName[0] == '[' || keyName[0] == ';')
    return false;
  return Modify([&] {
    const std::string ending = NewLineEnding();
    TLine entry;
    entry.IsEntry = true;
    entry.Name = keyName;
    entry.Value = value;
    entry.Text = keyName + '=' + StoredValue(value);
    entry.Ending = ending;
    if (const TSection* found = FindSection(sectionName)) {
      const auto it = found->Keys.find(Lower(keyName));
      if (it != found->Keys.end()) {
        // An existing key is changed in place on its first line, keeping its name as spelled in
        // the file and its line end; later duplicates stay and stay hidden.
        TLine& line = FLines[it->second];
        line.Value = value;
        line.Text = line.Name + '=' + StoredValue(value);
        return true;
      }
      std::size_t after = found->Header;
      // Walks back from End - 1 to the line after the header to find the block's last entry. The
      // new key goes after it, ahead of any trailing comments or blank lines; with no entry, it
      // goes right after the header.
      for (std::size_t i = found->End; i-- > found->Header + 1;)
        if (FLines[i].IsEntry) {
          after = i;
          break;
        }
      // The line may be the file's last one, without a line end; giving it one keeps the new entry
      // on its own line.
      if (FLines[after].Ending.empty()) FLines[after].Ending = ending;
      FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(after) + 1, std::move(entry));
      return true;
    }
    // A new section goes at the end of the file, set off by one empty line unless the last line is
    // already blank.
    if (!FLines.empty()) {
      if (FLines.back().Ending.empty()) FLines.back().Ending = ending;
      if (!Trim(FLines.back().Text).empty()) FLines.push_back({"", ending});
    }
    TLine header;
    header.IsHeader = true;
    header.Name = sectionName;
    header.Text = '[' + sectionName + ']';
    header.Ending = ending;
    FLines.push_back(std::move(header));
    FLines.push_back(std::move(entry));
    return true;
  });
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool TIniFile::DeleteKey(const std::string& section, const std::string& key) {
  return Modify([&] {
    // Only the first block of the section is searched, as lookups see it; every entry of the key
    // there is removed, duplicates included.
    const TSection* found = FindSection(section);
    if (!found) return false;
    const std::string wanted = Lower(Trim(key));
    const auto first = FLines.begin() + static_cast<std::ptrdiff_t>(found->Header) + 1;
    const auto last = FLines.begin() + static_cast<std::ptrdiff_t>(found->End);
    // remove_if keeps the other lines in order and moves the removed ones to the tail of the
    // range, which erase then drops.
    const auto kept = std::remove_if(
        first, last, [&](const TLine& line) { return line.IsEntry && Lower(line.Name) == wanted; });
    // False means nothing matched, so Modify saves nothing.
    if (kept == last) return false;
    FLines.erase(kept, last);
    return true;
  });
}

bool TIniFile::EraseSection(const std::string& section) {
  return Modify([&] {
    const std::string wanted = Lower(Trim(section));
    bool inside = false;
    const std::size_t before = FLines.size();
    // inside switches at each header, so every block of the name is removed together with the
    // comments and blank lines under it. Lines before the first header are always kept.
    std::erase_if(FLines, [&](const TLine& line) {
      if (line.IsHeader) inside = Lower(line.Name) == wanted;
      return inside;
    });
    return FLines.size() != before;
  });
}

bool TIniFile::Save() const {
  std::string text;
  // Lines are joined with their own endings, so untouched lines come back as they were read.
  for (const TLine& line : FLines) text += line.Text + line.Ending;
  if (FEncoding == encUtf8Bom) text = "\xEF\xBB\xBF" + text;
  if (FEncoding == encUtf16Le) text = "\xFF\xFE" + Utf8ToUtf16Le(text);

  // Write and Commit must both succeed. WriteTarget keeps a symbolic link in place by replacing
  // the file it points to.
  TReplacingFile file(WriteTarget(FFileName), NewFileMode("", CurrentUmask(022)));
  return file.Write(text) && file.Commit();
}

}  // namespace vyn
