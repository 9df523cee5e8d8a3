// Sets an environment variable for the lifetime of the object and puts the previous
// value (or its absence) back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace quentaro::test {

class ScopedEnv {
public:
    // A null value unsets the variable.
    ScopedEnv(std::string name, const char* value) : mName(std::move(name)) {
        if (const char* previous = std::getenv(mName.c_str()))
            mPrevious = previous;
        Set(value);
    }
    ~ScopedEnv() { Set(mPrevious ? mPrevious->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void Set(const char* value) {
        if (value)
            ::setenv(mName.c_str(), value, 1);
        else
            ::unsetenv(mName.c_str());
    }

private:
    std::string mName;
    std::optional<std::string> mPrevious;
};

} // namespace quentaro::test
