#pragma once
#include <wx/string.h>

// A four-part version number (major.minor.release.build) with its texts:
// the program's own version, firmware versions of the calibrator and the
// program version recorded in measurement files. Also the MD5 digest of a
// file, which the archive write-back uses to detect changed entries.
class wxMyVersionInfo
{
public:
    wxMyVersionInfo();
    explicit wxMyVersionInfo(const wxString& text);

    // All numbers 0, all strings empty, qualification undetermined;
    // keeps the unqualified prefix and suffix.
    void Reset();
    // From the first decimal digit on, up to four numbers separated by ".";
    // numbers that are not present leave their fields unchanged.
    void Parse(const wxString& text);
    // A "Version" line within the first 10 lines of a text file; the numbers
    // stay as they are when there is none. There is no version resource on
    // this platform, so product, company and copyright are cleared.
    bool Read(const wxString& path);

    void SetQualified(bool qualified);
    void MarkQualified() { SetQualified(true); }
    bool IsQualified() const { return m_qualified; }
    // Whether SetQualified was called since the last reset.
    bool IsQualificationDetermined() const { return m_determined; }

    wxString GetNumericText() const;
    wxString GetShortText(bool withBuild = false) const;
    wxString GetLongText() const;

    int Compare(const wxMyVersionInfo& other) const;
    bool IsAtLeast(const wxMyVersionInfo& other) const { return Compare(other) >= 0; }
    bool IsAtMost(const wxMyVersionInfo& other) const { return Compare(other) <= 0; }
    // Numbers, texts and qualification alike; whether the qualification was
    // determined, and how an unqualified version is marked, are no part of
    // the version.
    bool operator==(const wxMyVersionInfo& other) const;

    unsigned short GetMajor() const { return m_major; }
    unsigned short GetMinor() const { return m_minor; }
    unsigned short GetRelease() const { return m_release; }
    unsigned short GetBuild() const { return m_build; }
    void SetMajor(unsigned short major) { m_major = major; }
    void SetMinor(unsigned short minor) { m_minor = minor; }
    void SetRelease(unsigned short release) { m_release = release; }
    void SetBuild(unsigned short build) { m_build = build; }

    const wxString& GetProductName() const { return m_productName; }
    const wxString& GetCompanyName() const { return m_companyName; }
    const wxString& GetLegalCopyright() const { return m_legalCopyright; }
    const wxString& GetSourcePath() const { return m_sourcePath; }
    void SetProductName(const wxString& name) { m_productName = name; }
    void SetCompanyName(const wxString& name) { m_companyName = name; }
    void SetLegalCopyright(const wxString& text) { m_legalCopyright = text; }

    // MD5 of the file's bytes as 32 upper-case hexadecimal characters;
    // 32 "0" when the file cannot be read. Serialised by one global lock.
    static wxString GetFileDigest(const wxString& path);

private:
    wxString Qualify(const wxString& text) const;

    unsigned short m_build = 0;
    unsigned short m_release = 0;
    unsigned short m_minor = 0;
    unsigned short m_major = 0;
    wxString m_productName;
    wxString m_companyName;
    wxString m_legalCopyright;
    wxString m_sourcePath;
    wxString m_unqualifiedPrefix;
    wxString m_unqualifiedSuffix = " TEST";
    bool m_determined = false;
    bool m_qualified = false;
};
