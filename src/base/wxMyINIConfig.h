#pragma once
#include "base/wxMyArchiveEntry.h"

#include <wx/filefn.h>
#include <wx/fileconf.h>

#include <memory>

// The INI file class of the user settings and the factory defaults (the
// measurement files have a reader and writer of their own in files/).
// Values are stored as they are (no escaping, no
// environment variable expansion). On disk the file is code page 1252;
// UTF-8 with or without BOM is read too, and a content that code page 1252
// cannot hold is written as UTF-8 with BOM. Saving replaces the file
// atomically.
//
// The path may name an entry inside a ZIP archive ("Data.stg#zip:Factory.ini"):
// the entry is worked on as a temporary file and written back into the
// archive on destruction when its content changed.
//
// No settings file needs more than kMaxFileSize: a larger file or entry is
// damage (or a ZIP bomb) and is neither read nor replaced; every key gives
// its default, and IsTooLarge tells the caller, who tells the operator.
class wxMyINIConfig : public wxFileConfig
{
public:
    explicit wxMyINIConfig(const wxString& path);
    wxMyINIConfig(const wxString& appName, const wxString& vendorName, const wxString& localFile,
                  const wxString& globalFile, long style);
    ~wxMyINIConfig() override;

    bool Flush(bool currentOnly = false) override;
    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool groupIfEmptyAlso = true) override;
    bool DeleteGroup(const wxString& key) override;

    // Makes `section` the current path and reads `key` from it; the path
    // stays there. Returns whether the key existed (false without `out`).
    bool ReadString(wxString* out, const wxString& section, const wxString& key,
                    const wxString& defaultValue = wxString());
    bool WriteString(const wxString& value, const wxString& section, const wxString& key);
    bool WriteLong(long value, const wxString& section, const wxString& key);

    static constexpr wxFileOffset kMaxFileSize = 1 << 20;
    bool IsTooLarge() const { return m_tooLarge; }

    // The file the object works on: the temporary file for an archive entry.
    const wxString& GetLocalFilePath() const { return m_localPath; }
    bool IsArchiveEntry() const { return m_entry != nullptr; }

protected:
    bool DoReadLong(const wxString& key, long* value) const override;
    bool DoReadDouble(const wxString& key, double* value) const override;
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf) override;
    bool DoWriteLong(const wxString& key, long value) override;
    bool DoWriteBool(const wxString& key, bool value) override;

private:
    struct Source
    {
        wxString localPath;
        std::unique_ptr<wxMyArchiveEntry> entry;
        bool writable = true;
        bool tooLarge = false;
    };
    // An archive entry is extracted; a plain file is only looked at.
    static Source Open(const wxString& path, bool archive);
    wxMyINIConfig(const wxString& appName, const wxString& vendorName, Source source, const wxString& globalFile,
                  long style);

    void SelectSection(const wxString& section);
    // Notes a successful change; the base class keeps its own flag private.
    bool MarkChanged(bool changed);

    wxString m_localPath;
    bool m_writable = true;
    bool m_tooLarge = false;
    bool m_dirty = false;
    std::unique_ptr<wxMyArchiveEntry> m_entry;
};
