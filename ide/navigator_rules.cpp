/*
 * Decides from a file's name and a few state flags how the navigator treats it, keeping no state
 * and touching no file. The three rule functions all start from fileExtension; the caller supplies
 * the current board's source extension.
 */
#include "navigator_rules.h"

#include "orvel8_ids.h"
#include "vedavov.h"

std::string fileExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    // "a.b.s19" gives "s19", while "Makefile" and ".profile" give an empty extension; so does
    // "a.", through the substr below.
    if (dot == std::string::npos || dot == 0)
        return {};
    return name.substr(dot + 1);
}

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) { return asciiCaseCompare(a.c_str(), b.c_str()) == 0; }

} // namespace

FileGroup classifyFile(const std::string& name, const std::string& sourceExtension)
{
    const std::string ext = fileExtension(name);
    // Tested first, so the source extension wins over the fixed ones.
    if (ext == sourceExtension)
        return FileGroup::Source;
    if (ext == "s19")
        return FileGroup::LoadFile;
    if (ext == "lst")
        return FileGroup::ListFile;
    // "main.asm~" has the extension "asm~" and is hidden.
    if (ext.find('~') != std::string::npos)
        return FileGroup::NotListed;
    return FileGroup::Other;
}

std::vector<int> fileMenuEntries(const std::string& name, const std::string& sourceExtension, bool openInEditor,
                                 bool debugging, bool terminalConnected)
{
    const std::string ext = fileExtension(name);
    std::vector<int> ids;
    if (!openInEditor)
        ids.push_back(ID_FILES_OPEN);
    if (sameIgnoringCase(ext, sourceExtension))
        ids.push_back(ID_FILES_ASSEMBLE);
    if (ext == "s19") {
        // One entry or the other, depending on whether a session is already running.
        ids.push_back(debugging ? ID_FILES_LOADDEBUGGER : ID_FILES_DEBUG);
        if (terminalConnected)
            ids.push_back(ID_FILES_LOADTARGET);
    }
    // Remove is offered for every file, so the separator always has an entry after it.
    ids.push_back(0);
    ids.push_back(ID_FILES_REMOVE);
    return ids;
}

FileDoubleClick fileDoubleClickAction(const std::string& name, const std::string& sourceExtension, bool openInEditor,
                                      bool debugging)
{
    if (name.empty())
        return FileDoubleClick::Nothing;
    const std::string ext = fileExtension(name);
    if (sameIgnoringCase(ext, sourceExtension))
        return openInEditor ? FileDoubleClick::Assemble : FileDoubleClick::Open;
    if (sameIgnoringCase(ext, "s19") || ext == "elf")
        return debugging ? FileDoubleClick::DebugLoad : FileDoubleClick::Debug;
    return FileDoubleClick::Nothing;
}
