// Fetch scripts (FetchScript.h) from the fuzzer: whatever the line does, a fetch never
// ends with OK and a wrong file, and a failed one leaves its target as it was.
#include "FetchScript.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& ScratchDirectory() {
    static const std::string directory = [] {
        char name[] = "/tmp/quentaro-fuzz-fetch-XXXXXX";
        if (::mkdtemp(name) == nullptr)
            std::abort();
        return std::string(name);
    }();
    return directory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!quentaro::fetch_script::RunFetchScript(data, size, ScratchDirectory()))
        std::abort();
    return 0;
}
