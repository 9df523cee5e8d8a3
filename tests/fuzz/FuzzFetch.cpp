// Fetch scripts (FetchScript.h) from the fuzzer: whatever the line does, a fetch never
// ends with OK and a wrong file, and a failed one leaves its target as it was.
#include "FetchScript.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// In memory where the system offers it: a fetch that ends with OK replaces its target and
// flushes it to disk, which on a disk costs more than the whole replay. One directory per
// script, removed after it (a worker of a forked run ends without running exit handlers).
std::string MakeScratchDirectory() {
    static const std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string name = base + "/quentaro-fuzz-fetch-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr)
        std::abort();
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string directory = MakeScratchDirectory();
    const bool good = quentaro::fetch_script::RunFetchScript(data, size, directory);
    ::rmdir(directory.c_str()); // the script leaves it empty
    if (!good)
        std::abort();
    return 0;
}
