#pragma once
// The small OK / cancel question box shown at the mouse cursor.

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace p2 {

// Modal results as the tools compare them.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

class TFormConfirmDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TFormConfirmDialog(QWidget* parent = nullptr);

  // Shows the question modally at the cursor; mrOk or mrCancel.
  int Execute(const std::string& caption);
  // Sets the question and places the box without showing it.
  void Prepare(const std::string& caption);

  QLabel* CaptionPanel() const { return FCaption; }
  QPushButton* OkButton() const { return FOk; }
  QPushButton* CancelButton() const { return FCancel; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutButtons();
  void PlaceAtCursor();

  QLabel* FCaption = nullptr;
  QPushButton* FOk = nullptr;
  QPushButton* FCancel = nullptr;
};

// How list boxes ask before deleting: returns mrOk or mrCancel. Tests put an
// answer in place of the dialog.
using TConfirmFunction = std::function<int(const std::string& caption)>;

}  // namespace p2
