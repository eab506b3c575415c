/*
 * Opens the target once, on a thread of its own when one can be started, and keeps every
 * sub-folder entered below it by its resolved path, so the next files in that folder reuse its
 * descriptor and names.
 */
#include "archive/OutputTree.h"

#include <system_error>

namespace vyn::archive {

TOutputTree::TOutputTree(const std::string& target, const TWantedNames& wanted) {
  try {
    FOpening = std::async(std::launch::async,
                          [target, &wanted] { return TOutputFolder::Open(target, true, &wanted); });
  } catch (const std::system_error&) {
    FRoot = TOutputFolder::Open(target, true, &wanted);  // no thread to be had: here, now
  }
}

TOutputFolder* TOutputTree::FolderOf(const std::vector<std::string>& steps) {
  // get() can be called only once; valid() is false after it, so later calls use FRoot.
  if (FOpening.valid()) FRoot = FOpening.get();
  if (!FRoot) return nullptr;
  TOutputFolder* folder = &*FRoot;
  std::string path;
  // The last step is the file's own name: {"a","b","f"} enters a, then a/b.
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    path += folder->Resolve(steps[i]);
    if (const auto open = FFolders.find(path); open != FFolders.end()) {
      folder = &open->second;
    } else {
      std::optional<TOutputFolder> entered = folder->Enter(steps[i]);
      if (!entered) return nullptr;
      folder = &FFolders.emplace(path, std::move(*entered)).first->second;
    }
    path += '/';
  }
  return folder;
}

}  // namespace vyn::archive
