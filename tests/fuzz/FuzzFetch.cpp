// Fetch scripts (FetchScript.h) from the fuzzer: whatever the line does, a fetch never
// ends with OK and a wrong file, and a failed one leaves its target as it was.
#include "FetchScript.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void RemoveScratchDirectory();

// In memory where the system offers it: a fetch that ends with OK replaces its target and
// flushes it to disk, which on a disk costs more than the whole replay.
const std::string& ScratchDirectory() {
    static const std::string directory = [] {
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::string name = std::string(base) + "/quentaro-fuzz-fetch-XXXXXX";
            if (::mkdtemp(name.data()) != nullptr) {
                std::atexit(RemoveScratchDirectory);
                return name;
            }
        }
        std::abort();
    }();
    return directory;
}

// Each script leaves the directory empty.
void RemoveScratchDirectory() {
    ::rmdir(ScratchDirectory().c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!quentaro::fetch_script::RunFetchScript(data, size, ScratchDirectory()))
        std::abort();
    return 0;
}
