#pragma once
// The names in one folder, read once and kept up to date by the one who adds to it, so that a
// name can be matched without regard to case (ASCII letters) the way Windows finds it, without
// reading the whole folder again for every name.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vyn {

// A hash of `name` that ignores the case of ASCII letters.
std::size_t FoldedHash(std::string_view name);

// The names an extraction will look for. An index read for it need keep no entry that matches
// none of them without regard to case: reading a large folder then costs no more than reading.
class TWantedNames {
public:
  void Add(std::string_view name) { FHashes.insert(FoldedHash(name)); }
  // False when `name` matches none of the names without regard to case.
  bool MayMatch(std::string_view name) const { return FHashes.count(FoldedHash(name)) != 0; }

private:
  std::unordered_set<std::size_t> FHashes;
};

class TFolderNames {
public:
  // An index of nothing: a folder just made.
  TFolderNames() = default;
  // The entries of the folder open as `folder` ("." and ".." left out), only those that may
  // match one of `wanted` when given; nothing when it cannot be read.
  static std::optional<TFolderNames> List(int folder, const TWantedNames* wanted);

  // True when an entry is named exactly `name`.
  bool Has(const std::string& name) const;
  // The entry that stands for `name`: an exact match, else the first entry in byte order that
  // matches without regard to case (ASCII letters), else `name`.
  std::string Resolve(const std::string& name) const;
  // Every entry that matches `name` without regard to case, in byte order.
  std::vector<std::string> Matches(const std::string& name) const;
  void Add(const std::string& name);

private:
  struct TFoldedHash {
    std::size_t operator()(const std::string& name) const { return FoldedHash(name); }
  };
  struct TFoldedEqual {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  std::unordered_multiset<std::string, TFoldedHash, TFoldedEqual> FNames;
};

}  // namespace vyn
