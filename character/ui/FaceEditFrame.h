#pragma once
// The content of the expression edit page: the element rows, whose changes
// are applied to the character picture at once.

#include <QWidget>

#include <functional>

namespace p2 {

class TFaceElementEditPanel;
class TListViewFaceParts;
class TPSDElementList;
class TPSDImageAviUtl2;

class TFrameFaceEdit : public QWidget {
  Q_OBJECT

 public:
  explicit TFrameFaceEdit(QWidget* parent = nullptr);

  // Edits this expression: applied to the picture, then the rows shown.
  void ShowImage(TListViewFaceParts* faces);
  void SetElements(TPSDElementList* elements);
  void SetPsdImage(TPSDImageAviUtl2* image) { FPsdImage = image; }
  TPSDImageAviUtl2* PsdImage() const { return FPsdImage; }
  TFaceElementEditPanel* PanelElement() const { return FPanelElement; }

  std::function<void(QObject* sender)> OnChange;

 private:
  void PanelChanged();

  TFaceElementEditPanel* FPanelElement = nullptr;
  TPSDImageAviUtl2* FPsdImage = nullptr;
  TPSDElementList* FElements = nullptr;
  TListViewFaceParts* FFaces = nullptr;
};

}  // namespace p2
