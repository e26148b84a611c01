#pragma once
// What the process writes to its standard error while the capture lives, as
// the toolkit's warnings go there; and the toolkit's warning lines in a text.
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

class StderrCapture
{
public:
    StderrCapture() : m_file(std::tmpfile())
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        if (m_file)
            dup2(fileno(m_file), STDERR_FILENO);
    }
    // Gives what was captured to the real standard error, so a run's log
    // keeps it.
    ~StderrCapture()
    {
        const std::string text = Text();
        Restore();
        std::fputs(text.c_str(), stderr);
        if (m_file)
            std::fclose(m_file);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string Text() const
    {
        std::fflush(stderr);
        std::string text;
        if (!m_file)
            return text;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t got = pread(fileno(m_file), buffer, sizeof buffer, at);
            if (got <= 0)
                break;
            text.append(buffer, static_cast<size_t>(got));
            at += got;
        }
        return text;
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    std::FILE* m_file;
    int m_saved = -1;
};

// The lines of GTK, GDK, GLib and Pango warnings and criticals in a text.
inline std::vector<std::string> ToolkitWarnings(const std::string& text)
{
    std::vector<std::string> warnings;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        bool fromToolkit = false;
        for (const char* domain : {"Gtk-", "Gdk-", "GLib-", "Pango-"})
            fromToolkit = fromToolkit || line.find(domain) != std::string::npos;
        if (fromToolkit && (line.find("WARNING") != std::string::npos || line.find("CRITICAL") != std::string::npos))
            warnings.push_back(line);
        start = end + 1;
    }
    return warnings;
}
