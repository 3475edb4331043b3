#pragma once
// The order in which a thumbnail list asks for its pictures: one row at a
// time from a start row to the end, skipping rows that have theirs. Qt-free;
// the list view drives it from a user-interface timer.

#include <functional>

namespace p2 {

class TThumbnailWalk {
 public:
  enum class TStep {
    Idle,      // nothing to do now; look again later
    Request,   // produce the picture of Index
    Finished,  // the walk has ended
  };
  struct TAction {
    TStep Step = TStep::Idle;
    int Index = -1;
  };

  // Starts a new walk with no next row yet (Idle until SetNextIndex).
  void Start();
  void Stop();
  bool Running() const { return FRunning; }
  void SetNextIndex(int index) { FNextIndex = index; }
  int NextIndex() const { return FNextIndex; }

  // What to do next. Rows whose picture is ready are skipped; a next row at
  // or past the end waits (Idle) for the index to change.
  TAction Next(int rowCount, const std::function<bool(int)>& ready);
  // The request for `index` has been handled.
  void Done(int index, int rowCount);

 private:
  bool FRunning = false;
  int FNextIndex = -1;
};

}  // namespace p2
