#pragma once
// Counts the batches of a folder watch. The first (empty) one comes once the
// watch has taken its first look at the folder, so changes made after it are
// reported. The handler already set still gets every batch. Call before events
// are processed again.

#include <memory>

#include "foundation/FolderWatch.h"

namespace p2test {

inline std::shared_ptr<int> CountWatchBatches(p2::TFolderWatch& watch) {
  using p2::TStringList;
  auto batches = std::make_shared<int>(0);
  watch.OnFileChange = [batches, deliver = watch.OnFileChange](p2::TFolderWatch& w, const TStringList& added,
                                                               const TStringList& deleted, const TStringList& updated) {
    ++*batches;
    if (deliver) deliver(w, added, deleted, updated);
  };
  return batches;
}

}  // namespace p2test
