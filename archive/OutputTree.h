#pragma once
// The folders one extraction writes into: its target and the folders below it, each opened and
// its names read once, however many files go into it. The target's names are read on a thread
// of their own, so that reading a large folder can overlap with decompressing.

#include <cstddef>
#include <future>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/OutputFolder.h"

namespace vyn::archive {

class TOutputTree {
public:
  // Starts opening `target` ("" is the current folder), which is made with its parents when
  // missing; its folders keep the names that may match one of `wanted`, which must outlive the
  // tree.
  TOutputTree(const std::string& target, const TWantedNames& wanted);
  TOutputTree(const TOutputTree&) = delete;
  TOutputTree& operator=(const TOutputTree&) = delete;

  // The folder that holds the file whose stored name has the steps `steps` (its folders, then
  // its own name), entering or making each folder on the way as TOutputFolder::Enter does;
  // nothing when the target or one of them cannot be. Waits until the target's names are read.
  TOutputFolder* FolderOf(const std::vector<std::string>& steps);

  // How many folders below the target are held open.
  std::size_t OpenFolders() const { return FFolders.size(); }
  // Closes them; they are opened and read again when next needed.
  void CloseFolders() { FFolders.clear(); }

private:
  std::future<std::optional<TOutputFolder>> FOpening;
  std::optional<TOutputFolder> FRoot;
  // By the entries' names from the target down, joined with '/'.
  std::unordered_map<std::string, TOutputFolder> FFolders;
};

}  // namespace vyn::archive
