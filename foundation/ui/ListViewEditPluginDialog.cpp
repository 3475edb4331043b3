/*
 * Provides the dialog-style cell editors: a frame with a ".." button beside a value box that
 * paints the value through the editor's own DrawCell. Return or Enter in the frame commits the
 * row's current value, and Escape cancels. The button runs the subclass's ExecuteDialog, which
 * hands a picker to Choose; a confirmed pick is committed as the new text. Subclasses set up the
 * frame from the row in PrepareFrame and supply colour, font, file, folder and folder-tree
 * pickers.
 */
#include "foundation/ui/ListViewEditPluginDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include "foundation/ui/ListViewEditPluginLib.h"
#include "foundation/ui/StripedRows.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {
namespace {

// The one-entry list of the frame: its entry is the value as the editor draws it.
class TValueBox : public QWidget {
 public:
  // The box never takes the focus, so keys stay with the frame's event filter.
  explicit TValueBox(TListViewEditPluginDialog* owner) : FOwner(owner) { setFocusPolicy(Qt::NoFocus); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter canvas(this);
    canvas.fillRect(rect(), palette().base());
    canvas.setPen(Qt::black);
    RunGuarded([&] { FOwner->PaintValue(canvas, rect()); });
  }

 private:
  TListViewEditPluginDialog* FOwner;
};

}  // namespace

TFrameListViewEditPluginDialog::TFrameListViewEditPluginDialog(TListViewEditPluginDialog* owner) : FOwner(owner) {
  resize(309, 23);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  btnDialog = new QToolButton(this);
  btnDialog->setText(QStringLiteral(".."));
  btnDialog->setFixedWidth(29);
  btnDialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  // The button takes no focus, so after a click the frame keeps the focus and its key filter keeps
  // working.
  btnDialog->setFocusPolicy(Qt::NoFocus);
  LBox = new TValueBox(owner);
  layout->addWidget(btnDialog);
  layout->addWidget(LBox, 1);
  // The frame filters its own events, which catches the three keys before QFrame handles them.
  installEventFilter(this);
  QObject::connect(btnDialog, &QToolButton::clicked, this, [this] { RunGuarded([this] { FOwner->FrameButton(); }); });
}

bool TFrameListViewEditPluginDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      RunGuarded([&] { FOwner->FrameKey(key); });
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void TListViewEditPluginDialog::ShowEditor(QWidget* parent, QWidget*& component, const QRect& r,
                                           TListViewRowItem& row) {
  // The frame is made once per editor and reused by later ShowEditor calls, reparented to the
  // current viewport each time.
  if (!FFrame) {
    FFrame = new TFrameListViewEditPluginDialog(this);
    AdoptControl(FFrame);
  }
  component = FFrame;
  FFrame->hide();
  FFrame->setParent(parent);
  FFrame->setGeometry(r);
  // Rows points into the caller's settings entry, which must stay alive while the frame shows it.
  FFrame->Rows = &row;
  PrepareFrame(row);
  // The editor is activated before the frame takes the focus, so focus tracking is live once the
  // frame shows; focus moving within the frame counts as inside.
  Activate();
  FFrame->show();
  FFrame->setFocus(Qt::OtherFocusReason);
  FFrame->LBox->update();
}

std::string TListViewEditPluginDialog::RowValue() const {
  return FFrame && FFrame->Rows ? FFrame->Rows->Value : std::string();
}

// Without a dialog choice, the frame's value is the row's unchanged value.
std::string TListViewEditPluginDialog::FrameValue() const { return RowValue(); }

void TListViewEditPluginDialog::FrameKey(int key) {
  if (key == Qt::Key_Escape)
    Cancel();
  else
    Commit(FrameValue());
}

void TListViewEditPluginDialog::FrameButton() { ExecuteDialog(); }

void TListViewEditPluginDialog::PaintValue(QPainter& canvas, const QRect& r) {
  if (FFrame && FFrame->Rows) DrawCell(canvas, r, *FFrame->Rows);
}

void TListViewEditPluginDialog::Choose(const std::function<bool(std::string& chosen)>& dialog) {
  std::string chosen;
  // The picker runs through RunDialog, so the focus moving to the picker does not cancel the edit;
  // a confirmed pick is committed as given.
  if (RunDialog([&] { return dialog(chosen); })) {
    Commit(chosen);
  } else if (Active() && FFrame && FFrame->isVisible()) {
    FFrame->setFocus(Qt::OtherFocusReason);  // a cancelled dialog leaves the frame as it was
  }
}

// ---- colour ----

