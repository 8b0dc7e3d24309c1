// Asking for the accessibility bus over a real session bus of the test's own, with the
// desktop's bus launcher: nothing is started by the question, the answer follows whether
// the accessibility bus runs and is enabled, and the watch is told when that changes.
#include "a11y/bus_probe.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace vx::a11y {
namespace {

// Output of a shell command, trailing newline dropped.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, p)) {
            out += buffer;
        }
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvVar() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

const char* Launcher() {
    for (const char* p :
         {"/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"}) {
        if (access(p, X_OK) == 0) {
            return p;
        }
    }
    return nullptr;
}

TEST(AccessibilityBusProbe, NeedsABusAndHonoursTheUsersChoice) {
    EnvVar noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    EnvVar noRuntime("XDG_RUNTIME_DIR", "/nonexistent");
    EnvVar noNamed("AT_SPI_BUS_ADDRESS", nullptr);
    EXPECT_EQ(ProbeAccessibilityBus(), Probe::Off);
    {
        EnvVar named("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent");
        EXPECT_EQ(ProbeAccessibilityBus(), Probe::On);
        EnvVar off("NO_AT_BRIDGE", "1");
        EXPECT_EQ(ProbeAccessibilityBus(), Probe::Off);
    }
    // A bus address that leads nowhere is no bus, at once.
    EnvVar dead("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    EXPECT_EQ(ProbeAccessibilityBus(), Probe::Off);
}

TEST(AccessibilityBusProbe, TellsARunningBusFromAnEnabledOneWithoutStartingIt) {
    const char* launcher = Launcher();
    if (!launcher || Shell("command -v dbus-daemon").empty()) {
        GTEST_SKIP() << "needs dbus-daemon and at-spi-bus-launcher (at-spi2-core)";
    }
    std::string dir =
        std::filesystem::temp_directory_path() / ("vx-probe-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    std::string info = Shell("dbus-daemon --session --fork --print-address=1 --print-pid=1");
    size_t newline = info.find('\n');
    ASSERT_NE(newline, std::string::npos) << info;
    std::string address = info.substr(0, newline);
    pid_t daemon = std::stoi(info.substr(newline + 1));
    EnvVar bus("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    EnvVar runtime("XDG_RUNTIME_DIR", dir.c_str());
    EnvVar noNamed("AT_SPI_BUS_ADDRESS", nullptr);
    EnvVar noOff("NO_AT_BRIDGE", nullptr);
    std::string send = "dbus-send --session --print-reply=literal ";
    auto owned = [&] {
        return Shell(send + "--dest=org.freedesktop.DBus /org/freedesktop/DBus "
                            "org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus")
                   .find("true") != std::string::npos;
    };

    // A session bus alone: no accessibility bus, and the question starts none (the
    // launcher is activatable on a desktop's bus).
    EXPECT_EQ(ProbeAccessibilityBus(), Probe::Off);
    EXPECT_FALSE(owned());
    auto watch = BusWatch::Open();
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->ask(), Probe::Off);
    // Told of each change: true once the watch's socket brought one, within a limit.
    auto toldChange = [&] {
        bool gone = false;
        for (int i = 0; i < 200; ++i) {
            pollfd p{watch->fd(), POLLIN, 0};
            if (poll(&p, 1, 25) == 1 && watch->changed(&gone)) {
                return true;
            }
            if (gone) {
                return false;
            }
        }
        return false;
    };

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Its settings stay in memory: enabling it must not change the user's own.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        execl(launcher, launcher, "--launch-immediately", static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 400 && !owned(); ++i) {
        usleep(25000); // the launcher's start, polled with a limit
    }
    ASSERT_TRUE(owned());
    EXPECT_EQ(ProbeAccessibilityBus(), Probe::BusIdle);
    EXPECT_TRUE(toldChange()); // the launcher took its name
    EXPECT_EQ(watch->ask(), Probe::BusIdle);
    Shell(send + "--dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set "
                 "string:org.a11y.Status string:IsEnabled variant:boolean:true");
    EXPECT_TRUE(toldChange()); // a screen reader enabled it
    EXPECT_EQ(watch->ask(), Probe::On);
    EXPECT_EQ(ProbeAccessibilityBus(), Probe::On);

    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    kill(daemon, SIGTERM);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace vx::a11y
