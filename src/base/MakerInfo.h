#pragma once
#include <wx/intl.h>

// The maker's data as the program shows them (title, About box, copyright).
// The maker is fictional; its data live here and nowhere else. Texts in
// wxTRANSLATE are translated where they are shown.
namespace MakerInfo {

inline constexpr const char* ShortName = "Wolkenbruch";
inline constexpr const char* CopyrightNotice = wxTRANSLATE("Copyright (c) 2026");
inline constexpr const char* CompanyName = wxTRANSLATE("Wolkenbruch Messtechnik GmbH");
inline constexpr const char* Street = "Nebelweg 7";
inline constexpr const char* AddressExtra = "";
inline constexpr const char* PostCode = "99999";
inline constexpr const char* Town = "Regenstadt";
inline constexpr const char* Country = "Germany";
inline constexpr const char* Phone = "+49 9999 1234-0";
inline constexpr const char* Fax = "+49 9999 1234-99";
inline constexpr const char* Email = "info@wolkenbruch.example";
inline constexpr const char* WebSite = "https://www.wolkenbruch.example";
inline constexpr const char* Info = "";

} // namespace MakerInfo
