#pragma once
// What each cell editor shows for a value text, which entry its control
// starts on, and what text a choice commits. Every value passes as text.

#include <string>
#include <vector>

#include "foundation/ui/ListViewLayout.h"
#include "foundation/ui/ListViewRTTIList.h"

namespace p2 {

// The fixed editor ids, in registration order.
namespace CellEditorId {
inline constexpr int Hidden = 0;  // a text editor; the property grid hides its rows
inline constexpr int ReadOnly = 1;
inline constexpr int Text = 2;
inline constexpr int Bool = 3;
inline constexpr int ComboStr = 4;
inline constexpr int ComboIndex = 5;
inline constexpr int ComboObject = 6;
inline constexpr int Color = 7;
inline constexpr int Font = 8;
inline constexpr int File = 9;
inline constexpr int Folder = 10;
inline constexpr int FolderTree = 11;
}  // namespace CellEditorId

// Two-choice list: the row's two entries, else "false" and "true".
std::vector<std::string> BoolChoices(const TRowStrings& strings);
std::string BoolDisplay(const std::string& value, const TRowStrings& strings);
int BoolStartIndex(const std::string& value);  // -1: no entry chosen

// Text list: the value is the entry text.
int TextListStartIndex(const std::string& value, const TRowStrings& strings);  // -1 only when empty

// Index list: the value is the entry's index.
std::string IndexListDisplay(const std::string& value, const TRowStrings& strings);
int IndexListStartIndex(const std::string& value, const TRowStrings& strings);

// Attached-integer list: the value is the integer attached to the entry.
std::string ObjectListDisplay(const std::string& value, const TRowStrings& strings);
int ObjectListStartIndex(const std::string& value, const TRowStrings& strings);
std::string ObjectListCommit(const TRowStrings& strings, int index);

// Colour: a decimal colour value (red in the low byte).
TColor ColorFromValue(const std::string& value);
std::string ColorCaption(TColor color);  // "R255 G000 B000"

// Folder part (with its trailing separator removed) and file-name part of a path.
std::string PathFolderPart(const std::string& path);
std::string PathFilePart(const std::string& path);
// A folder path with exactly one trailing separator.
std::string WithTrailingSeparator(const std::string& folder);

}  // namespace p2
