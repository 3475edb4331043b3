/*
 * Runs the include check on small trees and compares the lines it prints on stdout, sorted, and
 * its exit status. A tree whose includes the layers allow yields no lines and status 0. Each
 * forbidden include yields one line of the form path:line: includes X (layer A may not include
 * layer B), and the status is 1. Because Run sorts the lines, the expected vectors are in lexical
 * order, not file order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptTree.h"

namespace p2test {
namespace {

// A tree of the given files with the include check copied into its scripts/.
class TCheckTree : public TScriptTree {
 public:
  explicit TCheckTree(const std::vector<TTreeFile>& files) : TScriptTree("check-includes", files) {}
};

// Allowed here: foundation/ui including foundation, editor/ui including Qt, foundation/ui and
// editor, music/ui including editor/ui, app/tools including character/ui and dialogue/ui, desktop
// and host including Qt and app or module headers, and tests including anything. A bare
// "Preview.h" also passes, and so do included headers that are absent from the tree.
TEST(CheckIncludes, IncludesDownwardsAndWithinALayerPass) {
  const TCheckTree tree({
      {"foundation/Text.h", "#include <string>\n"},
      {"foundation/ui/Grid.h", "#include <QWidget>\n#include \"foundation/Text.h\"\n"},
      {"editor/Access.cpp", "#include \"editor/Access.h\"\n#include \"foundation/Text.h\"\n"},
      {"editor/ui/Form.cpp",
       "#include <QtCore/QObject>\n#include \"foundation/ui/Grid.h\"\n#include \"editor/Access.h\"\n"},
      {"music/ui/Preview.cpp", "#include \"Preview.h\"\n#include \"editor/ui/Form.h\"\n#include \"music/Song.h\"\n"},
      {"app/tools/Registry.cpp", "#include \"character/ui/Form.h\"\n#include \"dialogue/ui/Form.h\"\n"},
      {"desktop/Main.cpp", "#include <QApplication>\n#include \"app/tools/Registry.h\"\n"},
      {"filters/Face.cpp", "#include \"module/SharedMemoryManager.h\"\n#include \"music/Song.h\"\n"},
      {"host/HostMain.cpp", "#include <QApplication>\n#include \"host/ui/Window.h\"\n#include \"module/Areas.h\"\n"},
      {"tests/music/SongTest.cpp", "#include <QWidget>\n#include \"host/Host.h\"\n#include \"music/ui/Form.h\"\n"},
  });
  const auto [lines, status] = tree.Run();
  // Run discards stderr by default, so only stdout lines are compared.
  EXPECT_EQ(lines, std::vector<std::string>{});
  EXPECT_EQ(status, 0);
}

TEST(CheckIncludes, EachIncludeRunningUpOrAcrossIsNamed) {
  const TCheckTree tree({
      {"foundation/Text.cpp", "#include <string>\n#include \"editor/Access.h\"\n"},
      {"editor/Alias.cpp", "// reads items\n#include \"explorer/Items.h\"\n  #  include \"music/Song.h\"\n"},
      {"editor/Bind.cpp", "#include <QString>\n"},
      {"character/Chara.cpp", "#include \"ui/Form.h\"\n#include \"dialogue/Scene.h\"\n"},
      {"character/ui/Form.h", ""},
      {"character/ui/Form.cpp", "#include \"Form.h\"\n#include \"music/ui/Preview.h\"\n"},
      {"filters/Face.cpp", "#include \"lyric_input/Caption.h\"\n"},
      {"module/Areas.cpp", "#include \"host/Host.h\"\n"},
  });
  const auto [lines, status] = tree.Run();
  // Lines are sorted, so character/ comes before editor/ and foundation/, whatever the order of
  // the files above.
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "character/Chara.cpp:1: includes ui/Form.h (layer character may not include layer character/ui)",
                "character/Chara.cpp:2: includes dialogue/Scene.h (layer character may not include layer dialogue)",
                "character/ui/Form.cpp:2: includes music/ui/Preview.h "
                "(layer character/ui may not include layer music/ui)",
                "editor/Alias.cpp:2: includes explorer/Items.h (layer editor may not include layer explorer)",
                "editor/Alias.cpp:3: includes music/Song.h (layer editor may not include layer music)",
                "editor/Bind.cpp:1: includes <QString> (layer editor may not include layer Qt)",
                "filters/Face.cpp:1: includes lyric_input/Caption.h "
                "(layer filters may not include layer lyric_input)",
                "foundation/Text.cpp:2: includes editor/Access.h (layer foundation may not include layer editor)",
                "module/Areas.cpp:1: includes host/Host.h (layer module may not include layer host)",
            }));
  // Any reported include makes the exit status 1.
  EXPECT_EQ(status, 1);
}

// The root is on the include path, so <x.h> finds our files as "x.h" does:
// both forms are held to the layers, and a quoted Qt header to core's rule.
TEST(CheckIncludes, BothIncludeFormsAreChecked) {
  // The same forbidden header is named once per include form, and <vector> passes. In
  // character/Face.cpp the angle-bracket includes of foundation, editor and character all pass, as
  // does <character/ui/Form.h> inside character/ui. In editor/Bind.cpp the quoted "QtCore/QString"
  // counts as Qt, just like <QString>. In foundation/Text.cpp, foundation may not include its own
  // sublayer foundation/ui, even when the include has spaces after the #.
  const TCheckTree tree({
      {"explorer/ExplorerFileList.h", ""},
      {"character/Chara.cpp",
       "#include <explorer/ExplorerFileList.h>\n#include \"explorer/ExplorerFileList.h\"\n#include <vector>\n"},
      {"character/Face.cpp",
       "#include <foundation/Text.h>\n#include <editor/Access.h>\n#include <character/Chara.h>\n"},
      {"character/ui/Form.cpp", "#include <QWidget>\n#include <music/ui/Preview.h>\n#include <character/ui/Form.h>\n"},
      {"editor/Bind.cpp", "#include \"QtCore/QString\"\n#include <QString>\n#include <ui/Grid.h>\n"},
      {"foundation/Text.cpp", "#  include <foundation/ui/Grid.h>\n"},
  });
  const auto [lines, status] = tree.Run();
  // Each message quotes the include as written: in angle brackets when written that way, and as a
  // bare path when quoted.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "character/Chara.cpp:1: includes <explorer/ExplorerFileList.h> "
                       "(layer character may not include layer explorer)",
                       "character/Chara.cpp:2: includes explorer/ExplorerFileList.h "
                       "(layer character may not include layer explorer)",
                       "character/ui/Form.cpp:2: includes <music/ui/Preview.h> "
                       "(layer character/ui may not include layer music/ui)",
                       "editor/Bind.cpp:1: includes QtCore/QString (layer editor may not include layer Qt)",
                       "editor/Bind.cpp:2: includes <QString> (layer editor may not include layer Qt)",
                       "foundation/Text.cpp:1: includes <foundation/ui/Grid.h> "
                       "(layer foundation may not include layer foundation/ui)",
                   }));
  EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace p2test
