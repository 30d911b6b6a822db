// The character type of the locale, set for the life of an object and put back after.
#pragma once

#include <clocale>
#include <string>

namespace ruvo::test {

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : old_(std::setlocale(LC_CTYPE, nullptr)) { std::setlocale(LC_CTYPE, name); }
    ~ScopedLocale() { std::setlocale(LC_CTYPE, old_.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    std::string old_;
};

}  // namespace ruvo::test
