// The layer's rule that the environment changes only while one thread runs.
#include "core/environment.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <thread>

namespace {

// A second thread that runs until the object goes.
class SecondThread {
  public:
    // Returns only once the new thread has set started_, so a count taken after construction
    // includes it. The predicate also covers a notification sent before this wait begins.
    SecondThread()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              started_ = true;
              changed_.notify_all();
              // Waiting releases mutex_, which lets the constructor wake and see started_.
              changed_.wait(lock, [this] { return done_; });
          }) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
    }
    ~SecondThread() {
        {
            // Setting done_ under the lock keeps the wake-up from falling between the thread's
            // test of done_ and its sleep.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false, done_ = false;
    // Declared last, so it is initialised last: the thread uses the mutex, the condition and the
    // flags as soon as it starts.
    std::thread thread_;
};

TEST(Environment, ChangesWhileOneThreadRunsReachTheEnvironment) {
    ASSERT_EQ(vx::RunningThreads(), 1);
    ASSERT_EQ(setenv("VX_ENV_TEST", "one", 1), 0);
    EXPECT_STREQ(std::getenv("VX_ENV_TEST"), "one");
    // With overwrite 0 an existing value stays, and the call still reports success.
    EXPECT_EQ(setenv("VX_ENV_TEST", "two", 0), 0);
    EXPECT_STREQ(std::getenv("VX_ENV_TEST"), "one");
    // putenv puts this very array into the environment without copying it, so it must outlive the
    // call.
    static char assignment[] = "VX_ENV_TEST=three";
    ASSERT_EQ(putenv(assignment), 0);
    EXPECT_STREQ(std::getenv("VX_ENV_TEST"), "three");
    ASSERT_EQ(unsetenv("VX_ENV_TEST"), 0);
    EXPECT_EQ(std::getenv("VX_ENV_TEST"), nullptr);
    // The C library's own errors come back.
    EXPECT_EQ(setenv("A=B", "x", 1), -1);
}

TEST(Environment, ThreadsAreCounted) {
    int before = vx::RunningThreads();
    ASSERT_GE(before, 1);
    SecondThread second;
    EXPECT_EQ(vx::RunningThreads(), before + 1);
}

// The libraries the process loads find the layer's functions first, not the C library's.
TEST(Environment, LibrariesCallTheLayersFunctions) {
    for (const char* name : {"setenv", "putenv", "unsetenv", "clearenv"}) {
        // RTLD_DEFAULT gives the first definition in search order, RTLD_NEXT the one after this
        // object. Equal addresses would mean that nothing stands before the C library.
        void* global = dlsym(RTLD_DEFAULT, name);
        void* next = dlsym(RTLD_NEXT, name);
        ASSERT_NE(global, nullptr) << name;
        EXPECT_NE(global, next) << name << " resolves to the C library's own";
    }
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "setenv"), reinterpret_cast<void*>(&setenv));
}

TEST(EnvironmentDeathTest, AChangeWhileASecondThreadRunsEndsTheProcess) {
    // This style runs the test program anew for each death check, rather than going on from a
    // plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto change = [](auto call) {
        // This is itself a change of the environment, so it must come before the second thread
        // starts.
        ASSERT_EQ(setenv("VX_STRICT_ENVIRONMENT", "1", 1), 0);
        SecondThread second;
        call();
    };
    // A regular expression: the bracketed part accepts any non-empty text up to the closing
    // parenthesis. The count of 2 is the main thread plus SecondThread.
    const char* expected =
        "while 2 threads run \\(also [^)]+\\): the environment may change only before";
    EXPECT_DEATH(change([] { setenv("VX_LATE", "x", 1); }),
                 std::string("setenv\\(VX_LATE\\) ") + expected);
    EXPECT_DEATH(change([] { unsetenv("HOME"); }), std::string("unsetenv\\(HOME\\) ") + expected);
    static char assignment[] = "VX_LATE=y";
    EXPECT_DEATH(change([] { putenv(assignment); }),
                 std::string("putenv\\(VX_LATE\\) ") + expected);
    EXPECT_DEATH(change([] { clearenv(); }), std::string("clearenv\\(\\) ") + expected);
}

} // namespace
