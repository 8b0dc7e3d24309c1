// The file and directory calls take names in the program's code page and reach the host's
// UTF-8 names; what the code page cannot hold comes back in the escaped form.
#include "kernel_fixture.h"
#include "windows.h"

namespace {

using HostNamesTest = KernelTest;

TEST_F(HostNamesTest, FileAndDirectoryCallsUseTheHostsUtf8Names) {
    const std::string cafeAnsi = "caf\xE9";        // the program's é
    const std::string cafeHost = "caf\xC3\xA9";    // the host's
    fs::create_directories(root / "\xE6\x97\xA5"); // a CJK directory
    ASSERT_TRUE(ChangeDir(dos(root).c_str()));

    OFSTRUCT of;
    HFILE file = OpenFile((cafeAnsi + ".txt").c_str(), &of, OF_WRITE | OF_CREATE);
    ASSERT_NE(file, HFILE_ERROR);
    _lwrite(file, "x", 1);
    _lclose(file);
    EXPECT_EQ(readFile(root / (cafeHost + ".txt")), "x");
    EXPECT_EQ(std::string(of.szPathName), dos(fs::canonical(root)) + "\\" + cafeAnsi + ".txt");

    EXPECT_FALSE(ChangeDir(cafeAnsi.c_str())); // no such directory yet
    fs::create_directories(root / cafeHost);
    ASSERT_TRUE(ChangeDir(cafeAnsi.c_str()));
    EXPECT_EQ(fs::current_path(), fs::canonical(root) / cafeHost);

    // A directory the code page cannot name is entered and reported in the escaped form.
    const std::string cjkListed = std::string("\x81") + "E6" + "\x81" + "97" + "\x81" + "A5";
    ASSERT_TRUE(ChangeDir(("..\\" + cjkListed).c_str()));
    EXPECT_EQ(fs::current_path(), fs::canonical(root) / "\xE6\x97\xA5");
    char cwd[512];
    ASSERT_TRUE(GetCurrentDir(cwd, sizeof cwd));
    EXPECT_EQ(std::string(cwd), dos(fs::canonical(root)) + "\\" + cjkListed);
    char host[512];
    ASSERT_TRUE(DosPathToHost(cwd, host, sizeof host));
    EXPECT_EQ(std::string(host), (fs::canonical(root) / "\xE6\x97\xA5").string());
}

} // namespace
