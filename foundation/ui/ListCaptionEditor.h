#pragma once
// The line a list view's row caption is edited in: Return or Enter keeps
// the text, Escape drops it, and losing the focus keeps it too, unless a
// popup menu or another window took the focus.

#include <QLineEdit>

#include <functional>

namespace p2 {

class TListCaptionEditor : public QLineEdit {
  Q_OBJECT

 public:
  using TFinishEvent = std::function<void(bool accept)>;

  explicit TListCaptionEditor(QWidget* parent = nullptr) : QLineEdit(parent) {}

  TFinishEvent OnFinish;

 protected:
  bool event(QEvent* event) override;

 private:
  void Finish(bool accept);
};

}  // namespace p2
