// libFuzzer target: any bytes as a measurement file. Reading must end with
// a document (or the refusal of a newer format) and never crash or hang, and
// whatever was read must export as CSV lines.
#include "files/CsvExport.h"
#include "files/MeasDocumentFile.h"

#include <wx/init.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string g_dir;
std::string g_path;

// A failed framework assertion is a finding like a crash.
void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    std::fprintf(stderr, "wx assertion at %s:%d in %s: %s %s\n", file.utf8_string().c_str(), line,
                 func.utf8_string().c_str(), cond.utf8_string().c_str(), msg.utf8_string().c_str());
    std::abort();
}

void RemoveInputFile()
{
    ::unlink(g_path.c_str());
    ::rmdir(g_dir.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!wxInitialize())
        std::abort();
    wxSetAssertHandler(&AbortOnAssert);
    std::string dir = "/tmp/nimbo-fuzz-XXXXXX";
    if (!::mkdtemp(dir.data()))
        std::abort();
    g_dir = dir;
    g_path = dir + "/In.nmf";
    std::atexit(&RemoveInputFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream file(g_path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    MeasDocument document;
    if (ReadMeasDocument(wxString::FromUTF8(g_path), document))
        CsvExport::Lines(document);
    return 0;
}
