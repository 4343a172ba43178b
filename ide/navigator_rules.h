// The navigator's rules, without any window: which group of the file tree a
// file belongs to, which commands its context menu offers and what a double
// click on it does.
#pragma once

#include <string>
#include <vector>

enum class FileGroup { Source, LoadFile, ListFile, Other, NotListed };

// The text after the last dot of a file name ("" without one, or for a name
// whose only dot leads it).
std::string fileExtension(const std::string& name);

// The source extension compares with case; editor backups ("~" in the
// extension) are not listed.
FileGroup classifyFile(const std::string& name, const std::string& sourceExtension);

// Context-menu entries of a file item, as command identifiers in menu order;
// 0 stands for the separator.
std::vector<int> fileMenuEntries(const std::string& name, const std::string& sourceExtension, bool openInEditor,
                                 bool debugging, bool terminalConnected);

enum class FileDoubleClick { Nothing, Assemble, Open, DebugLoad, Debug };
FileDoubleClick fileDoubleClickAction(const std::string& name, const std::string& sourceExtension, bool openInEditor,
                                      bool debugging);
