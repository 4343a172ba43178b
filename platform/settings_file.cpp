#include "settings_file.h"

#include "file_output.h"

#include <wx/mstream.h>

#include <cerrno>
#include <cstdio>

SettingsFile::SettingsFile(const wxString& appName, const wxString& vendorName, const wxString& path, long style)
    : wxFileConfig(appName, vendorName, path, wxEmptyString, style), m_path(path)
{
    // The toolkit's own write at destruction would replace a link with a
    // regular file and tell nobody when it fails.
    DisableAutoSave();
    m_written = m_tried = text();
}

SettingsFile::~SettingsFile()
{
    // A change already tried and reported is not tried again.
    const std::string now = text();
    if (now != m_written && now != m_tried)
        flushAtExit();
}

std::string SettingsFile::text()
{
    wxMemoryOutputStream out;
    wxFileConfig::Save(out, wxConvUTF8);
    std::string bytes(out.GetLength(), '\0');
    if (!bytes.empty())
        out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

bool SettingsFile::Flush(bool)
{
    const std::string now = text();
    if (now == m_written) {
        m_failure.clear();
        return true;
    }
    m_tried = now;
    // Nor does writing the settings freeze a window: a FIFO without a
    // reader is an error.
    OutputFile::Options options;
    options.sync = true;
    options.noWait = true;
    std::string reason;
    if (!writeWholeFile(m_path.utf8_string(), now, reason, options)) {
        m_failure = wxString::Format(_("The settings file %s could not be saved: %s"), m_path,
                                     wxString::FromUTF8(reason));
        return false;
    }
    m_written = now;
    m_failure.clear();
    return true;
}

bool SettingsFile::flushAtExit()
{
    if (Flush())
        return true;
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, m_failure.utf8_str().data());
    return false;
}
