#pragma once
// Qt keeps one process-wide registry of meta types, which holds the type
// descriptions of the types this library first put into a QVariant: they lie
// in this library's memory. Before the library is unloaded from an editor that
// goes on, they leave the registry, so that no later lookup reads them.

namespace p2 {

void UnregisterLibraryMetaTypes() noexcept;

}  // namespace p2
