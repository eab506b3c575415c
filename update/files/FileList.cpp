/*
 * Keeps file descriptions in a vector of unique pointers, so a reference returned by Add or Insert
 * stays valid while more items are added.
 */
#include "update/files/FileList.h"

#include <stdexcept>

namespace vyn {

TFileDescription& TFileList::Add() {
  FItems.push_back(std::make_unique<TFileDescription>());
  return *FItems.back();
}

TFileDescription& TFileList::Insert(int index) {
  // Count itself is a valid position and appends at the end; Delete accepts only existing indexes.
  if (index < 0 || index > Count()) throw std::out_of_range("List index out of bounds");
  return **FItems.insert(FItems.begin() + index, std::make_unique<TFileDescription>());
}

void TFileList::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("List index out of bounds");
  FItems.erase(FItems.begin() + index);
}

int64_t TFileList::TotalSize() const {
  int64_t total = 0;
  for (const auto& item : FItems) total += item->FileSize;
  return total;
}

int64_t TFileList::CompletedSize() const {
  int64_t total = 0;
  // Sums the files before ActiveItem: with ActiveItem 2, items 0 and 1; a value past the end sums
  // them all.
  for (int i = 0; i < ActiveItem && i < Count(); ++i)
    total += FItems[static_cast<size_t>(i)]->FileSize;
  return total;
}

}  // namespace vyn