void TListViewEditPluginColorDialog::DrawCell(QPainter& canvas, const QRect& r, TListViewRowItem& row) {
  const TColor color = ColorFromValue(row.Value);
  canvas.save();
  canvas.setClipRect(r);
  canvas.setPen(Qt::black);
  canvas.setBrush(ToQColor(color));
  // A QRect built from two corners includes both, so the swatch spans 32 by 15 px, and the
  // colour's caption starts 40 px in.
  canvas.drawRect(QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.left() + 33, r.top() + 16)));
  canvas.setBrush(Qt::NoBrush);
  const QRect text(r.left() + 40, r.top(), std::max(r.width() - 40, 0), r.height());
  canvas.setClipRect(text);
  canvas.drawText(QRect(text.left(), r.top() + 2, text.width(), r.height() - 2),
                  Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(ColorCaption(color)));
  canvas.restore();
}

void TListViewEditPluginColorDialog::PrepareFrame(TListViewRowItem& row) {
  FColor = ColorFromValue(row.Value);
  QPalette palette = FFrame->palette();
  palette.setColor(QPalette::Window, ToQColor(FColor));
  FFrame->setPalette(palette);
}

void TListViewEditPluginColorDialog::ExecuteDialog() {
  Choose([this](std::string& chosen) {
    TColor color = FColor;
    // The picker starts from the colour in effect, and its result is kept only when confirmed.
    if (!CellDialogs().PickColor(Parent, FColor, color)) return false;
    FColor = color;
    // The chosen colour is stored as its decimal number text.
    chosen = std::to_string(color);
    return true;
  });
}

// ---- font ----

void TListViewEditPluginFontDialog::DrawCell(QPainter& canvas, const QRect& r, TListViewRowItem& row) {
  canvas.save();
  QFont font = canvas.font();
  // An empty value keeps the painter's font; otherwise the value is used as the family name.
  if (!row.Value.empty()) font.setFamily(QString::fromStdString(row.Value));
  canvas.setFont(font);
  DrawCellText(canvas, r, row.Value);
  canvas.restore();
}

void TListViewEditPluginFontDialog::PrepareFrame(TListViewRowItem& row) {
  QFont font = FFrame->font();
  if (!row.Value.empty()) font.setFamily(QString::fromStdString(row.Value));
  FFrame->setFont(font);
}

void TListViewEditPluginFontDialog::ExecuteDialog() {
  Choose([this](std::string& chosen) { return CellDialogs().PickFont(Parent, RowValue(), chosen); });
}

// ---- file and folder ----

void TListViewEditOpenFileDialog::PrepareFrame(TListViewRowItem& row) {
  FOptions.FileName = PathFilePart(row.Value);
  FOptions.InitialDir = PathFolderPart(row.Value);
}

void TListViewEditOpenFileDialog::ExecuteDialog() {
  Choose([this](std::string& chosen) {
    const std::string value = RowValue();
    FOptions.Title = "ファイルの選択";
    // The starting folder and file name are recomputed from the row's value each time the picker
    // opens.
    FOptions.InitialDir = PathFolderPart(value);
    FOptions.FileName = PathFilePart(value);
    return CellDialogs().PickFile(Parent, FOptions, chosen);
  });
}

void TListViewEditOpenFolderDialog::PrepareFrame(TListViewRowItem& row) {
  FOptions.FileName.clear();
  // A folder edit never proposes a file name; it starts in the folder part of the value.
  FOptions.InitialDir = PathFolderPart(row.Value);
}

void TListViewEditOpenFolderDialog::ExecuteDialog() {
  Choose([this](std::string& chosen) {
    const std::string value = RowValue();
    FOptions.Title = "監視フォルダの選択";
    // The picker opens on the folder the cell names.
    if (!value.empty()) FOptions.InitialDir = value;
    return CellDialogs().PickFolder(Parent, FOptions, chosen);
  });
}

void TListViewEditFolderDlg2::PrepareFrame(TListViewRowItem&) {
  // The frame's top-left corner in screen coordinates, captured when the frame is shown and handed
  // to the tree picker.
  FTopLeft = FFrame->parentWidget() ? FFrame->parentWidget()->mapToGlobal(FFrame->pos()) : FFrame->pos();
}

void TListViewEditFolderDlg2::ExecuteDialog() {
  Choose([this](std::string& chosen) {
    const std::string value = RowValue();
    if (!CellDialogs().PickFolderTree(Parent, FTopLeft, value, chosen)) return false;
    // A confirmed folder is stored with a trailing separator.
    chosen = WithTrailingSeparator(chosen);
    return true;
  });
}

}  // namespace p2
