#pragma once
// Opening the tools from inside the editor: one form per launcher, brought to
// the front when it is open already.

namespace p2 {

// A host that is not a Qt program still gets its windows: the application object is made once.
void EnsureApplication();

void ShowToolBarForm();
void ShowCharaForm();
void ShowSerifForm();
void ShowExplorerForm();
void ShowMusicForm();
// Saves the editor's focused object as a new alias file in the Alias folder.
void CopyFocusObjectToAliasFile();
// The dialogue tool stops its watchers and goes.
void CloseSerifForm();
// Every form the extension opened (and the tools started from its bar) goes;
// after this no widget of the library is left.
void CloseToolForms();

}  // namespace p2
