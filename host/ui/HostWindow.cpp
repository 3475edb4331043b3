/*
 * Builds the main window around one host: the timeline view in a scroll area above, and an object
 * table, a frame-range player and a log below. A 250 ms timer calls Refresh, which docks newly
 * registered client windows, adds new plug-in menu entries, re-lists the table when the timeline's
 * alias text changes and re-syncs the selection with the focus. Table selection and timeline focus
 * mirror each other through SelectFocusedRow and FocusSelectedRow. FSelectingRow keeps the table's
 * own selection signals from echoing back as a focus change, and FRowObjects holds the object
 * pointers in row order.
 */
#include "host/ui/HostWindow.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "host/FramePlayer.h"
#include "host/Host.h"
#include "host/ui/TimelineView.h"
#include "module/PluginGuard.h"

namespace p2 {

namespace {

// Cells are selectable but not editable, because the table only mirrors the timeline.
QTableWidgetItem* Cell(const std::string& text) {
  auto* item = new QTableWidgetItem(QString::fromStdString(text));
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

}  // namespace

THostWindow::THostWindow(THost& host, TScriptModuleDriver* module, std::vector<TFilterDriver*> filters, QWidget* parent)
    : QMainWindow(parent), FHost(host), FModule(module), FFilters(std::move(filters)) {
  setWindowTitle("pelmora2-host — AviUtl2 の代役");
  FPluginMenu = menuBar()->addMenu("プラグイン");

  FTimelineView = new TTimelineView(host.Timeline());
  // The view reports drop results to the log, has the table re-listed after a drop, and has the
  // row selection follow a click.
  FTimelineView->OnMessage = [this](const std::string& message) { AddLog(message); };
  FTimelineView->OnChange = [this] { Refresh(); };
  FTimelineView->OnFocusChange = [this] { SelectFocusedRow(); };
  auto* scroll = new QScrollArea;
  scroll->setWidget(FTimelineView);
  scroll->setWidgetResizable(true);

  FObjects = new QTableWidget(0, 5);
  FObjects->setHorizontalHeaderLabels({"レイヤー", "開始", "終了", "種類", "テキスト"});
  FObjects->horizontalHeader()->setStretchLastSection(true);
  FObjects->verticalHeader()->hide();
  FObjects->setSelectionBehavior(QAbstractItemView::SelectRows);
  FObjects->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(FObjects, &QTableWidget::itemSelectionChanged, this, &THostWindow::FocusSelectedRow);

  FFirst = new QSpinBox;
  FLast = new QSpinBox;
  // Both ends share the range 0..1000000; nothing keeps first <= last, and with first > last Play
  // plays no frame.
  for (QSpinBox* box : {FFirst, FLast}) box->setRange(0, 1000000);
  FLast->setValue(30);
  auto* play = new QPushButton("再生");
  connect(play, &QPushButton::clicked, this, [this] { Play(FFirst->value(), FLast->value()); });
  FLog = new QPlainTextEdit;
  FLog->setReadOnly(true);

  auto* playBar = new QHBoxLayout;
  playBar->addWidget(new QLabel("フレーム"));
  playBar->addWidget(FFirst);
  playBar->addWidget(new QLabel("～"));
  playBar->addWidget(FLast);
  playBar->addWidget(play);
  playBar->addStretch();
  auto* lower = new QWidget;
  auto* lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  lowerLayout->addWidget(FObjects);
  lowerLayout->addLayout(playBar);
  lowerLayout->addWidget(FLog);

  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(scroll);
  split->addWidget(lower);
  setCentralWidget(split);
  resize(1100, 720);

  // Polling catches client windows, menu entries and timeline edits that arrive without any signal
  // to this window; the first Refresh runs at once so the window opens complete.
  auto* poll = new QTimer(this);
  connect(poll, &QTimer::timeout, this, &THostWindow::Refresh);
  poll->start(250);
  Refresh();
}

// The table empties as it goes: no focus changes from a window being freed.
THostWindow::~THostWindow() { FObjects->disconnect(this); }

void THostWindow::Refresh() {
  const auto& clients = FHost.ClientWindows();
  // FClientWindows counts the entries already taken in, so each registration gets one dock; a null
  // window is skipped but still counted.
  for (; FClientWindows < clients.size(); ++FClientWindows) {
    auto* window = static_cast<QWidget*>(clients[FClientWindows].Window);
    if (!window) continue;
    auto* dock = new QDockWidget(QString::fromStdString(clients[FClientWindows].Name), this);
    dock->setObjectName(QString::fromStdString(clients[FClientWindows].Name));
    dock->setWidget(window);
    addDockWidget(Qt::TopDockWidgetArea, dock);
    // The plug-in may free its window on unload: the dock must not free it twice.
    connect(window, &QObject::destroyed, dock, &QObject::deleteLater);
  }
  const auto& menus = FHost.Menus();
  for (; FMenus < menus.size(); ++FMenus) {
    const std::string name = menus[FMenus].Name;
    // The name is copied into the lambda, so the action does not depend on the Menus entry staying
    // where it is.
    FPluginMenu->addAction(QString::fromStdString(name), this, [this, name] { UseMenu(name); });
  }
  const std::string timeline = FHost.Timeline().AliasText();
  // Comparing the whole alias text catches any change, and the table is rebuilt only then, which
  // keeps its selection steady between polls.
  if (timeline != FShownTimeline) {
    FShownTimeline = timeline;
    ListObjects();
  }
  // A plug-in may change the focus through the edit handle.
  if (SelectedRowObject() != FHost.Timeline().Focus()) SelectFocusedRow();
}

// Guarded as the command line's --menu step: what a plug-in lets out stops
// here, before Qt's event loop, and is shown in the log.
void THostWindow::UseMenu(const std::string& name) noexcept {
  try {
    FHost.InvokeMenu(name);
  } catch (...) {
    // The inner try keeps noexcept true: building the line or appending to the log may throw too,
    // and then only a fixed line is written.
    try {
      const std::string line = PluginFailureText(("メニュー項目 " + name).c_str());
      OutputDebug("pelmora2-host: " + line);
      AddLog(line);
    } catch (...) {
      OutputDebug("pelmora2-host: メニュー項目が例外を投げました");
    }
  }
}

void THostWindow::ListObjects() {
  const auto objects = FHost.Timeline().Objects();
  FRowObjects = objects;
  // Rebuilding rows fires selection signals; the flag keeps them from changing the focus, and
  // SelectFocusedRow afterwards restores the selection the rebuild may have lost.
  FSelectingRow = true;
  FObjects->setRowCount(static_cast<int>(objects.size()));
  for (int row = 0; row < static_cast<int>(objects.size()); ++row) {
    const TTimelineObject& object = *objects[static_cast<size_t>(row)];
    // Layers are shown from 1: Layer 0 shows as "1".
    FObjects->setItem(row, 0, Cell(std::to_string(object.Layer + 1)));
    FObjects->setItem(row, 1, Cell(std::to_string(object.FrameStart)));
    FObjects->setItem(row, 2, Cell(std::to_string(object.FrameEnd)));
    FObjects->setItem(row, 3, Cell(DescribeTimelineObjectKind(object)));
    FObjects->setItem(row, 4, Cell(DescribeTimelineObjectText(object)));
  }
  FSelectingRow = false;
  SelectFocusedRow();
  // updateGeometry lets the scroll area take the new sizeHint, which grows with the highest layer
  // in use.
  FTimelineView->updateGeometry();
  FTimelineView->update();
}

void THostWindow::SelectFocusedRow() {
  // The row is found by pointer; a null focus, or one not in the last listing, clears both the
  // selection and the current cell.
  const auto found = std::find(FRowObjects.begin(), FRowObjects.end(), FHost.Timeline().Focus());
  FSelectingRow = true;
  if (found == FRowObjects.end()) {
    FObjects->clearSelection();
    FObjects->setCurrentCell(-1, -1);
  } else {
    FObjects->selectRow(static_cast<int>(found - FRowObjects.begin()));
  }
  FSelectingRow = false;
  FTimelineView->update();
}

TTimelineObject* THostWindow::SelectedRowObject() const {
  const QList<QTableWidgetItem*> selected = FObjects->selectedItems();
  // -1 when nothing is selected; any row outside FRowObjects gives null.
  const int row = selected.isEmpty() ? -1 : selected.front()->row();
  return row >= 0 && row < static_cast<int>(FRowObjects.size()) ? FRowObjects[static_cast<size_t>(row)] : nullptr;
}

void THostWindow::FocusSelectedRow() {
  // Skips selection changes this window makes itself, which would otherwise write the focus back
  // from a half-built table.
  if (FSelectingRow) return;
  FHost.Timeline().SetFocus(SelectedRowObject());
  FTimelineView->update();
}

void THostWindow::Play(int first, int last) {
  // A fresh player each call, with the filters added in their given order; frames run in order and
  // each event is logged as it comes back.
  TFramePlayer player(FHost.Timeline(), FModule);
  for (TFilterDriver* filter : FFilters) player.AddFilter(filter);
  // An int64_t counter, so last equal to INT_MAX cannot overflow ++frame.
  for (int64_t frame = first; frame <= last; ++frame) {
    for (const TFramePlayer::TEvent& event : player.PlayFrame(static_cast<int32_t>(frame)))
      AddLog(FormatPlayEvent(frame, event));
  }
}

void THostWindow::AddLog(const std::string& text) { FLog->appendPlainText(QString::fromStdString(text)); }

}  // namespace p2
