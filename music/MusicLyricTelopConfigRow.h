#pragma once
// A row setting of captions: how long a line shows around its sung span and
// how far apart the rows stand.

#include "foundation/ListBoxRTTIList.h"

namespace p2 {

class TMusicLyricTelopConfigRow : public TListBoxRTTIItem {
 public:
  P2_PUBLISHED(TMusicLyricTelopConfigRow, TListBoxRTTIItem)

  double StartOffset = 1.0;  // seconds shown before the first group starts
  double EndOffset = 0.2;    // seconds kept after the last group ends
  int RowHeight = 100;       // pixels between neighbouring rows' baselines

  // Holds values read from a document to usable bounds.
  void Sanitize();
};

class TMusicLyricTelopConfigRowList : public TListBoxRTTIList<TMusicLyricTelopConfigRow> {
 public:
  // Throws std::out_of_range for an index outside the list.
  TMusicLyricTelopConfigRow* GetRows(int index) const;
  // Entry `index`, or entry 0 when the index is outside the list; null when empty.
  TMusicLyricTelopConfigRow* RowOrFirst(int index) const;
};

}  // namespace p2
