// Sets an environment variable for the lifetime of the object and puts the previous
// value (or its absence) back afterwards.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>

namespace quentaro::test {

class ScopedEnv {
public:
    // std::nullopt unsets the variable.
    ScopedEnv(std::string name, const std::optional<std::string>& value) : mName(std::move(name)) {
        if (const char* previous = std::getenv(mName.c_str()))
            mPrevious = previous;
        Set(value);
    }
    // Unsetting is said with std::nullopt; a null pointer is no text to set.
    ScopedEnv(std::string name, std::nullptr_t) = delete;
    ~ScopedEnv() { Set(mPrevious); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void Set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(mName.c_str(), value->c_str(), 1);
        else
            ::unsetenv(mName.c_str());
    }
    void Set(std::nullptr_t) = delete;

private:
    std::string mName;
    std::optional<std::string> mPrevious;
};

} // namespace quentaro::test
