#include "platform/FolderNames.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace vyn {

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Eight characters at once: each ASCII capital gets its lower-case bit, every other byte stays.
std::uint64_t LowerWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const std::uint64_t seven = word & ~kHigh;  // no sum below carries into the next byte
  const std::uint64_t pastZ = seven + kOnes * (0x7F - 'Z');
  const std::uint64_t fromA = seven + kOnes * (0x80 - 'A');
  const std::uint64_t capital = fromA & ~pastZ & ~word & kHigh;
  return word | capital >> 2;
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
  return hash ^ hash >> 29;
}

}  // namespace

// Every name of a large folder is hashed when it is read: a word at a time, not a character.
std::size_t FoldedHash(std::string_view name) {
  std::uint64_t hash = name.size();
  for (; name.size() >= 8; name.remove_prefix(8)) {
    std::uint64_t word;
    std::memcpy(&word, name.data(), 8);
    hash = Mix(hash, LowerWord(word));
  }
  if (!name.empty()) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data(), name.size());
    hash = Mix(hash, LowerWord(word));
  }
  return Mix(hash, 0);
}

bool TFolderNames::TFoldedEqual::operator()(const std::string& a, const std::string& b) const {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

std::optional<TFolderNames> TFolderNames::List(int folder, const TWantedNames* wanted) {
  const int listing = dup(folder);
  if (listing < 0) return std::nullopt;
  DIR* entries = fdopendir(listing);
  if (!entries) {
    close(listing);
    return std::nullopt;
  }
  rewinddir(entries);  // the duplicate shares the position of any earlier listing
  TFolderNames index;
  for (;;) {
    errno = 0;  // tells the end of the folder from a failure to read it
    const dirent* entry = readdir(entries);
    if (!entry) break;
    const std::string_view name = entry->d_name;
    if (name != "." && name != ".." && (!wanted || wanted->MayMatch(name)))
      index.Add(entry->d_name);
  }
  const bool whole = errno == 0;
  closedir(entries);
  if (!whole) return std::nullopt;
  return index;
}

bool TFolderNames::Has(const std::string& name) const {
  const auto [first, last] = FNames.equal_range(name);
  return std::find(first, last, name) != last;
}

std::string TFolderNames::Resolve(const std::string& name) const {
  const auto [first, last] = FNames.equal_range(name);
  if (first == last || std::find(first, last, name) != last) return name;
  return *std::min_element(first, last);
}

std::vector<std::string> TFolderNames::Matches(const std::string& name) const {
  const auto [first, last] = FNames.equal_range(name);
  std::vector<std::string> found(first, last);
  std::sort(found.begin(), found.end());
  return found;
}

void TFolderNames::Add(const std::string& name) {
  if (!Has(name)) FNames.insert(name);
}

}  // namespace vyn
