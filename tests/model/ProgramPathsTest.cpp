// Where the program's modules are looked for: beside the program when there, else in
// ../lib/quentaro, or in the folder the environment names.
#include "model/ProgramPaths.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace quentaro {
namespace {

TEST(ProgramPaths, ModulesBesideTheProgramInstalledOrNamed) {
    const test::ScopedEnv none("QUENTARO_MODULE_DIR", std::nullopt);
    const std::string here = ProgramDirectory();
    // This test program lies beside itself, as a module does in the build tree.
    EXPECT_EQ(ModulePath("core_tests"), here + "core_tests");
    EXPECT_EQ(ModulePath("quentaro-no-such-module.so"),
              here + "../lib/quentaro/quentaro-no-such-module.so");
    for (const char* folder : {"/opt/q/modules", "/opt/q/modules/"}) {
        const test::ScopedEnv named("QUENTARO_MODULE_DIR", std::string(folder));
        EXPECT_EQ(ModulePath("core_tests"), "/opt/q/modules/core_tests") << folder;
    }
}

} // namespace
} // namespace quentaro
