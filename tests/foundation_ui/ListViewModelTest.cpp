/*
 * Checks TListViewModel, the Qt item model behind the list view, using QAbstractItemModelTester in
 * Warning mode. TesterFailures installs a Qt message handler for its lifetime and keeps every
 * "qt.modeltest" warning. Each test can then run a sequence of changes and finally require an
 * empty failure list instead of aborting at the first problem. Further tests check that indexes
 * outside the table, foreign indexes and headers give nothing, and how pictures and alignment
 * appear in data roles. Column reads the display text of one column for every row.
 */
#include "foundation/ui/ListViewModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QPixmap>
#include <QTreeView>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ui/ListViewEx.h"

using namespace p2;

namespace {

// Collects what the model tester finds wrong instead of stopping the program.
class TesterFailures {
 public:
  // The handler is a plain function pointer with no context, so the static gFailures points at
  // this instance's list. The destructor restores the previous handler before clearing it.
  TesterFailures() {
    gFailures = &FFailures;
    FPrevious = qInstallMessageHandler(&Collect);
  }
  ~TesterFailures() {
    qInstallMessageHandler(FPrevious);
    gFailures = nullptr;
  }
  const std::vector<std::string>& List() const { return FFailures; }

 private:
  // Only warnings in the "qt.modeltest" category are kept, and only while an instance exists.
  static void Collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && context.category && std::string(context.category) == "qt.modeltest" && gFailures)
      gFailures->push_back(message.toStdString());
  }
  static inline std::vector<std::string>* gFailures = nullptr;
  std::vector<std::string> FFailures;
  QtMessageHandler FPrevious = nullptr;
};

// Reads the DisplayRole text of one column, top to bottom, as std::string.
std::vector<std::string> Column(const TListViewModel& model, int column) {
  std::vector<std::string> texts;
  for (int row = 0; row < model.rowCount(); ++row)
    texts.push_back(model.index(row, column).data().toString().toStdString());
  return texts;
}

}  // namespace

// Rows a, b and c get cells a1, b1 and c1. Insert(1) gives a,"",b,c. Exchange(0,3) gives c,"",b,a,
// and Exchange(0,9) is refused. DeleteItem(2) removes b, while -1 and 9 are ignored. RowsChanged
// with a range outside the rows, or on an empty model, must raise no tester warning.
TEST(ListViewModel, EveryChangeKeepsTheModelConsistent) {
  TesterFailures failures;
  TListViewModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  model.AddColumn({"名前", 100, Qt::AlignLeft});
  model.AddColumn({"値", 80, Qt::AlignRight});
  for (const char* caption : {"a", "b", "c"}) model.SetCell(1, model.AddItem(caption), std::string(caption) + "1");
  EXPECT_EQ(model.Insert(1), 1);
  EXPECT_EQ(Column(model, 0), (std::vector<std::string>{"a", "", "b", "c"}));
  EXPECT_TRUE(model.Exchange(0, 3));
  EXPECT_FALSE(model.Exchange(0, 9));
  model.DeleteItem(2);
  model.DeleteItem(-1);
  model.DeleteItem(9);
  EXPECT_EQ(Column(model, 0), (std::vector<std::string>{"c", "", "a"}));
  EXPECT_EQ(Column(model, 1), (std::vector<std::string>{"c1", "", "a1"}));
  model.RowsChanged(-5, 99);
  model.Relayout();
  model.ClearColumns();
  EXPECT_EQ(model.columnCount(), 1);  // rows stay visible without columns
  model.Clear();
  EXPECT_EQ(model.rowCount(), 0);
  model.RowsChanged(0, 0);
  // gtest evaluates the streamed message only when the check fails, so front() is never called on
  // an empty list.
  EXPECT_TRUE(failures.List().empty()) << failures.List().front();
}

// The model has one row and one column. The foreign index is row 2 of another model, which has no
// counterpart here, so it yields no data and no flags. A valid index has no children because the
// model is a flat table. Header data exists only for existing horizontal sections. ColumnWidth(3)
// reads 0, SetColumnWidth(3) is ignored, and a negative width is stored as 0.
TEST(ListViewModel, IndexesOutsideTheTableGiveNothing) {
  TListViewModel model;
  model.AddColumn({"名前", 100, Qt::AlignLeft});
  model.AddItem("a");
  TListViewModel other;
  other.AddColumn({"名前", 100, Qt::AlignLeft});
  for (int i = 0; i < 3; ++i) other.AddItem("x");
  const QModelIndex foreign = other.index(2, 0);
  EXPECT_FALSE(model.index(1, 0).isValid());
  EXPECT_FALSE(model.index(0, 1).isValid());
  EXPECT_FALSE(model.data(foreign, Qt::DisplayRole).isValid());
  EXPECT_EQ(model.flags(foreign), Qt::NoItemFlags);
  EXPECT_EQ(model.flags({}), Qt::NoItemFlags);
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
  EXPECT_EQ(model.columnCount(model.index(0, 0)), 0);
  EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).isValid());
  EXPECT_FALSE(model.headerData(-1, Qt::Horizontal, Qt::DisplayRole).isValid());
  EXPECT_FALSE(model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
  EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("名前"));
  EXPECT_EQ(model.ColumnWidth(3), 0);
  model.SetColumnWidth(3, 10);
  model.SetColumnWidth(0, -4);
  EXPECT_EQ(model.ColumnWidth(0), 0);
}

// A picture appears only in column 0, and only when ImageIndex names an existing picture; 7 does
// not. Cells and headers report their column's alignment combined with AlignVCenter.
TEST(ListViewModel, PicturesShowInTheFirstColumnAndColumnsAlignTheirCells) {
  TListViewModel model;
  model.AddColumn({"名前", 100, Qt::AlignLeft});
  model.AddColumn({"サイズ", 60, Qt::AlignRight});
  model.Images().SetSize(16, 16);
  QPixmap red(16, 16);
  red.fill(Qt::red);
  model.Items()[model.AddItem("a")].ImageIndex = model.Images().Add(red);
  model.Items()[model.AddItem("b")].ImageIndex = 7;  // no such picture
  EXPECT_EQ(model.index(0, 0).data(Qt::DecorationRole).value<QPixmap>().size(), QSize(16, 16));
  EXPECT_FALSE(model.index(0, 1).data(Qt::DecorationRole).isValid());
  EXPECT_FALSE(model.index(1, 0).data(Qt::DecorationRole).isValid());
  EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignRight | Qt::AlignVCenter);
}

// The list view's own model stays consistent while the widget is used.
TEST(ListViewModel, TheListViewsModelStaysConsistentUnderTheWidget) {
  // The report view is bound to the same model that Model() returns, so the tester watches every
  // widget operation, including the switch to icon style and back.
  TesterFailures failures;
  TListViewEx view;
  QAbstractItemModelTester tester(view.Model(), QAbstractItemModelTester::FailureReportingMode::Warning);
  EXPECT_EQ(view.ReportView()->model(), view.Model());
  view.AddColumn("名前", 100);
  view.AddColumn("値", 80);
  view.resize(300, 200);
  view.show();
  for (int i = 0; i < 5; ++i) view.SetCells(1, view.AddItem("item" + std::to_string(i)), "v");
  view.SetItemIndex(2);
  view.Insert(0);
  view.Exchange(1, 4);
  view.DeleteItem(3);
  view.SetViewStyle(TViewStyle::vsIcon);
  view.SetViewStyle(TViewStyle::vsReport);
  view.ClearColumns();
  view.Clear();
  QApplication::processEvents();
  EXPECT_TRUE(failures.List().empty()) << failures.List().front();
}
