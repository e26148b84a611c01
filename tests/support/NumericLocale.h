#pragma once
#include <clocale>
#include <string>

// Sets the C library's numeric locale for the lifetime of the object.
class NumericLocale
{
public:
    explicit NumericLocale(const char* name)
        : m_old(std::setlocale(LC_NUMERIC, nullptr)), m_ok(std::setlocale(LC_NUMERIC, name) != nullptr)
    {
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, m_old.c_str()); }
    NumericLocale(const NumericLocale&) = delete;
    NumericLocale& operator=(const NumericLocale&) = delete;
    bool IsOk() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok;
};
